// Particle systems: loading property lists and their textures safely, and the emitter's
// behaviour over time (repeatable runs, duration, particles left behind by a moving emitter).
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/inflate.h"
#include "engine/core/log.h"
#include "engine/core/particles.h"
#include "engine/core/texture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// --- fixture data built at test time -------------------------------------------------------

void putBigEndian(Bytes& out, std::uint32_t v) {
  // Most significant byte first, as PNG stores its integers: a width of 8 becomes 0, 0, 0, 8.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends one PNG chunk. The length counts the data alone, while the checksum covers the type and
// the data but not the length, which is why those two are gathered in a body first. The type must
// have four characters.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  putBigEndian(out,
               static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A white RGBA picture of the given size.
Bytes makePng(int width, int height) {
  // Each row is one filter byte followed by four bytes per pixel, so an 8 x 4 picture has 4 * (1 +
  // 32) = 132 raw bytes.
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), static_cast<std::size_t>(width) * 4, 0xFF);
  }
  // compressBound gives the worst-case size, so one call is enough; the buffer is then cut down to
  // what was really written.
  Bytes packed(compressBound(static_cast<uLong>(raw.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", {});
  return png;
}

// windowBits 31 writes a gzip stream, 15 a zlib stream.
Bytes pack(const Bytes& data, int windowBits) {
  // Zeroing the stream selects zlib's own allocation functions, which deflateInit2 reads.
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
  // The bound is asked for after the initialisation because it depends on the wrapper chosen
  // there. With that much room a single Z_FINISH call writes the whole stream.
  Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
  // zlib declares its input pointer without const here but does not write through it.
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // total_out has to be read before deflateEnd is called on the stream.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string base64(const Bytes& data) {
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Three bytes form a 24-bit group that is written as four 6-bit characters. A final group of one
  // byte gives two characters and two '=' signs, one of two bytes gives three characters and one
  // '='.
  for (std::size_t i = 0; i < data.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<std::uint32_t>(data[i + 1]) << 8;
    if (i + 2 < data.size()) v |= data[i + 2];
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += i + 1 < data.size() ? alphabet[(v >> 6) & 63] : '=';
    out += i + 2 < data.size() ? alphabet[v & 63] : '=';
    // A full line is 76 characters, or 77 with its newline. Characters arrive in fours and 76 is a
    // multiple of four, so the remainder 76 is met exactly at the end of each full line.
    if (out.size() % 77 == 76) out += '\n';  // editors wrap long strings
  }
  return out;
}

// Key -> value element, e.g. {"speed", "<real>40</real>"}.
using Entries = std::map<std::string, std::string>;

// Builds a property list around the entries. Nothing is escaped, so each value must already be a
// well-formed element; the map writes the keys in sorted order and cannot hold one twice.
std::string plist(const Entries& entries) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist>\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : entries)
    xml += "  <key>" + key + "</key>" + value + "\n";
  return xml + "</dict>\n</plist>\n";
}

// std::to_string writes six decimals, so 200 becomes 200.000000. Whole-number settings such as
// maxParticles are therefore also read from text with a fraction part, and values finer than a
// millionth would be lost.
std::string real(double v) {
  return "<real>" + std::to_string(v) + "</real>";
}
std::string str(const std::string& s) {
  return "<string>" + s + "</string>";
}

// A steady emitter that shows at once: 60 particles a second, each living 2 s.
Entries steadyEmitter() {
  // 60 a second for 2 s keeps about 120 particles alive, below the maximum of 200, so the pool
  // limit does not disturb tests that count particles.
  return {{"maxParticles", real(200)},
          {"particleLifespan", real(2)},
          {"emissionRate", real(60)},
          {"duration", real(-1)},
          {"speed", real(50)},
          {"speedVariance", real(20)},
          {"angle", real(90)},
          {"angleVariance", real(30)},
          {"startParticleSize", real(16)},
          {"finishParticleSize", real(4)},
          {"startColorAlpha", real(1)}};
}

