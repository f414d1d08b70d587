// The RGBA canvas a placeholder is painted on, and the painter that fills signed-distance
// shapes on it with soft (supersampled) edges, optional cartoon outlines and gradients.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry.h"

namespace assetgen {

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
inline Rgba darker(Rgba c, float f) {
  return {c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a};
}
inline Rgba lighter(Rgba c, float f) {
  return mix(c, Rgba{1, 1, 1, c.a}, f);
}
inline Rgba alpha(Rgba c, float a) {
  return {c.r, c.g, c.b, a};
}

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Local space: y up, one unit a pixel times `scale`; `origin` is the local point that sits at
  // the canvas centre. Pictures drawn for a design point use that point as origin, so the
  // painter can work in design coordinates.
  void setView(Vec2 origin, float scale) {
    origin_ = origin;
    scale_ = scale;
  }
  Vec2 origin() const { return origin_; }
  float scale() const { return scale_; }

  Vec2 toLocal(float px, float py) const {
    return {(px - width_ * 0.5f) / scale_ + origin_.x, (height_ * 0.5f - py) / scale_ + origin_.y};
  }
  Vec2 toPixel(Vec2 l) const {
    return {(l.x - origin_.x) * scale_ + width_ * 0.5f,
            height_ * 0.5f - (l.y - origin_.y) * scale_};
  }

  // Composites a colour over pixel (x, y) with the given coverage.
  void blend(int x, int y, Rgba c, float coverage) {
    float* p = &px_[(std::size_t(y) * width_ + x) * 4];
    const float a = c.a * coverage;
    const float k = 1.f - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
  }

  // Rows top to bottom, straight alpha, 8 bits a channel.
  std::vector<std::uint8_t> toRgba8() const;

 private:
  int width_ = 0;
  int height_ = 0;
  Vec2 origin_;
  float scale_ = 1;
  std::vector<float> px_;  // premultiplied
};

class Painter {
 public:
  explicit Painter(Canvas& canvas) : canvas_(canvas) {}

  Canvas& canvas() { return canvas_; }

  // Cartoon outline drawn under every fill(): width in local units, 0 for none. The outline
  // colour is the fill darkened, so each part keeps its own tone.
  void setOutline(float width, float darken = 0.35f) {
    outline_ = width;
    outlineDarken_ = darken;
  }
  float outline() const { return outline_; }

  // Fills with an outline (when one is set).
  template <class S>
  void fill(const S& s, Rgba c) {
    if (outline_ > 0) cover(Grow<S>{s, outline_}, [&](Vec2) { return darker(c, outlineDarken_); });
    cover(s, [&](Vec2) { return c; });
  }
  // Fills with a vertical gradient from `top` to `bottom` over the shape's box.
  template <class S>
  void fillGrad(const S& s, Rgba top, Rgba bottom) {
    const Box b = s.box();
    const auto at = [&](Vec2 p) {
      return mix(bottom, top, std::clamp((p.y - b.y0) / std::max(b.y1 - b.y0, 1e-3f), 0.f, 1.f));
    };
    if (outline_ > 0)
      cover(Grow<S>{s, outline_}, [&](Vec2 p) { return darker(at(p), outlineDarken_); });
    cover(s, at);
  }
  // Fills without an outline.
  template <class S>
  void plain(const S& s, Rgba c) {
    cover(s, [&](Vec2) { return c; });
  }
  // Fills with an edge that fades over `feather` units (blush, shadows, glows).
  template <class S>
  void soft(const S& s, Rgba c, float feather) {
    cover(
        s, [&](Vec2) { return c; }, feather);
  }

  // The core: coverage of every pixel near the shape, 3 x 3 samples on edge pixels. Work goes
  // by tiles (16 pixels, then 4): distances change no faster than the point moves, so a tile
  // whose centre lies well away from the edge is wholly outside (skipped) or inside (filled).
  template <class S, class C>
  void cover(const S& s, C colourAt, float feather = 0) {
    const float k = canvas_.scale();
    Span sp;
    sp.fe = feather * k;
    sp.edge = sp.fe > 0 ? sp.fe * 0.5f : 0.75f;  // pixels nearer the edge than this blend
    const Box b = s.box().grown(feather + 2.f / k);
    if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) return;  // an empty set of parts
    const Vec2 p0 = canvas_.toPixel({b.x0, b.y1}), p1 = canvas_.toPixel({b.x1, b.y0});
    const float w = float(canvas_.width()), h = float(canvas_.height());
    sp.x0 = int(std::floor(std::clamp(p0.x, 0.f, w)));
    sp.x1 = int(std::ceil(std::clamp(p1.x, 0.f, w)));
    sp.y0 = int(std::floor(std::clamp(p0.y, 0.f, h)));
    sp.y1 = int(std::ceil(std::clamp(p1.y, 0.f, h)));
    for (int ty = sp.y0; ty < sp.y1; ty += 16)
      for (int tx = sp.x0; tx < sp.x1; tx += 16)
        tile(s, colourAt, sp, tx, ty, 16);
  }

 private:
  struct Span {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float fe = 0, edge = 0;
  };

  template <class S, class C>
  void tile(const S& s, C& colourAt, const Span& sp, int tx, int ty, int size) {
    const int ex = std::min(tx + size, sp.x1), ey = std::min(ty + size, sp.y1);
    // half the tile's diagonal, with room for distances that are only close to exact
    const float reach = size * 0.7071f * 1.3f + sp.edge;
    const float dc = s.dist(canvas_.toLocal(tx + size * 0.5f, ty + size * 0.5f)) * canvas_.scale();
    if (dc > reach) return;
    if (dc < -reach) {
      for (int y = ty; y < ey; ++y)
        for (int x = tx; x < ex; ++x)
          canvas_.blend(x, y, colourAt(canvas_.toLocal(x + 0.5f, y + 0.5f)), 1);
      return;
    }
    if (size > 4) {
      for (int y = ty; y < ey; y += 4)
        for (int x = tx; x < ex; x += 4)
          tile(s, colourAt, sp, x, y, 4);
      return;
    }
    const float k = canvas_.scale();
    for (int y = ty; y < ey; ++y) {
      for (int x = tx; x < ex; ++x) {
        const Vec2 l = canvas_.toLocal(x + 0.5f, y + 0.5f);
        const float d = s.dist(l) * k;
        float cov;
        if (sp.fe > 0) {
          if (d >= sp.edge) continue;
          const float t = std::clamp(0.5f - d / sp.fe, 0.f, 1.f);
          cov = t * t * (3 - 2 * t);
        } else if (d >= 0.75f) {
          continue;
        } else if (d <= -0.75f) {
          cov = 1;
        } else {
          int in = 0;
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
              if (s.dist(canvas_.toLocal(x + (i + 0.5f) / 3.f, y + (j + 0.5f) / 3.f)) < 0) ++in;
          if (in == 0) continue;
          cov = in / 9.f;
        }
        canvas_.blend(x, y, colourAt(l), cov);
      }
    }
  }

  Canvas& canvas_;
  float outline_ = 0;
  float outlineDarken_ = 0.35f;
};

}  // namespace assetgen
