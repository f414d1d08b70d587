// Pictures: PNG decoding, the cache, the placeholder for missing or broken files, asset folders
// and the names they accept.
#include "engine/core/texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/sprite.h"
#include "engine_fixture.h"
#include "png_fixture.h"
#include "tests/support/stalled_file.h"

namespace {

namespace fs = std::filesystem;

// Encodes with libpng's simplified writer in two passes: a null buffer makes the first call store
// the size needed in `size`, and the second writes into memory of that size. `pixels` must hold
// the w x h pixels of `format` without row padding, since a stride of 0 means tightly packed rows;
// its length is not checked here. 3 x 2 in RGBA takes 24 bytes.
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

// Makes the folders on the way, so a test can name a file in an asset folder before that folder
// exists. A file of the same name is overwritten, and empty `bytes` leave an empty file.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Two rows, top first: red, green, blue; then white, half-transparent grey, clear black.
const std::vector<std::uint8_t> kRgba = {255, 0,   0,   255, 0,   255, 0,   255, 0, 0, 255, 255,
                                         255, 255, 255, 255, 128, 128, 128, 128, 0, 0, 0,   0};

// The same PNG with one byte of its image data's compressed stream changed: its chunk layout
// is sound, only decoding finds it broken.
std::vector<std::uint8_t> withDamagedImageData(std::vector<std::uint8_t> png) {
  // Walks the chunks after the 8-byte signature. Each is a big-endian length in 4 bytes, a 4-byte
  // type, the data and a 4-byte checksum, so the next one starts 12 + length further on. The
  // condition keeps the 12 fixed bytes within the file before they are read.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::uint32_t length = (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                           (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
    if (std::equal(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8,
                   "IDAT")) {
      // Changes the byte in the middle of the data, which starts 8 bytes into the chunk. The
      // length stays true and the checksum is left as it was, so the chunk's limits still add up
      // while its contents do not.
      png[at + 8 + length / 2] ^= 0x5a;
      return png;
    }
    at += 12 + length;
  }
  ADD_FAILURE() << "no image data";
  return png;
}

// Gives a test two asset folders of its own, searched in order: art first, then placeholders.
// Neither exists until the test writes into it, and both go again in TearDown.
class Pictures : public enginetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // The process id keeps test processes that run side by side out of one another's files; the
    // removal below clears what a run with the same id may have left.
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
  // The grey pixel of the second row has alpha 128. With the alpha multiplied in, its 128 would
  // come back as about 64, and with the rows upside down white would come first, so equality
  // settles both.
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
  // The name is already held, so the picture kept under it comes back and the bad bytes passed
  // with it do not matter.
  EXPECT_EQ(eng::TextureCache::instance().loadFromPng("embedded", garbage), embedded);
}

TEST_F(Pictures, AMissingOrBrokenPictureLogsOnceAndShowsAPlaceholder) {
  writeFile(root / "art" / "broken.png", {'P', 'N', 'G', '?'});
  // Three ways to fail: no such file, a file that is no PNG, and a name that climbs out of the
  // folders. The two loads and the sprite ask for the same name, and one log line has to cover the
  // three requests.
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
  // The handles and the sprite went with the loop body, so dropUnused let the placeholder go and
  // this load starts from nothing. That the name was reported is remembered beyond the picture.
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
  std::uint64_t listening =
      cache.addReleaseObserver([&](std::uint64_t id) { released.push_back(id); });
  auto kept = cache.load("face.png");
  EXPECT_EQ(kept->width(), 1);
  // The handle dies at the end of this statement, which leaves the picture unused, while `kept`
  // holds on to the other one. The purge therefore reports one id.
  std::uint64_t otherId = cache.load("other.png")->id();
  EXPECT_NE(otherId, kept->id());
  cache.dropUnused();
  EXPECT_EQ(released, std::vector<std::uint64_t>{otherId});
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.load("face.png"), kept);
  // The observer refers to `released` on this stack, so it has to go before the test returns: the
  // cache is shared and outlives it.
  cache.removeReleaseObserver(listening);
}

