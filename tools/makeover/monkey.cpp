// Monkey mode: a seeded stream of taps, drags, second fingers, keys, lifecycle changes and waits,
// aimed mostly at the named nodes of the running screen. Every event is a scenario-script line,
// run through the same parser and runner a script uses, so the recording replays exactly.
#include "monkey.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/file_write.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/tree_walk.h"
#include "engine/host/headless/headless_host.h"
#include "engine/host/headless/inspect.h"
#include "engine/host/headless/json_text.h"
#include "runner.h"
#include "src/base/screen.h"
#include "src/photo/photo_overlay.h"
#include "src/spa/spa_scene.h"
#include "src/spa/spa_tools.h"
#include "tools/scenario/script.h"

namespace makeover {

namespace {

using eng::headless::appendJsonNumber;
using eng::headless::appendJsonString;

// Three seconds of pimple show, three of steam and five of the watch are the longest the game
// means to ignore input; twice the longest is surely stuck.
constexpr std::uint64_t kMaxSuspendedFrames = 600;
// A switch is a frame plus a 0.5 s fade.
constexpr std::uint64_t kMaxSwitchFrames = 120;
// The recording's second line, and the monkey's own first command.
constexpr const char* kOverlayOff = "overlay off";
constexpr long kMemorySampleEvery = 1000;

// What a gesture aims at: a named node's box clipped to the visible area, in whole layer units
// so that a recorded line reads back to the very same point.
struct Target {
  std::string name;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const eng::Node* node = nullptr;
};

struct Spot {
  int x = 0;
  int y = 0;
};

long residentKiB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Bytes the allocator has handed out and not had back (large blocks, such as decoded pictures,
// are mapped on their own and counted apart): unlike the resident size it falls again when
// memory is freed, so growth here is memory the game still holds.
long heapInUseKiB() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

bool finite(eng::Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// Log texts with their numbers taken out, so that "Next : 3" and "Next : 4" count as one line.
std::string logPattern(const std::string& text) {
  std::string out;
  bool inNumber = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    const bool sign = c == '-' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
    if (digit || sign || (inNumber && c == '.')) {
      if (!inNumber) out += '#';
      inNumber = true;
      continue;
    }
    inNumber = false;
    out += c;
  }
  return out;
}

std::string lineFor(const char* op, Spot p, int id) {
  return std::string(op) + ' ' + std::to_string(p.x) + ' ' + std::to_string(p.y) + ' ' +
         std::to_string(id);
}

class Monkey {
 public:
  Monkey(const Options& options, eng::headless::HeadlessHost& host, eng::FileWriter& recording)
      : options_(options),
        host_(host),
        runner_(host, stdout, ScriptBudget::unlimited(), UINT64_MAX),
        recording_(recording) {
    rng_.seed(options.seed);
  }

  int run();

 private:
  // --- draws, built by hand from the raw 32-bit output so runs repeat on every library ----------
  std::uint32_t below(std::uint32_t n) {
    if (n <= 1) return 0;
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    std::uint32_t r = 0;
    do {
      r = static_cast<std::uint32_t>(rng_());
    } while (r >= limit);
    return r % n;
  }
  int between(int lo, int hi) {
    return hi <= lo ? lo : lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo + 1)));
  }
  bool chance(int perMille) { return static_cast<int>(below(1000)) < perMille; }

  // --- what the screen offers ----------------------------------------------------------------
  std::vector<Target> targets() const;
  Spot pointIn(const Target& t) { return {between(t.x0, t.x1), between(t.y0, t.y1)}; }
  Spot anywhere();
  Spot aim(const std::vector<Target>& ts);

  // --- planning ------------------------------------------------------------------------------
  struct Step {
    std::string line;
    std::function<void()> later;  // planned when reached, against the screen as it is then
  };
  void push(std::string line) { plan_.push_back({std::move(line), {}}); }
  void pushLater(std::function<void()> f) { plan_.push_back({{}, std::move(f)}); }
  void pushFrames(int n) {
    if (n > 0) push("frames " + std::to_string(n));
  }
  void planGesture();
  void planTap(Spot p, int id, int holdFrames);
  void planDrag(const std::vector<Target>& ts, bool scrub);
  void planSecondFinger(std::vector<Step>& into);
  void planSettings();
  void planColumnItem();
  void planLifecycle();
  void planWait();
  std::string nextLine();

