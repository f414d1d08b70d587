// What every host does: touch ids, the key rule, the frame clock and pacing, the letterbox, the
// frame loop's still frames and copies ahead, and its frame log line.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/input.h"
#include "engine/core/photo_keeper.h"
#include "engine/core/picture.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/host/common/frame_log.h"
#include "engine/host/common/frame_loop.h"
#include "engine/host/common/frame_pace.h"
#include "engine/host/common/host_input.h"
#include "engine/host/common/letterbox.h"

#include <gtest/gtest.h>

namespace {

using eng::host::FrameClock;
using eng::host::FramePacing;
using eng::host::TouchIds;

TEST(TouchIds, SmallStableIdsLowestFreeFirst) {
  TouchIds ids;
  EXPECT_EQ(ids.begin(9001), 0);
  EXPECT_EQ(ids.begin(9002), 1);
  EXPECT_EQ(ids.begin(9001), 0);  // a repeated down keeps its id
  EXPECT_EQ(ids.find(9002), 1);
  EXPECT_EQ(ids.end(9001), 0);
  EXPECT_EQ(ids.find(9001), -1);
  EXPECT_EQ(ids.begin(9003), 0);  // the freed id goes to the next finger
  EXPECT_EQ(ids.find(9002), 1);   // while the other keeps its own
  EXPECT_EQ(ids.end(4), -1);      // never down
  for (int p = 0; p < TouchIds::kMaxTouches - 2; ++p)
    EXPECT_EQ(ids.begin(100 + p), 2 + p);
  EXPECT_EQ(ids.begin(555), -1);  // all ten are down
}

TEST(FrameClock, SameStepsAtAnyDisplayRate) {
  struct Case {
    double hertz;
    int steps;  // over one second
  };
  for (Case c : {Case{60, 60}, Case{30, 60}, Case{144, 60}, Case{59.94, 60}}) {
    FrameClock clock;
    int steps = clock.advance(100.0);  // the first frame only starts the clock
    for (int frame = 1; frame <= static_cast<int>(c.hertz + 0.5); ++frame)
      steps += clock.advance(100.0 + frame / c.hertz);
    EXPECT_NEAR(steps, c.steps, 1) << c.hertz << " Hz";
  }
}

TEST(FrameClock, LongGapsAreNotCaughtUpOn) {
  FrameClock clock;
  clock.advance(0);
  EXPECT_EQ(clock.advance(5.0), 1);        // a page away for five seconds: one step, not 300
  EXPECT_EQ(clock.advance(5.0 + 0.2), 4);  // a slow frame buys at most four steps
  clock.restart();
  EXPECT_EQ(clock.advance(60.0), 0);
  EXPECT_EQ(clock.advance(60.0 + FrameClock::kStep), 1);
}

// A loop that sleeps between frames: a frame every 1/60 s, begun up to 4 ms early, and a stall
// let go instead of raced after.
TEST(FramePacing, AFrameEverySixtiethAndNoRaceAfterAStall) {
  FramePacing pacing;
  pacing.restart(10.0);
  EXPECT_EQ(pacing.sleepMs(10.0), 0);
  pacing.frameDone();
  EXPECT_EQ(pacing.sleepMs(10.001), 11);  // due at 10.0167, less the 4 ms
  EXPECT_EQ(pacing.sleepMs(10.013), 0);
  pacing.frameDone();
  EXPECT_EQ(pacing.sleepMs(11.0), 0);  // a stall of a second
  pacing.frameDone();
  EXPECT_GT(pacing.sleepMs(11.0), 10);  // the next frame is a step after the stall, not at once
}

// Records what reaches the scene, as a screen hears it.
class Recorder : public eng::Scene {
 public:
  std::vector<std::string> heard;
  Recorder() {
    setSize({768, 1024});
    eng::KeyListener keys;
    keys.pressed = [this](int code) { heard.push_back("press " + std::to_string(code)); };
    keys.released = [this](int code) { heard.push_back("release " + std::to_string(code)); };
    addKeyListener(std::move(keys));
    eng::TouchListener touch;
    touch.began = [this](const eng::Touch& t) {
      heard.push_back("down " + std::to_string(t.id) + " " + at(t));
      return true;
    };
    touch.moved = [this](const eng::Touch& t) { heard.push_back("move " + at(t)); };
    touch.ended = [this](const eng::Touch& t) { heard.push_back("up " + at(t)); };
    addTouchListener(std::move(touch));
  }
  static std::string at(const eng::Touch& t) {
    return std::to_string(static_cast<int>(t.surfacePoint.x)) + "," +
           std::to_string(static_cast<int>(t.surfacePoint.y));
  }
};

class HostInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Stage::instance().reset();
    eng::Stage::instance().setSurfaceSize({768, 1024});
    auto scene = std::make_unique<Recorder>();
    scene_ = scene.get();
    eng::Stage::instance().show(std::move(scene));
  }
  void TearDown() override { eng::Stage::instance().reset(); }
  Recorder* scene_ = nullptr;
};

