// Monkey mode: a seeded stream of taps, drags, second fingers, keys, lifecycle changes and waits,
// aimed mostly at the named nodes of the running screen and mixed with errands that carry a
// visit to its timed shows. Every event is a scenario-script line, run through the same parser
// and runner a script uses, so the recording replays exactly; every frame is drawn as a host
// would draw it.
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
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/file_write.h"
#include "engine/core/folder_album.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/photo_album.h"
#include "engine/core/picture.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/tree_walk.h"
#include "engine/host/headless/headless_host.h"
#include "engine/host/headless/inspect.h"
#include "engine/host/headless/json_text.h"
#include "runner.h"
#include "screenshot.h"
#include "src/assist/guide.h"
#include "src/assist/targets.h"
#include "src/base/screen.h"
#include "src/photo/gallery.h"
#include "src/photo/photo_overlay.h"
#include "src/spa/spa_scene.h"
#include "src/spa/spa_tools.h"
#include "tools/scenario/script.h"

namespace makeover {

namespace guide = game::assist;

namespace {

// A whole 768 x 1024 screen swept in rows 20 pixels apart is 2,028 moves.
constexpr std::int64_t kMostSweepMoves = 4096;

using eng::headless::appendJsonNumber;
using eng::headless::appendJsonString;

// Three seconds of pimple show, three of steam and five of the watch are the longest the game
// means to ignore input; twice the longest is surely stuck.
constexpr std::uint64_t kMaxSuspendedFrames = 600;
// A switch is a frame plus a 0.5 s fade.
constexpr std::uint64_t kMaxSwitchFrames = 120;
// The recording's second line, and the monkey's own first command: it plays the overlay too.
constexpr const char* kOverlayOn = "overlay on";
// Per mille of gestures on a screen with a camera that take a photo, and on the title that open
// the gallery: enough for every activity and the gallery in a few thousand events, few enough
// that photos (a frame encoded and kept) cost little of a run.
constexpr int kPhotoPerMille = 6;
constexpr int kGalleryPerMille = 40;
// Frames a press on the gallery's delete lasts, around its two seconds.
constexpr int kShortestHold = 100, kLongestHold = 145;
// Photos' times in the monkey's own album follow the frames, so that its names repeat by seed.
constexpr std::int64_t kAlbumEpochMillis = 1'798'761'600'000;  // 2027-01-01
// The album keeps this many photos and lets the oldest go: a ten-million-event run takes some
// 4,000 photos, gigabytes that would say nothing more than a hundred do.
constexpr std::size_t kMostMonkeyPhotos = 100;

// The monkey's album: a folder of its own, held to kMostMonkeyPhotos.
class MonkeyAlbum : public eng::FolderAlbum {
 public:
  using FolderAlbum::FolderAlbum;
  Kept keep(const std::vector<std::uint8_t>& png) override {
    Kept kept = FolderAlbum::keep(png);
    std::vector<std::string> names = list();  // newest first
    std::string why;
    while (names.size() > kMostMonkeyPhotos && remove(names.back(), why))
      names.pop_back();
    return kept;
  }
};
constexpr long kMemorySampleEvery = 1000;

// What a gesture aims at: a named node's box clipped to the visible area, in whole layer units
// so that a recorded line reads back to the very same point.
struct Target {
  std::string name;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const eng::Node* node = nullptr;
  int weight = 0;
  const guide::Tool* tool = nullptr;  // the tool this node is the handle of, if any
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
#ifdef __GLIBC__
  struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#else
  // Other C libraries (the browser build's) have no such count; the figure reads 0 there.
  return 0;
#endif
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

Spot rounded(float x, float y) {
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

bool inside(Spot p, const eng::Rect& box) {
  const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  return x >= box.minX() && x <= box.maxX() && y >= box.minY() && y <= box.maxY();
}

// Every count of the summary under "screen what", so that one flat object holds all screens.
std::string keyOf(const char* screen, const std::string& what) {
  return std::string(screen) + ' ' + what;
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
  // The folder of the run's photo album, named apart in the log lines counted.
  void setAlbumFolder(std::string folder) { albumFolder_ = std::move(folder); }

 private:
  // --- draws, built by hand from the raw 32-bit output so runs repeat on every library. Each
  // draw is a statement of its own or the only draw of an expression: the order in which a
  // call's arguments are evaluated is left open, and compilers differ in it.
  std::uint32_t below(std::uint32_t n) {
    if (n <= 1) return 0;
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    std::uint32_t r = 0;
    do {
      r = static_cast<std::uint32_t>(rng_());
    } while (r >= limit);
    return r % n;
  }
  std::uint32_t below(std::size_t n) { return below(static_cast<std::uint32_t>(n)); }
  int between(int lo, int hi) {
    return hi <= lo ? lo : lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo + 1)));
  }
  bool chance(int perMille) { return static_cast<int>(below(1000u)) < perMille; }
  Spot pointIn(int x0, int y0, int x1, int y1) {
    const int x = between(x0, x1);
    const int y = between(y0, y1);
    return {x, y};
  }