  // --- running and checking ------------------------------------------------------------------
  void send(const std::string& line);
  void observe(const eng::headless::Event& e);
  std::string check();
  std::string checkScene(const eng::Scene* scene, const char* role);
  std::string checkLoops();
  std::string summary(double seconds) const;

  const Options& options_;
  eng::headless::HeadlessHost& host_;
  Runner runner_;
  eng::FileWriter& recording_;
  std::mt19937 rng_;
  std::deque<Step> plan_;
  std::vector<Step> inserted_;

  std::int64_t events_ = 0;
  std::int64_t lineNumber_ = 0;
  std::set<int> fingersDown_;
  std::string lastAimed_;
  const eng::Node* suspendedLayer_ = nullptr;
  std::uint64_t suspendedSince_ = 0;
  std::uint64_t switchingSince_ = 0;
  bool switching_ = false;
  std::size_t nodes_ = 0;
  std::size_t peakNodes_ = 0;
  long rssStart_ = 0;
  long rssPeak_ = 0;
  long rssEnd_ = 0;
  long heapStart_ = 0;
  long heapPeak_ = 0;
  long heapEnd_ = 0;
  std::size_t picturesStart_ = 0;
  long pictureKiBStart_ = 0;
  std::string violation_;
  std::string lost_;  // why the recording or the output could not be written

  std::map<std::string, long> screens_;
  std::map<std::string, long> touches_;
  std::map<std::string, std::set<std::string>> aimed_;
  std::map<std::string, long> menu_;
  std::map<std::string, long> sounds_;
  std::map<std::string, long> java_;
  std::map<std::string, long> logs_;
};

std::vector<Target> Monkey::targets() const {
  std::vector<Target> out;
  const eng::Layer* layer = eng::headless::shownLayer();
  if (!layer) return out;
  const eng::Size visible = eng::Stage::instance().visibleSize();
  // Visible subtrees only: a hidden node takes no touch a player could aim.
  eng::forEachNode(*layer, [&](const eng::Node& n) {
    if (&n == layer) return eng::Walk::Into;
    if (!n.isVisible() || n.isDetached()) return eng::Walk::Past;
    if (n.name().empty()) return eng::Walk::Into;
    eng::Rect box = eng::headless::boxIn(n, layer);
    if (!std::isfinite(box.minX()) || !std::isfinite(box.maxX()) || !std::isfinite(box.minY()) ||
        !std::isfinite(box.maxY()))
      return eng::Walk::Into;
    Target t;
    t.x0 = static_cast<int>(std::ceil(std::max(box.minX(), 0.0f)));
    t.y0 = static_cast<int>(std::ceil(std::max(box.minY(), 0.0f)));
    t.x1 = static_cast<int>(std::floor(std::min(box.maxX(), visible.width)));
    t.y1 = static_cast<int>(std::floor(std::min(box.maxY(), visible.height)));
    if (t.x0 > t.x1 || t.y0 > t.y1) return eng::Walk::Into;
    t.name = n.name();
    t.node = &n;
    out.push_back(std::move(t));
    return eng::Walk::Into;
  });
  return out;
}

Spot Monkey::anywhere() {
  // A little beyond the edges too: platforms report touches there.
  const eng::Size visible = eng::Stage::instance().visibleSize();
  return {between(-20, static_cast<int>(visible.width) + 20),
          between(-20, static_cast<int>(visible.height) + 20)};
}

Spot Monkey::aim(const std::vector<Target>& ts) {
  if (ts.empty() || chance(100)) return anywhere();
  const Target* t = &ts[below(static_cast<std::uint32_t>(ts.size()))];
  // Half the time the smaller of two: buttons, tools and arrows are small beside the pictures
  // behind them, and most of what a screen does hangs on them.
  if (chance(500)) {
    const Target* other = &ts[below(static_cast<std::uint32_t>(ts.size()))];
    auto area = [](const Target* a) {
      return static_cast<long>(a->x1 - a->x0 + 1) * static_cast<long>(a->y1 - a->y0 + 1);
    };
    if (area(other) < area(t)) t = other;
  }
  // Now and then the node aimed at last, if it is still there: a child goes back to what it
  // just touched, and that is how the deeper states (the last tray pages, a tool held again and
  // again) are reached.
  if (!lastAimed_.empty() && chance(250)) {
    for (const Target& same : ts)
      if (same.name == lastAimed_) t = &same;
  }
  lastAimed_ = t->name;
  return pointIn(*t);
}