// Hands the text to the parser as bytes with an explicit size. The result is false on refusal,
// with the reason in the error string.
bool parse(const std::string& text, eng::ParticleConfig& config, std::string& error) {
  return eng::parseParticleList(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                config, error);
}

// Steps by a fixed sixtieth of a second without a clock, so frame counts translate to times: 30
// frames are half a second.
void run(eng::ParticleSystem& system, int frames) {
  for (int i = 0; i < frames; ++i)
    system.tick(1.0f / 60.0f);
}

// The midpoint of two opposite corners is the quad's centre however the particle is spun or
// scaled.
eng::Vec2 centre(const eng::DrawQuad& q) {
  return {(q.corners[0].x + q.corners[2].x) / 2, (q.corners[0].y + q.corners[2].y) / 2};
}

// An asset folder of its own, the log captured, and no memory of earlier tests.
class ParticlesTest : public ::testing::Test {
 protected:
  // The process id and the test name keep test processes that run side by side out of each other's
  // folders; the removal clears anything left under the same name.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("particles_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "assets");
    eng::assets::setFolders({(root_ / "assets").string()});
    // The sink captures this fixture, so it must be taken out again before the fixture is
    // destroyed.
    eng::setLogSink([this](eng::LogPriority priority, const char* tag, const char* text) {
      log_.push_back({priority, tag, text});
    });
    // Loaded lists and textures are held outside the fixture. Without these two calls a test could
    // be served a file or a failure remembered from an earlier test that used the same name.
    eng::ParticleSystem::clearFileCache();
    eng::TextureCache::instance().clear();
  }
  void TearDown() override {
    // Replaces the sink that writes into log_, since the log function outlives this object.
    eng::setLogSink({});
    fs::remove_all(root_);
  }

  // Makes the folders a name such as fx/star.png needs. The stream is a temporary, so the file is
  // flushed and closed when the statement ends and can be loaded straight away; binary mode keeps
  // picture bytes as they are.
  void write(const std::string& name, const std::string& text) {
    fs::path path = root_ / "assets" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void write(const std::string& name, const Bytes& data) {
    write(name, std::string(data.begin(), data.end()));
  }

  // Lines the engine logged as errors that mention `text`.
  int errorLinesWith(const std::string& text) const {
    // Counts matching lines instead of only finding one, so that tests can tell a problem reported
    // once from one repeated for each system.
    int n = 0;
    for (const auto& line : log_) {
      if (line.priority == eng::LogPriority::Error && line.tag == eng::kEngineLogTag &&
          line.text.find(text) != std::string::npos) {
        ++n;
      }
    }
    return n;
  }

  // Holds its own copies of the tag and text, so the log can be examined after the sink's pointers
  // have gone.
  struct Line {
    eng::LogPriority priority;
    std::string tag, text;
  };
  fs::path root_;
  std::vector<Line> log_;
};

// --- loading --------------------------------------------------------------------------------

TEST_F(ParticlesTest, EmbeddedTextureLoadsAndParticlesAppear) {
  Entries e = steadyEmitter();
  e["textureImageData"] = str(base64(pack(makePng(8, 4), 31)));
  // No file of this name is written. The picture size and the empty log checked below show that
  // the embedded picture is used and the name causes no complaint.
  e["textureFileName"] = str("unused_name.png");
  write("Sparkle.plist", plist(e));

  auto system = std::make_unique<eng::ParticleSystem>("Sparkle.plist");
  ASSERT_NE(system, nullptr);
  EXPECT_FALSE(system->isEmpty());
  EXPECT_TRUE(system->isActive());
  EXPECT_TRUE(system->isTicking());
  ASSERT_NE(system->texture(), nullptr);
  EXPECT_EQ(system->texture()->width(), 8);
  EXPECT_EQ(system->texture()->height(), 4);
  // Creating a system emits nothing; the first particles come with the first ticks.
  EXPECT_EQ(system->particleCount(), 0);

  run(*system, 30);
  EXPECT_NEAR(system->particleCount(), 30, 1);  // 60 a second for half a second
  eng::DrawList quads;
  system->draw(quads, system->worldTransform());
  // One quad is drawn for each live particle.
  ASSERT_EQ(quads.size(), static_cast<std::size_t>(system->particleCount()));
  EXPECT_EQ(quads[0].texture, system->texture());
  EXPECT_TRUE(log_.empty());
}