  // --- what the screen offers ----------------------------------------------------------------
  // Targets keep pointers into `tray`, which must outlive them.
  std::vector<Target> targets(const guide::Tray& tray = guide::Tray{}) const;
  Spot pointIn(const Target& t) { return pointIn(t.x0, t.y0, t.x1, t.y1); }
  Spot anywhere();
  // A point on a named node, chosen by weight; `aimed` is the target, or null for anywhere.
  Spot aim(const std::vector<Target>& ts, const Target** aimed = nullptr);
  // A point in the middle of a node's box, in layer units.
  Spot pointNear(const eng::Node& node, const eng::Layer& layer, float share);
  // A point on `handle` that lies on none of `others`, so that the touch takes this tool.
  Spot pointOnHandle(const eng::Node& handle, const eng::Layer& layer,
                     const std::vector<const eng::Node*>& others);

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
  void planRandom(const std::vector<Target>& ts);
  void planTap(Spot p, int id, int holdFrames);
  void planDrag(const std::vector<Target>& ts, bool scrub);
  void planSecondFinger(std::vector<Step>& into);
  void planSettings(const std::vector<Target>& ts);
  void planColumnItem();
  void planLifecycle();
  // The overlay: a photo, or a visit to the gallery that turns, swipes, deletes and closes.
  bool planOverlay(const eng::Layer& layer);
  void planGalleryAction(int left);
  const game::assist::Target* overlayTarget(const std::vector<game::assist::Target>& ts,
                                            const eng::Node* node);
  void glanceAtOverlay();
  void planWait();
  std::string nextLine();

  // --- errands: chains of steps toward a show, kept across a visit -----------------------------
  bool planErrand(eng::Layer& layer);
  void planErrandStep(const guide::Step& step, eng::Layer& layer, const guide::Tray& tray,
                      int page);
  void endErrand(bool finished);

  // --- running and checking ------------------------------------------------------------------
  void send(const std::string& line);
  void observe(const eng::headless::Event& e);
  void glanceAtScreen();
  void drawFrame();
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

  // The visit: the screen on show and what the monkey is after in it.
  const eng::Layer* visit_ = nullptr;
  bool visitPlanned_ = false;
  bool minded_ = false;  // this visit mixes errands into the play
  int errand_ = -1;
  int choice_ = 0;
  int stalls_ = 0;
  std::string lastStep_;
  std::set<int> givenUp_;
  // What was last seen of the screen on show, for counting what changed.
  const eng::Layer* seenLayer_ = nullptr;
  guide::Glance seen_;
  std::set<std::string> known_;

  // Drawing.
  eng::DrawList quads_;
  long framesDrawn_ = 0;
  std::size_t peakQuads_ = 0;
  std::string frameProblem_;

  std::map<std::string, long> screens_;
  std::map<std::string, long> touches_;
  std::map<std::string, std::set<std::string>> aimed_;
  std::map<std::string, long> menu_;
  std::map<std::string, long> sounds_;
  std::map<std::string, long> java_;
  std::map<std::string, long> logs_;
  std::map<std::string, long> pages_;
  std::map<std::string, long> tools_;
  std::map<std::string, long> shows_;
  std::map<std::string, long> errandsFinished_;
  std::map<std::string, long> errandsGivenUp_;
  std::map<std::string, long> overlay_;
  std::string albumFolder_;
  // What was last seen of the overlay.
  int photosSeen_ = 0;
  bool galleryWasOpen_ = false;
  int galleryShown_ = -1;
  std::size_t galleryCount_ = 0;
};

// Weights of what a random gesture aims at: a child reaches for the tools far more often than
// for the small tray arrows, which would otherwise page the tray away from every tool in turn.
constexpr int kToolWeight = 6;
constexpr int kNodeWeight = 2;
constexpr int kArrowWeight = 1;
// A drag of an errand sends at most this many moves; what is left is the next step's.
constexpr int kMaxErrandMoves = 160;
// An errand whose steps bring no change this many times in a row is given up for the visit.
constexpr int kMaxStalls = 12;

std::vector<Target> Monkey::targets(const guide::Tray& tray) const {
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
    t.weight = kNodeWeight;
    if (&n == tray.next || &n == tray.previous) t.weight = kArrowWeight;
    for (const guide::Tool& tool : tray.tools) {
      if (tool.handle != &n) continue;
      t.weight = kToolWeight;
      t.tool = &tool;
    }
    out.push_back(std::move(t));
    return eng::Walk::Into;
  });
  return out;
}