// --- planning --------------------------------------------------------------------------------

void Monkey::planTap(Spot p, int id, int holdFrames) {
  push(lineFor("down", p, id));
  pushFrames(holdFrames);
  push(lineFor("up", p, id));
}

void Monkey::planGesture() {
  const std::vector<Target> ts = targets();
  const int roll = static_cast<int>(below(1000));
  // Ways out (Back, the home, refresh and next items) are kept rare, so that a visit lasts long
  // enough to reach the later tray pages and the timed shows.
  if (roll < 200) {
    planTap(aim(ts), 0, chance(700) ? 0 : between(1, 20));
  } else if (roll < 320) {
    // The same spot again and again, as a child does with an arrow or a wardrobe button; long
    // series are what carry a visit to the last tray pages.
    Spot p = aim(ts);
    const int taps = between(2, 12);
    for (int i = 0; i < taps; ++i) {
      planTap(p, 0, 0);
      pushFrames(between(1, 30));
    }
  } else if (roll < 370) {
    planTap(anywhere(), 0, between(0, 3));
  } else if (roll < 430) {
    // Rapid double taps: the second lands before anything the first started has finished.
    Spot p = aim(ts);
    planTap(p, 0, 0);
    pushFrames(between(0, 3));
    planTap(p, 0, 0);
  } else if (roll < 580) {
    planDrag(ts, false);
  } else if (roll < 660) {
    planDrag(ts, true);
  } else if (roll < 690) {
    planSettings();
  } else if (roll < 695) {
    push("key back");
  } else if (roll < 699) {
    push("key " + std::to_string(between(0, 200)));
  } else if (roll < 715) {
    planLifecycle();
  } else if (roll < 980) {
    planWait();
  } else {
    // Stray events a platform may still send: a move or an end of a touch that never began.
    const char* op = chance(500) ? "move" : "up";
    push(lineFor(op, anywhere(), between(0, 3)));
  }
}

void Monkey::planDrag(const std::vector<Target>& ts, bool scrub) {
  Spot from = aim(ts);
  Spot to = aim(ts);
  const Target* area = nullptr;
  if (scrub && !ts.empty()) area = &ts[below(static_cast<std::uint32_t>(ts.size()))];
  if (area) to = pointIn(*area);

  std::vector<Step> moves;
  const int steps = scrub ? between(3, 8) : between(2, 30);
  for (int i = 1; i <= steps; ++i) {
    Spot p{from.x + (to.x - from.x) * i / steps + between(-3, 3),
           from.y + (to.y - from.y) * i / steps + between(-3, 3)};
    if (i == steps) p = to;
    moves.push_back({lineFor("move", p, 0), {}});
    if (chance(500)) moves.push_back({"frames 1", {}});
  }
  // Rubbing back and forth over one spot, as the soap, lotions, showers and brush need; or, now
  // and then, a sweep over the whole of it in rows, so that a tool whose working point is off
  // the finger (tweezers, pimple tool, brush) passes over every small mark within it.
  if (area && chance(300)) {
    const int step = 20;
    bool leftToRight = true;
    for (int y = area->y0; y <= area->y1; y += step) {
      for (int x = leftToRight ? area->x0 : area->x1; leftToRight ? x <= area->x1 : x >= area->x0;
           x += leftToRight ? step : -step)
        moves.push_back({lineFor("move", {x, y}, 0), {}});
      leftToRight = !leftToRight;
    }
  } else {
    const int rubs = area ? between(10, 100) : 0;
    for (int i = 0; i < rubs; ++i) {
      moves.push_back({lineFor("move", pointIn(*area), 0), {}});
      if (chance(300)) moves.push_back({"frames 1", {}});
    }
  }

  // Somewhere in the middle, now and then: a second finger, the Back key, the settings menu or a
  // trip to the background, all while the first finger still holds its tool.
  std::vector<Step> extra;
  const int roll = static_cast<int>(below(1000));
  if (roll < 200) {
    planSecondFinger(extra);
  } else if (roll < 215) {
    extra.push_back({"key back", {}});
  } else if (roll < 245) {
    extra.push_back({"background", {}});
    extra.push_back({"foreground", {}});
  } else if (roll < 265) {
    extra.push_back({{}, [this] {
                       std::vector<Target> now = targets();
                       for (const Target& t : now) {
                         if (t.name != "settingsButton") continue;
                         Spot p = pointIn(t);
                         inserted_.push_back({lineFor("down", p, 1), {}});
                         inserted_.push_back({lineFor("up", p, 1), {}});
                         inserted_.push_back({"frames " + std::to_string(between(1, 40)), {}});
                         inserted_.push_back({{}, [this] { planColumnItem(); }});
                       }
                     }});
  }
  if (!extra.empty()) {
    auto at = moves.begin() +
              static_cast<std::ptrdiff_t>(below(static_cast<std::uint32_t>(moves.size() + 1)));
    moves.insert(at, extra.begin(), extra.end());
  }

  push(lineFor("down", from, 0));
  pushFrames(chance(500) ? 0 : between(1, 3));
  for (Step& s : moves)
    plan_.push_back(std::move(s));
  push(lineFor("up", chance(900) ? to : anywhere(), 0));
}