TEST_F(Pictures, AFileReadAheadIsTakenAsIfReadWhereAskedFor) {
  eng::TextureCache& cache = eng::TextureCache::instance();
  const std::vector<std::uint8_t> good = encodePng(3, 2, kRgba, PNG_FORMAT_RGBA);
  writeFile(root / "placeholders" / "ahead.png", good);
  writeFile(root / "art" / "corrupt.png", {'P', 'N', 'G', '?'});
  writeFile(root / "placeholders" / "corrupt.png", good);
  writeFile(root / "placeholders" / "replaced.png", good);
  cache.readAhead({"ahead.png", "corrupt.png", "missing.png", "replaced.png"});
  // Waits for the reader to finish, so that removing and rewriting files below cannot race with
  // it.
  cache.awaitReadAhead();
  EXPECT_TRUE(logs.empty());  // reading ahead tells nothing: the picture may never be shown

  // Taken from what was read: gone from the folder since, it is still the picture.
  fs::remove(root / "placeholders" / "ahead.png");
  auto ahead = cache.load("ahead.png");
  EXPECT_EQ(ahead->width(), 3);
  EXPECT_EQ(ahead->rgba(), kRgba);
  EXPECT_TRUE(logs.empty());

  // What was wrong is told once, when the picture is asked for, as without reading ahead.
  EXPECT_EQ(cache.load("corrupt.png")->width(), 3);
  ASSERT_EQ(logs.size(), 1u);
  // A warning and not an error, because the later folder had a picture to show; the missing one
  // below has none and is an error.
  EXPECT_EQ(logs[0].priority, eng::LogPriority::Warn);
  EXPECT_NE(logs[0].text.find((root / "art" / "corrupt.png").string()), std::string::npos);
  logs.clear();
  EXPECT_TRUE(cache.load("missing.png")->isPlaceholder());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].priority, eng::LogPriority::Error);

  // A file replaced on disk and forgotten is read afresh.
  writeFile(root / "placeholders" / "replaced.png",
            encodePng(1, 1, {1, 2, 3, 255}, PNG_FORMAT_RGBA));
  // Drops the bytes read ahead. Without this the load would take them and give the old picture,
  // three pixels wide, as it did for the removed file above.
  cache.forget("replaced.png");
  EXPECT_EQ(cache.load("replaced.png")->width(), 1);
}

// The reader ahead looks at a file's first bytes before it reads on, as a load does: a picture
// padded far past what its rows can fill costs it those bytes alone.
TEST_F(Pictures, ReadingAheadStopsAtTheFirstBytesOfAFileTheyRefuse) {
  eng::TextureCache& cache = eng::TextureCache::instance();
  writeFile(root / "art" / "padded.png", encodePng(3, 2, kRgba, PNG_FORMAT_RGBA));
  // Grows the file to 16 MiB after the end of the PNG, far over what a 3 x 2 picture may carry.
  // The first bytes are sound, so the refusal comes from the picture's size against the file's.
  fs::resize_file(root / "art" / "padded.png", 16u << 20);
  const std::uint64_t before = eng::assets::bytesRead();
  cache.readAhead({"padded.png"});
  cache.awaitReadAhead();
  EXPECT_LE(eng::assets::bytesRead() - before, eng::assets::kHeadBytes);
  EXPECT_TRUE(logs.empty());
  EXPECT_TRUE(cache.load("padded.png")->isPlaceholder());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].text.find("padded.png"), std::string::npos) << logs[0].text;
}

// What waits to be taken, with the read under way, stays within the cap however large the
// files are; those left unread are read by their load, which tells nothing about them.
TEST_F(Pictures, BytesReadAheadStayWithinTheirCap) {
  eng::TextureCache& cache = eng::TextureCache::instance();
  const std::vector<std::uint8_t> small = encodePng(1, 1, {9, 8, 7, 255}, PNG_FORMAT_RGBA);
  std::vector<std::string> names;
  for (int i = 0; i < 48; ++i) {
    names.push_back("large" + std::to_string(i) + ".png");
    writeFile(root / "art" / names.back(), small);
    // A picture may carry 2 MiB besides its rows; these carry nearly that.
    fs::resize_file(root / "art" / names.back(), (2u << 20) - 4096);
  }
  cache.readAhead(names);
  cache.awaitReadAhead();
  EXPECT_LE(cache.readAheadBytes(), eng::TextureCache::kMaxReadAheadBytes);
  // If the reader stops where the next file would not fit, less than one file's room stays free.
  // This bound shows that it did fill up to there and did not merely hold little.
  EXPECT_GE(cache.readAheadBytes(), eng::TextureCache::kMaxReadAheadBytes - (2u << 20));
  for (const std::string& name : names)
    EXPECT_FALSE(cache.load(name)->isPlaceholder()) << name;
  EXPECT_TRUE(logs.empty()) << logs.front().text;
  EXPECT_EQ(cache.readAheadBytes(), 0u);
}