Spot Monkey::anywhere() {
  // A little beyond the edges too: platforms report touches there.
  const eng::Size visible = eng::Stage::instance().visibleSize();
  return pointIn(-20, -20, static_cast<int>(visible.width) + 20,
                 static_cast<int>(visible.height) + 20);
}

Spot Monkey::aim(const std::vector<Target>& ts, const Target** aimed) {
  if (aimed) *aimed = nullptr;
  if (ts.empty() || chance(100)) return anywhere();
  // Now and then the node aimed at last, if it is still there: a child goes back to what it
  // just touched, and that is how long series on one tool come about.
  const Target* t = nullptr;
  if (!lastAimed_.empty() && chance(250)) {
    for (const Target& same : ts)
      if (same.name == lastAimed_) t = &same;
  }
  if (!t) {
    long total = 0;
    for (const Target& c : ts)
      total += c.weight;
    long pick = static_cast<long>(below(static_cast<std::uint32_t>(total)));
    for (const Target& c : ts) {
      pick -= c.weight;
      if (pick < 0) {
        t = &c;
        break;
      }
    }
  }
  lastAimed_ = t->name;
  if (aimed) *aimed = t;
  return pointIn(*t);
}

Spot Monkey::pointNear(const eng::Node& node, const eng::Layer& layer, float share) {
  const eng::Rect box = eng::headless::boxIn(node, &layer);
  const float cx = (box.minX() + box.maxX()) / 2, cy = (box.minY() + box.maxY()) / 2;
  const float rx = (box.maxX() - box.minX()) * share / 2,
              ry = (box.maxY() - box.minY()) * share / 2;
  Spot c = rounded(cx, cy);
  const int dx = static_cast<int>(rx), dy = static_cast<int>(ry);
  return pointIn(c.x - dx, c.y - dy, c.x + dx, c.y + dy);
}

Spot Monkey::pointOnHandle(const eng::Node& handle, const eng::Layer& layer,
                           const std::vector<const eng::Node*>& others) {
  std::vector<eng::Rect> boxes;
  for (const eng::Node* other : others)
    if (other && other != &handle && other->isVisible())
      boxes.push_back(eng::headless::boxIn(*other, &layer));
  for (int attempt = 0; attempt < 16; ++attempt) {
    const Spot p = pointNear(handle, layer, 0.8f);
    bool clear = true;
    for (const eng::Rect& box : boxes)
      clear = clear && !inside(p, box);
    if (clear) return p;
  }
  return pointNear(handle, layer, 0);
}

// --- planning --------------------------------------------------------------------------------

void Monkey::planTap(Spot p, int id, int holdFrames) {
  push(lineFor("down", p, id));
  pushFrames(holdFrames);
  push(lineFor("up", p, id));
}

void Monkey::planGesture() {
  eng::Layer* layer = eng::headless::shownLayer();
  if (layer != visit_) {
    // A new screen: whether this visit goes after shows is drawn once, when its first gesture is.
    visit_ = layer;
    visitPlanned_ = false;
    errand_ = -1;
    givenUp_.clear();
  }
  if (layer && !visitPlanned_) {
    visitPlanned_ = true;
    minded_ = chance(850);
  }
  if (layer && planOverlay(*layer)) return;
  if (layer && minded_ && guide::errandCount(*layer) > 0 && chance(600) && planErrand(*layer))
    return;
  const guide::Tray tray = layer ? guide::tray(*layer) : guide::Tray{};
  planRandom(targets(tray));
}

void Monkey::planRandom(const std::vector<Target>& ts) {
  const int roll = static_cast<int>(below(1000u));
  // Ways out (Back, the home, refresh and next items) are kept rare, so that a visit lasts long
  // enough to reach the later tray pages and the timed shows.
  if (roll < 200) {
    const Spot p = aim(ts);
    const int hold = chance(700) ? 0 : between(1, 20);
    planTap(p, 0, hold);
  } else if (roll < 320) {
    // The same spot again and again, as a child does with an arrow or a wardrobe button.
    const Spot p = aim(ts);
    const int taps = between(2, 12);
    for (int i = 0; i < taps; ++i) {
      planTap(p, 0, 0);
      pushFrames(between(1, 30));
    }
  } else if (roll < 370) {
    const Spot p = anywhere();
    planTap(p, 0, between(0, 3));
  } else if (roll < 430) {
    // Rapid double taps: the second lands before anything the first started has finished.
    const Spot p = aim(ts);
    planTap(p, 0, 0);
    pushFrames(between(0, 3));
    planTap(p, 0, 0);
  } else if (roll < 580) {
    planDrag(ts, false);
  } else if (roll < 660) {
    planDrag(ts, true);
  } else if (roll < 690) {
    planSettings(ts);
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
    const Spot p = anywhere();
    push(lineFor(op, p, between(0, 3)));
  }
}