void Monkey::planSecondFinger(std::vector<Step>& into) {
  into.push_back({{}, [this] {
                    std::vector<Target> ts = targets();
                    Spot p = aim(ts);
                    const int id = chance(800) ? 1 : 2;
                    inserted_.push_back({lineFor("down", p, id), {}});
                    const int moves = between(0, 6);
                    for (int i = 0; i < moves; ++i)
                      inserted_.push_back({lineFor("move", aim(ts), id), {}});
                    inserted_.push_back({lineFor("up", aim(ts), id), {}});
                  }});
}

void Monkey::planSettings() {
  std::vector<Target> ts = targets();
  auto gear = std::find_if(ts.begin(), ts.end(),
                           [](const Target& t) { return t.name == "settingsButton"; });
  if (gear == ts.end()) {
    planTap(aim(ts), 0, 0);
    return;
  }
  planTap(pointIn(*gear), 0, 0);
  pushFrames(between(0, 40));
  if (chance(700)) pushLater([this] { planColumnItem(); });
}

void Monkey::planColumnItem() {
  // Looked for once the column has had time to open: its items slide out from under the gear.
  std::vector<Target> items;
  for (Target& t : targets()) {
    auto* item = dynamic_cast<const eng::MenuButton*>(t.node);
    if (item && item->isEnabled() && t.name != "settingsButton") items.push_back(std::move(t));
  }
  Spot p =
      items.empty() ? anywhere() : pointIn(items[below(static_cast<std::uint32_t>(items.size()))]);
  inserted_.push_back({lineFor("down", p, 0), {}});
  inserted_.push_back({lineFor("up", p, 0), {}});
}

void Monkey::planLifecycle() {
  push("background");
  const int meanwhile = between(0, 2);
  for (int i = 0; i < meanwhile; ++i) {
    if (chance(500))
      pushFrames(between(1, 30));
    else
      planTap(anywhere(), 0, 0);
  }
  push("foreground");
}

void Monkey::planWait() {
  const int roll = static_cast<int>(below(100));
  if (roll < 70)
    pushFrames(between(1, 10));
  else if (roll < 95)
    pushFrames(between(11, 60));
  else
    pushFrames(between(61, 240));
}

std::string Monkey::nextLine() {
  for (;;) {
    if (plan_.empty()) planGesture();
    Step s = std::move(plan_.front());
    plan_.pop_front();
    if (!s.later) return s.line;
    inserted_.clear();
    s.later();
    plan_.insert(plan_.begin(), std::make_move_iterator(inserted_.begin()),
                 std::make_move_iterator(inserted_.end()));
    inserted_.clear();
  }
}

// --- running and checking --------------------------------------------------------------------

void Monkey::observe(const eng::headless::Event& e) {
  using Type = eng::headless::Event::Type;
  switch (e.type) {
    case Type::Screen:
      ++screens_[e.name.empty() ? "(none)" : e.name];
      break;
    case Type::Sound:
      if (e.name == "effect") ++sounds_[e.detail];
      break;
    case Type::Java:
      ++java_[e.name];
      break;
    case Type::Log:
      ++logs_[logPattern(e.name)];
      break;
  }
}

