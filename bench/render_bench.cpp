// The render path: a busy screen drawn by the engine (draw list, then the SDL renderer) against a
// hand-written loop that sends the same quads, already in pixels and batched, to the same SDL
// software renderer, both timed in every iteration on the same frame.
#include <benchmark/benchmark.h>

#include "bench/support/bench_main.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/scenario.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/view.h"
#include "engine/host/sdl/renderer.h"
#include "tests/support/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The quads of one frame as the hand-written loop sends them: one vertex batch per run of
// quads with the same picture and blend mode, its own copy of each picture.
class HandLoop {
 public:
  HandLoop(SDL_Renderer* renderer, const eng::DrawList& quads, const eng::View& view)
      : renderer_(renderer) {
    float scale = view.scale();
    float height = view.designSize().height;
    for (const eng::DrawQuad& q : quads) {
      SDL_Texture* texture = q.texture ? textureFor(*q.texture) : nullptr;
      SDL_BlendMode blend = eng::sdl::blendModeFor(q.blend);
      if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
        batches_.push_back({texture, blend, {}, {}});
      Batch& b = batches_.back();
      SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
      const SDL_FPoint uv[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
      SDL_FPoint p[4];
      for (int k = 0; k < 4; ++k)
        p[k] = {q.corners[k].x * scale, (height - q.corners[k].y) * scale};
      // The top-left corner first, as a careful hand would send them: SDL's software renderer
      // then sees an upright quad for the rectangle it is and copies it instead of filling two
      // triangles.
      int start = 0;
      for (int k = 1; k < 4; ++k)
        if (p[k].y < p[start].y || (p[k].y == p[start].y && p[k].x < p[start].x)) start = k;
      int first = static_cast<int>(b.vertices.size());
      for (int k = 0; k < 4; ++k)
        b.vertices.push_back({p[(start + k) % 4], color, uv[(start + k) % 4]});
      for (int k : {0, 1, 2, 0, 2, 3})
        b.indices.push_back(first + k);
    }
  }
  ~HandLoop() {
    for (auto& [id, texture] : textures_)
      SDL_DestroyTexture(texture);
  }
  HandLoop(const HandLoop&) = delete;
  HandLoop& operator=(const HandLoop&) = delete;

  void draw() const {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    for (const Batch& b : batches_) {
      if (b.texture) {
        SDL_SetTextureBlendMode(b.texture, b.blend);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, b.blend);
      }
      SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(),
                         static_cast<int>(b.vertices.size()), b.indices.data(),
                         static_cast<int>(b.indices.size()));
    }
    SDL_RenderFlush(renderer_);
  }
  std::size_t batchCount() const { return batches_.size(); }

 private:
  struct Batch {
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  SDL_Texture* textureFor(const eng::Texture& t) {
    if (auto it = textures_.find(t.id()); it != textures_.end()) return it->second;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
    if (copy) {
      SDL_UpdateTexture(copy, nullptr, t.rgba().data(), t.width() * 4);
      SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    }
    textures_.emplace(t.id(), copy);
    return copy;
  }

  SDL_Renderer* renderer_ = nullptr;
  std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
  std::vector<Batch> batches_;
};

void BM_Render(benchmark::State& state, const char* name) {
  testkit::Harness harness;
  std::string why;
  if (!bench::reachBusyState(harness, *bench::findBusyState(name), why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  eng::Stage& stage = eng::Stage::instance();
  const eng::View& view = *stage.view();
  int width = static_cast<int>(view.surfaceSize().width);
  int height = static_cast<int>(view.surfaceSize().height);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdl) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  {
    eng::sdl::Renderer engine(sdl);
    eng::DrawList list;
    // The frame stays still: both sides draw exactly these quads every iteration.
    stage.collectDrawList(list);
    HandLoop hand(sdl, list, view);
    std::size_t quads = list.size();
    // Once each, so that every picture is uploaded before anything is timed.
    engine.draw(list, &view, height);
    hand.draw();

    double engineTotal = 0, handTotal = 0;
    bool engineFirst = true;
    for (auto _ : state) {
      auto runEngine = [&] {
        Clock::time_point start = Clock::now();
        stage.collectDrawList(list);
        engine.draw(list, &view, height);
        SDL_RenderFlush(sdl);
        return secondsSince(start);
      };
      auto runHand = [&] {
        Clock::time_point start = Clock::now();
        hand.draw();
        return secondsSince(start);
      };
      // Alternating which goes first keeps caches and clocks from favouring either side.
      double e = 0, h = 0;
      if (engineFirst) {
        e = runEngine();
        h = runHand();
      } else {
        h = runHand();
        e = runEngine();
      }
      engineFirst = !engineFirst;
      state.SetIterationTime(e);
      engineTotal += e;
      handTotal += h;
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["hand_ms"] = handTotal / n * 1e3;
    state.counters["ratio"] = handTotal > 0 ? engineTotal / handTotal : 0;
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["batches"] = static_cast<double>(hand.batchCount());
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

void registerAll() {
  for (const bench::BusyState& s : bench::busyStates()) {
    benchmark::RegisterBenchmark((std::string("BM_Render/") + s.name).c_str(), BM_Render, s.name)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, registerAll);
}
