// Points, boxes and signed-distance shapes that the placeholder painter fills; negative inside.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <vector>

namespace assetgen {

struct Vec2 {
  float x = 0;
  float y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
  return {a.x * s, a.y * s};
}
inline float dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float length(Vec2 a) {
  return std::sqrt(dot(a, a));
}
inline Vec2 rotate(Vec2 p, float degrees) {
  const float r = degrees * 3.14159265f / 180.f;
  const float c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Axis-aligned box in the painter's local space (y up).
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  static Box around(Vec2 c, float rx, float ry) { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
  Box grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
  Box joined(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
};

// Small fixed generator, so every scattered bubble or speck lands in the same place each run.
struct Rand {
  unsigned state = 0x9e3779b9u;
  explicit Rand(unsigned seed) : state(seed * 2654435761u + 0x9e3779b9u) {}
  float next() {  // 0..1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state >> 8) / 16777216.f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

// ---- primitives: each is a value with dist(p) and box() -------------------------------------

struct Circle {
  Vec2 c;
  float r = 0;
  float dist(Vec2 p) const { return length(p - c) - r; }
  Box box() const { return Box::around(c, r, r); }
};

// Gradient-normalised implicit distance: exact sign, close to exact near the edge, which is
// all the anti-aliasing needs.
struct Ellipse {
  Vec2 c;
  float rx = 0, ry = 0;
  float dist(Vec2 p) const {
    const Vec2 q = p - c;
    const float k0 = std::sqrt((q.x * q.x) / (rx * rx) + (q.y * q.y) / (ry * ry));
    const float k1 =
        std::sqrt((q.x * q.x) / (rx * rx * rx * rx) + (q.y * q.y) / (ry * ry * ry * ry));
    if (k1 < 1e-6f) return -std::min(rx, ry);
    return k0 * (k0 - 1.f) / k1;
  }
  Box box() const { return Box::around(c, rx, ry); }
};

struct RoundRect {
  Vec2 c;
  float hx = 0, hy = 0, r = 0;
  float dist(Vec2 p) const {
    const float rr = std::min(r, std::min(hx, hy));
    const float qx = std::fabs(p.x - c.x) - hx + rr;
    const float qy = std::fabs(p.y - c.y) - hy + rr;
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - rr;
  }
  Box box() const { return Box::around(c, hx, hy); }
};

// A thick segment with round ends.
struct Capsule {
  Vec2 a, b;
  float r = 0;
  float dist(Vec2 p) const {
    const Vec2 pa = p - a, ba = b - a;
    const float l2 = dot(ba, ba);
    const float h = l2 > 0 ? std::clamp(dot(pa, ba) / l2, 0.f, 1.f) : 0.f;
    return length(pa - ba * h) - r;
  }
  Box box() const {
    return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}
        .grown(r);
  }
};

// A capsule whose radius changes from ra at a to rb at b (tapered strokes: hairs, brushes).
struct Taper {
  Vec2 a, b;
  float ra = 0, rb = 0;
  float dist(Vec2 p) const {
    const Vec2 pa = p - a, ba = b - a;
    const float l2 = dot(ba, ba);
    const float h = l2 > 0 ? std::clamp(dot(pa, ba) / l2, 0.f, 1.f) : 0.f;
    return length(pa - ba * h) - (ra + (rb - ra) * h);
  }
  Box box() const {
    const float r = std::max(ra, rb);
    return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}
        .grown(r);
  }
};

// A band of the given half-thickness along a circle, between two angles (degrees, counter-
// clockwise from +x); a full ring when the span is 360 or more.
struct Arc {
  Vec2 c;
  float r = 0, half = 0, a0 = 0, a1 = 360;
  float dist(Vec2 p) const {
    const Vec2 q = p - c;
    const float ring = std::fabs(length(q) - r) - half;
    if (a1 - a0 >= 360.f) return ring;
    float a = std::atan2(q.y, q.x) * 180.f / 3.14159265f;
    while (a < a0)
      a += 360.f;
    while (a >= a0 + 360.f)
      a -= 360.f;
    if (a <= a1) return ring;
    const Vec2 e0 = c + rotate({r, 0}, a0), e1 = c + rotate({r, 0}, a1);
    return std::min(length(p - e0), length(p - e1)) - half;
  }
  Box box() const { return Box::around(c, r + half, r + half); }
};

// Any simple polygon (points in order); even-odd inside test, exact edge distance. Edges are
// taken in runs of eight, each with its box, so runs that can neither be nearer than the best
// edge so far nor cross the point's row are skipped.
struct Polygon {
  Polygon() = default;
  Polygon(std::vector<Vec2> points) : pts(std::move(points)) {}  // implicit: {{a, b, c}} makes one

  std::vector<Vec2> pts;

  float dist(Vec2 p) const {
    prepare();
    float d2 = 1e30f;
    bool inside = false;
    const std::size_t n = pts.size();
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const Box& b = runs[r];
      const float ox = std::max({b.x0 - p.x, p.x - b.x1, 0.f});
      const float oy = std::max({b.y0 - p.y, p.y - b.y1, 0.f});
      const bool mayCross = p.y >= b.y0 && p.y <= b.y1 && p.x <= b.x1;
      if (!mayCross && ox * ox + oy * oy >= d2) continue;
      const std::size_t end = std::min(n, (r + 1) * kRun);
      for (std::size_t i = r * kRun; i < end; ++i) {
        const Vec2 a = pts[(i + n - 1) % n], c = pts[i];
        const Vec2 e = c - a, w = p - a;
        const float l2 = dot(e, e);
        const float h = l2 > 0 ? std::clamp(dot(w, e) / l2, 0.f, 1.f) : 0.f;
        const Vec2 q = w - e * h;
        d2 = std::min(d2, dot(q, q));
        if ((a.y > p.y) != (c.y > p.y) && p.x < a.x + (p.y - a.y) * e.x / e.y) inside = !inside;
      }
    }
    const float d = std::sqrt(d2);
    return inside ? -d : d;
  }
  Box box() const {
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vec2& q : pts)
      b = b.joined(Box{q.x, q.y, q.x, q.y});
    return b;
  }

 private:
  static constexpr std::size_t kRun = 8;
  // Filled on first use; a polygon is built whole before it is painted.
  void prepare() const {
    if (!runs.empty() || pts.empty()) return;
    const std::size_t n = pts.size();
    for (std::size_t s = 0; s < n; s += kRun) {
      Box b{1e30f, 1e30f, -1e30f, -1e30f};
      for (std::size_t i = s; i < std::min(n, s + kRun); ++i)
        for (const Vec2& q : {pts[(i + n - 1) % n], pts[i]})
          b = b.joined(Box{q.x, q.y, q.x, q.y});
      runs.push_back(b);
    }
  }
  mutable std::vector<Box> runs;
};

// ---- combinators -----------------------------------------------------------------------------

template <class A, class B>
struct Union {
  A a;
  B b;
  float dist(Vec2 p) const { return std::min(a.dist(p), b.dist(p)); }
  Box box() const { return a.box().joined(b.box()); }
};

// A union whose seam is rounded over about k units (a face from brow ellipse and chin ellipse).
template <class A, class B>
struct SmoothUnion {
  A a;
  B b;
  float k = 1;
  float dist(Vec2 p) const {
    const float da = a.dist(p), db = b.dist(p);
    const float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.f, 1.f);
    return db + (da - db) * h - k * h * (1 - h);
  }
  Box box() const { return a.box().joined(b.box()); }
};

