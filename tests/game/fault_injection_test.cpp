// Broken assets: every picture, particle file and sound missing in turn and all at once, and each
// replaced by a corrupt file; the photo overlay's among them. Every screen must still build, play
// through its part of the tour and be left, with exactly one log line naming each bad file, and
// nothing else reported.
//
// One host serves every run, and the test holds on to every good picture so that the cache
// keeps it decoded across screen switches: only the bad file is read again; each file is broken
// only for the parts of the tour that open it (found by watching a private copy of the placeholders
// on a clean run), which keeps hundreds of runs down to seconds.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/audio.h"
#include "engine/core/folder_album.h"
#include "engine/core/node.h"
#include "engine/core/overlay.h"
#include "engine/core/particles.h"
#include "engine/core/photo_album.h"
#include "engine/core/picture.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/host/headless/headless_host.h"
#include "engine/host/headless/inspect.h"
#include "src/app/game_app.h"
#include "src/assist/assist_overlay.h"
#include "src/base/globals.h"
#include "src/base/navigation.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/photo/photo_overlay.h"
#include "src/spa/spa_scene.h"
#include "tests/support/harness.h"

#ifndef MAKEOVER_TEST_MIXER
#define MAKEOVER_TEST_MIXER 0
#endif
#if MAKEOVER_TEST_MIXER
#include "engine/host/sdl/mixer_audio.h"
#endif

namespace {

namespace fs = std::filesystem;
using eng::headless::Event;
using Bytes = std::vector<char>;

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool isSound(const std::string& file) {
  return file.ends_with(".mp3");
}

// Three kinds of damage, taken in turn over the files: nothing at all, text where the format
// expects its own header, and the first half only (headers intact, data cut). A sound cut in half
// may legitimately still play, so sounds get text instead.
Bytes corrupted(const Bytes& good, std::size_t index) {
  std::size_t kind = index % 3;
  if (kind == 0) return {};
  if (kind == 1 || good.size() < 16) {
    const std::string text = "this is not what the name promises\n";
    return Bytes(text.begin(), text.end());
  }
  return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
}

Bytes corruptedFor(const std::string& file, const Bytes& good, std::size_t index) {
  if (isSound(file) && index % 3 == 2) return corrupted(good, 1);
  return corrupted(good, index);
}

// The placeholders the build made: every file the game can ask for.
std::vector<std::string> catalogue() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(testkit::placeholderFolder())) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".png" || ext == ".plist" || ext == ".mp3"))
      files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Names of files opened in one folder while it watches.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::set<std::string> drain() {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->len > 0) names.insert(e->name);
        p += sizeof(inotify_event) + e->len;
      }
    }
    return names;
  }

 private:
  int fd_ = -1;
};

class FaultInjection : public ::testing::Test {
 protected:
  using Play = void (FaultInjection::*)();
  struct Part {
    const char* name;
    Play play;
  };