// The page's leave question took Back's press; its release must not act in the game (where the
// title would ask again). Held keys repeat their press; only the first counts.
TEST_F(HostInputTest, AKeyActsOnlyOnTheEdgesTheGameSaw) {
  eng::host::HostInput input;
  EXPECT_FALSE(input.keyUp(eng::kKeyBack));  // its press went elsewhere
  EXPECT_TRUE(input.keyDown(eng::kKeyBack));
  EXPECT_FALSE(input.keyDown(eng::kKeyBack));  // auto-repeat
  EXPECT_TRUE(input.keyUp(eng::kKeyBack));
  EXPECT_FALSE(input.keyUp(eng::kKeyBack));
  EXPECT_TRUE(input.keyDown(eng::kKeyTab));
  input.forgetKeys();  // the window lost the keyboard
  EXPECT_FALSE(input.keyUp(eng::kKeyTab));
  EXPECT_EQ(scene_->heard, (std::vector<std::string>{"press 6", "release 6", "press 61"}));
}

// A finger down on a bar is no touch; one dragged off the surface stays at its edge; a lost
// window lifts every finger where it last was.
TEST_F(HostInputTest, FingersStayOnTheSurface) {
  eng::host::HostInput input({768, 1024});
  EXPECT_FALSE(input.pointerDown(7, {-5, 100}));
  EXPECT_FALSE(input.pointerMove(7, {10, 100}));
  EXPECT_TRUE(input.pointerDown(7, {100, 200}));
  EXPECT_TRUE(input.pointerMove(7, {900, -40}));
  EXPECT_EQ(input.touchMask(), 1);
  input.liftAll();
  EXPECT_EQ(input.touchMask(), 0);
  EXPECT_FALSE(input.pointerUp(7, {1, 1}));
  EXPECT_EQ(input.takeEventCount(), 3);
  EXPECT_EQ(scene_->heard, (std::vector<std::string>{"down 0 100,200", "move 767,0", "up 767,0"}));
}

// The desktop window at any size: the surface as large as fits with its shape kept, centred, and
// a window point back on the very surface pixel drawn there.
TEST(Letterbox, TheSurfaceFitsCentredAndPointsMapBack) {
  struct Case {
    eng::Size output;
    float left, top, zoom;
  };
  const Case cases[] = {
      {{600, 800}, 0, 0, 1},       // the window it opened with
      {{900, 800}, 150, 0, 1},     // wider: bars left and right
      {{600, 400}, 150, 0, 0.5f},  // half as tall
      {{1200, 2000}, 0, 200, 2},   // taller: bars above and below
      {{1024, 1024}, 128, 0, 1.28f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.output.width)) + "x" + std::to_string(int(c.output.height)));
    eng::host::Letterbox box = eng::host::fitSurface({600, 800}, c.output);
    EXPECT_FLOAT_EQ(box.left, c.left);
    EXPECT_FLOAT_EQ(box.top, c.top);
    EXPECT_FLOAT_EQ(box.zoom, c.zoom);
    const eng::Vec2 surface{300, 200};
    eng::Vec2 back = box.toSurface({c.left + surface.x * c.zoom, c.top + surface.y * c.zoom});
    EXPECT_NEAR(back.x, surface.x, 1e-3);
    EXPECT_NEAR(back.y, surface.y, 1e-3);
    EXPECT_FALSE(eng::host::onSurface(box.toSurface({c.left - 1, c.top + 10}), {600, 800}));
  }
  EXPECT_FLOAT_EQ(eng::host::fitSurface({0, 0}, {600, 800}).zoom, 1);
  eng::Vec2 held = eng::host::clampToSurface({-40, 900}, {600, 800});
  EXPECT_EQ(held, (eng::Vec2{0, 799}));
}