void Monkey::planDrag(const std::vector<Target>& ts, bool scrub) {
  const Target* taken = nullptr;
  const Spot from = aim(ts, &taken);
  Spot to = aim(ts);
  const Target* area = nullptr;
  if (scrub && !ts.empty()) area = &ts[below(ts.size())];
  if (area) to = pointIn(*area);
  // A tool taken by its handle is steered by its working point: that point, not the finger,
  // goes where the drag aims.
  const eng::Vec2 offset = taken && taken->tool ? taken->tool->workingPoint : eng::Vec2{};
  const Spot shift = rounded(offset.x, offset.y);
  to = {to.x - shift.x, to.y - shift.y};

  std::vector<Step> moves;
  const int steps = scrub ? between(3, 8) : between(2, 30);
  for (int i = 1; i <= steps; ++i) {
    const int jx = between(-3, 3);
    const int jy = between(-3, 3);
    Spot p{from.x + (to.x - from.x) * i / steps + jx, from.y + (to.y - from.y) * i / steps + jy};
    if (i == steps) p = to;
    moves.push_back({lineFor("move", p, 0), {}});
    if (chance(500)) moves.push_back({"frames 1", {}});
  }
  // Rubbing back and forth over one spot, as the soap, lotions, showers and brush need; or, now
  // and then, a sweep over the whole of it in rows, so that a tool's working point passes over
  // every small mark within it.
  if (area && chance(300)) {
    // Rows 20 pixels apart, wider on a surface so large that they would make more moves than a
    // whole screen does on the design's own: a full-screen target at 16,384 pixels a side was a
    // plan of a million moves, 7.6 GB for a 5,000-event run.
    int step = 20;
    auto sweepMoves = [&](int s) {
      return (std::int64_t{area->x1} - area->x0 + s) / s *
             ((std::int64_t{area->y1} - area->y0 + s) / s);
    };
    while (sweepMoves(step) > kMostSweepMoves)
      step *= 2;
    bool leftToRight = true;
    for (int y = area->y0; y <= area->y1; y += step) {
      for (int x = leftToRight ? area->x0 : area->x1; leftToRight ? x <= area->x1 : x >= area->x0;
           x += leftToRight ? step : -step)
        moves.push_back({lineFor("move", {x - shift.x, y - shift.y}, 0), {}});
      leftToRight = !leftToRight;
    }
  } else {
    const int rubs = area ? between(10, 100) : 0;
    for (int i = 0; i < rubs; ++i) {
      const Spot p = pointIn(*area);
      moves.push_back({lineFor("move", {p.x - shift.x, p.y - shift.y}, 0), {}});
      if (chance(300)) moves.push_back({"frames 1", {}});
    }
  }

  // Somewhere in the middle, now and then: a second finger, the Back key, the settings menu or a
  // trip to the background, all while the first finger still holds its tool.
  std::vector<Step> extra;
  const int roll = static_cast<int>(below(1000u));
  if (roll < 200) {
    planSecondFinger(extra);
  } else if (roll < 215) {
    extra.push_back({"key back", {}});
  } else if (roll < 245) {
    extra.push_back({"background", {}});
    extra.push_back({"foreground", {}});
  } else if (roll < 265) {
    extra.push_back({{}, [this] {
                       const guide::Tray none;
                       for (const Target& t : targets(none)) {
                         if (t.name != "settingsButton") continue;
                         const Spot p = pointIn(t);
                         inserted_.push_back({lineFor("down", p, 1), {}});
                         inserted_.push_back({lineFor("up", p, 1), {}});
                         inserted_.push_back({"frames " + std::to_string(between(1, 40)), {}});
                         inserted_.push_back({{}, [this] { planColumnItem(); }});
                       }
                     }});
  }
  if (!extra.empty()) {
    auto at = moves.begin() + static_cast<std::ptrdiff_t>(below(moves.size() + 1));
    moves.insert(at, extra.begin(), extra.end());
  }

  push(lineFor("down", from, 0));
  pushFrames(chance(500) ? 0 : between(1, 3));
  for (Step& s : moves)
    plan_.push_back(std::move(s));
  const Spot end = chance(900) ? to : anywhere();
  push(lineFor("up", end, 0));
}

