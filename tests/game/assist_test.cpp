// Assisted play end to end: the built runner driven a line at a time, from the title, with only
// "assist next" and "assist choose", through the whole spa, every make-up category, every
// wardrobe category and a photo on each activity, reaching the states that touches reach.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "src/assist/assist_overlay.h"
#include "src/assist/assist_switch.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/photo/hold_button.h"
#include "src/photo/photo_overlay.h"
#include "src/spa/spa_scene.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// The runner on the other end of two pipes: a line in, the lines it prints back.
class Runner {
 public:
  explicit Runner(const fs::path& pictures) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
      execl(MAKEOVER_BINARY, MAKEOVER_BINARY, "--headless", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~Runner() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // Sends a line that need not answer.
  void say(const std::string& line) {
    std::fprintf(to_, "%s\n", line.c_str());
    std::fflush(to_);
  }
  // Sends a line and returns what it printed up to the first line that starts with `answer`.
  std::string ask(const std::string& line, const std::string& answer) {
    say(line);
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, from_)) {
      std::string got(buffer);
      if (got.rfind(answer, 0) == 0 || got.rfind("{\"error\"", 0) == 0) return got;
    }
    return {};
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

struct Ring {
  std::string ring;
  std::vector<std::string> targets;
  long frames = 0;
};

Ring parse(const std::string& line) {
  Ring r;
  std::smatch m;
  if (std::regex_search(line, m, std::regex("\"ring\":\"([^\"]*)\""))) r.ring = m[1];
  if (std::regex_search(line, m, std::regex("\"frames\":([0-9]+)"))) r.frames = std::stol(m[1]);
  if (std::regex_search(line, m, std::regex("\"targets\":\\[(.*)\\]\\}\\}"))) {
    const std::string list = m[1];
    std::regex name("\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), name);
         it != std::sregex_iterator(); ++it)
      r.targets.push_back((*it)[1]);
  }
  return r;
}

bool has(const Ring& r, const std::string& name) {
  return std::find(r.targets.begin(), r.targets.end(), name) != r.targets.end();
}

// What one activity cost: choices, presses of next, and the time at a scan of 1.5 s.
struct Cost {
  int choices = 0;
  int nexts = 0;
  double seconds = 0;
};

class Player {
 public:
  explicit Player(Runner& runner) : runner_(runner) {
    now_ = parse(runner_.ask("assist on", "{\"assist\""));
  }

  // The ring brought to `name` by next alone, then choose.
  Ring reach(const std::string& name) {
    const auto at = std::find(now_.targets.begin(), now_.targets.end(), name);
    EXPECT_NE(at, now_.targets.end()) << "no target " << name << " on the screen";
    if (at == now_.targets.end()) return now_;
    const int n = static_cast<int>(now_.targets.size());
    const int ring = static_cast<int>(
        std::find(now_.targets.begin(), now_.targets.end(), now_.ring) - now_.targets.begin());
    const int presses = ((static_cast<int>(at - now_.targets.begin()) - ring) % n + n) % n;
    EXPECT_LT(presses, n) << name;
    for (int i = 0; i < presses; ++i)
      now_ = parse(runner_.ask("assist next", "{\"assist\""));
    EXPECT_EQ(now_.ring, name);
    now_ = parse(runner_.ask("assist choose", "{\"assist\""));
    cost_.choices += 1;
    cost_.nexts += presses;
    // Scanning, the ring dwells 1.5 s on each target it passes and on the chosen one; then the
    // touch and what it starts take their frames.
    cost_.seconds += 1.5 * (presses + 1) + static_cast<double>(now_.frames) / 60;
    return now_;
  }

  const Ring& now() const { return now_; }
  Cost takeCost() {
    Cost c = cost_;
    cost_ = {};
    return c;
  }
  Runner& runner() { return runner_; }

