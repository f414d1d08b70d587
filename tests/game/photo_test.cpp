// The photo overlay on the whole game: a photo is the look (the frame without the overlay and
// the screens' controls) in a 3:4 frame that holds a shot of any shape whole, and leaves the
// scene exactly as it was, saying once a run where photos are kept; an unwritable pictures folder
// is said once and shown, never a crash; the gallery pages through more photos than fit one screen
// and deletes only after a press held for two seconds, and the title beneath it gets no touch; the
// overlay's buttons cover nothing any screen answers, on any surface; the device's album hands
// its photos to the Java side, which the recording side records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/folder_album.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/photo_album.h"
#include "engine/core/photo_keeper.h"
#include "engine/core/picture.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/tree_walk.h"
#include "engine/core/view.h"
#include "engine/host/headless/inspect.h"
#include "engine/java/java_album.h"
#include "engine/render_gles2/offscreen.h"
#include "src/app/hello_world.h"
#include "src/base/screen.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/photo/gallery.h"
#include "src/photo/leave_question.h"
#include "src/photo/photo_frame.h"
#include "src/photo/photo_overlay.h"
#include "src/spa/spa_scene.h"
#include "tests/support/harness.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game::photo::Gallery;
using game::photo::PhotoOverlay;
using testkit::TempFolder;

// A screen's nodes as they stand: everything a touch could change, one line a node.
std::string snapshot(const eng::Node& root) {
  std::ostringstream out;
  eng::forEachInDrawingOrder(root, [&](const eng::Node& n) {
    out << n.name() << ' ' << n.kind() << ' ' << n.position().x << ',' << n.position().y << ' '
        << n.scale().x << ',' << n.scale().y << ' ' << n.rotation() << ' ' << int(n.opacity())
        << ' ' << n.isVisible() << ' ' << n.actionCount() << ' ' << n.listenersPaused();
    if (const auto* s = dynamic_cast<const eng::Sprite*>(&n)) out << ' ' << s->picture();
    if (const auto* b = dynamic_cast<const eng::MenuButton*>(&n))
      out << ' ' << b->normalPicture() << ' ' << b->isPressed();
    out << '\n';
  });
  return out.str();
}

eng::Vec2 centreOf(const eng::Rect& r) {
  return {r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
}

// A photo's worth of pixels: one colour, so that each photo of a test can be told apart.
std::vector<std::uint8_t> solidPng(std::uint8_t red) {
  eng::Picture p{6, 8, {}};
  for (int i = 0; i < 6 * 8; ++i)
    p.rgba.insert(p.rgba.end(), {red, 40, 90, 255});
  std::vector<std::uint8_t> png;
  std::string error;
  EXPECT_TRUE(eng::encodePng(p, png, error)) << error;
  return png;
}

// Keeps `count` photos of other colours; their names, newest first, as the gallery shows them.
std::vector<std::string> keepPhotos(eng::PhotoAlbum& album, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    eng::PhotoAlbum::Kept k = album.keep(solidPng(static_cast<std::uint8_t>(50 * i)));
    EXPECT_TRUE(k.ok) << k.error;
    names.insert(names.begin(), fs::path(k.where).filename().string());
  }
  return names;
}

class PhotoTest : public ::testing::Test {
 protected:
  void SetUp() override { useAlbum(pictures_.path().string()); }
  void TearDown() override {
    eng::setFrameCapture({});
    eng::setPhotoAlbum(nullptr);
  }
  void useAlbum(const std::string& folder) {
    album_ = std::make_unique<eng::FolderAlbum>(folder, [this] { return ++clock_; });
    eng::setPhotoAlbum(album_.get());
    eng::setFrameCapture(&eng::gles2::renderFrame);
  }
  static std::unique_ptr<testkit::Harness> boot(eng::Size surface = {768, 1024}) {
    return std::make_unique<testkit::Harness>(surface, "", &app_init_with_photos);
  }
  static PhotoOverlay& overlay() {
    PhotoOverlay* o = game::photo::photoOverlay();
    EXPECT_NE(o, nullptr);
    return *o;
  }
  // The middle of an overlay node, in the layer's space (the overlay's is the same).
  static eng::Vec2 middle(const eng::Node* n) {
    return centreOf(eng::headless::boxIn(*n, &overlay()));
  }
  static void press(testkit::Harness& game, const eng::Node* n) {
    eng::Vec2 c = middle(n);
    game.tap(c.x, c.y);
  }
  std::vector<std::uint8_t> read(const std::string& name) {
    std::vector<std::uint8_t> png;
    std::string error;
    EXPECT_TRUE(album_->read(name, png, error)) << error;
    return png;
  }

