// Particle updates per second on one core, with the systems of the busiest spa state: every
// system the spa holds after a full play-through, each made anew from its own file's settings
// and kept emitting, so all its bursts, showers and steam run at once with full pools.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/scenario.h"
#include "engine/core/draw_list.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "tests/support/harness.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct SpaSystems {
  std::vector<std::unique_ptr<eng::ParticleSystem>> systems;
  std::string error;
};

SpaSystems spaSystems(testkit::Harness& harness) {
  SpaSystems out;
  if (!bench::reachBusyState(harness, *bench::findBusyState("spa"), out.error)) return out;
  eng::Node& scene = *eng::Stage::instance().currentScene();
  for (eng::ParticleSystem* played : bench::particleSystems(scene)) {
    if (played->isEmpty()) continue;
    eng::ParticleConfig config = played->config();
    config.duration = -1;
    auto system = std::make_unique<eng::ParticleSystem>(config, played->file());
    system->setPosition(played->position());
    out.systems.push_back(std::move(system));
  }
  // Long enough for every pool to reach its steady fill.
  for (int frame = 0; frame < 240; ++frame)
    for (auto& s : out.systems)
      s->tick(kFrame);
  return out;
}

void BM_ParticleUpdates(benchmark::State& state) {
  testkit::Harness harness;
  SpaSystems spa = spaSystems(harness);
  if (!spa.error.empty()) {
    state.SkipWithError(spa.error.c_str());
    return;
  }
  std::int64_t updated = 0;
  int live = 0, pools = 0;
  bench::AllocationScope allocations;
  for (auto _ : state) {
    for (auto& s : spa.systems) {
      updated += s->particleCount();
      s->tick(kFrame);
    }
  }
  state.counters["allocs"] = static_cast<double>(allocations.count());
  for (auto& s : spa.systems) {
    live += s->particleCount();
    pools += s->config().maxParticles;
  }
  state.SetItemsProcessed(updated);
  state.counters["systems"] = static_cast<double>(spa.systems.size());
  state.counters["live"] = live;
  state.counters["pool"] = pools;
}

// The same systems drawn into a reused list, for the other half of a particle frame.
void BM_ParticleDraws(benchmark::State& state) {
  testkit::Harness harness;
  SpaSystems spa = spaSystems(harness);
  if (!spa.error.empty()) {
    state.SkipWithError(spa.error.c_str());
    return;
  }
  eng::DrawList list;
  std::int64_t drawn = 0;
  for (auto _ : state) {
    list.clear();
    for (auto& s : spa.systems)
      s->draw(list, s->parentTransform());
    drawn += static_cast<std::int64_t>(list.size());
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(drawn);
  state.counters["quads"] = static_cast<double>(list.size());
}

BENCHMARK(BM_ParticleUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleDraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