// A read that stalls holds up nothing that does not need its file: other pictures load, and
// letting go of everything (what a host does as it ends) returns at once.
TEST_F(Pictures, AStalledReadAheadHoldsUpOnlyItsOwnFile) {
  eng::TextureCache& cache = eng::TextureCache::instance();
  const std::vector<std::uint8_t> good = encodePng(3, 2, kRgba, PNG_FORMAT_RGBA);
  writeFile(root / "art" / "far.png", good);
  writeFile(root / "art" / "near.png", good);
  {
    // Keeps the read of far.png from finishing until it is released. The inner block ends its life
    // before the file is read again below.
    testkit::StalledFile stalled((root / "art" / "far.png").string(), good);
    cache.readAhead({"far.png", "near.png"});
    // Makes sure the reader is inside the stalled read; before that, a quick load of the other
    // file would prove nothing. ASSERT, as the rest depends on it.
    ASSERT_TRUE(stalled.awaitOpened());
    EXPECT_EQ(cache.load("near.png")->rgba(), kRgba);
    cache.clear();
    // The watchdog lets go of a read that stalls too long. Its not having done so shows that the
    // load and clear() above returned on their own.
    EXPECT_FALSE(stalled.releasedByWatchdog());
    // Has to come before the wait for the reader, which could not end while the file is still held
    // back.
    stalled.release();
    cache.awaitReadAhead();
  }
  // The abandoned read brought nothing back once it ended: the file is read afresh.
  EXPECT_EQ(cache.readAheadBytes(), 0u);
  EXPECT_EQ(cache.load("far.png")->rgba(), kRgba);
}