  TempFolder pictures_{"photos"};
  std::unique_ptr<eng::FolderAlbum> album_;
  std::int64_t clock_ = 1798126212345;
};

struct Activity {
  const char* name;
  std::unique_ptr<eng::Scene> (*make)();
};
const Activity kActivities[] = {
    {"SpaScene", &game::SpaScene::createScene},
    {"MakeUpScene", &game::MakeUpScene::createScene},
    {"DressUpScene", &game::DressUpScene::createScene},
};

// Nodes that hold the look and nodes that are the means of play, one screen each: the rows say
// which is which.
struct Controls {
  const char* screen;
  std::vector<const char*> controls;
  std::vector<const char*> look;
};
const Controls kControls[] = {
    {"SpaScene",
     {"settingsButton", "homeButton", "toolPanel", "pageNextBtn", "pagePrevBtn", "soapDown",
      "shower1", "towel1", "steamer", "powderBrush"},
     {"bg", "character", "lips", "headTowel", "eyebrow", "cuts[0]", "pimples[1]", "watchMain"}},
    {"MakeUpScene",
     {"settingsButton", "toolPanel", "sidePanel", "sideUpArrow", "hairThumbs[1]", "lipsDesk",
      "pageNextBtn"},
     {"background", "character", "hairLayer", "lipsLayers[4]", "eyeLayer", "towel"}},
    {"DressUpScene",
     {"settingsButton", "dressupPanel", "hairstylesButton", "shoesButton"},
     {"background", "character", "sareeLayer", "bagLayer", "shoesLayer", "hairLayer"}},
};

