// The headless host's recorders: the hand-built Java side as the engine's bridge uses it, the
// recorded audio, the exact JSON of events, and node boxes in a layer's space.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/audio.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/host/headless/headless_host.h"
#include "engine/host/headless/inspect.h"
#include "engine/host/headless/json_text.h"
#include "engine/java/jni_bridge.h"

namespace {

using eng::headless::Event;
using eng::headless::HeadlessHost;

// The lookup fills `m` with the environment, class and method that the raw JNI calls then use. The
// class is a local reference the caller must delete.
TEST(HeadlessJava, RecordsStaticCallsThroughTheBridge) {
  HeadlessHost host({768, 1024}, {});
  eng::java::StaticMethod m;
  ASSERT_TRUE(eng::java::findStaticMethod(m, "org/example/AppActivity", "showInterstitial", "()V"));
  m.env->CallStaticVoidMethod(m.classId, m.methodId);
  // Deleted before `m` is filled again, because the second lookup replaces `classId` and the first
  // reference could no longer be reached.
  m.env->DeleteLocalRef(m.classId);
  ASSERT_TRUE(
      eng::java::findStaticMethod(m, "org/example/AppActivity", "isInterstitialAvailable", "()Z"));
  // The hand-built Java side answers false to this boolean method, and still records the call.
  EXPECT_FALSE(m.env->CallStaticBooleanMethod(m.classId, m.methodId));

  // Two calls make two events, so neither the lookups nor the deleted reference is recorded.
  ASSERT_EQ(host.events().size(), 2u);
  EXPECT_EQ(host.events()[0].json(), R"({"java":"showInterstitial","signature":"()V"})");
  EXPECT_EQ(host.events()[1].json(), R"({"java":"isInterstitialAvailable","signature":"()Z"})");
}

TEST(HeadlessJava, AMissingMethodFailsTheLookupAndLeavesNothingPending) {
  HeadlessHost host({768, 1024}, {});
  // Has to come before the lookup, which then finds the class but not the method.
  host.removeJavaMethod("BackButtonClicked");
  eng::java::StaticMethod m;
  EXPECT_FALSE(
      eng::java::findStaticMethod(m, "org/example/AppActivity", "BackButtonClicked", "()V"));
  JNIEnv* env = eng::java::env();
  ASSERT_NE(env, nullptr);
  // A failed JNI method lookup raises a Java exception, and most JNI calls are illegal while one
  // is pending. The bridge therefore has to clear it before returning false.
  EXPECT_FALSE(env->ExceptionCheck());
  ASSERT_EQ(host.events().size(), 1u);
  EXPECT_EQ(host.events()[0].type, Event::Type::Log);
  EXPECT_EQ(host.events()[0].level, "error");
}

// A run that hears the events as they happen does not also keep them: a line repeating
// `background` ten million times held 4 GB of them.
TEST(HeadlessEvents, HeardEventsAreNotAlsoKept) {
  HeadlessHost host({768, 1024}, {});
  int heard = 0;
  host.setEventObserver([&](const Event&) { ++heard; });
  for (int i = 0; i < 3; ++i)
    eng::logWrite(eng::LogPriority::Info, "test", "line %d", i);
  EXPECT_EQ(heard, 3);
  EXPECT_TRUE(host.events().empty());
  // An empty function takes the observer away, and keeping starts with the next event. The three
  // lines heard earlier are not recovered, so the count below is 1, not 4.
  host.setEventObserver({});
  eng::logWrite(eng::LogPriority::Info, "test", "kept");
  ASSERT_EQ(host.events().size(), 1u);
  EXPECT_EQ(host.events()[0].name, "kept");
}

TEST(HeadlessAudio, CountsIdsAndTracksLoopingEffects) {
  HeadlessHost host({768, 1024}, {});
  eng::Audio& audio = eng::audio();
  // Ids start at 1 and a one-shot effect uses one up too, so the two loops below get 2 and 3.
  EXPECT_EQ(audio.playSound("Button.mp3"), 1u);
  unsigned shower = audio.playSound("Shower.mp3", true);
  unsigned steam = audio.playSound("Steam.mp3", true);
  audio.stopSound(shower);
  // Stopping id 2 leaves only 3. Id 1 was not started as a loop, so it is not listed.
  EXPECT_EQ(host.loopingEffects(), (std::vector<unsigned>{steam}));

  // Steam still loops here, but a looping effect does not count as music.
  EXPECT_FALSE(host.musicPlaying());
  audio.playMusic("BG.mp3", true);
  audio.pauseMusic();
  EXPECT_FALSE(host.musicPlaying());
  audio.resumeMusic();
  EXPECT_TRUE(host.musicPlaying());
  audio.setSoundVolume(5);

  std::vector<std::string> lines;
  for (const Event& e : host.events())
    lines.push_back(e.json());
  // Eight commands give eight lines in call order; the queries in between add none. The volume is
  // written as 5.0, unlike the bare whole numbers of `appendJsonNumber`.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"sound":"effect","file":"Button.mp3","loop":false,"id":1})",
                       R"({"sound":"effect","file":"Shower.mp3","loop":true,"id":2})",
                       R"({"sound":"effect","file":"Steam.mp3","loop":true,"id":3})",
                       R"({"sound":"stop","id":2})",
                       R"({"sound":"music","file":"BG.mp3","loop":true})",
                       R"({"sound":"pauseMusic"})",
                       R"({"sound":"resumeMusic"})",
                       R"({"sound":"effectsVolume","value":5.0})",
                   }));
}