// Every colour type, depth and interlacing, from samples that encode their own place, so a row
// or column taken from the wrong place shows; the expected pixels follow from the samples.
TEST(PictureKinds, EveryKindDecodesToItsOwnSamples) {
  constexpr int kW = 13, kH = 11;  // odd, so every interlace pass is partly filled
  struct Kind {
    const char* name;
    pngtest::Spec spec;
    // The file's samples at (x, y), channel by channel (palette pictures: the index).
    std::vector<unsigned> (*samples)(int x, int y);
    // The RGBA that should come out for them.
    std::array<int, 4> (*expected)(int x, int y);
    // The largest difference allowed in a channel. 0 asks for exact values; only the linear case,
    // converted through a gamma curve, is given 2.
    int tolerance;
  };
  using Px = std::array<int, 4>;
  // Scales 0..65535 to 0..255 by 257, because 255 x 257 = 65535, and rounds. This differs from
  // keeping the high byte: 60007 gives 233, while its high byte is 234.
  auto to8 = [](unsigned v16) { return static_cast<int>(std::lround(v16 / 257.0)); };
  // Red follows x, green y and blue both, so a swapped row or column changes a channel. The
  // largest values, at x = 12 and y = 10, are 60007, 60003 and 47640, which fit sixteen bits
  // without wrapping.
  static auto rgb16 = [](int x, int y) {
    return std::vector<unsigned>{static_cast<unsigned>(x * 5000 + 7),
                                 static_cast<unsigned>(y * 6000 + 3),
                                 static_cast<unsigned>((x * y * 397) % 65536)};
  };
  static auto rgba16 = [](int x, int y) {
    std::vector<unsigned> v = rgb16(x, y);
    v.push_back(static_cast<unsigned>(65535 - x * y * 400));
    return v;
  };
  static auto gray16 = [](int x, int y) {
    return std::vector<unsigned>{static_cast<unsigned>(x * 4100 + y * 500)};
  };
  static auto gray8 = [](int x, int y) {
    return std::vector<unsigned>{static_cast<unsigned>(x * 16 + y)};
  };
  static auto rgb8 = [](int x, int y) {
    return std::vector<unsigned>{static_cast<unsigned>(x * 19), static_cast<unsigned>(y * 23), 128};
  };
  // Linear light to a display gamma of 2.2: 128 becomes 255 x (128 / 255)^(1 / 2.2), about 186.
  static auto gamma22 = [](int v) {
    return static_cast<int>(std::lround(255 * std::pow(v / 255.0, 1 / 2.2)));
  };
  // The table below holds plain function pointers. A lambda can become one only if it captures
  // nothing, so the helpers it uses have to be static; this makes a static copy of `to8`.
  static decltype(to8) to8s = to8;
  pngtest::Spec palette = pngtest::spec(kW, kH, 4, PNG_COLOR_TYPE_PALETTE, true);
  for (int i = 0; i < 16; ++i)
    palette.palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 8),
                               static_cast<png_byte>(i * 5)});
  // Alpha for the first three entries; the other thirteen have none stated and come out opaque.
  palette.paletteAlpha = {0, 64, 128};
  pngtest::Spec keyed = pngtest::spec(kW, kH, 8, PNG_COLOR_TYPE_GRAY);
  keyed.grayKey = true;
  // 83, the value gray8 gives at x = 5, y = 3 and nowhere else, so one pixel comes out clear.
  keyed.key = 5 * 16 + 3;

  const Kind kinds[] = {
      {"rgba 8", pngtest::spec(kW, kH, 8, PNG_COLOR_TYPE_RGBA),
       [](int x, int y) {
         return std::vector<unsigned>{unsigned(x), unsigned(y), unsigned(x + y), unsigned(200 + x)};
       },
       [](int x, int y) {
         return Px{x, y, x + y, 200 + x};
       },
       0},
      // Sixteen bits without a gamma chunk are sRGB samples like eight bits: not linear light.
      {"rgb 16", pngtest::spec(kW, kH, 16, PNG_COLOR_TYPE_RGB), rgb16,
       [](int x, int y) {
         auto v = rgb16(x, y);
         return Px{to8s(v[0]), to8s(v[1]), to8s(v[2]), 255};
       },
       0},
      {"rgba 16 interlaced", pngtest::spec(kW, kH, 16, PNG_COLOR_TYPE_RGBA, true), rgba16,
       [](int x, int y) {
         auto v = rgba16(x, y);
         return Px{to8s(v[0]), to8s(v[1]), to8s(v[2]), to8s(v[3])};
       },
       0},
      {"rgb 16 interlaced, sRGB gamma",
       pngtest::spec(kW, kH, 16, PNG_COLOR_TYPE_RGB, true, 1 / 2.2), rgb16,
       [](int x, int y) {
         auto v = rgb16(x, y);
         return Px{to8s(v[0]), to8s(v[1]), to8s(v[2]), 255};
       },
       0},
      {"gray 16 interlaced", pngtest::spec(kW, kH, 16, PNG_COLOR_TYPE_GRAY, true), gray16,
       [](int x, int y) {
         int g = to8s(gray16(x, y)[0]);
         return Px{g, g, g, 255};
       },
       0},
      {"gray-alpha 16 interlaced", pngtest::spec(kW, kH, 16, PNG_COLOR_TYPE_GRAY_ALPHA, true),
       [](int x, int y) {
         return std::vector<unsigned>{gray16(x, y)[0], static_cast<unsigned>(y * 6000)};
       },
       [](int x, int y) {
         int g = to8s(gray16(x, y)[0]);
         return Px{g, g, g, to8s(static_cast<unsigned>(y * 6000))};
       },
       0},
      {"gray 1", pngtest::spec(kW, kH, 1, PNG_COLOR_TYPE_GRAY),
       [](int x, int y) { return std::vector<unsigned>{static_cast<unsigned>((x + y) % 2)}; },
       [](int x, int y) {
         int g = (x + y) % 2 * 255;
         return Px{g, g, g, 255};
       },
       0},
      {"gray 2 interlaced", pngtest::spec(kW, kH, 2, PNG_COLOR_TYPE_GRAY, true),
       [](int x, int y) { return std::vector<unsigned>{static_cast<unsigned>((x + 2 * y) % 4)}; },
       [](int x, int y) {
         // Small depths are spread over the full range: one bit times 255, two bits times 85 and
         // four bits times 17, so the largest sample becomes 255 in each.
         int g = (x + 2 * y) % 4 * 85;
         return Px{g, g, g, 255};
       },
       0},
      {"gray 4", pngtest::spec(kW, kH, 4, PNG_COLOR_TYPE_GRAY),
       [](int x, int y) { return std::vector<unsigned>{static_cast<unsigned>((x + y) % 16)}; },
       [](int x, int y) {
         int g = (x + y) % 16 * 17;
         return Px{g, g, g, 255};
       },
       0},
      {"gray 8 with a transparent key", keyed, gray8,
       [](int x, int y) {
         int g = x * 16 + y;
         return Px{g, g, g, g == 5 * 16 + 3 ? 0 : 255};
       },
       0},
      {"palette 4 interlaced with transparency", palette,
       [](int x, int y) { return std::vector<unsigned>{static_cast<unsigned>((x + y) % 16)}; },
       [](int x, int y) {
         int i = (x + y) % 16;
         return Px{i * 16, 255 - i * 8, i * 5, i == 0 ? 0 : i == 1 ? 64 : i == 2 ? 128 : 255};
       },
       0},
      // A file that states linear light is brought to the display's gamma.
      {"rgb 8 linear", pngtest::spec(kW, kH, 8, PNG_COLOR_TYPE_RGB, false, 1.0), rgb8,
       [](int x, int y) {
         return Px{gamma22(x * 19), gamma22(y * 23), gamma22(128), 255};
       },
       2},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<std::vector<unsigned>> rows(kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (unsigned v : kind.samples(x, y))
          rows[y].push_back(v);
    std::vector<std::uint8_t> file = pngtest::write(kind.spec, rows);
    ASSERT_FALSE(file.empty());
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::string problem;
    ASSERT_TRUE(eng::decodePng(file.data(), file.size(), w, h, rgba, &problem)) << problem;
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        Px want = kind.expected(x, y);
        for (int c = 0; c < 4; ++c) {
          int got = rgba[(static_cast<std::size_t>(y) * kW + x) * 4 + c];
          // `wrong` goes up for each channel that is off, but only the first three are printed, so
          // one misplaced row does not bury the log. The check after the loops still sees the full
          // count.
          if (std::abs(got - want[c]) > kind.tolerance && wrong++ < 3)
            ADD_FAILURE() << "(" << x << ", " << y << ") channel " << c << ": " << got
                          << ", expected " << want[c];
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Files whose header or chunk lengths claim more than they hold are refused with the reason,
// on the layout alone.
TEST(PictureCaps, ClaimsBeyondTheCapsOrTheFileAreRefusedWithTheReason) {
  using pngtest::chunk;
  // Builds a file whose second chunk states `claimed` as its length but carries three bytes. 1 <<
  // 30 is the 1073741824 that the message must quote.
  auto withChunk = [](const char* type, long long claimed) {
    std::vector<std::uint8_t> f = pngtest::signature();
    chunk(f, "IHDR", pngtest::header(1, 1));
    chunk(f, type, {'a', 'b', 'c'}, claimed);
    return f;
  };
  std::vector<std::uint8_t> noHeader = pngtest::signature();
  chunk(noHeader, "IDAT", {1, 2, 3});
  std::vector<std::uint8_t> good =
      pngtest::write(pngtest::spec(2, 2, 8, PNG_COLOR_TYPE_RGBA),
                     {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}});
  // The end chunk takes 12 bytes. Six of them go, so the rows are complete and it is the layout
  // that falls short.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 6);
  // Image data that is not the rows its header promises: packed zeros far past them (libpng
  // would unpack every byte before its warning), noise, a stream that ends too soon.
  auto withImageData = [](std::uint32_t side, std::vector<std::uint8_t> rows, int depth = 8) {
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(size);
    std::vector<std::uint8_t> f = pngtest::signature();
    chunk(f, "IHDR", pngtest::header(side, side, depth));
    chunk(f, "IDAT", packed);
    chunk(f, "IEND", {});
    return f;
  };
  // Long enough that its size alone does not rule it out: deflate packs at most about 1032 to 1,
  // so 70000 bytes could hold 72 million, more than the 67 million that rows of 4096 x 4096 need.
  // The refusal then has to come from the stream itself. The 4 KB case could hold some 4 million
  // and is turned down as too small.
  std::vector<std::uint8_t> noise(70000);
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  std::vector<std::uint8_t> noisy = pngtest::signature();
  chunk(noisy, "IHDR", pngtest::header(4096, 4096));
  chunk(noisy, "IDAT", noise);
  chunk(noisy, "IEND", {});
  std::vector<std::uint8_t> manyChunks = pngtest::signature();
  chunk(manyChunks, "IHDR", pngtest::header(1, 1));
  for (int i = 0; i < 100000; ++i)
    chunk(manyChunks, "prVt", {});
  std::vector<std::uint8_t> oneByOne =
      pngtest::write(pngtest::spec(1, 1, 8, PNG_COLOR_TYPE_RGBA), {{1, 2, 3, 4}});
  // Skips 33 bytes, the signature's 8 and the header chunk's 12 + 13, which the new file already
  // has; the image data and the end chunk follow.
  manyChunks.insert(manyChunks.end(), oneByOne.begin() + 33, oneByOne.end());
  std::vector<std::uint8_t> padded = pngtest::signature();
  chunk(padded, "IHDR", pngtest::header(1, 1));
  // Two bytes short of 2 MiB, so the chunk's data alone would pass. The limit is 2097152 plus the
  // 5 bytes of a 1 x 1 row, 2097157, and the chunk's own 12 bytes with the header are enough to go
  // over it.
  chunk(padded, "prVt", std::vector<std::uint8_t>((2u << 20) - 2));
  padded.insert(padded.end(), oneByOne.begin() + 33, oneByOne.end());
  std::vector<std::uint8_t> trailed = oneByOne;
  trailed.resize(trailed.size() + (2u << 20));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // 8193 x 1 has few pixels, so its width is what is refused, while 8192 x 8192 is refused for its
  // area. 300000 bytes could hold the rows of the latter at deflate's best ratio, which leaves the
  // cap as the reason.
  const Case cases[] = {
      {"no width", pngtest::claiming(0, 5, 64), "no pixels"},
      {"no height", pngtest::claiming(5, 0, 64), "no pixels"},
      {"wider than a side may be", pngtest::claiming(8193, 1, 64), "over the cap"},
      {"more pixels than allowed", pngtest::claiming(8192, 8192, 300000), "over the cap"},
      {"4 KB claiming 4096 x 4096", pngtest::claiming(4096, 4096, 4096), "cannot hold"},
      {"text claiming a gigabyte", withChunk("tEXt", 1 << 30), "claims 1073741824 bytes"},
      {"image data claiming more than remains", withChunk("IDAT", 1000), "claims 1000 bytes"},
      {"length beyond the format's", withChunk("zTXt", 0xffffffffLL), "claims"},
      {"no header first", noHeader, "header chunk is missing"},
      {"cut short", cut, "cut short"},
      {"rows followed by 64 MiB of packed zeros",
       withImageData(8, std::vector<std::uint8_t>(64 << 20)),
       "unpacks to more than twice its 264 bytes of rows"},
      {"noise as image data", noisy, "image data is damaged"},
      {"a stream that ends before the rows", withImageData(8, std::vector<std::uint8_t>(200)),
       "unpacks to 200 of its 264 bytes"},
      {"a bit depth the colour type cannot have",
       withImageData(8, std::vector<std::uint8_t>(264), 3), "header is invalid"},
      {"a hundred thousand empty chunks", manyChunks, "more than 100000 chunks"},
      // Bytes no picture of its size needs, each read and held until the decode.
      {"a 1 x 1 picture padded past its rows and 2 MiB", padded,
       "more than its 1 x 1 pixels can take (2097157)"},
      {"a 1 x 1 picture followed by 2 MiB", trailed, "more than its 1 x 1 pixels can take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int w = 7, h = 9;
    std::vector<std::uint8_t> out = {1};
    std::string problem;
    EXPECT_FALSE(eng::decodePng(c.bytes.data(), c.bytes.size(), w, h, out, &problem));
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_EQ(w, 7);
    EXPECT_EQ(out, std::vector<std::uint8_t>{1});
  }

  // The signature and header alone, with the file's size, tell most of it before it is read.
  std::string problem;
  // 33 bytes are the signature and the whole header chunk, enough to judge the size.
  EXPECT_TRUE(eng::checkPngHead(good.data(), 33, good.size()));
  EXPECT_TRUE(eng::checkPngHead(good.data(), 20, std::uint64_t{1} << 40));  // no header yet
  EXPECT_FALSE(eng::checkPngHead(padded.data(), 33, padded.size(), &problem));
  EXPECT_NE(problem.find("more than its 1 x 1 pixels can take"), std::string::npos) << problem;
  EXPECT_FALSE(eng::checkPngHead(good.data(), 33, 60u << 20, &problem));
  std::vector<std::uint8_t> textFirst = pngtest::signature();
  chunk(textFirst, "tEXt", std::vector<std::uint8_t>(20, 'a'));
  EXPECT_FALSE(eng::checkPngHead(textFirst.data(), 33, textFirst.size(), &problem));
  EXPECT_NE(problem.find("header chunk is missing"), std::string::npos) << problem;
  const std::uint8_t text[] = "<?xml version";
  // 14 bytes are too few for a header as well, but a wrong signature is refused without waiting
  // for more.
  EXPECT_FALSE(eng::checkPngHead(text, sizeof text, 60u << 20, &problem));
  EXPECT_EQ(problem, "not a PNG file");
}

TEST_F(Pictures, APictureOverTheCapIsThePlaceholderWithOneLine) {
  writeFile(root / "art" / "huge.png", pngtest::claiming(8192, 8192, 300000));
  auto texture = eng::TextureCache::instance().load("huge.png");
  EXPECT_TRUE(texture->isPlaceholder());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].text.find("unreadable picture \"huge.png\""), std::string::npos)
      << logs[0].text;
  EXPECT_NE(logs[0].text.find("8192 x 8192 is over the cap"), std::string::npos) << logs[0].text;
}

// However many pictures a folder holds at the caps, the decoded pixels held at once stay under
// their own cap: unused pictures are let go for a new one, and one that still does not fit is
// the placeholder, said once.
TEST_F(Pictures, PicturesHeldAtOnceStayUnderTheirCap) {
  eng::TextureCache& cache = eng::TextureCache::instance();
  // Room for four pictures of 256 x 256 x 4 = 262144 bytes, which fill 1 MiB to the last byte. The
  // four below are still accepted, so the cap itself may be reached.
  cache.setHeldCap(1u << 20);
  std::vector<std::vector<unsigned>> rows(256, std::vector<unsigned>(256 * 4, 9));
  const std::vector<std::uint8_t> quarter =
      pngtest::write(pngtest::spec(256, 256, 8, PNG_COLOR_TYPE_RGBA), rows);  // 256 KiB decoded
  for (int i = 0; i < 6; ++i)
    writeFile(root / "art" / ("p" + std::to_string(i) + ".png"), quarter);
  // Holding the pictures keeps them in use, so the cache cannot let them go to make room for the
  // fifth.
  std::vector<std::shared_ptr<const eng::Texture>> held;
  for (int i = 0; i < 4; ++i)
    held.push_back(cache.load("p" + std::to_string(i) + ".png"));
  for (const auto& t : held)
    EXPECT_FALSE(t->isPlaceholder());
  EXPECT_TRUE(logs.empty());

  auto over = cache.load("p4.png");
  EXPECT_TRUE(over->isPlaceholder());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(
      logs[0].text.find("256 x 256 would take the pictures held at once over their cap of 1 MiB"),
      std::string::npos)
      << logs[0].text;
  // The placeholder's own 64 x 64 pixels besides.
  EXPECT_EQ(cache.pixelBytes(), (1u << 20) + 64 * 64 * 4);

  // Two let go: the next picture takes the room of one of them.
  held.resize(2);
  // p2 and p3 are now in the cache alone. Dropping one frees 256 KiB, exactly what the new picture
  // needs.
  auto fits = cache.load("p5.png");
  EXPECT_FALSE(fits->isPlaceholder());
  EXPECT_LE(cache.pixelBytes(), (1u << 20) + 64 * 64 * 4);
  // The cache is shared by the tests, so the default cap has to be put back.
  cache.setHeldCap(eng::kMaxHeldPictureBytes);
}

TEST_F(Pictures, AFileThatExistsButCannotBeUsedIsNamedAndTheNextFolderTried) {
  const std::vector<std::uint8_t> good = encodePng(3, 2, kRgba, PNG_FORMAT_RGBA);
  struct Case {
    const char* file;
    const char* reason;  // what the line says about the first folder's file
  };
  const Case cases[] = {
      {"corrupt.png", "not a PNG file"},
      {"over_cap.png", "over the cap"},
      {"folder.png", "is not a regular file"},
      {"oversized_file.png", "is over the cap of 64 MiB"},
  };
  writeFile(root / "art" / "corrupt.png", {'P', 'N', 'G', '?'});
  writeFile(root / "art" / "over_cap.png", pngtest::claiming(8193, 2, 64));
  fs::create_directories(root / "art" / "folder.png");
  writeFile(root / "art" / "oversized_file.png", {});
  fs::resize_file(root / "art" / "oversized_file.png", eng::assets::kMaxFileBytes + 1);  // sparse
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The good copy in the later folder turns the failure into a warning: the picture loads, three
    // wide, and the line names the file that was passed over.
    writeFile(root / "placeholders" / c.file, good);
    logs.clear();
    auto texture = eng::TextureCache::instance().load(c.file);
    EXPECT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(texture->width(), 3);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].priority, eng::LogPriority::Warn);
    EXPECT_NE(logs[0].text.find((root / "art" / c.file).string() + ": "), std::string::npos)
        << logs[0].text;
    EXPECT_NE(logs[0].text.find(c.reason), std::string::npos) << logs[0].text;
    EXPECT_EQ(logs[0].text.find("missing"), std::string::npos) << logs[0].text;
  }
  // Broken everywhere: one line that says what is wrong with each, and the placeholder.
  writeFile(root / "placeholders" / "corrupt.png", {1, 2, 3});
  // Without this the good picture loaded under the name in the loop could still be held and would
  // be returned.
  eng::TextureCache::instance().clear();
  logs.clear();
  EXPECT_TRUE(eng::TextureCache::instance().load("corrupt.png")->isPlaceholder());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].priority, eng::LogPriority::Error);
  EXPECT_NE(logs[0].text.find("unreadable picture \"corrupt.png\""), std::string::npos);
  EXPECT_NE(logs[0].text.find((root / "art" / "corrupt.png").string()), std::string::npos);
  EXPECT_NE(logs[0].text.find((root / "placeholders" / "corrupt.png").string()), std::string::npos);
}