TEST_F(PhotoTest, APhotoIsTheLookFramedWithoutTheControls) {
  auto game = boot();
  for (const Activity& a : kActivities) {
    SCOPED_TRACE(a.name);
    game->enter(a.make());
    auto* screen = game->screen<game::Screen>();
    ASSERT_NE(screen, nullptr);
    for (const Controls& c : kControls) {
      if (std::string(c.screen) != a.name) continue;
      for (const char* name : c.controls) {
        const eng::Node* n = game->node(name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_TRUE(n->isControl()) << name;
      }
      for (const char* name : c.look) {
        const eng::Node* n = game->node(name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_FALSE(n->isControl()) << name;
      }
    }
    ASSERT_TRUE(overlay().cameraButton->isVisible());
    eng::Picture shown, shot, bare;
    std::string error;
    ASSERT_TRUE(eng::gles2::renderFrame(shown, error, true)) << error;
    ASSERT_TRUE(eng::gles2::renderFrame(shot, error, false)) << error;
    // The same frame drawn with every control hidden by hand and the overlay put away.
    std::vector<eng::Node*> hidden;
    eng::forEachNode(*screen, [&](eng::Node& n) {
      if (n.isControl() && n.isVisible()) hidden.push_back(&n);
    });
    ASSERT_FALSE(hidden.empty());
    for (eng::Node* n : hidden)
      n->setVisible(false);
    overlay().setVisible(false);
    ASSERT_TRUE(eng::gles2::renderFrame(bare, error, true)) << error;
    overlay().setVisible(true);
    for (eng::Node* n : hidden)
      n->setVisible(true);
    EXPECT_EQ(shot.rgba, bare.rgba) << "the shot is the frame without the controls";
    EXPECT_NE(shot.rgba, shown.rgba);

    const std::size_t before = album_->list().size();
    press(*game, overlay().cameraButton);
    ASSERT_TRUE(overlay().lastPhoto().kept) << overlay().lastPhoto().error;
    const std::vector<std::string> names = album_->list();
    ASSERT_EQ(names.size(), before + 1);
    EXPECT_EQ(overlay().lastPhoto().where, (pictures_.path() / names.front()).string());
    std::vector<std::uint8_t> png = read(names.front());
    eng::Picture photo;
    ASSERT_TRUE(eng::decodePng(png.data(), png.size(), photo.width, photo.height, photo.rgba));
    const eng::Picture framed = game::photo::framePhoto(bare);
    ASSERT_EQ(photo.width, framed.width);
    ASSERT_EQ(photo.height, framed.height);
    EXPECT_EQ(photo.width * 4, photo.height * 3);
    int differ = 0;
    for (int y = 0; y < photo.height; ++y)
      for (int x = 0; x < photo.width; ++x) {
        const eng::Color4 p = photo.at(x, y), f = framed.at(x, y);
        differ += !(p.r == f.r && p.g == f.g && p.b == f.b);
      }
    EXPECT_EQ(differ, 0);
  }
}

// A shot of any shape lands whole in the frame's window: its four edges (marked red) are in the
// photo, the window's 3:4 shape is kept, and the frame around it is the same for every shot.
TEST(PhotoFrameTest, EveryShotFitsWholeInTheWindow) {
  using namespace game::photo;
  struct Shot {
    int width, height;
  };
  const Shot shots[] = {{768, 1024}, {1180, 820}, {390, 844}, {1536, 2048}, {3, 4}};
  auto red = [](eng::Color4 c) { return c.r > 200 && c.g < 60 && c.b < 60; };
  const eng::Picture empty = framePhoto({});
  ASSERT_EQ(empty.width, kFramedWidth);
  ASSERT_EQ(empty.height, kFramedHeight);
  EXPECT_EQ(kFramedWidth * 4, kFramedHeight * 3);
  EXPECT_EQ(kWindowWidth * 4, kWindowHeight * 3);
  for (const Shot& s : shots) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    eng::Picture shot{s.width, s.height, {}};
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        // A border as wide as a hundredth of the shot, at least a pixel.
        const int edge = std::max(1, s.width / 100);
        const bool border = x < edge || y < edge || x >= s.width - edge || y >= s.height - edge;
        shot.rgba.insert(shot.rgba.end(), {std::uint8_t(border ? 255 : 30),
                                           std::uint8_t(border ? 0 : 200), 30, 255});
      }
    const eng::Picture photo = framePhoto(shot);
    ASSERT_EQ(photo.width, kFramedWidth);
    ASSERT_EQ(photo.height, kFramedHeight);
    int left = kFramedWidth, right = -1, top = kFramedHeight, bottom = -1;
    for (int y = 0; y < photo.height; ++y)
      for (int x = 0; x < photo.width; ++x) {
        if (!red(photo.at(x, y))) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    // The shot's edges touch the window on two opposite sides, and lie within it on all four.
    EXPECT_GE(left, kWindowLeft);
    EXPECT_GE(top, kWindowTop);
    EXPECT_LT(right, kWindowLeft + kWindowWidth);
    EXPECT_LT(bottom, kWindowTop + kWindowHeight);
    const bool fillsWidth = left == kWindowLeft && right == kWindowLeft + kWindowWidth - 1;
    const bool fillsHeight = top == kWindowTop && bottom == kWindowTop + kWindowHeight - 1;
    EXPECT_TRUE(fillsWidth || fillsHeight);
    // Its shape is kept to within a pixel.
    const float shape = float(right - left + 1) / float(bottom - top + 1);
    EXPECT_NEAR(shape, float(s.width) / s.height, 2.0f / (bottom - top + 1));
    // Outside the window the frame is the frame, whatever the shot.
    for (int y = 0; y < photo.height; y += 7)
      for (int x = 0; x < photo.width; x += 5) {
        if (x >= kWindowLeft && x < kWindowLeft + kWindowWidth && y >= kWindowTop &&
            y < kWindowTop + kWindowHeight)
          continue;
        ASSERT_EQ(photo.at(x, y), empty.at(x, y)) << x << "," << y;
      }
  }
}

TEST_F(PhotoTest, APhotoLeavesTheSceneAsItWas) {
  auto game = boot();
  for (const Activity& a : kActivities) {
    SCOPED_TRACE(a.name);
    game->enter(a.make());
    game->wait(0.5f);
    auto* screen = game->screen<game::Screen>();
    ASSERT_NE(screen, nullptr);
    const std::string before = snapshot(*screen);
    const eng::Vec2 touchPoint = screen->touchPoint;
    game->clearEvents();
    press(*game, overlay().cameraButton);
    EXPECT_EQ(snapshot(*screen), before);
    EXPECT_EQ(screen->touchPoint, touchPoint);
    EXPECT_EQ(game->effects(), std::vector<std::string>{"Shutter.mp3"});
    // Where photos are kept is said with the first one of the run, and only then.
    std::vector<std::string> said;
    if (&a == &kActivities[0]) said = {"photos are kept in " + pictures_.path().string()};
    EXPECT_EQ(game->logs(), said);
    EXPECT_TRUE(game->screens().empty());
    EXPECT_TRUE(overlay().flash->isVisible());
    game->wait(0.5f);
    EXPECT_FALSE(overlay().flash->isVisible());
  }
}

TEST_F(PhotoTest, AnUnwritablePicturesFolderIsOneLineAndACueNeverACrash) {
  std::ofstream(pictures_.path() / "not-a-folder") << "a file";
  useAlbum((pictures_.path() / "not-a-folder" / "makeover").string());
  auto game = boot();
  game->enter(game::SpaScene::createScene());
  for (int attempt = 0; attempt < 2; ++attempt) {
    game->clearEvents();
    press(*game, overlay().cameraButton);
    EXPECT_FALSE(overlay().lastPhoto().kept);
    ASSERT_EQ(game->logs().size(), 1u);
    EXPECT_EQ(game->logs().front().rfind("photo not saved: cannot make the folder '", 0), 0u)
        << game->logs().front();
    EXPECT_EQ(game->effects(), std::vector<std::string>{"Shutter.mp3"});
    EXPECT_TRUE(overlay().notSaved->isVisible());
    game->wait(game::photo::kNotSavedSeconds + 1);
    EXPECT_FALSE(overlay().notSaved->isVisible());
  }
  EXPECT_EQ(game->screenName(), "SpaScene");
}

// An album whose writes wait until the test lets them through, into the test's folder.
class HeldAlbum : public eng::FolderAlbum {
 public:
  using FolderAlbum::FolderAlbum;
  Kept keep(const std::vector<std::uint8_t>& png) override {
    std::unique_lock lock(mutex_);
    open_.wait(lock, [this] { return let_; });
    return FolderAlbum::keep(png);
  }
  void letThrough() {
    std::lock_guard lock(mutex_);
    let_ = true;
    open_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool let_ = false;
};

// Photos written beside the game: the taps go on while one is written, a second waits its
// turn, one more is refused out loud (a log line and the cue), and both kept ones arrive.
TEST_F(PhotoTest, APhotoWrittenBesideTheGameIsKeptOrRefusedOutLoud) {
  HeldAlbum album(pictures_.path().string(), [this] { return ++clock_; });
  eng::setPhotoAlbum(&album);
  auto game = boot();
  // Lets the writes through before the game ends, should an assertion end the test early.
  struct Release {
    HeldAlbum& album;
    ~Release() { album.letThrough(); }
  } release{album};
  eng::photoKeeper().setWorker(true);
  game->enter(game::SpaScene::createScene());
  game->clearEvents();
  press(*game, overlay().cameraButton);
  press(*game, overlay().cameraButton);
  EXPECT_TRUE(game->logs().empty()) << game->logs().front();
  EXPECT_FALSE(overlay().notSaved->isVisible());
  press(*game, overlay().cameraButton);
  EXPECT_EQ(game->effects(), (std::vector<std::string>(3, "Shutter.mp3")));
  ASSERT_EQ(game->logs().size(), 1u);
  EXPECT_EQ(game->logs().front(), "photo not saved: the photos before it are still being saved");
  EXPECT_TRUE(overlay().notSaved->isVisible());
  EXPECT_EQ(overlay().lastPhoto().taken, 3);

  album.letThrough();
  eng::photoKeeper().finish();
  game->frames(1);
  EXPECT_TRUE(overlay().lastPhoto().kept) << overlay().lastPhoto().error;
  EXPECT_EQ(album.list().size(), 2u);
  // Beside the refusal, only the run's one line on where photos are kept.
  ASSERT_EQ(game->logs().size(), 2u);
  EXPECT_EQ(game->logs()[1].rfind("photos are kept in ", 0), 0u) << game->logs()[1];
  eng::photoKeeper().setWorker(false);
}

// The counter's glyphs as text ("3/7").
std::string counterText(const Gallery& g) {
  std::string text;
  for (const eng::Sprite* glyph : g.counter) {
    if (!glyph->isVisible()) continue;
    const std::string& p = glyph->picture();
    text += p == "photo_slash.png" ? '/' : p[std::string("photo_digit_").size()];
  }
  return text;
}

TEST_F(PhotoTest, TheGalleryPagesThroughMorePhotosThanFitAScreen) {
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) {
    eng::PhotoAlbum::Kept k = album_->keep(solidPng(static_cast<std::uint8_t>(30 * i)));
    ASSERT_TRUE(k.ok) << k.error;
    names.insert(names.begin(), fs::path(k.where).filename().string());  // newest first
  }
  auto game = boot();
  game->wait(1);
  Gallery& g = *overlay().gallery;
  ASSERT_TRUE(overlay().galleryButton->isVisible());
  press(*game, overlay().galleryButton);
  ASSERT_TRUE(g.isOpen());
  EXPECT_FALSE(overlay().galleryButton->isVisible());
  auto expectShown = [&](int index) {
    EXPECT_EQ(g.shownIndex(), index);
    EXPECT_EQ(g.shownPhoto->picture(), "album:" + names[static_cast<std::size_t>(index)]);
    EXPECT_EQ(counterText(g), std::to_string(index + 1) + "/7");
    EXPECT_EQ(g.prevButton->isVisible(), index > 0);
    EXPECT_EQ(g.nextButton->isVisible(), index < 6);
  };
  expectShown(0);
  for (int i = 1; i <= 6; ++i) {
    press(*game, g.nextButton);
    expectShown(i);
  }
  // Past the end nothing moves: the arrow is gone, and a tap there is no swipe.
  game->tap(708, 520);
  expectShown(6);
  game->drag(200, 520, 520, 540, 8);  // a finger moving right brings the newer one back
  expectShown(5);
  game->drag(520, 500, 200, 520, 8);
  expectShown(6);
  game->drag(300, 520, 340, 520, 4);  // too short
  game->drag(384, 300, 400, 800, 4);  // up, not across
  expectShown(6);
  press(*game, g.prevButton);
  expectShown(5);

  // The title beneath gets no touch: its play button does nothing and writes no line.
  game->clearEvents();
  game->tap(199, 352);
  game->settle();
  EXPECT_EQ(game->screenName(), "HelloWorld");
  EXPECT_TRUE(game->logs().empty());
  // Back closes the gallery and asks the Java side nothing; its picture is let go.
  game->back();
  EXPECT_FALSE(g.isOpen());
  EXPECT_TRUE(overlay().galleryButton->isVisible());
  EXPECT_TRUE(game->javaCalls().empty());
  for (const std::string& held : eng::TextureCache::instance().names())
    EXPECT_NE(held.rfind("album:", 0), 0u) << held;
  press(*game, overlay().galleryButton);
  expectShown(0);
  press(*game, g.closeButton);
  EXPECT_FALSE(g.isOpen());
}

TEST_F(PhotoTest, DeletingAPhotoTakesAPressHeldForTwoSeconds) {
  const std::vector<std::string> names = keepPhotos(*album_, 3);
  auto game = boot();
  Gallery& g = *overlay().gallery;
  press(*game, overlay().galleryButton);
  const eng::Vec2 bin = middle(g.deleteButton);
  // The ring answers the finger at once: its first dot lit, the rest shown to be lit, none of
  // them under the bin; then a dot more every sixth of a second.
  game->down(bin.x, bin.y);
  EXPECT_EQ(g.deleteHold->litDots(), 1);
  const eng::Rect binBox = eng::headless::boxIn(*g.deleteButton, &overlay());
  for (const eng::Sprite* dot : g.deleteHold->dots) {
    EXPECT_TRUE(dot->isVisible());
    // The bin is round: a dot clear of its circle shows.
    const eng::Rect dotBox = eng::headless::boxIn(*dot, &overlay());
    const eng::Vec2 d = middle(dot) - bin;
    EXPECT_GE(std::hypot(d.x, d.y), (binBox.size.width + dotBox.size.width) / 2);
  }
  game->wait(1.0f);
  EXPECT_EQ(g.deleteHold->litDots(), 1 + game::photo::kHoldDots / 2);
  // Let go too soon, or slid off the button: the photo stays.
  game->wait(0.9f);
  EXPECT_TRUE(g.deleteHold->isHolding());
  game->up(bin.x, bin.y);
  EXPECT_FALSE(g.deleteHold->isHolding());
  EXPECT_EQ(g.deleteHold->litDots(), 0);
  game->down(bin.x, bin.y);
  game->wait(0.5f);
  game->move(bin.x, bin.y + 300);
  game->wait(2.5f);
  game->up(bin.x, bin.y + 300);
  EXPECT_EQ(album_->list(), names);
  // Held for the whole two seconds: the shown photo goes, the next older one shows.
  game->down(bin.x, bin.y);
  game->wait(game::photo::kDeleteHoldSeconds + 0.05f);
  EXPECT_EQ(album_->list(), (std::vector<std::string>{names[1], names[2]}));
  EXPECT_FALSE(fs::exists(pictures_.path() / names[0]));
  EXPECT_EQ(g.shownPhoto->picture(), "album:" + names[1]);
  EXPECT_EQ(counterText(g), "1/2");
  game->wait(2.5f);
  game->up(bin.x, bin.y);
  EXPECT_EQ(album_->list().size(), 2u);
}

// Lines of the log that contain `text`.
std::size_t linesWith(const std::vector<std::string>& logs, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
}

// A photo between two others, deleted: its older neighbour is shown next, in its place.
TEST_F(PhotoTest, DeletingAPhotoBetweenTwoOthersShowsItsNeighbour) {
  const std::vector<std::string> names = keepPhotos(*album_, 3);
  auto game = boot();
  Gallery& g = *overlay().gallery;
  press(*game, overlay().galleryButton);
  press(*game, g.nextButton);
  ASSERT_EQ(g.shownIndex(), 1);
  const eng::Vec2 bin = middle(g.deleteButton);
  game->down(bin.x, bin.y);
  game->wait(game::photo::kDeleteHoldSeconds + 0.05f);
  game->up(bin.x, bin.y);
  EXPECT_EQ(album_->list(), (std::vector<std::string>{names[0], names[2]}));
  EXPECT_EQ(g.shownIndex(), 1);
  EXPECT_EQ(g.shownPhoto->picture(), "album:" + names[2]);
  EXPECT_EQ(counterText(g), "2/2");
  EXPECT_TRUE(g.prevButton->isVisible());
  EXPECT_FALSE(g.nextButton->isVisible());
}

// A swipe turns the photo from kSwipeDistance on, not before.
TEST_F(PhotoTest, ASwipeTurnsFromItsDistanceOn) {
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(album_->keep(solidPng(static_cast<std::uint8_t>(90 * i))).ok);
  auto game = boot();
  Gallery& g = *overlay().gallery;
  press(*game, overlay().galleryButton);
  const float d = game::photo::kSwipeDistance;
  game->drag(400, 520, 400 - (d - 1), 520, 6);
  EXPECT_EQ(g.shownIndex(), 0);
  game->drag(400, 520, 400 - (d + 1), 520, 6);
  EXPECT_EQ(g.shownIndex(), 1);
  game->drag(300, 520, 300 + (d - 1), 520, 6);
  EXPECT_EQ(g.shownIndex(), 1);
  game->drag(300, 520, 300 + (d + 1), 520, 6);
  EXPECT_EQ(g.shownIndex(), 0);
}

// Photos the gallery cannot show, whatever is wrong with them, get the "cannot show it" card
// and one line each; the gallery turns past them as past any other.
TEST_F(PhotoTest, APhotoThatCannotBeShownGetsTheCardAndOneLine) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* line;
  };
  std::vector<std::uint8_t> flipped = solidPng(200);
  // One bit of the packed image data: the layout holds, only the decode finds it.
  const std::size_t idat =
      std::search(flipped.begin(), flipped.end(), "IDAT", "IDAT" + 4) - flipped.begin();
  ASSERT_LT(idat + 8, flipped.size());
  flipped[idat + 8] ^= 0x10;
  const Case cases[] = {
      {"the album cannot read it", {}, "cannot read"},
      {"not a PNG", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, "is not a readable PNG"},
      {"one bit flipped", flipped, "is not a readable PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder{"photos"};
    useAlbum(folder.path().string());
    const std::string good = fs::path(album_->keep(solidPng(10)).where).filename().string();
    const std::string bad = fs::path(album_->keep(solidPng(20)).where).filename().string();
    std::ofstream(folder.path() / bad, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()),
               static_cast<std::streamsize>(c.bytes.size()));
    auto game = boot();
    Gallery& g = *overlay().gallery;
    game->clearEvents();
    press(*game, overlay().galleryButton);
    EXPECT_EQ(g.shownIndex(), 0);
    EXPECT_FALSE(g.shownPhoto->isVisible());
    EXPECT_TRUE(g.emptyCard->isVisible());
    EXPECT_EQ(g.emptyCard->picture(), "photo_unreadable.png");
    EXPECT_EQ(counterText(g), "1/2");
    EXPECT_EQ(linesWith(game->logs(), bad), 1u);
    EXPECT_EQ(linesWith(game->logs(), c.line), 1u);
    press(*game, g.nextButton);
    EXPECT_EQ(g.shownPhoto->picture(), "album:" + good);
    EXPECT_FALSE(g.emptyCard->isVisible());
    game->wait(1);  // any report the cache would make of the broken one comes within this
    EXPECT_EQ(linesWith(game->logs(), bad), 1u);
    press(*game, g.closeButton);
  }
}