  static void SetUpTestSuite() {
    // Each part's files are told by what it opens: nothing may be opened ahead for the next.
    eng::TextureCache::instance().setReadAhead(false);
    root_ = fs::temp_directory_path() / ("makeover-faults-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "overlay");
    fs::create_directories(root_ / "copy");
    fs::create_directories(root_ / "stash");
    files_ = catalogue();
    // A private copy stands for the placeholder folder: files can go missing from it, and what
    // is opened in it is this process's doing alone.
    for (const std::string& f : files_)
      fs::copy_file(fs::path(testkit::placeholderFolder()) / f, root_ / "copy" / f);
    host_ = std::make_unique<eng::headless::HeadlessHost>(
        eng::Size{768, 1024},
        std::vector<std::string>{(root_ / "overlay").string(), (root_ / "copy").string()});
    // Photos are taken too; what they show does not matter here, only that they are kept.
    album_ = std::make_unique<eng::FolderAlbum>((root_ / "photos").string());
    eng::setPhotoAlbum(album_.get());
    eng::setFrameCapture([](eng::Picture& out, std::string&, bool) {
      out = {2, 2, std::vector<std::uint8_t>(16, 255)};
      return true;
    });
    keepPictures();
  }

  // Holds every good picture, so that no screen switch drops it from the cache.
  static void keepPictures() {
    for (const std::string& f : files_)
      if (f.ends_with(".png")) kept_[f] = eng::TextureCache::instance().load(f);
  }
  static void dropPictures() {
    kept_.clear();
    eng::TextureCache::instance().clear();
  }

  static void TearDownTestSuite() {
    eng::TextureCache::instance().setReadAhead(true);
    eng::setFrameCapture({});
    eng::setPhotoAlbum(nullptr);
    album_.reset();
    eng::setAudio(nullptr);
#if MAKEOVER_TEST_MIXER
    mixer_.reset();
#endif
    kept_.clear();
    host_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // --- fingers and eyes ------------------------------------------------------------------

  eng::Layer* layer() const {
    return eng::headless::shownLayer();
  }
  std::string screenName() const {
    return layer() ? layer()->name() : std::string();
  }
  template <class T>
  T* screen() const {
    return dynamic_cast<T*>(layer());
  }
  void frames(int n) {
    host_->frames(n);
  }
  void wait(float seconds) {
    frames(static_cast<int>(seconds * 60 + 0.5f));
  }
  void settle() {
    frames(40);
  }
  eng::Vec2 pixels(eng::Vec2 p) const {
    return eng::headless::toSurfacePixels(p, layer());
  }
  void down(eng::Vec2 p, int id = 0) {
    host_->touchDown(id, pixels(p));
  }
  void move(eng::Vec2 p, int id = 0) {
    host_->touchMove(id, pixels(p));
  }
  void up(eng::Vec2 p, int id = 0) {
    host_->touchUp(id, pixels(p));
  }
  void moves(eng::Vec2 p, int n) {
    for (int i = 0; i < n; ++i)
      move(p);
  }
  static eng::Vec2 centre(const eng::Node* n) {
    const eng::Rect b = n->box();
    return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
  }
  void tap(const eng::Node* n) {
    if (!n) return;
    down(centre(n));
    up(centre(n));
  }
  // A button of the overlay, pressed where it stands above the screen.
  void tapOverlay(std::string_view name) {
    eng::Node* overlay = eng::Stage::instance().overlay();
    eng::Node* n = overlay ? overlay->findByName(name) : nullptr;
    ASSERT_NE(n, nullptr) << "no overlay node '" << name << "'";
    const eng::Rect b = eng::headless::boxIn(*n, overlay);
    const eng::Vec2 at = eng::headless::toSurfacePixels(
        {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}, overlay);
    host_->touchDown(0, at);
    host_->touchUp(0, at);
  }
  void tap(std::string_view name) {
    eng::Node* n = layer() ? layer()->findByName(name) : nullptr;
    ASSERT_NE(n, nullptr) << "no node '" << name << "' on " << screenName();
    const eng::Rect b = eng::headless::boxIn(*n, layer());
    const eng::Vec2 c{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    down(c);
    up(c);
  }
  void enter(std::unique_ptr<eng::Scene> scene, const char* expected) {
    game::goTo(std::move(scene));
    settle();
    wait(0.6f);
    ASSERT_EQ(screenName(), expected);
  }
  // Marks the end of a part's own screen: what opens after it belongs to the screen it leaves for.
  void leaving() {
    if (onLeaving_) onLeaving_();
  }
  void leaveThroughSettings(const char* item, const char* expected) {
    leaving();
    tap("settingsButton");
    wait(0.6f);
    tap(item);
    settle();
    EXPECT_EQ(screenName(), expected) << "leaving through " << item;
  }

  // --- the tour, one part per screen ------------------------------------------------------

  static constexpr eng::Vec2 kAssistSwitchAt{60, 60};
  void playLaunch() {
    host_->boot(&app_init_with_assist);
    ASSERT_EQ(screenName(), "HelloWorld");
    wait(1.5f);
    // Assisted play stepped on and round to off again by the title's switch, held each time.
    for (int hold = 0; hold < 3; ++hold) {
      down(kAssistSwitchAt);
      wait(2.1f);
      up(kAssistSwitchAt);
    }
    leaving();
    tap("playButton");
    settle();
    EXPECT_EQ(screenName(), "Level_Screen");
  }

  void playActivitySelect() {
    game::goToActivitySelect();
    settle();
    ASSERT_EQ(screenName(), "Level_Screen");
    leaving();
    tap("backButton");
    settle();
    EXPECT_EQ(screenName(), "HelloWorld");
  }

  void spaToPage(game::SpaScene* spa, int page) {
    while (spa->pageCounter + 1 < page)
      tap(spa->pageNextBtn);
    wait(0.6f);
  }
  eng::Vec2 probeOn(game::SpaScene* spa, const eng::Node* target, eng::Vec2 offset) {
    const eng::Vec2 c = centre(target);
    return {c.x - spa->scaleX * offset.x, c.y - spa->scaleY * offset.y};
  }

  // Soap, shower and towel on page 1; tweezers and one pimple's show on page 5; the powder on
  // its mark on page 7: every picture, burst and sound the spa takes up after its build.
  void playSpa() {
    enter(game::SpaScene::createScene(), "SpaScene");
    auto* spa = screen<game::SpaScene>();
    ASSERT_NE(spa, nullptr);
    down(centre(spa->soapDown));
    moves(centre(spa->soapMask), 90);
    up(centre(spa->soapMask));
    wait(0.4f);
    down(centre(spa->shower1));
    moves(centre(spa->soapMask), 20);
    up(centre(spa->soapMask));
    down(centre(spa->towel1));
    moves(centre(spa->soapMask), 20);
    up(centre(spa->soapMask));
    wait(0.4f);

    spaToPage(spa, 5);
    down(centre(spa->twizzer));
    move(probeOn(spa, spa->cuts[0], {-130, 45}));
    up(centre(spa->twizzer));
    down(centre(spa->pimpleRemoverOnDesk));
    move(probeOn(spa, spa->acneShadows[1], {120, -10}));
    wait(3.1f);
    up({0, 0});

    spaToPage(spa, 7);
    down(centre(spa->powderBrush));
    moves(probeOn(spa, spa->acneShadows[1], {-15, 100}), 90);
    up({0, 0});
    wait(0.2f);
    tapOverlay("cameraButton");
    wait(0.5f);

    leaving();
    host_->key(eng::kKeyBack);
    settle();
    EXPECT_EQ(screenName(), "Level_Screen");
  }

  // Every category opened and each of its nine looks chosen, so that every tool picture and
  // every look on the face is loaded.
  void playMakeUp() {
    enter(game::MakeUpScene::createScene(), "MakeUpScene");
    auto* m = screen<game::MakeUpScene>();
    ASSERT_NE(m, nullptr);
    struct Category {
      int trayPage;
      const char* desk;
      const char* thumbs;
    };
    const Category categories[] = {
        {0, "hairDesk", "hairThumbs"},         {0, "eyeDesk", "eyeThumbs"},
        {1, "eyelinerDesk", "eyelinerThumbs"}, {1, "eyeShadowDesk", "eyeShadowThumbs"},
        {2, "eyelashDesk", "eyelashThumbs"},   {2, "eyebrowDesk", "eyebrowThumbs"},
        {3, "blusherDesk", "blusherThumbs"},   {3, "lipsDesk", "lipstickThumbs"},
    };
    for (const Category& c : categories) {
      while (m->trayPage < c.trayPage) {
        tap("pageNextBtn");
        wait(0.3f);
      }
      tap(c.desk);
      wait(0.3f);
      for (int look = 1; look <= 9; ++look) {
        if (look == 4 || look == 7) {
          tap("sideDownArrow");
          wait(0.3f);
        }
        tap(std::string(c.thumbs) + "[" + std::to_string(look) + "]");
      }
      wait(0.3f);
    }
    leaveThroughSettings("nextButton", "Level_Screen");
  }

  // The wardrobe built once for each carried look, then every item of every category.
  void playDressUp() {
    int* bridges[] = {&BRIDGE_HAIR,    &BRIDGE_EYES,    &BRIDGE_EYELINER, &BRIDGE_EYESHADOW,
                      &BRIDGE_EYELESH, &BRIDGE_EYEBROW, &BRIDGE_BLUZER,   &BRIDGE_LIPS};
    for (int look = 1; look <= 9; ++look) {
      for (int* b : bridges)
        *b = look;
      game::goTo(game::DressUpScene::createScene());
      settle();
    }
    wait(0.6f);
    ASSERT_EQ(screenName(), "DressUpScene");
    for (const char* button :
         {"hairstylesButton", "dressButton", "necklaceButton", "bagButton", "shoesButton"}) {
      for (int i = 0; i < 10; ++i) {
        tap(button);
        frames(2);
      }
    }
    wait(1.0f);
    // Sound off and on again: the music item shows its other picture.
    tap("settingsButton");
    wait(0.6f);
    tap("musicButton");
    tap("musicButton");
    leaving();
    tap("homeButton");
    settle();
    EXPECT_EQ(screenName(), "HelloWorld");
  }

  static constexpr Part kParts[] = {
      {"launch", &FaultInjection::playLaunch},
      {"activity select", &FaultInjection::playActivitySelect},
      {"spa", &FaultInjection::playSpa},
      {"make-up", &FaultInjection::playMakeUp},
      {"dress-up", &FaultInjection::playDressUp},
  };

  // --- runs -------------------------------------------------------------------------------

  // Plays one part from a fresh start: fresh globals, particle lists read again and no events
  // yet. A new sound device only when sounds are what is broken: opening one costs more than
  // the part itself, and the old one has read only good sounds.
  void play(const Part& part, bool freshSounds = true) {
    game::resetGlobals();
    eng::ParticleSystem::clearFileCache();
#if MAKEOVER_TEST_MIXER
    if (freshSounds || !mixer_) {
      eng::setAudio(nullptr);
      mixer_.reset();
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      mixer_ = std::make_unique<eng::sdl::MixerAudio>(/*preload=*/false);
      ASSERT_TRUE(mixer_->isOpen());
      eng::setAudio(mixer_.get());
    }
#else
    (void)freshSounds;
#endif
    host_->clearEvents();
    (this->*part.play)();
  }

  // Error and warning lines of the run so far.
  std::vector<std::string> problems() const {
    std::vector<std::string> out;
    for (const Event& e : host_->events())
      if (e.type == Event::Type::Log && (e.level == "error" || e.level == "warn"))
        out.push_back(e.name);
    return out;
  }
  static bool names(const std::string& line, const std::string& file) {
    return line.find("\"" + file + "\"") != std::string::npos;
  }
  static int linesNaming(const std::vector<std::string>& lines, const std::string& file) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return names(l, file); }));
  }

  // Pictures the particle lists name, and those of them only named by lists that carry their
  // own texture.
  struct Textures {
    std::set<std::string> named;
    std::set<std::string> fallbacks;
  };
  static Textures particleTextures() {
    Textures t;
    std::set<std::string> needed;
    for (const std::string& f : files_) {
      if (!f.ends_with(".plist")) continue;
      Bytes bytes = readAll(fs::path(testkit::placeholderFolder()) / f);
      eng::ParticleConfig config;
      std::string error;
      if (!eng::parseParticleList(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                  config, error))
        continue;
      t.named.insert(config.textureFileName);
      if (config.textureImageData.empty()) needed.insert(config.textureFileName);
    }
    for (const std::string& name : t.named)
      if (!needed.count(name)) t.fallbacks.insert(name);
    return t;
  }

  // Which files each part opens, from a clean run of each with the placeholders watched.
  std::map<std::string, std::set<std::string>> usage() {
    static std::map<std::string, std::set<std::string>> found;
    if (!found.empty()) return found;
    OpenWatch watch((root_ / "copy").string());
    EXPECT_TRUE(watch.ok());
    for (const Part& part : kParts) {
      dropPictures();
      watch.drain();
      std::set<std::string>& opened = found[part.name];
      onLeaving_ = [&] {
        for (const std::string& f : watch.drain())
          if (std::binary_search(files_.begin(), files_.end(), f)) opened.insert(f);
      };
      play(part);
      onLeaving_ = nullptr;
      EXPECT_TRUE(problems().empty()) << part.name << ": " << problems().front();
    }
    keepPictures();
    return found;
  }

  // Plays `part` with `file` broken, then mends it: exactly one line names the file, and no
  // line is about anything else.
  void playWithOneBad(const Part& part, const std::string& file, bool missing, std::size_t index) {
    SCOPED_TRACE(std::string(part.name) + (missing ? " without " : " with a corrupt ") + file);
    const fs::path copy = root_ / "copy" / file;
    const fs::path stash = root_ / "stash" / file;
    const fs::path overlay = root_ / "overlay" / file;
    if (missing) {
      fs::rename(copy, stash);
    } else {
      writeAll(overlay, corruptedFor(file, readAll(copy), index));
    }
    kept_.erase(file);
    eng::TextureCache::instance().forget(file);
    play(part, isSound(file));
    const std::vector<std::string> lines = problems();
    if (missing) {
      fs::rename(stash, copy);
    } else {
      fs::remove(overlay);
    }
    eng::TextureCache::instance().forget(file);
    if (file.ends_with(".png")) kept_[file] = eng::TextureCache::instance().load(file);
    EXPECT_EQ(linesNaming(lines, file), 1);
    for (const std::string& line : lines)
      EXPECT_TRUE(names(line, file)) << "unexpected: " << line;
  }

  // Every file broken at once, each part in turn. Particle textures are not asked for when their
  // lists are broken too, so they may go unmentioned; everything else is named exactly once.
  void playWithAllBad(bool missing) {
    auto used = usage();
    std::set<std::string> textures;
    for (const std::string& f : files_) {
      if (!f.ends_with(".plist")) continue;
      Bytes bytes = readAll(fs::path(testkit::placeholderFolder()) / f);
      eng::ParticleConfig config;
      std::string error;
      if (eng::parseParticleList(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                 config, error))
        textures.insert(config.textureFileName);
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
      const std::string& f = files_[i];
      if (missing)
        fs::rename(root_ / "copy" / f, root_ / "stash" / f);
      else
        writeAll(root_ / "overlay" / f, corruptedFor(f, readAll(root_ / "copy" / f), i));
    }
    for (const Part& part : kParts) {
      SCOPED_TRACE(part.name);
      dropPictures();
      play(part);
      const std::vector<std::string> lines = problems();
      for (const std::string& f : used[part.name]) {
        const int n = linesNaming(lines, f);
        if (textures.count(f))
          EXPECT_LE(n, 1) << f;
        else
          EXPECT_EQ(n, 1) << f;
      }
      for (const std::string& line : lines) {
        const bool aboutABadFile = std::any_of(
            files_.begin(), files_.end(), [&](const std::string& f) { return names(line, f); });
        EXPECT_TRUE(aboutABadFile) << "unexpected: " << line;
      }
    }
    for (const std::string& f : files_) {
      std::error_code ec;
      fs::remove(root_ / "overlay" / f, ec);
      if (missing) fs::rename(root_ / "stash" / f, root_ / "copy" / f);
    }
    dropPictures();
    keepPictures();
  }

  void eachInTurn(bool missing) {
    auto used = usage();
    std::size_t runs = 0;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      for (const Part& part : kParts) {
        if (!used[part.name].count(files_[i])) continue;
        playWithOneBad(part, files_[i], missing, i);
        ++runs;
        if (HasFatalFailure()) return;
      }
    }
    RecordProperty("runs", static_cast<int>(runs));
  }

  static inline fs::path root_;
  static inline std::vector<std::string> files_;
  static inline std::unique_ptr<eng::headless::HeadlessHost> host_;
  static inline std::unique_ptr<eng::FolderAlbum> album_;
  static inline std::map<std::string, std::shared_ptr<const eng::Texture>> kept_;
  std::function<void()> onLeaving_;
#if MAKEOVER_TEST_MIXER
  static inline std::unique_ptr<eng::sdl::MixerAudio> mixer_;
#endif
};

TEST_F(FaultInjection, TheTourOpensEveryFileTheBuildMakes) {
  auto used = usage();
  std::set<std::string> all;
  for (const auto& [part, files] : used)
    all.insert(files.begin(), files.end());
  for (const std::string& f : files_) {
    // Sounds are read only by a real mixer; a list's named texture is only a fallback when the
    // list carries its own.
    if (!MAKEOVER_TEST_MIXER && isSound(f)) continue;
    if (particleTextures().fallbacks.count(f)) continue;
    EXPECT_TRUE(all.count(f)) << f << " is made by the build but no screen opened it";
  }
}

TEST_F(FaultInjection, EachFileMissingInTurn) {
  eachInTurn(true);
}

TEST_F(FaultInjection, EachFileCorruptInTurn) {
  eachInTurn(false);
}

TEST_F(FaultInjection, EveryFileMissingAtOnce) {
  playWithAllBad(true);
}

TEST_F(FaultInjection, EveryFileCorruptAtOnce) {
  playWithAllBad(false);
}

}  // namespace
