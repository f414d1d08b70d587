// Memory asked for by pictures from outside: a file that claims more than it holds costs no
// large allocation, and a picture there is no memory for becomes the placeholder instead of
// ending the game. This program replaces the global allocation functions to watch and to fail
// large requests.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/particles.h"
#include "engine/core/texture.h"
#include "png_fixture.h"

namespace {

// Requests of this many bytes or more fail while it is non-zero. Both are atomic: the decode
// workers and the reader ahead allocate on their threads while a test reads and sets them.
std::atomic<std::size_t> failFrom{0};
// The largest request seen since it was last reset.
std::atomic<std::size_t> largest{0};

void* allocate(std::size_t size) {
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  const std::size_t from = failFrom.load(std::memory_order_relaxed);
  if (from != 0 && size >= from) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

namespace fs = std::filesystem;

long peakResidentKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class PictureMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(testing::TempDir()) / ("picture_memory_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    eng::assets::setFolders({folder.string()});
    eng::TextureCache::instance().clear();
    eng::setLogSink(
        [this](eng::LogPriority, const char*, const char* text) { logs.push_back(text); });
  }
  void TearDown() override {
    failFrom = 0;
    eng::setLogSink(nullptr);
    eng::TextureCache::instance().clear();
    eng::assets::setFolders({});
    fs::remove_all(folder);
  }
  void put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  fs::path folder;
  std::vector<std::string> logs;
};

TEST_F(PictureMemory, ClaimsBeyondTheFileCostNoLargeAllocation) {
  std::vector<std::uint8_t> text = pngtest::signature();
  pngtest::chunk(text, "IHDR", pngtest::header(1, 1));
  pngtest::chunk(text, "zTXt", {'k', 0, 0, 1, 2}, 1 << 30);
  std::vector<std::vector<std::uint8_t>> files = {
      pngtest::claiming(4096, 4096, 4096),  // within the caps, but 4 KB cannot hold it
      pngtest::claiming(4000, 4000, 20000),
      text,
  };
  const long peakBefore = peakResidentKiB();
  largest = 0;
  for (const auto& file : files) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    EXPECT_FALSE(eng::decodePng(file.data(), file.size(), w, h, rgba));
  }
  EXPECT_LT(largest.load(), 64u * 1024);
  // libpng's own allocations do not go through the functions above; the peak shows them.
  EXPECT_LT(peakResidentKiB() - peakBefore, 32 * 1024);
}

TEST_F(PictureMemory, NoMemoryForThePixelsGivesThePlaceholderAndTheGameGoesOn) {
  std::vector<std::vector<unsigned>> rows(1024, std::vector<unsigned>(2048 * 4, 7));
  put("wide.png", pngtest::write(pngtest::spec(2048, 1024, 8, PNG_COLOR_TYPE_RGBA), rows));
  failFrom = 4u << 20;  // the 8 MiB of pixels cannot be had
  auto texture = eng::TextureCache::instance().load("wide.png");
  EXPECT_TRUE(texture->isPlaceholder());
  // Found out in the decode, it is said when the request is settled.
  eng::TextureCache::instance().settleAll();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("not enough memory for 2048 x 1024 pixels"), std::string::npos) << logs[0];

  failFrom = 0;
  eng::TextureCache::instance().forget("wide.png");
  texture = eng::TextureCache::instance().load("wide.png");
  EXPECT_FALSE(texture->isPlaceholder());
  EXPECT_EQ(texture->width(), 2048);
}

TEST_F(PictureMemory, NoMemoryForTheFileIsSaidAsSuch) {
  std::vector<std::uint8_t> big = pngtest::claiming(64, 64, 1000);
  big.resize(6u << 20, 0);  // padding after the end: the whole file is read first
  put("padded.png", big);
  failFrom = 4u << 20;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> passedOver;
  EXPECT_FALSE(eng::assets::readFile("padded.png", bytes, &passedOver));
  ASSERT_EQ(passedOver.size(), 1u);
  EXPECT_NE(passedOver[0].find("not enough memory to read it"), std::string::npos);
}

TEST_F(PictureMemory, AParticleListThereIsNoMemoryForCannotBeRead) {
  std::string list =
      "<plist><dict><key>maxParticles</key><real>10</real><key>textureImageData</key><string>" +
      std::string(2u << 20, 'A') + "</string></dict></plist>";
  failFrom = 1u << 20;
  eng::ParticleConfig config;
  std::string error;
  EXPECT_FALSE(eng::parseParticleList(reinterpret_cast<const std::uint8_t*>(list.data()),
                                      list.size(), config, error));
  EXPECT_EQ(error, "not enough memory to read it");
}

}  // namespace