// A delete the album refuses leaves the photo where it is, with one line; a photo another
// program removed meanwhile leaves the gallery, whether it is being deleted or turned to.
TEST_F(PhotoTest, ARefusedDeleteKeepsThePhotoAndAGoneOneLeaves) {
  struct RefusingAlbum : eng::FolderAlbum {
    using eng::FolderAlbum::FolderAlbum;
    bool refuse = true;
    bool remove(const std::string& name, std::string& error) override {
      if (!refuse) return eng::FolderAlbum::remove(name, error);
      error = "cannot remove '" + name + "': the card is locked";
      return false;
    }
  };
  RefusingAlbum album(pictures_.path().string(), [this] { return ++clock_; });
  eng::setPhotoAlbum(&album);
  const std::vector<std::string> names = keepPhotos(album, 4);
  auto game = boot();
  Gallery& g = *overlay().gallery;
  press(*game, overlay().galleryButton);
  const eng::Vec2 bin = middle(g.deleteButton);
  auto holdTheBin = [&] {
    game->down(bin.x, bin.y);
    game->wait(game::photo::kDeleteHoldSeconds + 0.05f);
    game->up(bin.x, bin.y);
  };
  game->clearEvents();
  holdTheBin();
  EXPECT_EQ(album.list().size(), 4u);
  EXPECT_EQ(g.shownPhoto->picture(), "album:" + names[0]);
  EXPECT_EQ(counterText(g), "1/4");
  EXPECT_EQ(linesWith(game->logs(), "the card is locked"), 1u);

  // Removed behind the gallery's back while shown: the bin takes it out of the gallery.
  fs::remove(pictures_.path() / names[0]);
  game->clearEvents();
  holdTheBin();
  EXPECT_EQ(g.shownPhoto->picture(), "album:" + names[1]);
  EXPECT_EQ(counterText(g), "1/3");
  EXPECT_EQ(linesWith(game->logs(), "cannot remove"), 0u);
  // Removed before it is turned to: the one after it is shown in its place.
  fs::remove(pictures_.path() / names[2]);
  press(*game, g.nextButton);
  EXPECT_EQ(g.shownPhoto->picture(), "album:" + names[3]);
  EXPECT_EQ(counterText(g), "2/2");
  EXPECT_FALSE(g.emptyCard->isVisible());
  album.refuse = false;
  holdTheBin();
  EXPECT_EQ(album.list(), (std::vector<std::string>{names[1]}));
  EXPECT_EQ(counterText(g), "1/1");
  eng::setPhotoAlbum(album_.get());
}

