// Memory over a long session: peak resident memory over 1,000 screen switches against the peak
// after the first tour of all five screens, and how many of the game's pictures are held at
// once. Run on its own: the peak is the whole process's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/support/scenario.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "src/base/navigation.h"
#include "tests/support/harness.h"

namespace {

// Held pictures and their decoded bytes.
struct Holding {
  std::size_t pictures = 0;
  std::size_t bytes = 0;
};

// `seen` gathers the decoded size of every picture met so far, by name.
Holding holding(std::map<std::string, std::size_t>& seen) {
  eng::TextureCache& cache = eng::TextureCache::instance();
  Holding h;
  for (const std::string& name : cache.names()) {
    std::size_t bytes = cache.load(name)->rgba().size();
    seen[name] = bytes;
    h.bytes += bytes;
    ++h.pictures;
  }
  return h;
}

// The next screen of the tour title, select, spa, select, make-up, select, wardrobe, select,
// and round again: the way a child goes through the game.
std::size_t tourStep(std::size_t i) {
  static const std::size_t order[] = {1, 2, 1, 3, 1, 4, 1, 0};
  return order[i % 8];
}

void switchTo(testkit::Harness& harness, std::size_t screen) {
  game::goTo(bench::screens()[screen].create());
  // The fade and the frame the switch waits for.
  harness.frames(32);
  harness.clearEvents();
}

void BM_ScreenSwitches(benchmark::State& state) {
  const auto switches = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    testkit::Harness harness;
    std::map<std::string, std::size_t> seen;
    Holding most;
    auto note = [&] {
      Holding h = holding(seen);
      most.pictures = std::max(most.pictures, h.pictures);
      most.bytes = std::max(most.bytes, h.bytes);
    };
    harness.frames(32);
    note();
    // The first tour: every screen once (seven switches: title to wardrobe and back to select).
    std::size_t done = 0;
    for (; done < 7; ++done) {
      switchTo(harness, tourStep(done));
      note();
    }
    long afterTour = bench::peakResidentKiB();
    for (; done < switches; ++done) {
      switchTo(harness, tourStep(done));
      note();
    }
    long afterAll = bench::peakResidentKiB();
    state.counters["switches"] = static_cast<double>(done);
    state.counters["peak_tour_MiB"] = afterTour / 1024.0;
    state.counters["peak_end_MiB"] = afterAll / 1024.0;
    state.counters["peak_ratio"] = static_cast<double>(afterAll) / static_cast<double>(afterTour);
    state.counters["held_max"] = static_cast<double>(most.pictures);
    state.counters["held_max_MiB"] = static_cast<double>(most.bytes) / (1024.0 * 1024.0);
    std::size_t allBytes = 0;
    for (const auto& [name, bytes] : seen)
      allBytes += bytes;
    state.counters["pictures_all"] = static_cast<double>(seen.size());
    state.counters["pictures_all_MiB"] = static_cast<double>(allBytes) / (1024.0 * 1024.0);
  }
}

// 1,000 switches; CI's quick run asks for fewer through MAKEOVER_BENCH_SWITCHES.
long switchCount() {
  const char* env = std::getenv("MAKEOVER_BENCH_SWITCHES");
  long n = env ? std::atol(env) : 1000;
  return n > 7 ? n : 7;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_ScreenSwitches", BM_ScreenSwitches)
      ->Arg(switchCount())
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