void Monkey::send(const std::string& line) {
  ParsedLine parsed = parseLine(line, ++lineNumber_);
  const Command& c = parsed.command;
  if (parsed.kind == ParsedLine::Kind::Command && c.op == Op::Down) {
    // Counted before the event runs, against the screen the finger lands on.
    const eng::Layer* layer = eng::headless::shownLayer();
    const std::string screen = layer ? layer->name() : std::string("(none)");
    ++touches_[screen];
    for (const Target& t : targets()) {
      if (c.at.x < static_cast<float>(t.x0) || c.at.x > static_cast<float>(t.x1) ||
          c.at.y < static_cast<float>(t.y0) || c.at.y > static_cast<float>(t.y1))
        continue;
      aimed_[screen].insert(t.name);
      auto* item = dynamic_cast<const eng::MenuButton*>(t.node);
      if (item && item->isEnabled()) ++menu_[t.name];
    }
    fingersDown_.insert(c.touchId);
  }
  if (parsed.kind == ParsedLine::Kind::Command && c.op == Op::Up) fingersDown_.erase(c.touchId);

  // Written through at once: if the game crashes, the recording must already hold this line.
  if (!recording_.write(line + '\n', lost_)) return;
  runner_.run(parsed);
  ++events_;
}

std::string Monkey::checkScene(const eng::Scene* scene, const char* role) {
  if (!scene) return {};
  if (scene->childCount() != 1)
    return std::string("the ") + role + " scene holds " + std::to_string(scene->childCount()) +
           " nodes at its top instead of one screen";
  const auto* screen = dynamic_cast<const game::Screen*>(scene->childAt(0));
  if (!screen || screen->name().empty())
    return std::string("the ") + role + " scene's only child is not a named screen";
  std::string problem;
  eng::forEachNode(*scene, [&](const eng::Node& n) {
    ++nodes_;
    // Opacity is held in eight bits and clamped on every write, so it cannot leave 0..255; what
    // can go wrong is arithmetic that turns a place, a scale or an angle into NaN or infinity.
    if (finite(n.position()) && finite(n.scale()) && std::isfinite(n.rotation()))
      return eng::Walk::Into;
    problem = "node '" + n.name() + "' of " + screen->name() +
              " has a position, scale or rotation that is not a finite number";
    return eng::Walk::Stop;
  });
  return problem;
}

std::string Monkey::checkLoops() {
  std::vector<unsigned> loops = host_.loopingEffects();
  if (loops.empty()) return {};
  // A looping effect is owned only by a spa shower that a scene still holds with its sound on.
  std::set<unsigned> owned;
  const eng::Stage& stage = eng::Stage::instance();
  for (const eng::Scene* scene :
       {stage.currentScene(), stage.outgoingScene(), stage.pendingScene()}) {
    if (!scene || scene->childCount() == 0) continue;
    const auto* spa = dynamic_cast<const game::SpaScene*>(scene->childAt(0));
    if (!spa) continue;
    const game::spa::ToolRef held = game::spa::washingTool(spa->heldTool);
    if (held.kind != game::spa::ToolKind::Shower) continue;
    const int on[] = {spa->showerSoundOn1, spa->showerSoundOn2, spa->showerSoundOn3,
                      spa->showerSoundOn4};
    const unsigned ids[] = {spa->showerSoundId1, spa->showerSoundId2, spa->showerSoundId3,
                            spa->showerSoundId4};
    if (held.row >= 0 && held.row < 4 && on[held.row] == 1) owned.insert(ids[held.row]);
  }
  for (unsigned id : loops) {
    if (!owned.count(id))
      return "looping effect " + std::to_string(id) + " plays on with no shower held" +
             (fingersDown_.empty() ? " and no finger down" : "");
  }
  return {};
}

std::string Monkey::check() {
  const eng::Stage& stage = eng::Stage::instance();
  if (!stage.currentScene()) return "no running scene";
  nodes_ = 0;
  for (auto [scene, role] :
       {std::pair{static_cast<const eng::Scene*>(stage.currentScene()), "running"},
        std::pair{static_cast<const eng::Scene*>(stage.outgoingScene()), "outgoing"},
        std::pair{static_cast<const eng::Scene*>(stage.pendingScene()), "pending"}}) {
    std::string problem = checkScene(scene, role);
    if (!problem.empty()) return problem;
  }
  peakNodes_ = std::max(peakNodes_, nodes_);

  std::string loops = checkLoops();
  if (!loops.empty()) return loops;

  // Stuck input: a layer whose listeners stay paused far longer than any show lasts.
  const std::uint64_t frame = stage.frameCount();
  const eng::Node* layer = stage.currentScene()->childAt(0);
  if (layer->listenersPaused()) {
    if (layer != suspendedLayer_) {
      suspendedLayer_ = layer;
      suspendedSince_ = frame;
    } else if (frame - suspendedSince_ > kMaxSuspendedFrames) {
      return "input to " + layer->name() + " suspended for " +
             std::to_string((frame - suspendedSince_) / 60) + " s";
    }
  } else {
    suspendedLayer_ = nullptr;
  }

  const bool switching = stage.isFading() || stage.pendingScene();
  if (switching && !switching_) switchingSince_ = frame;
  switching_ = switching;
  if (switching && stage.framesRunning() && frame - switchingSince_ > kMaxSwitchFrames)
    return "a screen switch has not finished after " + std::to_string(frame - switchingSince_) +
           " frames";
  return {};
}