// The question whether to leave, as a host with a leave question asks it over the title: it
// takes every touch; a tap on "stay", Back and Return all stay; "leave" acts only after a hold
// of two seconds on it, the ring lit from the first moment.
TEST_F(PhotoTest, LeavingTakesAGrownUpsHoldAndEverythingElseStays) {
  auto game = boot();
  PhotoOverlay& o = overlay();
  game::photo::LeaveQuestion& q = *o.leaveQuestion;
  int left = 0;
  auto ask = [&] {
    ASSERT_TRUE(o.askToLeave([&] { ++left; }));
    ASSERT_TRUE(q.isOpen());
  };
  ask();
  // The title's play button beneath gets nothing.
  game->clearEvents();
  game->tapNode("playButton");
  game->wait(1);
  EXPECT_EQ(game->screenName(), "HelloWorld");
  EXPECT_TRUE(game->screens().empty());
  EXPECT_TRUE(q.isOpen());
  press(*game, q.stayButton);
  EXPECT_FALSE(q.isOpen());
  EXPECT_EQ(game->logs(), (std::vector<std::string>{"leave the game? no"}));
  for (int key : {eng::kKeyBack, eng::kKeyReturn}) {
    ask();
    game->key(key);
    EXPECT_FALSE(q.isOpen()) << key;
  }
  ask();
  const eng::Vec2 leave = middle(q.leaveButton);
  game->down(leave.x, leave.y);
  EXPECT_EQ(q.leaveHold->litDots(), 1);
  game->wait(game::photo::kHoldSeconds - 0.1f);
  game->up(leave.x, leave.y);
  game->down(leave.x, leave.y);
  game->wait(1);
  game->move(leave.x, leave.y + 300);
  game->wait(1.5f);
  game->up(leave.x, leave.y + 300);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(q.isOpen());
  game->down(leave.x, leave.y);
  game->wait(game::photo::kHoldSeconds + 0.05f);
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(q.isOpen());
  game->up(leave.x, leave.y);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(game->screenName(), "HelloWorld");
}

