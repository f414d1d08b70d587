// The app shell on the headless host: launch, the fixed-height view, background and foreground,
// the title screen and the activity select.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/audio.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "src/app/game_app.h"
#include "src/app/hello_world.h"
#include "src/app/level_screen.h"
#include "src/base/globals.h"
#include "tests/support/harness.h"

namespace {

using eng::headless::Event;
using testkit::Harness;
using Strings = std::vector<std::string>;

// Slack in design units for positions that are products of floats.
constexpr float kEps = 1e-3f;

// Expects the title screen to be showing. A failed ASSERT here returns from this helper only, so
// the calling test carries on with its next line.
void toActivitySelect(Harness& h) {
  h.tapNode("playButton");
  h.settle();
  ASSERT_EQ(h.screenName(), "Level_Screen");
}

// Frames until no fade runs and none is pending (at most `limit`).
int framesUntilSwitched(Harness& h, int limit = 120) {
  eng::Stage& stage = eng::Stage::instance();
  int n = 0;
  // The limit turns a fade that never ends into a result of 120, which the check for about 30
  // frames rejects, instead of a test that hangs.
  while (n < limit && (stage.isFading() || stage.pendingScene())) {
    h.frames(1);
    ++n;
  }
  return n;
}

// --- start -----------------------------------------------------------------------------------

TEST(AppStart, LaunchLogsTheHookStartsTheMusicAndRunsTheTitle) {
  Harness h;
  // The hook's line, then the music, then the first screen.
  Strings order;
  // Three kinds of event go into one list in the order they were recorded, so a swapped start
  // order shows as well as a missing or repeated step.
  for (const Event& e : h.events()) {
    if (e.type == Event::Type::Log && e.detail == "main") {
      EXPECT_EQ(e.name, "app_init");
      EXPECT_EQ(e.level, "debug");
      order.push_back("app_init");
    }
    // Holds for each sound of the launch, so an effect played at the start would fail here too.
    if (e.type == Event::Type::Sound) {
      EXPECT_EQ(e.name, "music");
      EXPECT_EQ(e.detail, "BG.mp3");
      EXPECT_TRUE(e.loop);
      order.push_back("music");
    }
    if (e.type == Event::Type::Screen) order.push_back(e.name);
  }
  EXPECT_EQ(order, (Strings{"app_init", "music", "HelloWorld"}));
  EXPECT_TRUE(h.host().musicPlaying());

  eng::Stage& stage = eng::Stage::instance();
  ASSERT_NE(stage.view(), nullptr);
  EXPECT_EQ(stage.view()->name(), "My Game");
  EXPECT_FALSE(stage.frameStatsShown());
  EXPECT_DOUBLE_EQ(stage.frameTime(), 1.0 / 60);

  eng::SurfaceFormat a = eng::Application::instance()->surfaceFormat();
  EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
            (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST(AppStart, BootingAgainKeepsTheOneApplicationObject) {
  eng::Application* first = nullptr;
  {
    // The inner scope ends the first harness before the second one boots. The application object
    // has to outlive it and be used again.
    Harness h;
    first = eng::Application::instance();
  }
  Harness again;
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(eng::Application::instance(), first);
}

TEST(AppStart, LaunchWithSoundOffStartsNoMusic) {
  // The host is built by hand because a Harness has already launched the app once it is
  // constructed, which is too late to turn the sound off.
  eng::headless::HeadlessHost host({768, 1024}, {testkit::placeholderFolder()});
  game::resetGlobals();
  // Between the reset and the boot: a reset after it could undo the zero, and a boot before it
  // would already have started the music.
  MUSIC = 0;
  host.boot(&app_init);
  for (const Event& e : host.events())
    EXPECT_NE(e.type, Event::Type::Sound) << e.json();
  EXPECT_FALSE(host.musicPlaying());
  // MUSIC is a global and outlives the host, so the zero must not reach the next test in this
  // process.
  game::resetGlobals();
}

// A surface and what follows from it. The height is always shown as 1024, so 1080 x 1920 gives a
// width of 1080 * 1024 / 1920 = 576 and a scaleX of 576 / 768 = 0.75. For 800 x 1280 it is 640,
// and 640 / 768 = 5/6.
struct SurfaceCase {
  eng::Size pixels;
  float visibleWidth;
  float scaleX;
};

TEST(AppStart, FixedHeightKeepsTheDesignHeightOnEverySurface) {
  const SurfaceCase cases[] = {
      {{1080, 1920}, 576, 0.75f},
      {{1536, 2048}, 768, 1.0f},
      {{800, 1280}, 640, 5.0f / 6.0f},
  };
  for (const SurfaceCase& c : cases) {
    Harness h(c.pixels);
    auto* title = h.screen<game::HelloWorld>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->visibleSize, (eng::Size{c.visibleWidth, 1024})) << c.pixels.width;
    EXPECT_NEAR(title->scaleX, c.scaleX, 1e-6) << c.pixels.width;
    EXPECT_EQ(title->scaleY, 1.0f) << c.pixels.width;
    // The background is authored at the design centre (384, 512).
    eng::Vec2 centre = title->background->position();
    EXPECT_NEAR(centre.x, 384 * c.scaleX, kEps) << c.pixels.width;
    EXPECT_NEAR(centre.y, 512, kEps) << c.pixels.width;
    EXPECT_NEAR(title->background->scale().x, c.scaleX, 1e-6) << c.pixels.width;
  }
  Harness phone({1080, 1920});
  // Half of the visible 576 x 1024: the design centre's x of 384 times 0.75 is 288, and y is not
  // scaled.
  EXPECT_EQ(phone.node("background")->position(), (eng::Vec2{288, 512}));
}

// --- background and foreground ---------------------------------------------------------------

TEST(AppLifecycle, WithSoundOffBackgroundAndForegroundMakeNoAudioCall) {
  Harness h;
  // Turned off after the launch, so the music has already been started. Going to the background
  // and back must still make no audio call.
  MUSIC = 0;
  h.clearEvents();
  // The logo is still dropping in, so its position works as a clock: it stands still exactly as
  // long as scene time does.
  eng::Node* logo = h.node("titleLogo");
  eng::Vec2 before = logo->position();
  h.background();
  h.frames(20);
  EXPECT_EQ(logo->position(), before) << "time moved in the background";
  h.foreground();
  h.frames(1);
  EXPECT_TRUE(h.soundOps().empty());
  EXPECT_NE(logo->position(), before);
}

TEST(AppLifecycle, BackgroundPausesALoopingEffectAndForegroundResumesIt) {
  Harness h;
  // The id is kept to show at the end that this same effect is still looping, not a new one
  // started in its place.
  unsigned shower = eng::audio().playSound("Shower.mp3", true);
  h.clearEvents();
  h.background();
  EXPECT_EQ(h.soundOps(), (Strings{"pauseMusic", "pauseEffects"}));
  h.clearEvents();
  h.foreground();
  EXPECT_EQ(h.soundOps(), (Strings{"resumeMusic", "resumeEffects"}));
  EXPECT_EQ(h.host().loopingEffects(), std::vector<unsigned>{shower});
}

// --- title screen ----------------------------------------------------------------------------

TEST(TitleScreen, LogoDropsInWithAnOvershootAndWobbles) {
  Harness h({1080, 1920});
  auto* title = h.screen<game::HelloWorld>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(static_cast<eng::Node*>(title->titleLogo), h.node("titleLogo"));
  // Back-in-out first pulls the logo further up before the drop.
  float startY = title->titleLogo->position().y;
  // One design height above the place where the logo comes to rest: 795 + 1024 = 1819.
  EXPECT_NEAR(startY, 1819, kEps);
  h.wait(0.1f);
  EXPECT_GT(title->titleLogo->position().y, startY);

  h.wait(0.4f);  // 0.5 s: the first half swing has reached +2 degrees
  EXPECT_NEAR(title->titleLogo->rotation(), 2, 0.05);
  h.wait(0.5f);  // 1.0 s: and swung to -2
  EXPECT_NEAR(title->titleLogo->rotation(), -2, 0.05);
  h.wait(0.6f);  // past the 1.5 s drop
  // Compared exactly, because a finished move ends on its target. Only x carries the surface's
  // scale: 386 * 0.75 = 289.5.
  EXPECT_EQ(title->titleLogo->position(), (eng::Vec2{386 * 0.75f, 795}));
  h.wait(0.4f);  // 2.0 s: breathed in to 0.9 of its base scale
  // The breathing multiplies the base scale of each axis, so x goes to 0.675 and y to 0.9.
  EXPECT_NEAR(title->titleLogo->scale().x, 0.9 * 0.75, 0.005);
  EXPECT_NEAR(title->titleLogo->scale().y, 0.9, 0.005);
}

TEST(TitleScreen, ATouchBesideThePlayButtonOnlyWritesItsDebugLine) {
  Harness h;
  h.clearEvents();
  h.tap(700, 100);
  // Gives a fade started by mistake the time to finish and show up in screens().
  h.settle();
  EXPECT_EQ(h.logs(), Strings{"x==>700.000000,y==>100.000000"});
  EXPECT_TRUE(h.soundOps().empty());
  EXPECT_TRUE(h.javaCalls().empty());
  EXPECT_TRUE(h.screens().empty());
  EXPECT_EQ(h.screenName(), "HelloWorld");
}

TEST(TitleScreen, PlayButtonIsHitByItsPulsingBoxOfTheMoment) {
  Harness h;
  eng::Node* button = h.node("playButton");
  ASSERT_NE(button, nullptr);
  float base = button->scale().x;
  eng::Rect rest = button->box();
  // Inside the box at 1.1 of the base scale, outside the box at rest.
  eng::Vec2 edge{rest.maxX() + rest.size.width * 0.03f, rest.minY() + rest.size.height / 2};

  h.tap(edge.x, edge.y);
  EXPECT_TRUE(h.effects().empty());
  EXPECT_EQ(h.screenName(), "HelloWorld");

  int n = 0;
  // Waits for the pulse to come near its top, for 120 frames at most. The ASSERT below tells a
  // pulse that never got there from a tap that missed.
  while (button->scale().x < base * 1.09f && n++ < 120)
    h.frames(1);
  ASSERT_GE(button->scale().x, base * 1.09f);
  h.clearEvents();
  h.tap(edge.x, edge.y);
  EXPECT_EQ(h.effects(), Strings{"Button.mp3"});
  h.settle();
  EXPECT_EQ(h.screenName(), "Level_Screen");
}

TEST(TitleScreen, PlayGoesToTheActivitySelectThroughAHalfSecondFade) {
  for (int music : {1, 0}) {
    Harness h;
    MUSIC = music;
    h.clearEvents();
    h.tapNode("playButton");
    // With sound off only the effect is missing. The advert, the fade and the new screen are the
    // same in both rounds.
    EXPECT_EQ(h.effects(), music ? Strings{"Button.mp3"} : Strings{}) << "MUSIC " << music;
    // The advert has been asked for by the time the tap returns, before the fade is seen running.
    EXPECT_EQ(h.javaCalls(), Strings{"showInterstitial"});
    h.frames(1);
    EXPECT_TRUE(eng::Stage::instance().isFading());
    // Half a second at 60 frames a second is 30 frames. The margin of 2 covers the frame already
    // run above and the one that switches.
    EXPECT_NEAR(framesUntilSwitched(h), 30, 2);
    EXPECT_EQ(h.screens(), Strings{"Level_Screen"});
  }
}

TEST(TitleScreen, BackOnlyCallsTheJavaSide) {
  Harness h;
  h.clearEvents();
  h.back();
  h.back();
  h.settle();
  EXPECT_EQ(h.javaCalls(), (Strings{"BackButtonClicked", "BackButtonClicked"}));
  // Two events for two presses: no log line, sound or change of screen came with them.
  EXPECT_EQ(h.events().size(), 2u);
  EXPECT_EQ(h.screenName(), "HelloWorld");
  EXPECT_TRUE(h.host().musicPlaying());
}

// --- activity select -------------------------------------------------------------------------

TEST(ActivitySelect, AsksForAnAdvertOnEveryEntry) {
  Harness h;
  h.clearEvents();
  toActivitySelect(h);
  h.back();
  h.settle();
  toActivitySelect(h);
  // And on the way back from an activity.
  h.tapNode("dressupButton");
  h.settle();
  ASSERT_EQ(h.screenName(), "DressUpScene");
  h.back();
  h.settle();
  ASSERT_EQ(h.screenName(), "Level_Screen");
  // Three entries, three calls: twice from the title and once back from the wardrobe. Going back
  // to the title or into the wardrobe adds none.
  EXPECT_EQ(h.javaCalls(), (Strings{"showInterstitial", "showInterstitial", "showInterstitial"}));
  Strings adverts;
  // The log also holds the debug lines of the touches, so only the advert's own line is counted.
  for (const std::string& line : h.logs())
    if (line == "show admob interstitial") adverts.push_back(line);
  EXPECT_EQ(adverts.size(), 3u);
}

TEST(ActivitySelect, BackGoesToANewTitleSilently) {
  Harness h;
  toActivitySelect(h);
  h.clearEvents();
  h.back();
  EXPECT_GT(framesUntilSwitched(h), 0);
  EXPECT_EQ(h.screens(), Strings{"HelloWorld"});
  EXPECT_TRUE(h.soundOps().empty());
  EXPECT_TRUE(h.javaCalls().empty());
  // Built anew: its logo is dropping in again.
  EXPECT_GT(h.node("titleLogo")->position().y, 1000);
}

TEST(ActivitySelect, ATouchOutsideTheButtonsOnlyWritesItsDebugLine) {
  Harness h;
  toActivitySelect(h);
  h.clearEvents();
  h.tap(700, 1000);
  h.settle();
  EXPECT_EQ(h.logs(), Strings{"x==>700.000000,y==>1000.000000"});
  EXPECT_TRUE(h.soundOps().empty());
  EXPECT_TRUE(h.screens().empty());
}

struct WayCase {
  const char* button;
  const char* screen;
};

TEST(ActivitySelect, EachButtonPulsesDuringTheFadeToItsScreen) {
  // The back button on the screen is a button like the others and plays the effect, while the
  // device's back key leaves this screen silently.
  const WayCase cases[] = {
      {"backButton", "HelloWorld"},
      {"spaButton", "SpaScene"},
      {"makeupButton", "MakeUpScene"},
      {"dressupButton", "DressUpScene"},
  };
  for (const WayCase& c : cases) {
    Harness h({1080, 1920});
    toActivitySelect(h);
    eng::Node* button = h.node(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    h.clearEvents();
    h.tapNode(c.button);
    EXPECT_EQ(h.effects(), Strings{"Button.mp3"}) << c.button;
    h.wait(0.2f);
    // The old screen is still fading out, its button at the top of its pulse.
    EXPECT_NEAR(button->scale().x, 1.2 * 0.75, 0.01) << c.button;
    EXPECT_NEAR(button->scale().y, 1.2, 0.01) << c.button;
    h.settle();
    EXPECT_EQ(h.screens(), Strings{c.screen}) << c.button;
  }
}

}  // namespace
