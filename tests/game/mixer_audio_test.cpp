// The desktop audio on SDL's dummy device: the generated sounds load by their content, effect
// ids reach the channels that play them, pause, resume and volume act on every channel, and a
// device that cannot be opened leaves the game silent with one log line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/host/sdl/mixer_audio.h"
#include "tests/support/harness.h"
#include "tests/support/stalled_file.h"

namespace {

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::assets::setFolders({testkit::placeholderFolder()});
    eng::setLogSink([this](eng::LogPriority priority, const char*, const char* text) {
      if (priority >= eng::LogPriority::Warn) problems.push_back(text);
    });
  }
  void TearDown() override {
    audio.reset();
    eng::setLogSink({});
    eng::assets::setFolders({});
  }
  // Without its decoding thread (`preload` false) the mixer decodes a sound where it is first
  // played: what most cases here need, which are about channels, not about reading.
  void open(const char* driver, bool preload = false) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    audio = std::make_unique<eng::sdl::MixerAudio>(preload);
  }

  // The placeholder `file` as a file whose read stalls until the test lets it go.
  static std::unique_ptr<testkit::StalledFile> stall(const char* file) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(eng::assets::readFile(file, bytes)) << file;
    return std::make_unique<testkit::StalledFile>(testkit::placeholderFolder() + "/" + file, bytes);
  }

  std::unique_ptr<eng::sdl::MixerAudio> audio;
  std::vector<std::string> problems;
};

TEST_F(MixerAudioTest, EveryGeneratedSoundPlaysWhateverItsName) {
  open("dummy");
  ASSERT_TRUE(audio->isOpen()) << (problems.empty() ? "" : problems.front());
  std::vector<std::string> sounds;
  for (const auto& entry : std::filesystem::directory_iterator(testkit::placeholderFolder()))
    if (entry.path().extension() == ".mp3") sounds.push_back(entry.path().filename().string());
  ASSERT_FALSE(sounds.empty());
  for (const std::string& file : sounds)
    audio->playSound(file, true, 1, 0, 1);
  EXPECT_EQ(Mix_Playing(-1), static_cast<int>(sounds.size()));
  audio->playMusic("BG.mp3", true);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(MixerAudioTest, StopByIdStopsOnlyThatEffect) {
  open("dummy");
  ASSERT_TRUE(audio->isOpen());
  unsigned first = audio->playSound("Shower.mp3", true, 1, 0, 1);
  unsigned second = audio->playSound("Shower.mp3", true, 1, 0, 1);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(Mix_Playing(-1), 2);
  audio->stopSound(first);
  EXPECT_EQ(Mix_Playing(-1), 1);
  // Stale and null ids touch nothing.
  audio->stopSound(first);
  audio->stopSound(0);
  audio->stopSound(9999);
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio->stopSound(second);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerAudioTest, ChannelsGrowWhenAllArePlaying) {
  open("dummy");
  ASSERT_TRUE(audio->isOpen());
  std::set<unsigned> ids;
  for (int i = 0; i < 70; ++i)
    ids.insert(audio->playSound("Shower.mp3", true, 1, 0, 1));
  EXPECT_EQ(ids.size(), 70u);
  EXPECT_EQ(Mix_Playing(-1), 70);
}

TEST_F(MixerAudioTest, PauseAndResumeAllEffects) {
  open("dummy");
  ASSERT_TRUE(audio->isOpen());
  audio->playSound("Shower.mp3", true, 1, 0, 1);
  audio->playSound("BG.mp3", true, 1, 0, 1);
  audio->pauseSounds();
  EXPECT_EQ(Mix_Paused(-1), 2);
  // A paused effect keeps its channel: a new one goes elsewhere and plays.
  audio->playSound("Shower.mp3", true, 1, 0, 1);
  EXPECT_EQ(Mix_Playing(-1), 3);
  EXPECT_EQ(Mix_Paused(-1), 2);
  audio->resumeSounds();
  EXPECT_EQ(Mix_Paused(-1), 0);
}

TEST_F(MixerAudioTest, EffectsVolumeAboveOneIsFull) {
  open("dummy");
  ASSERT_TRUE(audio->isOpen());
  audio->playSound("Shower.mp3", true, 1, 0, 1);
  audio->playSound("Shower.mp3", true, 1, 0, 0.5f);
  struct Case {
    float volume;
    int full, half;
  };
  for (Case c : {Case{2, 128, 64}, Case{1, 128, 64}, Case{0.5f, 64, 32}, Case{0, 0, 0},
                 Case{-1, 0, 0}, Case{std::nanf(""), 0, 0}}) {
    SCOPED_TRACE(c.volume);
    audio->setSoundVolume(c.volume);
    EXPECT_EQ(Mix_Volume(0, -1), c.full);
    EXPECT_EQ(Mix_Volume(1, -1), c.half);
  }
  // Effects started later follow the volume in force.
  audio->setSoundVolume(0.5f);
  audio->playSound("Shower.mp3", true, 1, 0, 1);
  EXPECT_EQ(Mix_Volume(2, -1), 64);
}

TEST_F(MixerAudioTest, MissingSoundIsReportedOnceAndStillGetsAnId) {
  open("dummy");
  ASSERT_TRUE(audio->isOpen());
  unsigned a = audio->playSound("no_such_sound.mp3", false, 1, 0, 1);
  unsigned b = audio->playSound("no_such_sound.mp3", false, 1, 0, 1);
  audio->playMusic("no_such_music.mp3", true);
  audio->playSound("../escape.mp3", false, 1, 0, 1);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_FALSE(Mix_PlayingMusic());
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("no_such_sound.mp3"), std::string::npos);
  EXPECT_NE(problems[1].find("no_such_music.mp3"), std::string::npos);
}