// Where a page puts its canvas: the area the surface covers, in whole pixels.
TEST(Letterbox, TheCoveredAreaInWholePixels) {
  using eng::host::coveredArea;
  using eng::host::fitSurface;
  struct Case {
    eng::Size output;
    eng::host::PixelArea area;
  };
  for (const Case& c :
       {Case{{1200, 1600}, {0, 0, 1200, 1600}}, Case{{2000, 1200}, {550, 0, 900, 1200}},
        Case{{768, 2000}, {0, 488, 768, 1024}}, Case{{0, 0}, {0, 0, 768, 1024}}}) {
    const eng::host::PixelArea a = coveredArea(fitSurface({768, 1024}, c.output), {768, 1024});
    EXPECT_EQ(a.left, c.area.left);
    EXPECT_EQ(a.top, c.area.top);
    EXPECT_EQ(a.width, c.area.width);
    EXPECT_EQ(a.height, c.area.height);
  }
}

// A square of one colour where the node stands.
class Square : public eng::Node {
 public:
  void draw(eng::DrawList& out, const eng::Affine& world) const override {
    eng::appendQuad(out, nullptr, {10, 10}, world, eng::Color4{200, 40, 90, 255});
  }
};

// An output that counts what the loop asks of it.
struct CountingOutput : eng::host::FrameOutput {
  int draws = 0, presents = 0, firsts = 0, aheads = 0;
  int draw(const eng::DrawList&, const eng::View*) override {
    ++draws;
    return 1;
  }
  void present() override { ++presents; }
  void copyFirst(const eng::DrawList&) override { ++firsts; }
  void copyAhead() override { ++aheads; }
};

// A still screen is drawn once; a change, or an output that lost what it showed, is drawn again;
// the pictures of a screen coming in are copied first, and a frame busy with a tap copies
// nothing ahead; the frame of a photo's tap says so in its log line.
TEST(FrameLoop, StillFramesAreNotDrawnAndBusyFramesCopyNothingAhead) {
  eng::Stage& stage = eng::Stage::instance();
  stage.reset();
  stage.setSurfaceSize({768, 1024});
  auto scene = std::make_unique<eng::Scene>();
  Square* square = scene->add(std::make_unique<Square>());
  square->setPosition(100, 100);
  stage.show(std::move(scene));
  CountingOutput output;
  eng::host::FrameLoop loop(output);

  EXPECT_TRUE(loop.run(1).presented);
  EXPECT_FALSE(loop.run(1).presented);
  EXPECT_FALSE(loop.run(2).presented);
  square->setPosition(120, 100);
  EXPECT_TRUE(loop.run(1).presented);
  loop.forgetShown();
  EXPECT_TRUE(loop.run(0).presented);
  EXPECT_EQ(output.draws, 3);
  EXPECT_EQ(output.presents, 3);
  // A tap's handling that took longer than a busy frame's share leaves the copying to the next.
  const int aheads = output.aheads;
  EXPECT_FALSE(loop.run(1, eng::host::FrameLoop::kBusyFrameMs + 5).presented);
  EXPECT_EQ(output.aheads, aheads);

  stage.switchTo(std::make_unique<eng::Scene>(), 0.5f);
  const eng::host::FrameRecord fading = loop.run(1);
  EXPECT_TRUE(fading.switchBegan);
  EXPECT_EQ(output.firsts, 1);
  EXPECT_NE(eng::host::frameLine(fading).find("\"switch\":true"), std::string::npos);

  eng::Picture frame{2, 2, std::vector<std::uint8_t>(16, 255)};
  std::string error;
  eng::photoKeeper().keep(frame, error);  // no album: refused, but asked for
  const std::string line = eng::host::frameLine(loop.run(1));
  EXPECT_NE(line.find("\"photos\":1"), std::string::npos) << line;
  EXPECT_EQ(eng::host::frameLine(loop.run(1)).find("photos"), std::string::npos);
  eng::photoKeeper().takeFinished();
  stage.reset();
}

}  // namespace