void Monkey::planSecondFinger(std::vector<Step>& into) {
  into.push_back({{}, [this] {
                    const eng::Layer* layer = eng::headless::shownLayer();
                    const guide::Tray tray = layer ? guide::tray(*layer) : guide::Tray{};
                    const std::vector<Target> ts = targets(tray);
                    const Spot p = aim(ts);
                    const int id = chance(800) ? 1 : 2;
                    inserted_.push_back({lineFor("down", p, id), {}});
                    const int moves = between(0, 6);
                    for (int i = 0; i < moves; ++i) {
                      const Spot q = aim(ts);
                      inserted_.push_back({lineFor("move", q, id), {}});
                    }
                    const Spot up = aim(ts);
                    inserted_.push_back({lineFor("up", up, id), {}});
                  }});
}

void Monkey::planSettings(const std::vector<Target>& ts) {
  auto gear = std::find_if(ts.begin(), ts.end(),
                           [](const Target& t) { return t.name == "settingsButton"; });
  if (gear == ts.end()) {
    const Spot p = aim(ts);
    planTap(p, 0, 0);
    return;
  }
  const Spot p = pointIn(*gear);
  planTap(p, 0, 0);
  pushFrames(between(0, 40));
  if (chance(700)) pushLater([this] { planColumnItem(); });
}

void Monkey::planColumnItem() {
  // Looked for once the column has had time to open: its items slide out from under the gear.
  std::vector<Target> items;
  const guide::Tray none;
  for (Target& t : targets(none)) {
    auto* item = dynamic_cast<const eng::MenuButton*>(t.node);
    if (item && item->isEnabled() && t.name != "settingsButton") items.push_back(std::move(t));
  }
  const Spot p = items.empty() ? anywhere() : pointIn(items[below(items.size())]);
  inserted_.push_back({lineFor("down", p, 0), {}});
  inserted_.push_back({lineFor("up", p, 0), {}});
}

void Monkey::planLifecycle() {
  push("background");
  const int meanwhile = between(0, 2);
  for (int i = 0; i < meanwhile; ++i) {
    if (chance(500)) {
      pushFrames(between(1, 30));
    } else {
      const Spot p = anywhere();
      planTap(p, 0, 0);
    }
  }
  push("foreground");
}