// Where the overlay's buttons stand, nothing a screen answers touches on: no menu item's box
// meets them, and with the overlay out of the way a touch anywhere on them changes nothing of
// the screen and only writes the screen's touch line.
TEST_F(PhotoTest, TheOverlayButtonsCoverNothingTheScreensAnswerOnAnySurface) {
  struct Case {
    const char* screen;
    std::unique_ptr<eng::Scene> (*make)();
    bool openSidePanel;
  };
  const Case cases[] = {
      {"HelloWorld", &game::HelloWorld::createScene, false},
      {"SpaScene", &game::SpaScene::createScene, false},
      {"MakeUpScene", &game::MakeUpScene::createScene, false},
      {"MakeUpScene", &game::MakeUpScene::createScene, true},
      {"DressUpScene", &game::DressUpScene::createScene, false},
  };
  const eng::Size surfaces[] = {{768, 1024}, {1080, 1920}, {1536, 2048}, {600, 800}, {1024, 768}};
  for (eng::Size surface : surfaces) {
    auto game = boot(surface);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.screen) + (c.openSidePanel ? " with its side panel out" : "") +
                   " on " + std::to_string(int(surface.width)) + "x" +
                   std::to_string(int(surface.height)));
      game->enter(c.make());
      if (c.openSidePanel) {
        game->tapNode("hairDesk");
        game->wait(0.6f);
      }
      PhotoOverlay& o = overlay();
      o.setVisible(true);
      const eng::MenuButton* button =
          o.cameraButton->isVisible() ? o.cameraButton : o.galleryButton;
      ASSERT_TRUE(button->isVisible());
      const eng::Rect box = eng::headless::boxIn(*button, &o);
      auto* screen = game->screen<game::Screen>();
      eng::forEachNode(*static_cast<const eng::Node*>(screen), [&](const eng::Node& n) {
        const auto* item = dynamic_cast<const eng::MenuButton*>(&n);
        if (!item || !item->isVisible() || !item->isEnabled()) return;
        EXPECT_FALSE(eng::headless::boxIn(n, screen).intersects(box)) << n.name();
      });
      o.setVisible(false);
      const float inset = 2;
      for (float fx : {0.0f, 0.5f, 1.0f})
        for (float fy : {0.0f, 0.5f, 1.0f}) {
          const float x = box.minX() + inset + fx * (box.size.width - 2 * inset);
          const float y = box.minY() + inset + fy * (box.size.height - 2 * inset);
          const std::string before = snapshot(*screen);
          game->clearEvents();
          game->tap(x, y);
          EXPECT_EQ(snapshot(*screen), before) << "a tap at " << x << "," << y;
          ASSERT_EQ(game->events().size(), 1u) << "a tap at " << x << "," << y;
          EXPECT_NE(game->logs().front().find("==>"), std::string::npos) << game->logs().front();
        }
      o.setVisible(true);
    }
  }
}

// A device's album keeps each photo in the app's own folder and hands its bytes to the
// activity's savePhoto([B)Z; the recording Java side records the call (and, taking nothing,
// answers no, so the cue says it is not in the device's gallery).
TEST_F(PhotoTest, TheDeviceAlbumHandsEachPhotoToTheJavaSide) {
  eng::java::JavaAlbum device(pictures_.path().string(), "com/makeover/game/AppActivity",
                              "savePhoto");
  auto game = boot();
  eng::setPhotoAlbum(&device);
  game->enter(game::DressUpScene::createScene());
  press(*game, overlay().cameraButton);
  EXPECT_EQ(game->javaCalls(), std::vector<std::string>{"savePhoto"});
  bool recorded = false;
  for (const eng::headless::Event& e : game->events())
    recorded = recorded || (e.type == eng::headless::Event::Type::Java && e.detail == "([B)Z");
  EXPECT_TRUE(recorded);
  EXPECT_FALSE(overlay().lastPhoto().kept);
  EXPECT_NE(overlay().lastPhoto().error.find("the device's gallery did not take it"),
            std::string::npos);
  EXPECT_EQ(device.list().size(), 1u);
  eng::setPhotoAlbum(album_.get());
}

}  // namespace