 private:
  Runner& runner_;
  Ring now_;
  Cost cost_;
};

// Every place of a held tool worked on in turn; a tool that a show took out of the hand while
// places were left is taken again.
void workWith(Player& p, const std::string& tool) {
  for (int visit = 0; visit < 12; ++visit) {
    Ring r = p.reach(tool);
    std::size_t left = 0;
    while (has(r, "putBack")) {
      auto place = std::find_if(r.targets.begin(), r.targets.end(),
                                [](const std::string& t) { return t != "putBack"; });
      if (place == r.targets.end()) {
        r = p.reach("putBack");
        break;
      }
      left = r.targets.size() - 1;
      r = p.reach(*place);
    }
    // Taken out of the hand with nothing left, or put back: done with this tool.
    if (left <= 1) return;
  }
  ADD_FAILURE() << tool << " still has work after twelve visits";
}

// The fields of a dump that say what the player sees of a node.
std::string seen(const std::string& dump) {
  std::string out;
  std::smatch m;
  for (const char* field : {"picture", "opacity", "visible"})
    if (std::regex_search(dump, m,
                          std::regex(std::string("\"") + field + "\":(\"[^\"]*\"|[^,}]+)")))
      out += std::string(field) + "=" + m[1].str() + " ";
  return out;
}

// The dumps that follow `echo TEXT` in a pinned output, by node name.
std::map<std::string, std::string> pinnedAfter(const std::string& file, const std::string& echo) {
  std::ifstream in(fs::path(MAKEOVER_EXPECTED_DIR) / file);
  std::map<std::string, std::string> out;
  bool after = false;
  std::regex node("^\\{\"node\":\"([^\"]+)\"");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"echo\"", 0) == 0) after = line == "{\"echo\":\"" + echo + "\"}";
    std::smatch m;
    if (after && std::regex_search(line, m, node)) out[m[1]] = seen(line);
  }
  return out;
}

class AssistedPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    pictures_ = fs::temp_directory_path() / ("assist-test-" + std::to_string(getpid()));
    fs::create_directories(pictures_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(pictures_, ec);
  }
  fs::path pictures_;
};

