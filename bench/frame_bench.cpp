// Frame cost per screen in its busiest state (one stage step plus the draw list), and the heap
// allocations of 600 such frames; and every frame of the play-through that leads there.
#include <benchmark/benchmark.h>

#include "bench/support/bench_main.h"

#include <string>

#include "bench/support/alloc_counter.h"
#include "bench/support/frame_timer.h"
#include "bench/support/scenario.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/tree_walk.h"
#include "tests/support/harness.h"

namespace {

constexpr int kSteadyFrames = 600;

int liveParticles(eng::Node& root) {
  int n = 0;
  for (eng::ParticleSystem* p : bench::particleSystems(root))
    n += p->particleCount();
  return n;
}

int nodeCount(eng::Node& root) {
  int n = 0;
  eng::forEachNode(root, [&n](eng::Node&) { ++n; });
  return n;
}

// 600 frames from the moment the busy state is reached: its bursts die down inside them as
// they do in play.
void BM_Frame(benchmark::State& state, const char* name) {
  testkit::Harness harness;
  bench::FrameTimer timer(kSteadyFrames);
  std::string why;
  // The draw list is kept from the launch on, as a host keeps its own.
  if (!bench::reachBusyState(harness, *bench::findBusyState(name), why, [&] { timer.frame(); })) {
    state.SkipWithError(why.c_str());
    return;
  }
  eng::Node& scene = *eng::Stage::instance().currentScene();
  int particlesAtStart = liveParticles(scene);
  timer.frame();
  std::size_t quadsAtStart = timer.list().size();
  timer.restart();

  bench::AllocationScope allocations;
  for (auto _ : state)
    state.SetIterationTime(timer.frame());
  std::uint64_t allocated = allocations.count();

  state.counters["allocs"] = static_cast<double>(allocated);
  state.counters["max_us"] = timer.quantileMicros(1);
  state.counters["mean_us"] = timer.meanMicros();
  state.counters["budget_pct"] = timer.meanMicros() / bench::kFrameBudgetMicros * 100;
  state.counters["nodes"] = nodeCount(scene);
  state.counters["quads"] = static_cast<double>(quadsAtStart);
  state.counters["particles"] = particlesAtStart;
}

// Every frame on the way to the busy state, including those that start its bursts.
void BM_PlayThrough(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    testkit::Harness harness;
    bench::FrameTimer timer(100000);
    double total = 0;
    std::string why;
    bool reached = bench::reachBusyState(harness, *bench::findBusyState(name), why,
                                         [&] { total += timer.frame(); });
    if (!reached) {
      state.SkipWithError(why.c_str());
      return;
    }
    state.SetIterationTime(total);
    state.counters["frames"] = static_cast<double>(timer.count());
    state.counters["median_us"] = timer.quantileMicros(0.5);
    state.counters["p99_us"] = timer.quantileMicros(0.99);
    state.counters["max_us"] = timer.quantileMicros(1);
  }
}

void registerAll() {
  for (const bench::BusyState& s : bench::busyStates()) {
    benchmark::RegisterBenchmark((std::string("BM_Frame/") + s.name).c_str(), BM_Frame, s.name)
        ->Iterations(kSteadyFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  for (const bench::BusyState& s : bench::busyStates()) {
    benchmark::RegisterBenchmark((std::string("BM_PlayThrough/") + s.name).c_str(), BM_PlayThrough,
                                 s.name)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, registerAll);
}
