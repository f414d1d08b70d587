// What a host copies to its GPU frame by frame (the upload pacer), whether a frame would look
// like the last one shown (the frame memory), and the incoming scene's draw list during a fade.
#include "engine/core/upload_pacer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine_fixture.h"
#include "png_fixture.h"

namespace {

struct Band {
  std::string picture;
  int first = 0;
  int count = 0;
  bool operator==(const Band&) const = default;
};

std::shared_ptr<const eng::Texture> picture(const std::string& name, int width, int height) {
  return std::make_shared<eng::Texture>(
      name, width, height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 1), false);
}

class Pacing : public enginetest::StageTest {
 protected:
  eng::UploadPacer pacer{0, [this](const eng::Texture& t, int first, int count) {
                           EXPECT_EQ(t.rgba().size(), t.pixelBytes());
                           bands.push_back({t.name(), first, count});
                         }};
  std::vector<Band> bands;
};

TEST_F(Pacing, EachFrameCopiesWithinItsBudgetChargingAPictureItsSizeWhenItsCopyIsMade) {
  // Rows of 1 KiB: a 256-row picture is 256 KiB.
  auto a = picture("a", 256, 256), b = picture("b", 256, 256), c = picture("c", 256, 64);
  for (const auto& p : {a, b, c})
    pacer.expect(p);
  pacer.setBudget(384 * 1024);
  // a is made (256) and gets the 128 rows left; b's copy would not fit what is left.
  EXPECT_EQ(pacer.copyAhead(), 128u * 1024);
  EXPECT_EQ(bands, (std::vector<Band>{{"a", 0, 128}}));
  bands.clear();
  // The rest of a (128), then b is made (256) and gets no room but its first row.
  EXPECT_EQ(pacer.copyAhead(), 129u * 1024);
  EXPECT_EQ(bands, (std::vector<Band>{{"a", 128, 128}, {"b", 0, 1}}));
  bands.clear();
  // b's remaining 255 rows, then c is made (64) and filled (64): 383 of 384.
  pacer.copyAhead();
  EXPECT_EQ(bands, (std::vector<Band>{{"b", 1, 255}, {"c", 0, 64}}));
  EXPECT_EQ(pacer.waiting(), 0u);
  // A budget smaller than a row still moves a row a frame.
  auto wide = picture("wide", 1024, 2);
  pacer.expect(wide);
  pacer.setBudget(10);
  bands.clear();
  pacer.copyAhead();
  pacer.copyAhead();
  EXPECT_EQ(bands, (std::vector<Band>{{"wide", 0, 1}, {"wide", 1, 1}}));
}

TEST_F(Pacing, DrawnPicturesFinishAtOnceAndThoseAboutToShowGoFirst) {
  auto a = picture("a", 16, 16), b = picture("b", 16, 16), c = picture("c", 16, 16);
  for (const auto& p : {a, b, c})
    pacer.expect(p);
  pacer.setBudget(16 * 4 * 4);  // a quarter of a picture: its copy is made with one row
  pacer.copyAhead();
  EXPECT_EQ(bands, (std::vector<Band>{{"a", 0, 1}}));
  // A frame draws a now: the rest of it, whatever the budget; never again after.
  EXPECT_EQ(pacer.finish(*a), 15u * 16 * 4);
  EXPECT_EQ(bands.back(), (Band{"a", 1, 15}));
  // The scene coming in shows c: c is next, then b.
  eng::DrawList coming;
  eng::appendQuad(coming, c.get(), {16, 16}, eng::Affine{}, {255, 255, 255, 255});
  pacer.preferFirst(coming);
  bands.clear();
  pacer.setBudget(1 << 20);
  pacer.copyAhead();
  EXPECT_EQ(bands, (std::vector<Band>{{"c", 0, 16}, {"b", 0, 16}}));
  // A picture never expected is copied whole when drawn.
  auto other = picture("other", 8, 8);
  bands.clear();
  pacer.finish(*other);
  EXPECT_EQ(bands, (std::vector<Band>{{"other", 0, 8}}));
}

TEST_F(Pacing, AHostHoldingAPictureInBandsIsChargedEachBandWhenItIsMade) {
  std::vector<Band> copied;
  eng::UploadPacer banded{160 * 1024,
                          [&](const eng::Texture& t, int first, int count) {
                            copied.push_back({t.name(), first, count});
                          },
                          [](const eng::Texture& t) { return t.name() == "a" ? 64 : 0; }};
  // Rows of 1 KiB: a's bands are 64 KiB each.
  auto a = picture("a", 256, 256), b = picture("b", 256, 16);
  banded.expect(a);
  banded.expect(b);
  // a's first band is made (64) and filled (64); its second would not fit what is left, but b
  // (16 + 16) does. Charged whole, a alone would have taken the frame with one row.
  banded.copyAhead();
  EXPECT_EQ(copied, (std::vector<Band>{{"a", 0, 64}, {"b", 0, 16}}));
  copied.clear();
  banded.copyAhead();
  EXPECT_EQ(copied, (std::vector<Band>{{"a", 64, 64}}));
  // Drawn now: the rest of it at once, across its bands.
  copied.clear();
  EXPECT_EQ(banded.finish(*a), 128u * 1024);
  EXPECT_EQ(copied, (std::vector<Band>{{"a", 128, 128}}));
  EXPECT_EQ(banded.waiting(), 0u);
}