TEST_F(ParticlesTest, EmbeddedTextureMayBeGzipZlibOrPlain) {
  Bytes png = makePng(3, 5);
  // Gzip, zlib and an unpacked PNG in turn. The configuration must end up with the same plain PNG
  // bytes in all three cases, so unpacking happens while the list is parsed.
  for (const Bytes& embedded : {pack(png, 31), pack(png, 15), png}) {
    Entries e = steadyEmitter();
    // Line breaks around the base64 text, besides those that wrap it, must be skipped.
    e["textureImageData"] = "<string>\n" + base64(embedded) + "\n</string>";
    eng::ParticleConfig config;
    std::string error;
    ASSERT_TRUE(parse(plist(e), config, error)) << error;
    EXPECT_EQ(config.textureImageData, png);
  }
}

TEST_F(ParticlesTest, BrokenFileIsReportedOnceAndGivesAnEmptySystem) {
  struct Case {
    const char* name;
    std::string text;  // empty: the file is not there at all
    const char* reason;
  };
  Entries badNumber = steadyEmitter();
  badNumber["speed"] = "<real>fast</real>";
  // Read again for every system: a list of tens of megabytes made each burst a stall.
  const std::string padded = plist(steadyEmitter()) + std::string(2u << 20, ' ');
  // The first XML case leaves its dict and plist open. The padded list is valid and carries 2 MiB
  // of trailing spaces, so its size is the only thing that can get it refused.
  const Case cases[] = {
      {"missing.plist", "", "it is missing"},
      {"not_xml.plist", "<plist><dict><key>speed</key><real>3</real>", "not valid XML"},
      {"no_dict.plist", "<plist version=\"1.0\"><array/></plist>", "no <plist><dict>"},
      {"bad_number.plist", plist(badNumber), "not a number"},
      {"padded.plist", padded, "is over the cap of 2 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    if (!c.text.empty()) write(c.name, c.text);
    // Three systems are made from the same bad file, yet the log may hold only one line at the
    // end: the failure is remembered between them.
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto system = std::make_unique<eng::ParticleSystem>(c.name);
      ASSERT_NE(system, nullptr);
      EXPECT_TRUE(system->isEmpty());
      EXPECT_FALSE(system->isActive());
      EXPECT_EQ(system->file(), c.name);
      // An empty system must still accept ticks and drawing, since a scene treats it like any
      // other node.
      run(*system, 60);
      eng::DrawList quads;
      system->draw(quads, system->worldTransform());
      EXPECT_TRUE(quads.empty());
    }
    // The three checks together require one single line that is an error and names both the file
    // and the reason.
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_EQ(errorLinesWith(std::string("\"") + c.name + "\""), 1);
    EXPECT_EQ(errorLinesWith(c.reason), 1);
  }
}

TEST_F(ParticlesTest, RepairedFileIsReadAfresh) {
  // The cache is not cleared between the two writes, so a remembered failure has to give way once
  // the file has changed.
  write("fixed.plist", "not a property list");
  EXPECT_TRUE(std::make_unique<eng::ParticleSystem>("fixed.plist")->isEmpty());
  write("fixed.plist", plist(steadyEmitter()));
  EXPECT_FALSE(std::make_unique<eng::ParticleSystem>("fixed.plist")->isEmpty());
}