TEST_F(AssistedPlay, EveryActivityWithNextAndChooseAlone) {
  Runner runner(pictures_);
  Player p(runner);
  std::map<std::string, Cost> costs;

  p.reach("playButton");
  p.reach("spaButton");
  costs["to the spa"] = p.takeCost();

  // The spa: every tool of every page, the camera on the way.
  const game::ActivityMap spa = game::SpaScene::activityMap();
  for (const game::TrayPageMap& page : spa.pages) {
    if (page.page != spa.firstPage) p.reach(spa.nextPage);
    for (const game::ToolMap& tool : spa.tools)
      if (tool.page == page.page) workWith(p, tool.node);
  }
  Ring r = p.reach("cameraButton");
  costs["spa"] = p.takeCost();
  // The face as the touch tour leaves it clean.
  for (const auto& [name, want] : pinnedAfter("spa.jsonl", "a clean face"))
    EXPECT_EQ(seen(runner.ask("dump " + name, "{\"node\"")), want) << name;

  p.reach("back");
  p.reach("makeupButton");
  costs["to the make-up table"] = p.takeCost();
  // Each category opened on its tray page, and the first look its panel shows chosen.
  const game::ActivityMap makeUp = game::MakeUpScene::activityMap();
  int page = makeUp.firstPage;
  for (const game::CategoryMap& category : makeUp.categories) {
    while (page < category.page) {
      p.reach(makeUp.nextPage);
      ++page;
    }
    const Ring before = p.now();
    r = p.reach(category.opener);
    std::string look;
    for (const std::string& t : r.targets)
      if (look.empty() && !has(before, t) && t != category.nextThumbnails &&
          t != category.previousThumbnails)
        look = t;
    ASSERT_FALSE(look.empty()) << category.opener << " shows no look";
    p.reach(look);
  }
  p.reach("cameraButton");
  costs["make-up table"] = p.takeCost();
  const std::string chosen = runner.ask("globals", "{\"globals\"");
  for (const char* global : {"BRIDGE_HAIR", "BRIDGE_EYES", "BRIDGE_EYELINER", "BRIDGE_EYESHADOW",
                             "BRIDGE_EYELESH", "BRIDGE_EYEBROW", "BRIDGE_BLUZER", "BRIDGE_LIPS"})
    EXPECT_EQ(chosen.find(std::string("\"") + global + "\":0"), std::string::npos) << chosen;

  p.reach("back");
  p.reach("dressupButton");
  costs["to the wardrobe"] = p.takeCost();
  std::vector<std::string> dressed;
  for (const game::CategoryMap& category : game::DressUpScene::activityMap().categories) {
    p.reach(category.opener);
    dressed.push_back(category.opener);
  }
  p.reach("cameraButton");
  costs["wardrobe"] = p.takeCost();
  std::vector<std::string> wardrobe;
  for (const char* layer :
       {"hairLayer", "eyeLayer", "eyeShadowLayer", "eyelashLayer", "eyebrowLayer", "blusherLayer",
        "lipsLayer", "sareeLayer", "necklaceLayer", "bagLayer", "shoesLayer"})
    wardrobe.push_back(seen(runner.ask(std::string("dump ") + layer, "{\"node\"")));

  // Three photos, one on each activity, in the test's own pictures folder.
  std::size_t photos = 0;
  for (const auto& entry : fs::recursive_directory_iterator(pictures_))
    photos += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(photos, 3u);

  // The same looks and wardrobe steps by touch, a tap on the middle of each node, end the same.
  Runner touch(fs::path(pictures_) / "touch");
  auto tapNode = [&](const std::string& name) {
    const std::string dump = touch.ask("dump " + name, "{\"node\"");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        dump, m, std::regex("\"box\":\\[([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+)\\]")))
        << name << ": " << dump;
    const double x = std::stod(m[1]) + std::stod(m[3]) / 2,
                 y = std::stod(m[2]) + std::stod(m[4]) / 2;
    touch.say("tap " + std::to_string(x) + " " + std::to_string(y));
    touch.say("wait 1");
    touch.ask("echo tapped", "{\"echo\"");
  };
  tapNode("playButton");
  tapNode("makeupButton");
  page = makeUp.firstPage;
  for (const game::CategoryMap& category : makeUp.categories) {
    while (page < category.page) {
      tapNode(makeUp.nextPage);
      ++page;
    }
    tapNode(category.opener);
    // The first look on the panel: thumbnail 1 of the category, named as the screen names it.
    const std::string looks = touch.ask("assist on", "{\"assist\"");
    const Ring shown = parse(looks);
    touch.ask("assist off", "{\"assist\"");
    std::string look;
    for (const std::string& t : shown.targets)
      if (look.empty() && t.find("[1]") != std::string::npos) look = t;
    ASSERT_FALSE(look.empty()) << looks;
    tapNode(look);
  }
  EXPECT_EQ(touch.ask("globals", "{\"globals\""), chosen);
  touch.say("key back");
  touch.say("wait 1");
  tapNode("dressupButton");
  for (const std::string& button : dressed)
    tapNode(button);
  std::vector<std::string> touched;
  for (const char* layer :
       {"hairLayer", "eyeLayer", "eyeShadowLayer", "eyelashLayer", "eyebrowLayer", "blusherLayer",
        "lipsLayer", "sareeLayer", "necklaceLayer", "bagLayer", "shoesLayer"})
    touched.push_back(seen(touch.ask(std::string("dump ") + layer, "{\"node\"")));
  EXPECT_EQ(wardrobe, touched);

  for (const auto& [activity, c] : costs)
    std::cout << activity << ": " << c.choices << " choices, " << c.nexts << " presses of next, "
              << static_cast<int>(c.seconds + 0.5) << " s scanning at 1.5 s\n";
}