TEST_F(Pacing, TheCacheHandsOverItsNewPicturesWhichWaitForTheirDecode) {
  namespace fs = std::filesystem;
  eng::TextureCache& cache = eng::TextureCache::instance();
  const int threads = cache.decodeThreads();
  cache.setDecodeThreads(0);  // nothing is decoded until someone needs it
  const fs::path folder = fs::path(testing::TempDir()) / ("pacing_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<std::uint8_t> png =
      pngtest::write(pngtest::spec(4, 2, 8, PNG_COLOR_TYPE_RGBA),
                     std::vector<std::vector<unsigned>>(2, std::vector<unsigned>(16, 9)));
  std::ofstream(folder / "late.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  eng::assets::setFolders({folder.string()});

  auto late = cache.load("late.png");
  auto ready = picture("ready", 4, 4);
  pacer.expect(ready);
  auto gone = picture("gone", 4, 4);
  pacer.expect(gone);
  gone.reset();
  pacer.setBudget(1 << 20);
  pacer.copyAhead();
  // Not decoded yet: passed, in its place; the ready one goes; the one let go is dropped.
  EXPECT_EQ(bands, (std::vector<Band>{{"ready", 0, 4}}));
  EXPECT_EQ(pacer.waiting(), 1u);
  late->rgba();
  bands.clear();
  pacer.copyAhead();
  EXPECT_EQ(bands, (std::vector<Band>{{"late.png", 0, 2}}));
  EXPECT_EQ(pacer.waiting(), 0u);
  cache.setDecodeThreads(threads);
  eng::assets::setFolders({});
  fs::remove_all(folder);
}

TEST(FrameMemory, AFrameMatchesOnlyWhatWasShownWhereItCanBeSeen) {
  auto a = picture("a", 8, 8), b = picture("b", 8, 8);
  const eng::Rect screen{{0, 0}, {768, 1024}};
  auto frame = [&](const eng::Texture* t, float x, std::uint8_t alpha, float offX) {
    eng::DrawList list;
    eng::appendQuad(list, t, {8, 8}, eng::Affine{1, 0, 0, 1, x, 10}, {255, 255, 255, alpha});
    // A particle far off the screen, moving every frame.
    eng::appendQuad(list, nullptr, {2, 2}, eng::Affine{1, 0, 0, 1, 2000 + offX, 2000},
                    {255, 255, 255, 255});
    return list;
  };
  eng::FrameMemory memory;
  EXPECT_FALSE(memory.matches(frame(a.get(), 1, 255, 0), screen));  // nothing shown yet
  memory.remember(frame(a.get(), 1, 255, 0), screen);
  EXPECT_TRUE(memory.matches(frame(a.get(), 1, 255, 0), screen));
  EXPECT_TRUE(memory.matches(frame(a.get(), 1, 255, 5), screen));  // off-screen only
  EXPECT_FALSE(memory.matches(frame(a.get(), 1.5f, 255, 0), screen));
  EXPECT_FALSE(memory.matches(frame(a.get(), 1, 254, 0), screen));
  EXPECT_FALSE(memory.matches(frame(b.get(), 1, 255, 0), screen));
  EXPECT_FALSE(memory.matches(eng::DrawList{}, screen));
  EXPECT_FALSE(memory.matches(frame(a.get(), 1, 255, 0), {{0, 0}, {600, 800}}));
  memory.forget();
  EXPECT_FALSE(memory.matches(frame(a.get(), 1, 255, 0), screen));
}

TEST_F(Pacing, DuringTheFadesFirstHalfTheIncomingSceneCanBeDrawnAheadOfItsTurn) {
  runLayer();
  eng::DrawList incoming;
  stage().collectIncomingDrawList(incoming);
  EXPECT_TRUE(incoming.empty());  // no fade
  auto next = std::make_unique<eng::Scene>();
  next->add(std::make_unique<eng::Sprite>("nowhere.png"));
  stage().switchTo(std::move(next), 0.5f);
  frames(1);
  logs.clear();
  stage().collectIncomingDrawList(incoming);
  ASSERT_EQ(incoming.size(), 1u);
  EXPECT_EQ(incoming[0].texture->name(), "nowhere.png");
  frames(15);  // past the middle: it is on show, nothing is ahead
  stage().collectIncomingDrawList(incoming);
  EXPECT_TRUE(incoming.empty());
}

}  // namespace