TEST_F(Pictures, SymbolicLinksStayInsideTheFolders) {
  const std::vector<std::uint8_t> good = encodePng(3, 2, kRgba, PNG_FORMAT_RGBA);
  writeFile(root / "outside" / "secret.png", good);
  writeFile(root / "placeholders" / "shared.png", good);
  fs::create_directories(root / "art");
  fs::create_symlink(root / "outside" / "secret.png", root / "art" / "secret.png");
  fs::create_symlink("../outside", root / "art" / "sub");
  fs::create_symlink("../placeholders/shared.png", root / "art" / "alias.png");
  fs::create_symlink(root / "nowhere.png", root / "art" / "dangling.png");

  eng::TextureCache& cache = eng::TextureCache::instance();
  for (const char* file : {"secret.png", "sub/secret.png"}) {
    SCOPED_TRACE(file);
    logs.clear();
    EXPECT_TRUE(cache.load(file)->isPlaceholder());
    EXPECT_FALSE(eng::assets::resolve(file).has_value());
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(eng::assets::readFile(file, bytes));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].text.find("leads outside the asset folders"), std::string::npos)
        << logs[0].text;
  }
  // A link from one folder into another stays inside.
  logs.clear();
  EXPECT_FALSE(cache.load("alias.png")->isPlaceholder());
  EXPECT_TRUE(logs.empty());
  // A link to nothing is no file.
  EXPECT_TRUE(cache.load("dangling.png")->isPlaceholder());
  ASSERT_EQ(logs.size(), 1u);
  // The target lies outside the folders, but since nothing is there the file counts as missing and
  // not as leading out.
  EXPECT_NE(logs[0].text.find("missing picture"), std::string::npos) << logs[0].text;
  // A folder reached through a link is that folder.
  fs::create_symlink(root / "outside", root / "linked");
  // The boundary is where the linked folder really is, so the file refused above is inside it now.
  eng::assets::setFolders({(root / "linked").string()});
  EXPECT_TRUE(eng::assets::resolve("secret.png").has_value());
}