// The player's own start: the title's switch answers only a hold of two seconds, its first dot
// lit from the first frame, and steps assisted play from off to the keys, to scanning, to off.
TEST(AssistSwitch, AHoldStepsTheModeATapDoesNothing) {
  using game::assist::AssistMode;
  testkit::Harness h({768, 1024}, "", &app_init_with_assist);
  h.settle();
  auto mode = [] {
    const game::assist::AssistOverlay* part = game::assist::assistOverlay();
    return part ? part->mode() : AssistMode::Off;
  };
  h.tap(60, 60);
  h.frames(130);
  EXPECT_EQ(mode(), AssistMode::Off);
  EXPECT_EQ(h.screenName(), "HelloWorld");

  for (AssistMode want : {AssistMode::Keys, AssistMode::Scan, AssistMode::Off}) {
    h.down(60, 60);
    h.frames(1);
    game::assist::AssistSwitch* sw = nullptr;
    for (std::size_t i = 0; i < eng::Stage::instance().overlay()->childCount(); ++i)
      if (auto* s = dynamic_cast<game::assist::AssistSwitch*>(
              eng::Stage::instance().overlay()->childAt(i)))
        sw = s;
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->hold->litDots(), 1);
    h.frames(125);
    h.up(60, 60);
    EXPECT_EQ(mode(), want);
  }
  EXPECT_EQ(h.screenName(), "HelloWorld");
}

// The keys and the gamepad as the hosts pass them on (its D-pad as the arrows): Tab and the
// arrows move the ring, Return, Space and A choose; Back still reaches the screen.
TEST(AssistKeys, NextAndChooseFromTheKeysAndThePad) {
  testkit::Harness h({768, 1024}, "", &app_init_with_photos);
  h.settle();
  ASSERT_TRUE(game::assist::setAssist(game::assist::AssistMode::Keys));
  game::assist::AssistOverlay* part = game::assist::assistOverlay();
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->ringed(), "galleryButton");
  for (int next : {eng::kKeyTab, eng::kKeyRight, eng::kKeyDown, eng::kKeyTab, eng::kKeyRight}) {
    const std::string before = part->ringed();
    h.key(next);
    EXPECT_NE(part->ringed(), before) << next;
  }
  EXPECT_EQ(part->ringed(), "playButton");
  h.key(eng::kKeyLeft);
  EXPECT_EQ(part->ringed(), "galleryButton");
  h.key(eng::kKeyUp);
  EXPECT_EQ(part->ringed(), "playButton");
  h.key(eng::kPadA);
  h.wait(1.5f);
  EXPECT_EQ(h.screenName(), "Level_Screen");
  h.back();
  h.wait(1.5f);
  EXPECT_EQ(h.screenName(), "HelloWorld");
  // A touch still plays while the keys do.
  h.tapNode("playButton");
  h.wait(1.5f);
  EXPECT_EQ(h.screenName(), "Level_Screen");
}

// One switch: the ring moves by itself at the pace set, held to 0.5 to 5 s, and a click
// anywhere chooses what it rings.
TEST(AssistScan, TheRingMovesByItselfAndAClickChooses) {
  testkit::Harness h({768, 1024}, "", &app_init_with_photos);
  h.settle();
  ASSERT_TRUE(game::assist::setAssist(game::assist::AssistMode::Scan));
  game::assist::AssistOverlay* part = game::assist::assistOverlay();
  part->setScanSeconds(0.1f);
  EXPECT_EQ(part->scanSeconds(), game::assist::kFastestScan);
  part->setScanSeconds(60);
  EXPECT_EQ(part->scanSeconds(), game::assist::kSlowestScan);
  part->setScanSeconds(game::assist::kScanSeconds);
  EXPECT_EQ(part->ringed(), "galleryButton");
  h.frames(95);
  EXPECT_EQ(part->ringed(), "playButton");
  // Far from the play button: the click is the switch, not a touch.
  h.tap(700, 100);
  h.wait(1.5f);
  EXPECT_EQ(h.screenName(), "Level_Screen");
  // So is a key the game has no name for, once the ring is up again.
  h.wait(1);
  const std::string ringed = part->ringed();
  ASSERT_NE(ringed, "");
  h.key(eng::kKeyOther);
  h.wait(0.5f);
  EXPECT_EQ(part->lastChosen(), ringed);
}

}  // namespace