// Effects readied ahead play as any other; a missing one is told when it is readied, one that
// cannot be decoded when it is first played, each once.
TEST_F(MixerAudioTest, PreloadedEffectsPlayAndTheirFaultsAreToldOnce) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(testing::TempDir()) / ("mixer_preload_" + std::to_string(::getpid()));
  fs::create_directories(root);
  std::FILE* broken = std::fopen((root / "Broken.mp3").c_str(), "wb");
  ASSERT_NE(broken, nullptr);
  std::fputs("not a sound at all", broken);
  std::fclose(broken);
  eng::assets::setFolders({root.string(), testkit::placeholderFolder()});
  open("dummy", true);
  ASSERT_TRUE(audio->isOpen());
  for (const char* file : {"Button.mp3", "Slide.mp3", "Broken.mp3", "Absent.mp3", "Button.mp3"})
    audio->preloadSound(file);
  audio->awaitPreloaded();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("missing sound \"Absent.mp3\""), std::string::npos) << problems[0];
  EXPECT_NE(audio->playSound("Slide.mp3", true, 1, 0, 1), 0u);
  audio->playSound("Button.mp3", true, 1, 0, 1);
  EXPECT_EQ(Mix_Playing(-1), 2);
  for (int i = 0; i < 2; ++i) {
    audio->playSound("Broken.mp3", false, 1, 0, 1);
    audio->playSound("Absent.mp3", false, 1, 0, 1);
  }
  EXPECT_EQ(Mix_Playing(-1), 2);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[1].find("unplayable sound \"Broken.mp3\""), std::string::npos) << problems[1];
  audio.reset();
  fs::remove_all(root);
}

// A sound whose file stalls while the decoding thread reads it holds up neither the game's
// thread nor the mixer's end. The game's thread reads no file: a sound waiting its turn behind
// it, or never asked for ahead, is skipped while it is not ready and said once, and plays once
// the thread has read it.
TEST_F(MixerAudioTest, AStalledSoundFileHoldsUpNothingButItself) {
  std::vector<std::string> lines;
  eng::setLogSink([&](eng::LogPriority, const char*, const char* text) { lines.push_back(text); });
  open("dummy", true);
  ASSERT_TRUE(audio->isOpen());
  const std::unique_ptr<testkit::StalledFile> stalled = stall("Shower.mp3");
  audio->preloadSound("Shower.mp3");
  audio->preloadSound("Button.mp3");
  ASSERT_TRUE(stalled->awaitOpened());
  for (int i = 0; i < 2; ++i)
    for (const char* file : {"Button.mp3", "Shower.mp3", "Slide.mp3"})
      audio->playSound(file, true, 1, 0, 1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"Button.mp3\" is still being read"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"Shower.mp3\" is still being read"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"Slide.mp3\" is still being read"), std::string::npos) << lines[2];

  stalled->release();
  audio->awaitPreloaded();
  for (const char* file : {"Button.mp3", "Shower.mp3", "Slide.mp3"})
    audio->playSound(file, true, 1, 0, 1);
  EXPECT_EQ(Mix_Playing(-1), 3);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_FALSE(stalled->releasedByWatchdog());
}

