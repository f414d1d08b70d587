// Pictures whose texels say where they are, and a check that a drawn picture shows at every
// pixel the texel it should: how the renderers are shown to copy pictures exactly.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/picture.h"
#include "engine/core/texture.h"
#include "engine/render_gles2/gles2_renderer.h"
#include "engine/render_gles2/offscreen.h"

namespace placetest {

// A picture whose texels say where they are: red and green the low eight bits of x and y, blue
// their next three bits each and its top bit set, so no texel is black.
inline std::shared_ptr<const eng::Texture> placePicture(int width, int height) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(y & 255),
                   static_cast<std::uint8_t>(0x80 | (x >> 8) | ((y >> 8) << 4)), 255});
  return std::make_shared<const eng::Texture>("place", width, height, std::move(rgba), false);
}

struct Texel {
  int x = -1, y = -1;  // (-1, -1): no picture here
  bool operator==(const Texel&) const = default;
};

inline Texel texelAt(const eng::Picture& p, int x, int y) {
  eng::Color4 c = p.at(x, y);
  if (!(c.b & 0x80)) return {};
  return {c.r | ((c.b & 7) << 8), c.g | (((c.b >> 4) & 7) << 8)};
}

// The renderer in an offscreen context of its own, drawing pictures of width x height pixels,
// one design unit a pixel, y up.
class Target {
 public:
  Target(int width, int height) : width_(width), height_(height) {
    if (!context_.open(why_)) return;
    renderer_ = std::make_unique<eng::gles2::Renderer>();
    if (!renderer_->ok()) why_ = renderer_->error();
  }
  ~Target() {
    context_.makeCurrent();
    renderer_.reset();
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  // Empty when the target can draw.
  const std::string& why() const { return why_; }
  eng::gles2::Renderer& renderer() { return *renderer_; }
  eng::Picture draw(const eng::DrawList& quads) {
    context_.makeCurrent();
    eng::Picture p;
    std::string error;
    const eng::Size design{static_cast<float>(width_), static_cast<float>(height_)};
    EXPECT_TRUE(renderer_->drawToPicture(quads, design, width_, height_, p, error)) << error;
    return p;
  }

 private:
  eng::gles2::OffscreenContext context_;
  std::unique_ptr<eng::gles2::Renderer> renderer_;
  int width_, height_;
  std::string why_;
};

// How many pixels of `p` do not show the texel `expected` gives for them (it returns nothing
// for pixels it does not judge); the first few are reported.
inline int countWrong(const eng::Picture& p,
                      const std::function<std::optional<Texel>(int, int)>& expected,
                      int tolerance = 0) {
  int wrong = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      std::optional<Texel> want = expected(x, y);
      if (!want) continue;
      Texel got = texelAt(p, x, y);
      bool near = got.x >= 0 && want->x >= 0 ? std::abs(got.x - want->x) <= tolerance &&
                                                   std::abs(got.y - want->y) <= tolerance
                                             : got == *want;
      if (!near && wrong++ < 3)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows texel (" << got.x << ", " << got.y
                      << "), expected (" << want->x << ", " << want->y << ")";
    }
  }
  return wrong;
}

inline constexpr int kSide = 320;

using Draw = std::function<eng::Picture(const eng::DrawList&)>;

