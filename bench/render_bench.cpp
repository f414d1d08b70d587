// The render path: a busy screen drawn by the engine (draw list, then the one ES 2.0 renderer)
// against a hand-written loop that sends the same quads, already in clip space and batched, with
// the same shader, to the same offscreen GL context, both timed in every iteration on the same
// frame.
#include <benchmark/benchmark.h>

#include "bench/support/bench_main.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/scenario.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/view.h"
#include "engine/render_gles2/frame_picture.h"
#include "engine/render_gles2/gles2_renderer.h"
#include "engine/render_gles2/offscreen.h"
#include "tests/support/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// Clock is the steady clock, so an adjustment of the system time cannot skew or reverse a measured
// span.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The quads of one frame as the hand-written loop sends them: vertices in clip space made once,
// one draw call per run of quads with the same picture and blend mode, its own copy of each
// picture, and nothing checked.
class HandLoop {
 public:
  // Needs a current GL context, since it links the program and uploads pictures. Neither the list
  // nor the view is kept: each quad becomes finished vertices here, outside the timing.
  HandLoop(const eng::DrawList& quads, const eng::View& view, int width, int height)
      : width_(width), height_(height) {
    program_ = link();
    const float scale = view.scale(), designHeight = view.designSize().height;
    for (const eng::DrawQuad& q : quads) {
      const GLuint texture = q.texture ? textureFor(*q.texture) : white();
      const bool additive = eng::isAdditive(q.blend);
      // Only neighbouring quads are merged, which keeps the painting order. Pictures A, A, B, A
      // with one blend mode give three batches; joining the last A to the first would draw it
      // beneath B.
      if (batches_.empty() || batches_.back().texture != texture ||
          batches_.back().additive != additive)
        batches_.push_back({texture, additive, vertices_.size(), 0});
      const float uv[4][2] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
      // Two triangles, 0-1-2 and 0-2-3, share the diagonal, so a quad takes six vertices and no
      // index buffer.
      for (int k : {0, 1, 2, 0, 2, 3}) {
        // Design units become pixels, then -1..1. With scale 2 and width 800, x = 100 gives 200 /
        // 800 * 2 - 1 = -0.5.
        const float x = q.corners[k].x * scale / width * 2 - 1;
        // Height is measured down from the design's top edge, so y = designHeight lands on 1, the
        // top of clip space. With designHeight 300, scale 2 and height 600, y = 0 gives -1.
        const float y = 1 - (designHeight - q.corners[k].y) * scale / height * 2;
        vertices_.push_back({x, y, uv[k][0], uv[k][1], q.color.r, q.color.g, q.color.b, q.color.a});
      }
      batches_.back().count += 6;
    }
    glGenBuffers(1, &buffer_);
  }
  // The context must still be current here. The white texture is not in the map, so it is deleted
  // separately.
  ~HandLoop() {
    for (auto& [id, texture] : textures_)
      glDeleteTextures(1, &texture);
    if (white_) glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &buffer_);
    glDeleteProgram(program_);
  }
  HandLoop(const HandLoop&) = delete;
  HandLoop& operator=(const HandLoop&) = delete;

  // Sets viewport, program, vertex layout and blending on each call, because the engine's renderer
  // draws in the same context between calls.
  void draw() const {
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // The vertices never change, yet they are uploaded on each call, so the measured time includes
    // a frame's vertex transfer.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // Attribute pointers refer to the buffer bound at the time of the call, so this must follow
    // glBindBuffer; the null pointer means offset 0.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // GL_TRUE maps the colour bytes to 0..1, so 255 reaches the shader as 1.0 and 51 as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    for (GLuint a : {0u, 1u, 2u})
      glEnableVertexAttribArray(a);
    glEnable(GL_BLEND);
    for (const Batch& b : batches_) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      if (b.additive) {
        // Adds the source colour, weighted by its alpha, to what is there and leaves the target's
        // alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      } else {
        // Alpha accumulates as a + d * (1 - a): 0.5 over 0.5 gives 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    // Waits for the drawing to complete; without it the timing could cover little more than
    // queueing the commands.
    glFinish();
  }
  std::size_t batchCount() const { return batches_.size(); }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  // Both first and count are in vertices, six per quad: after a batch of three quads the next one
  // starts at 18.
  struct Batch {
    GLuint texture = 0;
    bool additive = false;
    std::size_t first = 0, count = 0;
  };
  static GLuint link() {
    const char* vertex =
        "attribute vec2 p; attribute vec2 t; attribute vec4 c; varying vec2 vt; varying vec4 vc;"
        "void main() { gl_Position = vec4(p, 0.0, 1.0); vt = t; vc = c; }";
    const char* fragment =
        "precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;"
        "void main() { gl_FragColor = texture2D(s, vt) * vc; }";
    GLuint program = glCreateProgram();
    for (auto [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
      GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      // An attached shader is only marked for deletion here and goes away with the program.
      glDeleteShader(shader);
    }
    // Locations take effect at the next link, so they are bound before glLinkProgram. They must
    // match the attribute numbers in draw().
    glBindAttribLocation(program, 0, "p");
    glBindAttribLocation(program, 1, "t");
    glBindAttribLocation(program, 2, "c");
    glLinkProgram(program);
    return program;
  }
  static GLuint make(int width, int height, const std::uint8_t* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, which are not made here. ES 2.0 also needs
    // clamping for pictures whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
  }
  // One upload per texture id. Equal ids yield the same GL name, which is what lets the
  // constructor batch neighbouring quads.
  GLuint textureFor(const eng::Texture& t) {
    if (auto it = textures_.find(t.id()); it != textures_.end()) return it->second;
    GLuint copy = make(t.width(), t.height(), t.rgba().data());
    textures_.emplace(t.id(), copy);
    return copy;
  }
  // Stands in for quads without a picture: sampling 1.0 leaves the vertex colour unchanged, so one
  // shader serves both kinds.
  GLuint white() {
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    if (!white_) white_ = make(1, 1, pixel);
    return white_;
  }

  int width_ = 0, height_ = 0;
  GLuint program_ = 0, buffer_ = 0, white_ = 0;
  std::unordered_map<std::uint64_t, GLuint> textures_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
};

// Reports the engine's time as the benchmark's own and the hand loop's through counters.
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
  // Declared outside the block below, so the framebuffer, renderer and hand loop are destroyed
  // while the context still exists.
  eng::gles2::OffscreenContext context;
  if (!context.open(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  {
    // The frame is drawn into a framebuffer of its own, as the runner's pictures are.
    const eng::gles2::Framebuffer target(width, height);
    eng::gles2::Renderer engine;
    eng::DrawList list;
    // The frame stays still: both sides draw exactly these quads every iteration.
    stage.collectDrawList(list);
    HandLoop hand(list, view, width, height);
    std::size_t quads = list.size();
    const eng::gles2::Placement place = eng::gles2::placementFor(&view, view.surfaceSize());
    // Once each, so that every picture is uploaded before anything is timed.
    engine.draw(list, place, width, height);
    hand.draw();

    double engineTotal = 0, handTotal = 0;
    bool engineFirst = true;
    for (auto _ : state) {
      auto runEngine = [&] {
        Clock::time_point start = Clock::now();
        // Collecting the draw list counts towards the engine's time, whereas the hand loop's
        // vertices were prepared beforehand.
        stage.collectDrawList(list);
        engine.draw(list, place, width, height);
        // Matches the glFinish that ends HandLoop::draw(), so both timings include the completed
        // drawing.
        glFinish();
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
    // Above 1 the engine is slower: totals of 0.6 s against 0.4 s give 1.5.
    state.counters["ratio"] = handTotal > 0 ? engineTotal / handTotal : 0;
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["batches"] = static_cast<double>(hand.batchCount());
  }
}

// UseManualTime makes the library use the engine time passed to SetIterationTime; otherwise the
// hand loop would be counted too.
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