// Far outside the first shape the second cannot matter: painting skips such points anyway, and
// skipping the second test keeps large clipped strokes cheap.
constexpr float kFar = 64.f;

template <class A, class B>
struct Minus {
  A a;
  B b;
  float dist(Vec2 p) const {
    const float da = a.dist(p);
    return da > kFar ? da : std::max(da, -b.dist(p));
  }
  Box box() const { return a.box(); }
};

template <class A, class B>
struct Clip {
  A a;
  B b;
  float dist(Vec2 p) const {
    const float da = a.dist(p);
    return da > kFar ? da : std::max(da, b.dist(p));
  }
  Box box() const { return a.box(); }
};

// Grows (d > 0) or shrinks a shape; used for outlines.
template <class A>
struct Grow {
  A a;
  float d = 0;
  float dist(Vec2 p) const { return a.dist(p) - d; }
  Box box() const { return a.box().grown(std::max(d, 0.f)); }
};

// Turns a shape about a pivot.
template <class A>
struct Turned {
  A a;
  Vec2 pivot;
  float degrees = 0;
  float dist(Vec2 p) const { return a.dist(pivot + rotate(p - pivot, -degrees)); }
  Box box() const {
    const Box b = a.box();
    Box out{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec2 q : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x0, b.y1}, Vec2{b.x1, b.y1}}) {
      const Vec2 r = pivot + rotate(q - pivot, degrees);
      out = out.joined(Box{r.x, r.y, r.x, r.y});
    }
    return out;
  }
};