// Pictures are decoded off the calling thread; whatever the number of workers, what the game
// sees (sizes at once, pixels, placeholders and when a broken file is reported) is the same.
class Decoding : public Pictures, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Pictures::SetUp();
    // The cache is shared by the whole process, so its thread count is kept here and given back in
    // TearDown.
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
  // Asked after rgba(), which had to have the pixels; with workers, the answer before that would
  // depend on timing.
  EXPECT_TRUE(texture->isReady());
  EXPECT_FALSE(texture->isPlaceholder());
  EXPECT_EQ(cache.decodeCounters().decoded, before + 1);
  // Asked for again, it is the same picture, decoded once.
  EXPECT_EQ(cache.load("dots.png"), texture);
  EXPECT_EQ(cache.decodeCounters().decoded, before + 1);
  EXPECT_TRUE(logs.empty());
}

TEST_P(Decoding, BrokenDataIsReportedThirtyFramesAfterTheRequestWhateverTheThreads) {
  std::vector<std::uint8_t> pixels(40 * 20 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7);
  // The header is sound, so the load gives the true size and no error; the fault lies in the data
  // and shows in the decode.
  writeFile(root / "art" / "cut.png",
            withDamagedImageData(encodePng(40, 20, pixels, PNG_FORMAT_RGBA)));
  runLayer();
  auto cut = eng::TextureCache::instance().load("cut.png");
  EXPECT_EQ(cut->width(), 40);
  EXPECT_EQ(cut->height(), 20);
  // One frame short of the report. The decode may have failed long before, at a time that depends
  // on the threads, so the fixed frame count is what makes the log the same for both.
  frames(eng::TextureCache::kReportFrames - 1);
  EXPECT_TRUE(logs.empty());
  frames(1);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].text.rfind("unreadable picture \"cut.png\" (", 0), 0u) << logs[0].text;
  EXPECT_NE(logs[0].text.find("), showing a placeholder"), std::string::npos) << logs[0].text;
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
  // `kept` holds on to this picture, while the handles of the two before died at once. Those two
  // may go, the one loaded longest ago first.
  auto kept = cache.loadAll({"kept.png"});
  EXPECT_EQ(cache.pixelBytes(), 3u * 256);
  // Room for two pictures of 8 x 8 x 4 = 256 bytes, so one of the three has to go. If pictures
  // still in the decode counted as nothing, old.png could stay.
  cache.setBudget(2 * 256);
  cache.trimToBudget();
  cache.setBudget(budget);
  EXPECT_EQ(cache.names(), (std::vector<std::string>{"kept.png", "new.png"}));
}