// At scale 1 on whole pixels a picture is copied texel for pixel, whatever its size, upright or
// flipped; every pixel around it stays black.
inline void expectUprightCopies(const Draw& draw) {
  struct Case {
    int width, height;
    bool flipped;
  };
  const Case cases[] = {{1, 1, false},   {2, 2, false},      {7, 5, false},    {64, 64, false},
                        {255, 3, false}, {300, 200, false},  {8, 4, true},     {300, 200, true},
                        {2, 2, true},    {2048, 300, false}, {2048, 300, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 (c.flipped ? " flipped" : ""));
    auto picture = placePicture(c.width, c.height);
    const int left = 3, bottom = 5;  // design units, y up
    eng::Affine world{
        c.flipped ? -1.0f : 1.0f,  0, 0, 1, static_cast<float>(c.flipped ? left + c.width : left),
        static_cast<float>(bottom)};
    eng::DrawList quads;
    eng::appendQuad(quads, picture.get(), {float(c.width), float(c.height)}, world,
                    {255, 255, 255, 255});
    eng::Picture p = draw(quads);
    const int top = kSide - bottom - c.height;
    EXPECT_EQ(countWrong(p,
                         [&](int x, int y) -> std::optional<Texel> {
                           int i = x - left, j = y - top;
                           if (i < 0 || j < 0 || i >= c.width || j >= c.height) return Texel{};
                           return Texel{c.flipped ? c.width - 1 - i : i, j};
                         }),
              0);
  }
}

// Turned a quarter, or any angle, and far larger than the blit or the rasteriser's fixed point
// can take: every pixel shows the texel under its centre (up to `slack` texels off for pictures
// turned other than by quarters), and nothing reads outside the picture. With `quartersOnly`
// only the quarter turns at scale 1 are drawn: a renderer that filters blends the neighbouring
// texels wherever a pixel does not sit on one, and a blend of two places names neither.
inline void expectTurnedCopies(const Draw& draw, int slack, bool quartersOnly = false) {
  struct Case {
    const char* name;
    int side;  // of the square picture
    float degrees, scale;
    int tolerance;
  };
  const Case cases[] = {
      {"a quarter turn", 100, 90, 1, 0},
      {"three quarters", 100, 270, 1, 0},
      {"a half turn", 100, 180, 1, 0},
      {"large, a quarter turn", 600, 90, 1, 0},
      {"large, three quarters", 600, 270, 1, 0},
      {"turned 30 degrees", 200, 30, 1, -1},
      // Four times 1024 texels turned a little: twice the area times the texel coordinate is far
      // beyond 2^31.
      {"large and turned", 1024, 1, 4, -1},
      // 80 000 pixels wide: more than a blit may be.
      {"upright and enormous", 512, 0, 160, 1},
      {"enormous and turned", 512, 2, 160, -1},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    if (quartersOnly && (c.tolerance != 0 || c.scale != 1)) continue;
    if (c.tolerance < 0) c.tolerance = slack;
    auto picture = placePicture(c.side, c.side);
    // Turned about its centre, which sits at the middle of the surface.
    double r = c.degrees * 3.14159265358979323846 / 180;
    float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
    if (c.degrees == 90 || c.degrees == 270 || c.degrees == 180) {
      cs = std::round(cs);
      sn = std::round(sn);
    }
    eng::Affine turn{cs * c.scale, -sn * c.scale, sn * c.scale,
                     cs * c.scale, kSide / 2.0f,  kSide / 2.0f};
    eng::Affine centre{1, 0, 0, 1, -c.side / 2.0f, -c.side / 2.0f};
    eng::Affine world = turn * centre;
    eng::DrawList quads;
    eng::appendQuad(quads, picture.get(), {float(c.side), float(c.side)}, world,
                    {255, 255, 255, 255});
    eng::Picture p = draw(quads);
    eng::Affine toContent = world.inverted();
    EXPECT_EQ(
        countWrong(
            p,
            [&](int x, int y) -> std::optional<Texel> {
              eng::Vec2 at = toContent.apply({x + 0.5f, kSide - (y + 0.5f)});
              double tx = at.x, ty = c.side - at.y;
              // Pixels whose centre is near the picture's edge may go either way.
              double margin = c.tolerance ? 1.5 / c.scale + 0.01 : 0.01;
              if (tx < -margin || ty < -margin || tx > c.side + margin || ty > c.side + margin)
                return Texel{};
              if (tx < margin || ty < margin || tx > c.side - margin || ty > c.side - margin)
                return std::nullopt;
              return Texel{static_cast<int>(tx), static_cast<int>(ty)};
            },
            c.tolerance),
        0);
  }
}

}  // namespace placetest
