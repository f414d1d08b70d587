// Pictures: PNG decoding, the cache, the placeholder for missing or broken files, asset folders
// and the names they accept.
#include "engine/core/texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/sprite.h"
#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> encodePng(int w, int h, const std::vector<std::uint8_t>& pixels,
                                    png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = format;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  out.resize(size);
  return out;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Two rows, top first: red, green, blue; then white, half-transparent grey, clear black.
const std::vector<std::uint8_t> kRgba = {255, 0,   0,   255, 0,   255, 0,   255, 0, 0, 255, 255,
                                         255, 255, 255, 255, 128, 128, 128, 128, 0, 0, 0,   0};

class Pictures : public enginetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    root = fs::path(testing::TempDir()) / ("pictures_" + std::to_string(::getpid()));
    fs::remove_all(root);
    eng::assets::setFolders({(root / "art").string(), (root / "placeholders").string()});
  }
  void TearDown() override {
    fs::remove_all(root);
    StageTest::TearDown();
  }
  fs::path root;
};

TEST_F(Pictures, DecodesStraightAlphaRowsTopToBottom) {
  writeFile(root / "placeholders" / "dots.png", encodePng(3, 2, kRgba, PNG_FORMAT_RGBA));
  auto texture = eng::TextureCache::instance().load("dots.png");
  EXPECT_FALSE(texture->isPlaceholder());
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->rgba(), kRgba);
  EXPECT_TRUE(logs.empty());

  // Without alpha in the file, every pixel comes out opaque.
  std::vector<std::uint8_t> rgb = {10, 20, 30, 40, 50, 60};
  std::vector<std::uint8_t> png = encodePng(2, 1, rgb, PNG_FORMAT_RGB);
  int w = 0, h = 0;
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(eng::decodePng(png.data(), png.size(), w, h, out));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST_F(Pictures, BadBytesAreRefusedAndLeaveTheOutputAlone) {
  std::vector<std::uint8_t> png = encodePng(3, 2, kRgba, PNG_FORMAT_RGBA);
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', 0, 1, 2};
  for (const auto* bytes : {&truncated, &garbage}) {
    int w = 7, h = 9;
    std::vector<std::uint8_t> out = {1, 2, 3};
    EXPECT_FALSE(eng::decodePng(bytes->data(), bytes->size(), w, h, out));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(eng::decodePng(nullptr, 0, w, h, out));
  EXPECT_EQ(eng::TextureCache::instance().loadFromPng("garbage", garbage), nullptr);
  auto embedded = eng::TextureCache::instance().loadFromPng("embedded", png);
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->name(), "embedded");
  EXPECT_EQ(eng::TextureCache::instance().loadFromPng("embedded", garbage), embedded);
}

TEST_F(Pictures, AMissingOrBrokenPictureLogsOnceAndShowsAPlaceholder) {
  writeFile(root / "art" / "broken.png", {'P', 'N', 'G', '?'});
  for (const char* file : {"missing.png", "broken.png", "../escape.png"}) {
    SCOPED_TRACE(file);
    logs.clear();
    auto first = eng::TextureCache::instance().load(file);
    auto again = eng::TextureCache::instance().load(file);
    auto sprite = std::make_unique<eng::Sprite>(file);
    EXPECT_EQ(first, again);
    EXPECT_TRUE(first->isPlaceholder());
    EXPECT_EQ(first->name(), file);
    EXPECT_EQ(first->width(), 64);
    EXPECT_EQ(first->height(), 64);
    EXPECT_EQ(sprite->size(), (eng::Size{64, 64}));
    EXPECT_EQ(sprite->picture(), file);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].priority, eng::LogPriority::Error);
    EXPECT_EQ(logs[0].tag, eng::kEngineLogTag);
    EXPECT_NE(logs[0].text.find(file), std::string::npos);
    // A magenta and white checker of 8-pixel cells.
    const auto& px = first->rgba();
    EXPECT_EQ(std::vector<std::uint8_t>(px.begin(), px.begin() + 4),
              (std::vector<std::uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(px.begin() + 32, px.begin() + 36),
              (std::vector<std::uint8_t>{255, 255, 255, 255}));
  }
  // Purged and asked for again: still only the one report.
  eng::TextureCache::instance().dropUnused();
  logs.clear();
  eng::TextureCache::instance().load("missing.png");
  EXPECT_TRUE(logs.empty());
}