// Runs the Decoding tests with no workers and with three; their names end in threads0 and
// threads3.
INSTANTIATE_TEST_SUITE_P(Threads, Decoding, ::testing::Values(0, 3),
                         [](const auto& info) { return "threads" + std::to_string(info.param); });

TEST(PictureChecks, TheSizeComesFromTheLayoutWhichOnlyDecodingCanFaultFurther) {
  std::vector<std::uint8_t> good = encodePng(3, 2, kRgba, PNG_FORMAT_RGBA);
  std::vector<std::uint8_t> damaged = withDamagedImageData(good);
  for (const auto* bytes : {&good, &damaged}) {
    int w = 0, h = 0;
    // The damaged file passes too: this check goes by the layout and does not unpack the data,
    // which decodePng below does.
    EXPECT_TRUE(eng::checkPng(bytes->data(), bytes->size(), w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> out;
  std::string problem;
  EXPECT_FALSE(eng::decodePng(damaged.data(), damaged.size(), w, h, out, &problem));
  EXPECT_FALSE(problem.empty());
  // What the layout refuses, checkPng refuses with decodePng's reason.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 6);
  EXPECT_FALSE(eng::checkPng(cut.data(), cut.size(), w, h, &problem));
  EXPECT_NE(problem.find("cut short"), std::string::npos) << problem;
}

TEST(AssetNames, OnlyRelativeNamesThatStayInsideAreSafe) {
  struct Case {
    std::string name;
    bool safe;
  };
  // Two dots count as a climb only when they are a whole part of the path, so a..b.png passes and
  // sub/.. does not. The name with a zero byte needs its length of 8, or the string would end at
  // pic and pass. 4092 + 4 = 4096 characters are still accepted; one more is refused.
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
      {std::string(4092, 'a') + ".png", true},
      // Every lookup would walk all of it; none the system opens is so long.
      {std::string(4093, 'a') + ".png", false},
      {[] {
         std::string deep;
         for (int i = 0; i < 100000; ++i)
           deep += "a/";
         return deep + "x.png";
       }(),
       false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eng::assets::isSafeName(c.name), c.safe) << c.name;
}

}  // namespace