TEST(HeadlessEvents, JsonEscapesEveryAwkwardCharacter) {
  HeadlessHost host({768, 1024}, {});
  // A hex escape swallows every hex digit after it, so the space or `!` behind each one matters.
  // The bytes c3 a9 are valid UTF-8 and pass through as é, while ff can never occur in UTF-8 and
  // becomes the replacement character.
  eng::logWrite(eng::LogPriority::Warn, "t\"ag", "say \"hi\"\\\n\t\x01 caf\xc3\xa9 \xff!");
  ASSERT_EQ(host.events().size(), 1u);
  EXPECT_EQ(host.events()[0].json(),
            R"({"log":"say \"hi\"\\\n\t\u0001 café \ufffd!","tag":"t\"ag","level":"warn"})");
}

// Every control character has an escape JSON readers accept: the short ones where JSON has
// them, \u00XX for the rest and for DEL.
TEST(HeadlessEvents, ControlCharactersGetTheirJsonEscapes) {
  struct Case {
    const char* text;
    const char* json;
  };
  const Case cases[] = {{"a\rb", R"("a\rb")"}, {"\b", R"("\b")"},       {"\f", R"("\f")"},
                        {"\r\n", R"("\r\n")"}, {"\x1f", R"("\u001f")"}, {"\x7f", R"("\u007f")"}};
  for (const Case& c : cases) {
    // A new string for each case, since the function appends. It also writes the surrounding
    // quotes, which the expected texts include.
    std::string out;
    eng::headless::appendJsonString(out, c.text);
    EXPECT_EQ(out, c.json) << c.json;
  }
}

// A line longer than the formatter's own buffer of 512 bytes arrives whole, not cut.
TEST(HeadlessEvents, LogLinesOfAnyLengthArriveWhole) {
  HeadlessHost host({768, 1024}, {});
  // With its closing zero byte, a text of 511 just fills 512 bytes and one of 512 is the first not
  // to fit.
  for (std::size_t length : {511u, 512u, 513u, 100000u}) {
    // Without this, `events()[0]` would still be the line of the previous length.
    host.clearEvents();
    const std::string text(length, 'x');
    eng::logWrite(eng::LogPriority::Info, "tag", "%s", text.c_str());
    ASSERT_EQ(host.events().size(), 1u) << length;
    EXPECT_EQ(host.events()[0].name, text) << length;
  }
}

TEST(HeadlessEvents, NumbersAreShortestAndWholeValuesBare) {
  struct Case {
    float value;
    const char* text;
  };
  // Shortest means the fewest digits that give back the same float: 0.1f widened to double would
  // print as 0.10000000149. JSON has no NaN, hence null.
  const Case cases[] = {{384.998f, "384.998"}, {1.0f, "1"},      {-0.5f, "-0.5"}, {0.1f, "0.1"},
                        {255.0f, "255"},       {1e-7f, "1e-07"}, {NAN, "null"}};
  for (const Case& c : cases) {
    std::string out;
    eng::headless::appendJsonNumber(out, c.value);
    EXPECT_EQ(out, c.text);
  }
}

TEST(HeadlessInspect, BoxesAreInTheLayersSpace) {
  HeadlessHost host({768, 1024}, {});
  eng::Layer layer;
  layer.setPosition(-50, 0);  // the box is the layer's, not the world's
  auto* holder = layer.add(std::make_unique<eng::Node>());
  holder->setPosition(100, 100);
  // Unequal factors expose a wrong order: scaling before the turn would give a box of 60 x 20
  // instead of 40 x 30.
  holder->setScale(2, 3);
  auto* child = holder->add(std::make_unique<eng::Node>());
  child->setSize({10, 20});
  // Anchored at its middle, the child turns about its own centre, which stays at (5, 10) in the
  // holder.
  child->setAnchor({0.5f, 0.5f});
  child->setPosition(5, 10);
  child->setRotation(90);

  eng::Rect box = eng::headless::boxIn(*child, &layer);
  // Turned a quarter, the 10 x 20 box is 20 x 10 around (5, 10), then scaled 2 by 3.
  EXPECT_NEAR(box.origin.x, 100 + 2 * (5 - 10), 1e-3);
  // In numbers, the turned box starts at (-5, 5) in the holder, which scales to (-10, 15) and
  // lands at (90, 115). Counting the layer's own offset would make x 40.
  EXPECT_NEAR(box.origin.y, 100 + 3 * (10 - 5), 1e-3);
  EXPECT_NEAR(box.size.width, 40, 1e-3);
  EXPECT_NEAR(box.size.height, 30, 1e-3);
}

}  // namespace