// With the stall never let go, the mixer still ends at once.
TEST_F(MixerAudioTest, AMixerEndsWithoutWaitingForAStalledRead) {
  open("dummy", true);
  ASSERT_TRUE(audio->isOpen());
  const std::unique_ptr<testkit::StalledFile> stalled = stall("Shower.mp3");
  audio->preloadSound("Shower.mp3");
  ASSERT_TRUE(stalled->awaitOpened());
  audio->playSound("Shower.mp3", true, 1, 0, 1);
  audio.reset();
  EXPECT_FALSE(stalled->releasedByWatchdog());
}

// The music is read whole on the decoding thread and starts from memory there: on a stalled
// file it holds up neither the game's thread nor the mixer, and a pause asked for before it
// starts holds once it does.
TEST_F(MixerAudioTest, MusicOnAStalledFileHoldsUpNothing) {
  open("dummy", true);
  ASSERT_TRUE(audio->isOpen());
  const std::unique_ptr<testkit::StalledFile> stalled = stall("BG.mp3");
  audio->playMusic("BG.mp3", true);
  ASSERT_TRUE(stalled->awaitOpened());
  audio->pauseMusic();
  audio->playSound("Shower.mp3", false, 1, 0, 1);
  EXPECT_FALSE(Mix_PlayingMusic());
  stalled->release();
  for (int i = 0; i < 500 && !Mix_PlayingMusic(); ++i)
    SDL_Delay(10);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_PausedMusic(), 1);
  audio->resumeMusic();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_FALSE(stalled->releasedByWatchdog());
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// A link in a sound folder that leads out of the folders is refused, and the line says so.
TEST_F(MixerAudioTest, ALinkLeadingOutOfTheFoldersIsRefusedAndSaidSo) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(testing::TempDir()) / ("mixer_links_" + std::to_string(::getpid()));
  fs::create_directories(root / "sounds");
  fs::copy_file(fs::path(testkit::placeholderFolder()) / "Button.mp3", root / "Button.mp3",
                fs::copy_options::overwrite_existing);
  fs::create_symlink(root / "Button.mp3", root / "sounds" / "Outside.mp3");
  eng::assets::setFolders({(root / "sounds").string()});
  open("dummy");
  ASSERT_TRUE(audio->isOpen());
  audio->playSound("Outside.mp3", false, 1, 0, 1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("refused sound"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("leads outside the asset folders"), std::string::npos) << problems[0];
  fs::remove_all(root);
}

// No audio system at all (a driver that does not exist), and one that starts but whose device
// cannot be opened (SDL's disk device writing into a folder that is not there): both leave the
// game silent after one line, and every call after is harmless.
TEST_F(MixerAudioTest, NoDeviceMeansSilenceAndOneLine) {
  const std::filesystem::path missing = std::filesystem::temp_directory_path() /
                                        ("mixer-test-" + std::to_string(getpid())) / "absent";
  setenv("SDL_DISKAUDIOFILE", (missing / "out.raw").c_str(), 1);
  for (const char* driver : {"no_such_driver", "disk"}) {
    SCOPED_TRACE(driver);
    problems.clear();
    open(driver);
    EXPECT_FALSE(audio->isOpen());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("silent"), std::string::npos) << problems[0];
    audio->playMusic("BG.mp3", true);
    unsigned a = audio->playSound("Shower.mp3", true, 1, 0, 1);
    unsigned b = audio->playSound("Shower.mp3", true, 1, 0, 1);
    audio->stopSound(a);
    audio->pauseSounds();
    audio->resumeSounds();
    audio->setSoundVolume(0.5f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(problems.size(), 1u);
    audio.reset();
  }
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
