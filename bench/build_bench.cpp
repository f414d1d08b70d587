// Screen builds: each screen's scene made with the texture cache warm, and cold with the time to
// read and decode the same pictures alone measured beside it in the same iteration.
#include <benchmark/benchmark.h>

#include "bench/support/bench_main.h"

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/scenario.h"
#include "engine/core/assets.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "tests/support/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The PNG bytes behind a cached picture's name: the file itself, or for an embedded particle
// texture ("list.plist#texture") the picture unpacked from its list, found outside the timing.
bool pictureBytes(const std::string& name, std::vector<std::uint8_t>& png, bool& embedded) {
  const std::string suffix = "#texture";
  embedded = name.size() > suffix.size() && name.ends_with(suffix);
  if (!embedded) return true;
  std::vector<std::uint8_t> list;
  if (!eng::assets::readFile(name.substr(0, name.size() - suffix.size()), list)) return false;
  eng::ParticleConfig config;
  std::string error;
  if (!eng::parseParticleList(list.data(), list.size(), config, error)) return false;
  png = std::move(config.textureImageData);
  return true;
}

struct HeldPicture {
  std::string name;
  bool embedded = false;
  std::vector<std::uint8_t> png;
};

// What the cache holds now, with the bytes of embedded pictures taken out beforehand.
std::vector<HeldPicture> heldPictures() {
  std::vector<HeldPicture> out;
  for (const std::string& name : eng::TextureCache::instance().names()) {
    HeldPicture p;
    p.name = name;
    if (pictureBytes(name, p.png, p.embedded)) out.push_back(std::move(p));
  }
  return out;
}

// Reads and decodes the pictures as a build has to, keeping them until the timing ends as the
// build keeps its own.
double decodeAlone(const std::vector<HeldPicture>& pictures) {
  std::vector<std::vector<std::uint8_t>> decoded(pictures.size());
  Clock::time_point start = Clock::now();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const HeldPicture& p = pictures[i];
    std::vector<std::uint8_t> bytes;
    if (!p.embedded && !eng::assets::readFile(p.name, bytes)) continue;
    const std::vector<std::uint8_t>& png = p.embedded ? p.png : bytes;
    int width = 0, height = 0;
    eng::decodePng(png.data(), png.size(), width, height, decoded[i]);
    benchmark::DoNotOptimize(decoded[i].data());
  }
  return secondsSince(start);
}

void BM_BuildWarm(benchmark::State& state, const bench::ScreenEntry* screen) {
  testkit::Harness harness;
  // Held, so that every picture of the screen stays in the cache.
  std::unique_ptr<eng::Scene> keep = screen->create();
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    std::unique_ptr<eng::Scene> built = screen->create();
    state.SetIterationTime(secondsSince(start));
    built.reset();
    harness.clearEvents();
  }
}

// `firstVisit` also forgets the particle files read before, as on the first entry of a
// session; otherwise only pictures are decoded anew, as on every later entry once the switch
// before has released them.
void BM_BuildCold(benchmark::State& state, const bench::ScreenEntry* screen, bool firstVisit) {
  testkit::Harness harness;
  double build = 0, decode = 0;
  std::size_t pictures = 0;
  { std::unique_ptr<eng::Scene> warmup = screen->create(); }
  for (auto _ : state) {
    eng::TextureCache::instance().clear();
    if (firstVisit) eng::ParticleSystem::clearFileCache();
    Clock::time_point start = Clock::now();
    std::unique_ptr<eng::Scene> built = screen->create();
    double took = secondsSince(start);
    state.SetIterationTime(took);
    build += took;
    std::vector<HeldPicture> held = heldPictures();
    pictures = held.size();
    // Both sides start from the same memory: the screen's pictures given back.
    built.reset();
    eng::TextureCache::instance().clear();
    decode += decodeAlone(held);
    harness.clearEvents();
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["decode_ms"] = decode / n * 1e3;
  state.counters["ratio"] = decode > 0 ? build / decode : 0;
  state.counters["pictures"] = static_cast<double>(pictures);
}

void registerAll() {
  for (const bench::ScreenEntry& s : bench::screens()) {
    benchmark::RegisterBenchmark((std::string("BM_BuildWarm/") + s.name).c_str(), BM_BuildWarm, &s)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (const bench::ScreenEntry& s : bench::screens()) {
    benchmark::RegisterBenchmark((std::string("BM_BuildCold/") + s.name).c_str(), BM_BuildCold, &s,
                                 false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (const bench::ScreenEntry& s : bench::screens()) {
    benchmark::RegisterBenchmark((std::string("BM_BuildFirstVisit/") + s.name).c_str(),
                                 BM_BuildCold, &s, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, registerAll);
}