TEST_F(Pictures, EarlierFoldersWinAndUnusedPicturesArePurged) {
  std::vector<std::uint8_t> one = {1, 2, 3, 255};
  writeFile(root / "art" / "face.png", encodePng(1, 1, one, PNG_FORMAT_RGBA));
  writeFile(root / "placeholders" / "face.png", encodePng(3, 2, kRgba, PNG_FORMAT_RGBA));
  writeFile(root / "placeholders" / "other.png", encodePng(3, 2, kRgba, PNG_FORMAT_RGBA));
  EXPECT_EQ(*eng::assets::resolve("face.png"), (root / "art" / "face.png").string());
  EXPECT_FALSE(eng::assets::resolve("nowhere.png").has_value());

  eng::TextureCache& cache = eng::TextureCache::instance();
  std::vector<std::uint64_t> released;
  cache.setReleaseObserver([&](std::uint64_t id) { released.push_back(id); });
  auto kept = cache.load("face.png");
  EXPECT_EQ(kept->width(), 1);
  std::uint64_t otherId = cache.load("other.png")->id();
  EXPECT_NE(otherId, kept->id());
  cache.dropUnused();
  EXPECT_EQ(released, std::vector<std::uint64_t>{otherId});
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.load("face.png"), kept);
  cache.setReleaseObserver(nullptr);
}

// Pictures are decoded off the calling thread; whatever the number of workers, what the game
// sees (sizes at once, pixels, placeholders and when a broken file is reported) is the same.
class Decoding : public Pictures, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Pictures::SetUp();
    threads = eng::TextureCache::instance().decodeThreads();
    eng::TextureCache::instance().setDecodeThreads(GetParam());
  }
  void TearDown() override {
    eng::TextureCache::instance().setDecodeThreads(threads);
    Pictures::TearDown();
  }
  int threads = 0;
};

TEST_P(Decoding, SizesComeFromTheHeaderAtOnceAndPixelsFromTheDecode) {
  writeFile(root / "art" / "dots.png", encodePng(3, 2, kRgba, PNG_FORMAT_RGBA));
  eng::TextureCache& cache = eng::TextureCache::instance();
  const auto before = cache.decodeCounters().decoded;
  auto texture = cache.load("dots.png");
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->pixelBytes(), 24u);
  EXPECT_EQ(cache.pixelBytes(), 24u);
  EXPECT_EQ(texture->rgba(), kRgba);
  EXPECT_TRUE(texture->isReady());
  EXPECT_FALSE(texture->isPlaceholder());
  EXPECT_EQ(cache.decodeCounters().decoded, before + 1);
  // Asked for again, it is the same picture, decoded once.
  EXPECT_EQ(cache.load("dots.png"), texture);
  EXPECT_EQ(cache.decodeCounters().decoded, before + 1);
  EXPECT_TRUE(logs.empty());
}

TEST_P(Decoding, BrokenDataIsReportedThirtyFramesAfterTheRequestWhateverTheThreads) {
  std::vector<std::uint8_t> good =
      encodePng(40, 20, std::vector<std::uint8_t>(40 * 20 * 4, 9), PNG_FORMAT_RGBA);
  // The header intact, the data cut.
  writeFile(
      root / "art" / "cut.png",
      std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
  runLayer();
  auto cut = eng::TextureCache::instance().load("cut.png");
  EXPECT_EQ(cut->width(), 40);
  EXPECT_EQ(cut->height(), 20);
  frames(eng::TextureCache::kReportFrames - 1);
  EXPECT_TRUE(logs.empty());
  frames(1);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].text, "unreadable picture \"cut.png\", showing a placeholder");
  EXPECT_TRUE(cut->isPlaceholder());
  // A magenta and white checker of the promised size.
  ASSERT_EQ(cut->rgba().size(), cut->pixelBytes());
  EXPECT_EQ(std::vector<std::uint8_t>(cut->rgba().begin(), cut->rgba().begin() + 4),
            (std::vector<std::uint8_t>{255, 0, 255, 255}));
  // Reported once only, however often it is asked for again.
  cut.reset();
  eng::TextureCache::instance().dropUnused();
  eng::TextureCache::instance().load("cut.png");
  frames(eng::TextureCache::kReportFrames);
  EXPECT_EQ(logs.size(), 1u);
}