// A set of like shapes, as one (rows of bubbles, beads, lashes).
template <class A>
struct Many {
  std::vector<A> items;
  float dist(Vec2 p) const {
    float d = 1e30f;
    for (const A& s : items)
      d = std::min(d, s.dist(p));
    return d;
  }
  Box box() const {
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const A& s : items)
      b = b.joined(s.box());
    return b;
  }
};

// A free union of simple parts, for outlines built up piece by piece (hair styles, dresses).
struct Blob {
  Many<Ellipse> ellipses;
  Many<RoundRect> rects;
  Many<Circle> circles;
  Many<Capsule> capsules;
  Many<Polygon> polygons;
  float dist(Vec2 p) const {
    return std::min(
        {ellipses.dist(p), rects.dist(p), circles.dist(p), capsules.dist(p), polygons.dist(p)});
  }
  Box box() const {
    return ellipses.box()
        .joined(rects.box())
        .joined(circles.box())
        .joined(capsules.box())
        .joined(polygons.box());
  }
  Blob& add(const Ellipse& e) {
    ellipses.items.push_back(e);
    return *this;
  }
  Blob& add(const RoundRect& r) {
    rects.items.push_back(r);
    return *this;
  }
  Blob& add(const Circle& c) {
    circles.items.push_back(c);
    return *this;
  }
  Blob& add(const Capsule& c) {
    capsules.items.push_back(c);
    return *this;
  }
  Blob& add(const Polygon& g) {
    polygons.items.push_back(g);
    return *this;
  }
};

template <class T>
concept Shape = requires(const T& t, Vec2 p) {
  { t.dist(p) } -> std::convertible_to<float>;
  { t.box() } -> std::convertible_to<Box>;
};

// a | b: either; a - b: a without b; a & b: where both are.
template <Shape A, Shape B>
Union<A, B> operator|(A a, B b) {
  return {a, b};
}
template <Shape A, Shape B>
Minus<A, B> operator-(A a, B b) {
  return {a, b};
}
template <Shape A, Shape B>
Clip<A, B> operator&(A a, B b) {
  return {a, b};
}
template <Shape A>
Turned<A> turned(A a, Vec2 pivot, float degrees) {
  return {a, pivot, degrees};
}
template <Shape A>
Grow<A> grown(A a, float d) {
  return {a, d};
}

// Regular star with `points` tips.
inline Polygon star(Vec2 c, float outer, float inner, int points, float tilt = 90.f) {
  Polygon p;
  for (int i = 0; i < points * 2; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    p.pts.push_back(c + rotate({r, 0}, tilt + 180.f * i / points));
  }
  return p;
}

// Heart of total width w centred on c.
inline Polygon heart(Vec2 c, float w) {
  Polygon p;
  for (int i = 0; i < 64; ++i) {
    const float t = 6.2831853f * i / 64.f;
    const float x = 16 * std::pow(std::sin(t), 3.f);
    const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    p.pts.push_back({c.x + x * w / 34.f, c.y + (y + 2.f) * w / 34.f});
  }
  return p;
}

// A smooth closed outline through the given points (Catmull-Rom), as a polygon.
inline Polygon smooth(const std::vector<Vec2>& ctl, int steps = 10) {
  Polygon p;
  const std::size_t n = ctl.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p0 = ctl[(i + n - 1) % n], p1 = ctl[i], p2 = ctl[(i + 1) % n], p3 = ctl[(i + 2) % n];
    for (int s = 0; s < steps; ++s) {
      const float t = float(s) / steps, t2 = t * t, t3 = t2 * t;
      p.pts.push_back(
          {0.5f * (2 * p1.x + (-p0.x + p2.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                   (-p0.x + 3 * p1.x - 3 * p2.x + p3.x) * t3),
           0.5f * (2 * p1.y + (-p0.y + p2.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                   (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) * t3)});
    }
  }
  return p;
}

}  // namespace assetgen