std::string Monkey::summary(double seconds) const {
  auto counts = [](std::string& out, const char* key, const std::map<std::string, long>& m) {
    out += ',';
    appendJsonString(out, key);
    out += ":{";
    bool first = true;
    for (const auto& [name, n] : m) {
      if (!first) out += ',';
      first = false;
      appendJsonString(out, name);
      out += ':' + std::to_string(n);
    }
    out += '}';
  };
  std::string out = "{\"monkey\":{\"seed\":" + std::to_string(options_.seed);
  out += ",\"events\":" + std::to_string(events_);
  out += ",\"frames\":" + std::to_string(eng::Stage::instance().frameCount());
  out += ",\"seconds\":";
  appendJsonNumber(out, static_cast<float>(seconds));
  out += ",\"eventsPerSecond\":" +
         std::to_string(seconds > 0 ? std::lround(static_cast<double>(events_) / seconds) : 0);
  counts(out, "screens", screens_);
  counts(out, "touches", touches_);
  std::map<std::string, long> aimed;
  for (const auto& [screen, names] : aimed_)
    aimed[screen] = static_cast<long>(names.size());
  counts(out, "nodesTouched", aimed);
  counts(out, "menu", menu_);
  counts(out, "sounds", sounds_);
  counts(out, "java", java_);
  counts(out, "logs", logs_);
  out += ",\"peakNodes\":" + std::to_string(peakNodes_);
  out += ",\"residentKiB\":{\"start\":" + std::to_string(rssStart_) +
         ",\"peak\":" + std::to_string(rssPeak_) + ",\"end\":" + std::to_string(rssEnd_) +
         ",\"growth\":" + std::to_string(rssEnd_ - rssStart_) + "}";
  // Pictures decoded after the warm-up explain growth that is the cache filling, not a leak.
  const long pictureKiB = static_cast<long>(eng::TextureCache::instance().pixelBytes() / 1024);
  out += ",\"pictures\":{\"start\":" + std::to_string(picturesStart_) +
         ",\"end\":" + std::to_string(eng::TextureCache::instance().size()) +
         ",\"growthKiB\":" + std::to_string(pictureKiB - pictureKiBStart_) + "}";
  // Allocators that keep no such figures (the sanitizers' own) report nothing here.
  if (heapStart_ > 0 || heapEnd_ > 0) {
    out += ",\"heapKiB\":{\"start\":" + std::to_string(heapStart_) +
           ",\"peak\":" + std::to_string(heapPeak_) + ",\"end\":" + std::to_string(heapEnd_) +
           ",\"growth\":" + std::to_string(heapEnd_ - heapStart_) + ",\"growthBesidesPictures\":" +
           std::to_string(heapEnd_ - heapStart_ - (pictureKiB - pictureKiBStart_)) + "}";
  }
  out += ",\"violations\":" + std::to_string(violation_.empty() ? 0 : 1);
  if (!violation_.empty()) {
    out += ",\"violation\":";
    appendJsonString(out, violation_);
  }
  out += "}}";
  return out;
}