TEST_P(Decoding, TheBudgetCountsPicturesStillBeingDecoded) {
  for (const char* name : {"old.png", "new.png", "kept.png"})
    writeFile(root / "art" / name,
              encodePng(8, 8, std::vector<std::uint8_t>(256, 1), PNG_FORMAT_RGBA));
  eng::TextureCache& cache = eng::TextureCache::instance();
  const std::size_t budget = cache.budget();
  cache.load("old.png");
  cache.load("new.png");
  auto kept = cache.loadAll({"kept.png"});
  EXPECT_EQ(cache.pixelBytes(), 3u * 256);
  cache.setBudget(2 * 256);
  cache.trimToBudget();
  cache.setBudget(budget);
  EXPECT_EQ(cache.names(), (std::vector<std::string>{"kept.png", "new.png"}));
}

TEST_F(Pictures, AFileReplacedAfterItsHeaderWasReadShowsAPlaceholderOfTheSizePromised) {
  eng::TextureCache& cache = eng::TextureCache::instance();
  const int threads = cache.decodeThreads();
  cache.setDecodeThreads(0);  // nothing is decoded before the file changes
  writeFile(root / "art" / "face.png", encodePng(3, 2, kRgba, PNG_FORMAT_RGBA));
  auto face = cache.load("face.png");
  writeFile(root / "art" / "face.png",
            encodePng(5, 5, std::vector<std::uint8_t>(100, 7), PNG_FORMAT_RGBA));
  EXPECT_EQ(face->width(), 3);
  EXPECT_TRUE(face->isPlaceholder());
  EXPECT_EQ(face->rgba().size(), 24u);
  cache.settleAll();
  cache.setDecodeThreads(threads);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].text.find("face.png"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Threads, Decoding, ::testing::Values(0, 3),
                         [](const auto& info) { return "threads" + std::to_string(info.param); });

TEST(PngSize, ComesFromTheSignatureAndTheFirstChunkAlone) {
  std::vector<std::uint8_t> png = encodePng(3, 2, kRgba, PNG_FORMAT_RGBA);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool ok;
  };
  auto with = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> b(png.begin(), png.begin() + eng::kPngHeadBytes);
    b[at] = value;
    return b;
  };
  auto sized = [&](std::uint32_t w) {
    std::vector<std::uint8_t> b(png.begin(), png.begin() + eng::kPngHeadBytes);
    for (int i = 0; i < 4; ++i)
      b[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    return b;
  };
  const Case cases[] = {
      {"the header alone", std::vector<std::uint8_t>(png.begin(), png.begin() + eng::kPngHeadBytes),
       true},
      {"the whole file", png, true},
      {"one byte short",
       std::vector<std::uint8_t>(png.begin(), png.begin() + eng::kPngHeadBytes - 1), false},
      {"a bad signature", with(1, 'J'), false},
      {"another chunk first", with(12, 'X'), false},
      {"a zero width", sized(0), false},
      {"the widest allowed", sized(eng::kMaxPictureSide), true},
      {"wider than allowed", sized(eng::kMaxPictureSide + 1), false},
      {"a width with the top bit set", sized(0x80000003u), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int w = -1, h = -1;
    EXPECT_EQ(eng::readPngSize(c.bytes.data(), c.bytes.size(), w, h), c.ok);
    if (c.ok) {
      EXPECT_EQ(h, 2);
    }
  }
}

TEST(AssetNames, OnlyRelativeNamesThatStayInsideAreSafe) {
  struct Case {
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"BG.mp3", true},
      {"Clean Stars.plist", true},
      {"sub/dir/pic.png", true},
      {"a..b.png", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../up.png", false},
      {"sub/../../up.png", false},
      {"sub/..", false},
      {"sub\\pic.png", false},
      {std::string("pic\0.png", 8), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eng::assets::isSafeName(c.name), c.safe) << c.name;
}

}  // namespace