TEST_F(ParticlesTest, MalformedListsAreRefusedWithAReason) {
  struct Case {
    std::string text;
    const char* reason;  // part of the error message
  };
  // Broken structure comes first, then values of the wrong kind or range, then textures. The
  // values nan and 1e300 read as numbers but are out of range, while 12abc has leftover characters
  // and is no number. The last text is well-formed base64, eight characters for six bytes, so it
  // gets past decoding and fails at unpacking.
  const Case cases[] = {
      {"", "empty"},
      {"<plist><dict>", "XML"},
      {"<plist><array/></plist>", "dict"},
      {"<plist><dict><key>speed</key></dict></plist>", "no value"},
      {"<plist><dict><real>1</real></dict></plist>", "no key"},
      {"<plist><dict><key>a</key><key>b</key><real>1</real></dict></plist>", "no value"},
      {"<plist><dict>junk<key>a</key><real>1</real></dict></plist>", "stray text"},
      {"<plist><dict><key>speed</key><number>1</number></dict></plist>", "unknown element"},
      {"<plist><dict><key>speed</key><string>fast</string></dict></plist>", "number"},
      {"<plist><dict><key>speed</key><real>nan</real></dict></plist>", "range"},
      {"<plist><dict><key>speed</key><real>1e300</real></dict></plist>", "range"},
      {"<plist><dict><key>speed</key><real>12abc</real></dict></plist>", "not a number"},
      {"<plist><dict><key>maxParticles</key><real>-5</real></dict></plist>", "maxParticles"},
      {"<plist><dict><key>maxParticles</key><real>1e9</real></dict></plist>", "maxParticles"},
      {"<plist><dict><key>emitterType</key><integer>2</integer></dict></plist>", "emitterType"},
      {"<plist><dict><key>positionType</key><real>0.5</real></dict></plist>", "positionType"},
      {"<plist><dict><key>blendFuncSource</key><integer>999</integer></dict></plist>", "blend"},
      {"<plist><dict><key>emissionRate</key><real>-1</real></dict></plist>", "emissionRate"},
      {"<plist><dict><key>textureFileName</key><real>1</real></dict></plist>", "string"},
      {"<plist><dict><key>textureImageData</key><string>@@@@</string></dict></plist>", "base64"},
      {"<plist><dict><key>textureImageData</key><string>AAAAAAAA</string></dict></plist>",
       "unpacked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    eng::ParticleConfig config;
    // A marker value: if a refused list had written any part of its result, or reset the
    // configuration, the 7 would be gone.
    config.maxParticles = 7;
    std::string error;
    EXPECT_FALSE(parse(c.text, config, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(config.maxParticles, 7);  // left as it was
  }
}

TEST_F(ParticlesTest, MissingKeysGetDefaultsAndTheRateFollowsFromTheLifespan) {
  eng::ParticleConfig config;
  std::string error;
  // emitterType and positionType are written as reals, 1.000000 and 2.000000, and must still
  // select their modes. The last two keys have no field checked here; they only must not make the
  // list fail.
  ASSERT_TRUE(parse(plist({{"maxParticles", "<integer>50</integer>"},
                           {"particleLifespan", real(2)},
                           {"emitterType", real(1)},
                           {"positionType", real(2)},
                           {"radialAccelVariance", real(3)},
                           {"finishColorGreen", real(0.25)},
                           {"blendFuncDestination", "<integer>1</integer>"},
                           {"yCoordFlipped", real(1)},
                           {"configName", str("anything")}}),
                    config, error))
      << error;
  EXPECT_EQ(config.maxParticles, 50);
  // No emissionRate was given, so it is derived as the pool size over the lifespan: 50 / 2 = 25 a
  // second, the rate that keeps the pool full.
  EXPECT_FLOAT_EQ(config.emissionRate, 25);
  EXPECT_EQ(config.mode, eng::ParticleConfig::Mode::Radius);
  EXPECT_EQ(config.positionType, eng::ParticleConfig::PositionType::Grouped);
  EXPECT_FLOAT_EQ(config.radialAccelVariance, 3);
  EXPECT_FLOAT_EQ(config.finishColor[1], 0.25f);
  // Only the destination factor was in the list; the source factor is the default.
  EXPECT_EQ(config.blend, (eng::BlendFunc{0x0302, 1}));
  EXPECT_FLOAT_EQ(config.duration, -1);
  EXPECT_FLOAT_EQ(config.finishSize, -1);
  EXPECT_TRUE(config.textureImageData.empty());
}

// Editors spell two keys two ways, and write <true/> and <false/> where a number belongs; each
// spelling and each boolean lands in the same field.
TEST_F(ParticlesTest, AliasKeysAndBooleansAreRead) {
  // The field reader is a plain function pointer, which the lambdas below convert to because they
  // capture nothing.
  struct Case {
    const char* key;
    std::string value;
    float (*field)(const eng::ParticleConfig&);
    float expected;
  };
  auto radial = [](const eng::ParticleConfig& c) { return c.radialAccelVariance; };
  auto tangential = [](const eng::ParticleConfig& c) { return c.tangentialAccelVariance; };
  auto speed = [](const eng::ParticleConfig& c) { return c.speed; };
  auto mode = [](const eng::ParticleConfig& c) { return static_cast<float>(c.mode); };
  // The two spellings of a key get different values, so each row shows that its own spelling was
  // read.
  const Case cases[] = {
      {"radialAccelerationVariance", real(3), radial, 3},
      {"radialAccelVariance", real(4), radial, 4},
      {"tangentialAccelerationVariance", real(5), tangential, 5},
      {"tangentialAccelVariance", real(6), tangential, 6},
      {"speed", "<true/>", speed, 1},
      {"speed", "<false/>", speed, 0},
      {"emitterType", "<true/>", mode, static_cast<float>(eng::ParticleConfig::Mode::Radius)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    eng::ParticleConfig config;
    // Starts away from both boolean results, so a speed of 0 after <false/> proves that the value
    // was written and not just left alone.
    config.speed = 40;
    std::string error;
    ASSERT_TRUE(parse(plist({{c.key, c.value}}), config, error)) << error;
    EXPECT_FLOAT_EQ(c.field(config), c.expected);
  }
}

TEST_F(ParticlesTest, TextureNamesOutsideTheAssetFoldersAreRefused) {
  // A picture sits just outside the asset folder, where a crafted name would reach it.
  Bytes png = makePng(2, 2);
  // The picture is a valid PNG that could be loaded, so a null texture below can only come from
  // the name being refused.
  std::ofstream(root_ / "outside.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A climb out of the folder, an absolute path, a climb hidden behind a subfolder, and a name far
  // too long to be a path.
  const std::string names[] = {"../outside.png", (root_ / "outside.png").string(),
                               "fx/../../outside.png", std::string(200000, 'a')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    log_.clear();
    // Each round rewrites crafted.plist, so what was remembered of the previous round is dropped
    // first.
    eng::ParticleSystem::clearFileCache();
    Entries e = steadyEmitter();
    e["textureFileName"] = str(name);
    write("crafted.plist", plist(e));
    auto system = std::make_unique<eng::ParticleSystem>("crafted.plist");
    EXPECT_EQ(system->texture(), nullptr);
    // A name longer than any path is refused before a lookup (each walked all of it: 9 s of a
    // monkey run for 200 KB names), and not repeated in the line.
    EXPECT_EQ(errorLinesWith(name.size() > 4096 ? "refuses a texture name of 200000 bytes"
                                                : "refuses texture name"),
              1);
    // It still runs, drawing plain quads.
    EXPECT_TRUE(system->isActive());
    run(*system, 10);
    eng::DrawList quads;
    system->draw(quads, system->worldTransform());
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].texture, nullptr);
  }
}

TEST_F(ParticlesTest, TextureNamesAreFoundBesideTheListOrReportedMissing) {
  // The list says only star.png, without the folder, so finding it means looking beside the list
  // itself. The 6 pixel width identifies the picture.
  write("fx/star.png", makePng(6, 7));
  Entries e = steadyEmitter();
  e["textureFileName"] = str("star.png");
  write("fx/stars.plist", plist(e));
  auto found = std::make_unique<eng::ParticleSystem>("fx/stars.plist");
  ASSERT_NE(found->texture(), nullptr);
  EXPECT_EQ(found->texture()->width(), 6);

  e["textureFileName"] = str("nowhere.png");
  write("lost.plist", plist(e));
  // A missing texture does not empty the system as a broken list does: both systems stay active
  // without a picture, and the second one adds no further report.
  for (int i = 0; i < 2; ++i) {
    auto lost = std::make_unique<eng::ParticleSystem>("lost.plist");
    EXPECT_EQ(lost->texture(), nullptr);
    EXPECT_TRUE(lost->isActive());
  }
  EXPECT_EQ(errorLinesWith("cannot find texture \"nowhere.png\""), 1);
}

TEST_F(ParticlesTest, EmbeddedTextureOver16MiBUnpackedIsRefused) {
  Entries e = steadyEmitter();
  // One byte over the limit. Zeros pack down to a tiny fraction of that, so the list stays far
  // below its own 2 MiB cap and the unpacked size is what decides.
  e["textureImageData"] = str(base64(pack(Bytes(16u * 1024 * 1024 + 1, 0), 31)));
  eng::ParticleConfig config;
  std::string error;
  EXPECT_FALSE(parse(plist(e), config, error));
  EXPECT_NE(error.find("16 MiB"), std::string::npos) << error;

  // The same list loaded from a file fails as a whole, giving an empty system and one report.
  write("huge.plist", plist(e));
  EXPECT_TRUE(std::make_unique<eng::ParticleSystem>("huge.plist")->isEmpty());
  EXPECT_EQ(errorLinesWith("16 MiB"), 1);
}

// Each list's embedded picture is its own; a large one per list fills the held-picture cap and is
// decoded again for every burst.
TEST_F(ParticlesTest, EmbeddedTexturesLargerThanParticlesAreRefused) {
  struct Case {
    int width, height;
    bool taken;
  };
  // 1024 is still accepted and 1025 is not, checked separately for width and height so that
  // neither side can be left out of the test.
  const Case cases[] = {{1024, 1, true}, {1, 1024, true}, {1025, 1, false}, {1, 1025, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    log_.clear();
    Entries e = steadyEmitter();
    e["textureImageData"] = str(base64(pack(makePng(c.width, c.height), 31)));
    // The name carries only the width, so 1 x 1024 and 1 x 1025 both write wide1.plist; the last
    // case also depends on the changed file being read again.
    const std::string file = "wide" + std::to_string(c.width) + ".plist";
    write(file, plist(e));
    auto system = std::make_unique<eng::ParticleSystem>(file);
    EXPECT_EQ(system->texture() != nullptr, c.taken);
    EXPECT_EQ(errorLinesWith("over its cap of 1024 a side"), c.taken ? 0 : 1);
    // Unlike a picture that unpacks to too many bytes, one with too long a side costs only the
    // texture, and the particles still run.
    EXPECT_TRUE(system->isActive());
  }
}

TEST_F(ParticlesTest, UnpackingStopsExactlyAtTheLimit) {
  Bytes data(1000, 7);
  Bytes out;
  std::string error;
  // Each pack call makes a temporary that lives until the whole expression ends, so the pointer
  // stays valid during the call. Both calls produce identical bytes, so the size from one fits the
  // data of the other. A limit equal to the unpacked size is allowed.
  EXPECT_TRUE(eng::inflateLimited(pack(data, 31).data(), pack(data, 31).size(), 1000, out, error));
  EXPECT_EQ(out, data);
  // The same 1000 bytes with a limit of 999: one byte too many is refused, here from a zlib
  // stream.
  EXPECT_FALSE(eng::inflateLimited(pack(data, 15).data(), pack(data, 15).size(), 999, out, error));
  Bytes cut = pack(data, 31);
  // Half a stream keeps its gzip header but never reaches its end, which must be an error and not
  // a shorter result.
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(eng::inflateLimited(cut.data(), cut.size(), 1000, out, error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

// --- simulation -----------------------------------------------------------------------------

eng::ParticleConfig parsedSteadyEmitter() {
  // Going through the parser gives the simulation tests the same defaults a loaded file would
  // have; each test then changes only the fields it is about.
  eng::ParticleConfig config;
  std::string error;
  parse(plist(steadyEmitter()), config, error);
  return config;
}

TEST_F(ParticlesTest, SameSeedGivesTheSameParticles) {
  auto frameAfter = [](std::uint32_t seed) {
    eng::ParticleConfig config = parsedSteadyEmitter();
    // The variances give the generator something to decide in path, colour and spin, so a
    // difference in the random sequence becomes visible in the quads.
    config.mode = eng::ParticleConfig::Mode::Gravity;
    config.radialAcceleration = 10;
    config.tangentialAccelVariance = 30;
    config.startColorVariance[0] = 0.5f;
    config.startSpinVariance = 90;
    auto system = std::make_unique<eng::ParticleSystem>(config, "seeded");
    // Seeded before the first tick, since particles draw their random values as they are emitted.
    system->setRandomSeed(seed);
    // 150 frames are 2.5 s, longer than the 2 s lifespan, so the comparison also covers particles
    // that took the place of dead ones.
    run(*system, 150);
    eng::DrawList quads;
    system->draw(quads, system->worldTransform());
    return quads;
  };
  // Compares corners and colours exactly, with no tolerance, because the same seed must repeat the
  // run and not merely resemble it.
  auto same = [](const eng::DrawList& a, const eng::DrawList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (int k = 0; k < 4; ++k) {
        if (!(a[i].corners[k] == b[i].corners[k])) return false;
      }
      if (!(a[i].color == b[i].color)) return false;
    }
    return true;
  };
  eng::DrawList first = frameAfter(42);
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(same(first, frameAfter(42)));
  // Without this check a seed that was ignored would pass the test.
  EXPECT_FALSE(same(first, frameAfter(43)));
}

TEST_F(ParticlesTest, RadiusEmittersCircleTheirCentre) {
  eng::ParticleConfig config = parsedSteadyEmitter();
  config.mode = eng::ParticleConfig::Mode::Radius;
  // With equal radii at the start and end of a particle's life its distance from the centre never
  // changes, so each quad must lie 100 from the emitter whatever its angle or age.
  config.maxRadius = 100;
  config.minRadius = 100;
  config.rotatePerSecond = 90;
  config.positionType = eng::ParticleConfig::PositionType::Relative;
  auto system = std::make_unique<eng::ParticleSystem>(config, "ring");
  system->setPosition(300, 400);
  run(*system, 40);
  eng::DrawList quads;
  system->draw(quads, system->worldTransform());
  ASSERT_FALSE(quads.empty());
  for (const eng::DrawQuad& q : quads) {
    eng::Vec2 d = centre(q) - eng::Vec2{300, 400};
    EXPECT_NEAR(std::hypot(d.x, d.y), 100, 0.01);
  }
}

TEST_F(ParticlesTest, DurationEndsEmission) {
  eng::ParticleConfig config = parsedSteadyEmitter();
  config.duration = 0.5f;
  config.emissionRate = 100;
  config.lifespan = 1;
  config.lifespanVariance = 0;
  auto system = std::make_unique<eng::ParticleSystem>(config, "burst");
  // Half a second is 30 frames. The emitter is checked on either side of that edge, after 29
  // frames and after 31, so rounding in the summed frame times does not matter.
  run(*system, 29);
  EXPECT_TRUE(system->isActive());
  run(*system, 2);
  EXPECT_FALSE(system->isActive());
  // The half second emits its 50 particles whatever the frames, then nothing more.
  int emitted = system->particleCount();
  EXPECT_NEAR(emitted, 50, 1);
  // 51 frames are 0.85 s, before the first particle reaches its 1 s lifespan, so an unchanged
  // count means that nothing was added.
  run(*system, 20);
  EXPECT_EQ(system->particleCount(), emitted);
  // The last particle is emitted at 0.5 s and dies at 1.5 s; 96 frames are 1.6 s.
  run(*system, 45);
  EXPECT_EQ(system->particleCount(), 0);

  // A negative duration means no end: after ten seconds the emitter is still active and still has
  // particles.
  config.duration = -1;
  auto forever = std::make_unique<eng::ParticleSystem>(config, "forever");
  run(*forever, 600);
  EXPECT_TRUE(forever->isActive());
  EXPECT_GT(forever->particleCount(), 0);
}

TEST_F(ParticlesTest, PoolNeverGrowsBeyondMaxParticles) {
  eng::ParticleConfig config = parsedSteadyEmitter();
  config.maxParticles = 10;
  // At this rate one frame would owe more than 1e28 particles, so emission has to stop at the free
  // room and drop the debt; working it off one by one would never finish.
  config.emissionRate = 1e30f;  // also a rate no frame could ever catch up with
  auto system = std::make_unique<eng::ParticleSystem>(config, "flood");
  for (int i = 0; i < 120; ++i) {
    system->tick(1.0f / 60.0f);
    ASSERT_LE(system->particleCount(), 10);
  }
  // The limit must also be reached, or a system that emitted nothing would pass the loop above.
  EXPECT_EQ(system->particleCount(), 10);
}

// Still particles, so every one stays exactly where it was emitted.
std::unique_ptr<eng::Node> parentWithStillEmitter(eng::ParticleConfig::PositionType type,
                                                  eng::ParticleSystem*& system) {
  // Takes away what would change a particle over its life: no speed, a finish size of -1, which
  // keeps the start size, and a finish alpha equal to the start alpha.
  eng::ParticleConfig config = parsedSteadyEmitter();
  config.speed = 0;
  config.speedVariance = 0;
  config.finishSize = -1;
  config.finishColor[3] = 1;
  config.positionType = type;
  auto parent = std::make_unique<eng::Node>();
  parent->setPosition(10, 20);
  // The parent owns the system, and the caller gets a borrowed pointer through the reference; the
  // returned parent must be kept for as long as that pointer is used.
  system = parent->add(std::make_unique<eng::ParticleSystem>(config, "shower"));
  system->setPosition(100, 100);
  return parent;
}

TEST_F(ParticlesTest, FreeParticlesStayBehindWhenTheEmitterMoves) {
  struct Case {
    eng::ParticleConfig::PositionType type;
    float expectedX;  // in the world, after the emitter moved from x 100 to 500
  };
  // With the parent at (10, 20) the emitter starts at world x 110 and ends at 510. Free particles
  // keep the place where they were emitted, while the other two types follow the emitter.
  const Case cases[] = {
      {eng::ParticleConfig::PositionType::Free, 110},
      {eng::ParticleConfig::PositionType::Relative, 510},
      {eng::ParticleConfig::PositionType::Grouped, 510},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    eng::ParticleSystem* system = nullptr;
    auto parent = parentWithStillEmitter(c.type, system);
    run(*system, 20);
    ASSERT_GT(system->particleCount(), 0);
    // No tick follows the move, so drawing alone must bring the particles to the right place.
    system->setPosition(500, 100);
    eng::DrawList quads;
    system->draw(quads, system->worldTransform());
    ASSERT_EQ(quads.size(), static_cast<std::size_t>(system->particleCount()));
    for (const eng::DrawQuad& q : quads) {
      EXPECT_NEAR(centre(q).x, c.expectedX, 0.01);
      // The emitter moves only along x, so y stays at 20 + 100 for all three types.
      EXPECT_NEAR(centre(q).y, 120, 0.01);
    }
  }
}

TEST_F(ParticlesTest, ScaleAndOpacityOfTheSystemApplyToItsParticles) {
  eng::ParticleSystem* system = nullptr;
  auto parent = parentWithStillEmitter(eng::ParticleConfig::PositionType::Free, system);
  system->setScale(2);
  system->setOpacity(128);
  run(*system, 5);
  eng::DrawList quads;
  system->draw(quads, system->worldTransform());
  ASSERT_FALSE(quads.empty());
  const eng::DrawQuad& q = quads[0];
  // The start size of 16 doubled by the scale. Measuring the edge between two neighbouring corners
  // gives its length even if the quad is turned.
  EXPECT_NEAR(std::hypot(q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y), 32,
              0.01);
  // The particle's own alpha is full, so the system's opacity comes through unchanged. The list
  // names no blend factors, which leaves the default blend.
  EXPECT_EQ(q.color.a, 128);
  EXPECT_EQ(q.blend, eng::kBlendAlpha);
}

}  // namespace