int Monkey::run() {
  host_.setEventObserver([this](const eng::headless::Event& e) { observe(e); });
  host_.boot(&app_init_with_photos);
  runner_.run(parseLine(kOverlayOff, 0));
  const auto started = std::chrono::steady_clock::now();
  // The first tenth warms the caches up: every screen built once, every picture decoded.
  const std::int64_t warmUp =
      std::max<std::int64_t>(1, std::min<std::int64_t>(options_.monkeyEvents / 10, 20'000));

  violation_ = check();
  while (violation_.empty() && lost_.empty() && events_ < options_.monkeyEvents) {
    send(nextLine());
    if (!runner_.lostOutput().empty()) lost_ = "cannot write the output: " + runner_.lostOutput();
    if (!lost_.empty()) break;
    if (runner_.failed()) violation_ = "the runner refused a line the monkey wrote";
    if (violation_.empty()) violation_ = check();
    if (events_ % kMemorySampleEvery == 0 || events_ == warmUp) {
      long rss = residentKiB(), heap = heapInUseKiB();
      if (events_ == warmUp) {
        picturesStart_ = eng::TextureCache::instance().size();
        pictureKiBStart_ = static_cast<long>(eng::TextureCache::instance().pixelBytes() / 1024);
        rssStart_ = rss;
        heapStart_ = heap;
      }
      rssPeak_ = std::max(rssPeak_, rss);
      heapPeak_ = std::max(heapPeak_, heap);
    }
  }
  rssEnd_ = residentKiB();
  rssPeak_ = std::max(rssPeak_, rssEnd_);
  if (rssStart_ == 0) rssStart_ = rssEnd_;
  heapEnd_ = heapInUseKiB();
  heapPeak_ = std::max(heapPeak_, heapEnd_);
  if (heapStart_ == 0) heapStart_ = heapEnd_;
  host_.setEventObserver({});

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (lost_.empty() && !violation_.empty())
    recording_.write(
        "# violation after event " + std::to_string(events_) + ": " + violation_ + "\nscreen\n",
        lost_);
  if (lost_.empty()) {
    const std::string line = summary(seconds) + '\n';
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0)
      lost_ = std::string("cannot write the output: ") + std::strerror(errno);
  }
  if (!lost_.empty()) {
    std::cerr << "makeover: " << lost_ << "\n";
    return 2;
  }
  return violation_.empty() ? 0 : 1;
}

}  // namespace

int runMonkey(const Options& options) {
  std::error_code ec;
  if (!options.assets.empty() && !std::filesystem::is_directory(options.assets, ec)) {
    std::cerr << "makeover: asset folder '" << options.assets << "' does not exist\n";
    return 2;
  }
  // With --record the events go to a temporary file beside FILE, which becomes FILE when the run
  // ends; without it, to a file of its own in the temporary folder, kept only after a violation.
  const bool keep = !options.record.empty();
  eng::FileWriter recording;
  std::string why;
  bool opened = false;
  if (keep) {
    opened = recording.open(options.record, why);
  } else {
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) folder = ".";
    opened = recording.openNew(
        folder.string(), "makeover-monkey-" + std::to_string(options.seed) + "-", ".script", why);
  }
  if (!opened) {
    std::cerr << "makeover: the monkey's recording: " << why << "\n";
    return 2;
  }
  const std::string path = keep ? options.record : recording.destination();
  const std::string surface =
      std::to_string(options.surfaceWidth) + "x" + std::to_string(options.surfaceHeight);
  // The second line is a command: the monkey plays the screens with the photo overlay off (its
  // touches land anywhere, and would take photos), so its replay must too.
  const std::string header = "# makeover monkey run: " + std::to_string(options.monkeyEvents) +
                             " events, seed " + std::to_string(options.seed) + ", surface " +
                             surface + "; replay: makeover --headless --surface " + surface +
                             (options.assets.empty() ? "" : " --assets " + options.assets) +
                             " --script '" + path + "'\n" + std::string(kOverlayOff) + "\n";
  if (!recording.write(header, why)) {
    std::cerr << "makeover: the monkey's recording: " << why << "\n";
    return 2;
  }
  // Said up front: after a crash this line is all that tells where the recording is.
  std::cerr << "makeover: monkey run recorded in " << recording.temporaryPath()
            << (keep ? " (named " + path + " when the run ends)\n"
                     : " (kept only if the run fails)\n");

  int status = 0;
  {
    eng::headless::HeadlessHost host(
        {static_cast<float>(options.surfaceWidth), static_cast<float>(options.surfaceHeight)},
        assetFolders(options.assets));
    Monkey monkey(options, host, recording);
    status = monkey.run();
  }
  if (status == 2) return 2;  // the reason is said; what was recorded is spoilt
  if (status == 0 && !keep) {
    recording.discard();
    return 0;
  }
  if (!recording.commit(why)) {
    std::cerr << "makeover: the monkey's recording: " << why << "\n";
    return 2;
  }
  if (status != 0) {
    std::cerr
        << "makeover: monkey found a violation; replay it with\n  makeover --headless --surface "
        << surface << (options.assets.empty() ? "" : " --assets " + options.assets) << " --script '"
        << path << "'\n";
  }
  return status;
}

}  // namespace makeover