void Monkey::planWait() {
  const int roll = static_cast<int>(below(100u));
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

// --- the overlay -----------------------------------------------------------------------------

const game::assist::Target* Monkey::overlayTarget(const std::vector<game::assist::Target>& ts,
                                                  const eng::Node* node) {
  for (const game::assist::Target& t : ts)
    if (node && t.node == node) return &t;
  return nullptr;
}

bool Monkey::planOverlay(const eng::Layer& layer) {
  game::photo::PhotoOverlay* overlay = game::photo::photoOverlay();
  if (!overlay) return false;
  const std::vector<game::assist::Target> ts = game::assist::targets(layer, nullptr);
  if (game::assist::galleryOpen()) {
    // Opened by a stray touch: played like a planned visit.
    planGalleryAction(between(1, 6));
    return true;
  }
  const game::assist::Target* camera = overlayTarget(ts, overlay->cameraButton);
  if (camera && chance(kPhotoPerMille)) {
    const eng::Vec2 c{camera->box.minX() + camera->box.size.width / 2,
                      camera->box.minY() + camera->box.size.height / 2};
    planTap(rounded(c.x, c.y), 0, between(0, 3));
    pushFrames(between(5, 20));
    return true;
  }
  const game::assist::Target* gallery = overlayTarget(ts, overlay->galleryButton);
  if (gallery && chance(kGalleryPerMille)) {
    const eng::Vec2 c{gallery->box.minX() + gallery->box.size.width / 2,
                      gallery->box.minY() + gallery->box.size.height / 2};
    planTap(rounded(c.x, c.y), 0, 0);
    pushFrames(between(2, 10));
    const int actions = between(1, 8);
    pushLater([this, actions] { planGalleryAction(actions); });
    return true;
  }
  return false;
}

// One thing done in the open gallery, against it as it is then, and the rest after it; the last
// closes it by its button or by Back.
void Monkey::planGalleryAction(int left) {
  if (!game::assist::galleryOpen()) return;
  const eng::Layer* layer = eng::headless::shownLayer();
  if (!layer) return;
  const game::photo::Gallery& g = *game::photo::photoOverlay()->gallery;
  const std::vector<game::assist::Target> ts = game::assist::targets(*layer, nullptr);
  auto middle = [&](const eng::Node* node) -> std::optional<Spot> {
    const game::assist::Target* t = overlayTarget(ts, node);
    if (!t) return std::nullopt;
    return pointIn(static_cast<int>(t->box.minX() + t->box.size.width / 4),
                   static_cast<int>(t->box.minY() + t->box.size.height / 4),
                   static_cast<int>(t->box.maxX() - t->box.size.width / 4),
                   static_cast<int>(t->box.maxY() - t->box.size.height / 4));
  };
  if (left <= 0) {
    const std::optional<Spot> close = middle(g.closeButton);
    if (close && chance(650)) {
      planTap(*close, 0, between(0, 3));
    } else {
      push("key back");
    }
    pushFrames(between(2, 10));
    return;
  }
  const int roll = static_cast<int>(below(1000u));
  if (roll < 350) {
    const std::optional<Spot> arrow = middle(chance(500) ? g.nextButton : g.prevButton);
    if (arrow) planTap(*arrow, 0, between(0, 3));
  } else if (roll < 700) {
    // Sideways across the photo, short of the swipe's distance or past it.
    const eng::Size visible = eng::Stage::instance().visibleSize();
    const int y =
        between(static_cast<int>(visible.height * 0.35f), static_cast<int>(visible.height * 0.65f));
    const int x =
        between(static_cast<int>(visible.width * 0.3f), static_cast<int>(visible.width * 0.7f));
    const int distance = between(20, 320);
    const int dx = chance(500) ? distance : -distance;
    const int moves = between(2, 8);
    push(lineFor("down", {x, y}, 0));
    for (int i = 1; i <= moves; ++i)
      push(lineFor("move", {x + dx * i / moves, y + between(-6, 6)}, 0));
    push(lineFor("up", {x + dx, y}, 0));
    ++overlay_["gallerySwipes"];
  } else if (roll < 900) {
    const std::optional<Spot> bin = middle(g.deleteButton);
    if (bin)
      planTap(*bin, 0,
              chance(800) ? between(kLongestHold - 20, kLongestHold) : between(1, kShortestHold));
  } else {
    const Spot p = anywhere();
    planTap(p, 0, between(0, 3));
  }
  pushFrames(between(2, 15));
  pushLater([this, left] { planGalleryAction(left - 1); });
}

void Monkey::glanceAtOverlay() {
  game::photo::PhotoOverlay* overlay = game::photo::photoOverlay();
  if (!overlay || !overlay->gallery) return;
  const int photos = overlay->lastPhoto().taken;
  if (photos > photosSeen_) {
    const eng::Layer* layer = eng::headless::shownLayer();
    overlay_[std::string("photos ") + (layer ? layer->name() : "(none)")] += photos - photosSeen_;
  }
  photosSeen_ = photos;
  const game::photo::Gallery& g = *overlay->gallery;
  const bool open = g.isOpen();
  if (open && !galleryWasOpen_) ++overlay_["galleryOpened"];
  if (!open && galleryWasOpen_) ++overlay_["galleryClosed"];
  if (open && galleryWasOpen_) {
    if (g.photos().size() < galleryCount_) {
      ++overlay_["galleryDeleted"];
    } else if (g.shownIndex() != galleryShown_) {
      ++overlay_["galleryTurned"];
    }
  }
  galleryWasOpen_ = open;
  galleryShown_ = g.shownIndex();
  galleryCount_ = g.photos().size();
}

// --- errands ---------------------------------------------------------------------------------

void Monkey::endErrand(bool finished) {
  if (errand_ < 0 || !visit_) return;
  const guide::Glance g = guide::glance(*visit_);
  const std::string key = keyOf(g.screen, guide::errandName(*visit_, errand_));
  if (finished) {
    ++errandsFinished_[key];
  } else {
    ++errandsGivenUp_[key];
    givenUp_.insert(errand_);
  }
  errand_ = -1;
}

bool Monkey::planErrand(eng::Layer& layer) {
  const eng::Stage& stage = eng::Stage::instance();
  // A show holds the screen's input: its errand waits for it, as a child watches the watch.
  if (errand_ >= 0 && (layer.listenersPaused() || stage.isFading() || stage.pendingScene())) {
    pushFrames(between(10, 40));
    return true;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (errand_ < 0) {
      std::vector<int> open;
      for (int i = 0; i < guide::errandCount(layer); ++i)
        if (!givenUp_.count(i) && guide::nextStep(layer, i, 0)) open.push_back(i);
      if (open.empty()) return false;
      errand_ = open[below(open.size())];
      choice_ = static_cast<int>(
          below(static_cast<std::uint32_t>(std::max(1, guide::errandChoices(layer, errand_)))));
      stalls_ = 0;
      lastStep_.clear();
    }
    const std::optional<guide::Step> step = guide::nextStep(layer, errand_, choice_);
    if (!step) {
      endErrand(true);
      continue;
    }
    const guide::Glance g = guide::glance(layer);
    // What the step would do, as a whole: the same again and again means no progress.
    std::string signature = step->handle->name() + ' ' + std::to_string(g.page) + ' ' +
                            std::to_string(step->targets.size()) + ' ' +
                            std::to_string(step->strokes);
    stalls_ = signature == lastStep_ ? stalls_ + 1 : 0;
    lastStep_ = std::move(signature);
    if (stalls_ > kMaxStalls) {
      endErrand(false);
      continue;
    }
    planErrandStep(*step, layer, guide::tray(layer), g.page);
    return true;
  }
  return false;
}

void Monkey::planErrandStep(const guide::Step& step, eng::Layer& layer, const guide::Tray& tray,
                            int page) {
  std::vector<const eng::Node*> others = tray.alsoTaking;
  for (const guide::Tool& tool : tray.tools)
    others.push_back(tool.handle);
  others.push_back(tray.next);
  others.push_back(tray.previous);

  // Paging first, so that a tool parked on another tray page slides onto the panel.
  if (step.page != guide::kAnyPage && step.page != page) {
    const eng::Node* arrow = step.page > page ? tray.next : tray.previous;
    if (!arrow) return pushFrames(10);
    const Spot p = pointOnHandle(*arrow, layer, others);
    planTap(p, 0, 0);
    return pushFrames(between(4, 12));
  }
  const eng::Rect box = eng::headless::boxIn(*step.handle, &layer);
  const eng::Size visible = eng::Stage::instance().visibleSize();
  const bool shown = step.handle->isVisible() && box.minX() >= 0 && box.maxX() <= visible.width &&
                     box.minY() >= 0 && box.maxY() <= visible.height;
  // Still sliding in, or bouncing: the finger waits for it to stand.
  if (!shown || step.handle->actionCount() > 0) return pushFrames(between(5, 15));

  const Spot down = pointOnHandle(*step.handle, layer, others);
  if (!step.drag) {
    planTap(down, 0, between(0, 3));
    pushFrames(between(2, 12));
    if (step.last) endErrand(true);
    return;
  }
  push(lineFor("down", down, 0));
  pushFrames(chance(500) ? 0 : between(1, 3));
  const Spot shift = rounded(step.workingPoint.x, step.workingPoint.y);
  Spot at = down;
  int budget = kMaxErrandMoves;
  for (const eng::Node* target : step.targets) {
    if (budget <= 0) break;
    // The working point goes to the middle part of the target, so that its box meets the
    // target's whatever their sizes.
    Spot aimed = pointNear(*target, layer, 0.5f);
    aimed = {aimed.x - shift.x, aimed.y - shift.y};
    const int approach = between(2, 5);
    for (int i = 1; i <= approach; ++i) {
      Spot p{at.x + (aimed.x - at.x) * i / approach, at.y + (aimed.y - at.y) * i / approach};
      push(lineFor("move", p, 0));
    }
    budget -= approach;
    at = aimed;
    for (int i = 1; i < step.strokes && budget > 0; ++i, --budget) {
      const Spot p = pointNear(*target, layer, 0.5f);
      at = {p.x - shift.x, p.y - shift.y};
      push(lineFor("move", at, 0));
      if (chance(150)) pushFrames(1);
    }
    if (step.firstTargetOnly) break;
  }
  pushFrames(between(1, 3));
  push(lineFor("up", at, 0));
  pushFrames(between(2, 10));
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
    case Type::Log: {
      // The album's folder has a name of its own each run; the line that names it counts as one.
      std::string text = e.name;
      if (const std::size_t at = albumFolder_.empty() ? std::string::npos : text.find(albumFolder_);
          at != std::string::npos)
        text.replace(at, albumFolder_.size(), "ALBUM");
      ++logs_[logPattern(text)];
      break;
    }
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
  glanceAtScreen();
  glanceAtOverlay();
}

void Monkey::glanceAtScreen() {
  const eng::Layer* layer = eng::headless::shownLayer();
  if (!layer) return;
  const guide::Glance g = guide::glance(*layer);
  const bool fresh = layer != seenLayer_;
  if (fresh) {
    seenLayer_ = layer;
    seen_ = guide::Glance{};
  }
  if (!*g.screen) return;
  if (fresh && !known_.count(g.screen)) {
    // Listed from the first visit on, so that what is never reached shows as a nought.
    known_.insert(g.screen);
    const guide::Tray tray = guide::tray(*layer);
    for (int page = tray.firstPage; page <= tray.lastPage && page != guide::kAnyPage; ++page)
      pages_[keyOf(g.screen, std::to_string(page))] += 0;
    for (const guide::Tool& tool : tray.tools)
      tools_[keyOf(g.screen, tool.name)] += 0;
    if (g.hasShows)
      for (const char* show : guide::kShows)
        shows_[keyOf(g.screen, show)] += 0;
  }
  if (fresh || g.page != seen_.page) ++pages_[keyOf(g.screen, std::to_string(g.page))];
  if (*g.heldTool && std::string_view(g.heldTool) != seen_.heldTool)
    ++tools_[keyOf(g.screen, g.heldTool)];
  // A scene's counts only grow: what they grew by since the last event is what ran meanwhile.
  for (std::size_t i = 0; i < guide::kShows.size(); ++i)
    if (g.showsRun[i] > seen_.showsRun[i])
      shows_[keyOf(g.screen, guide::kShows[i])] += g.showsRun[i] - seen_.showsRun[i];
  seen_ = g;
}

void Monkey::drawFrame() {
  eng::Stage::instance().collectDrawList(quads_);
  ++framesDrawn_;
  peakQuads_ = std::max(peakQuads_, quads_.size());
  if (!frameProblem_.empty()) return;
  // One sum is cheap on every frame; only a sum that is not finite is looked into.
  float sum = 0;
  for (const eng::DrawQuad& q : quads_)
    for (const eng::Vec2& corner : q.corners)
      sum += corner.x + corner.y;
  if (std::isfinite(sum)) return;
  for (const eng::DrawQuad& q : quads_) {
    for (const eng::Vec2& corner : q.corners) {
      if (finite(corner)) continue;
      frameProblem_ = "frame " + std::to_string(eng::Stage::instance().frameCount()) +
                      " draws a quad whose corners are not finite numbers";
      return;
    }
  }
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
  if (!frameProblem_.empty()) return frameProblem_;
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
  counts(out, "trayPages", pages_);
  counts(out, "tools", tools_);
  counts(out, "shows", shows_);
  counts(out, "overlay", overlay_);
  counts(out, "errandsFinished", errandsFinished_);
  counts(out, "errandsGivenUp", errandsGivenUp_);
  counts(out, "sounds", sounds_);
  counts(out, "java", java_);
  counts(out, "logs", logs_);
  out += ",\"peakNodes\":" + std::to_string(peakNodes_);
  out += ",\"framesDrawn\":" + std::to_string(framesDrawn_);
  out += ",\"peakQuads\":" + std::to_string(peakQuads_);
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
  host_.setFrameObserver([this] { drawFrame(); });
  host_.boot(&app_init_with_photos);
  runner_.run(parseLine(kOverlayOn, 0));
  // Listed from the start, so that what is never reached shows as a nought.
  for (const char* what :
       {"photos SpaScene", "photos MakeUpScene", "photos DressUpScene", "galleryOpened",
        "galleryTurned", "gallerySwipes", "galleryDeleted", "galleryClosed"})
    overlay_[what] += 0;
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
  host_.setFrameObserver({});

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
  // The second line is a command: the monkey plays the overlay, so its replay does too, and it
  // takes photos: the replay is best given an empty pictures folder of its own.
  const std::string header =
      "# makeover monkey run: " + std::to_string(options.monkeyEvents) + " events, seed " +
      std::to_string(options.seed) + ", surface " + surface +
      "; replay: XDG_PICTURES_DIR=$(mktemp -d) makeover --headless --surface " + surface +
      (options.assets.empty() ? "" : " --assets " + options.assets) + " --script '" + path + "'\n" +
      std::string(kOverlayOn) + "\n";
  if (!recording.write(header, why)) {
    std::cerr << "makeover: the monkey's recording: " << why << "\n";
    return 2;
  }
  // Said up front: after a crash this line is all that tells where the recording is.
  std::cerr << "makeover: monkey run recorded in " << recording.temporaryPath()
            << (keep ? " (named " + path + " when the run ends)\n"
                     : " (kept only if the run fails)\n");

  // The photos go to an album of the run's own in the temporary folder, never to the user's.
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = ".";
  std::string albumFolder = (folder / "makeover-monkey-album-XXXXXX").string();
  if (!mkdtemp(albumFolder.data())) {
    std::cerr << "makeover: the monkey's photo album: " << std::strerror(errno) << "\n";
    recording.discard();
    return 2;
  }
  int status = 0;
  {
    MonkeyAlbum album(albumFolder, [] {
      return kAlbumEpochMillis +
             static_cast<std::int64_t>(eng::Stage::instance().frameCount()) * 1000 / 60;
    });
    eng::setPhotoAlbum(&album);
    eng::setFrameCapture(frameCapture());
    eng::headless::HeadlessHost host(
        {static_cast<float>(options.surfaceWidth), static_cast<float>(options.surfaceHeight)},
        assetFolders(options.assets));
    Monkey monkey(options, host, recording);
    monkey.setAlbumFolder(albumFolder);
    status = monkey.run();
    eng::setFrameCapture({});
    eng::setPhotoAlbum(nullptr);
  }
  // The album's folder and the photos in it are the run's own.
  std::filesystem::remove_all(albumFolder, ec);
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
