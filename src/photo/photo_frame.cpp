// Draws the photo frame pixel by pixel (once a run) and resamples the shot into its window,
// averaging every source pixel a window pixel covers, so a large shot shrinks without
// shimmering.
#include "photo_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game::photo {

namespace {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

constexpr Rgb kFrameTop{255, 196, 222};
constexpr Rgb kFrameBottom{232, 170, 236};
constexpr Rgb kDot{255, 255, 255};
constexpr Rgb kRim{255, 255, 255};
constexpr Rgb kHeart{236, 64, 138};
constexpr Rgb kEmptyWindow{250, 246, 250};
constexpr float kDotOpacity = 0.45f;
constexpr float kDotRadius = 6;
constexpr float kDotStep = 30;
constexpr float kRimWidth = 6;
constexpr float kShadowWidth = 10;
constexpr float kHeartRadius = 15;  // half a heart's width
constexpr int kHearts = 5;
constexpr float kHeartStep = 56;

Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// How much of a one-pixel-wide edge at signed distance d (negative inside) covers a pixel.
float coverage(float d) {
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// The signed distance to the nearest dot of the frame's staggered grid of dots.
float dotDistance(float x, float y) {
  const float row = std::floor(y / kDotStep);
  const float shift = std::fmod(row, 2.0f) == 0 ? 0 : kDotStep / 2;
  const float cx = std::floor((x - shift) / kDotStep) * kDotStep + shift + kDotStep / 2;
  const float cy = row * kDotStep + kDotStep / 2;
  return std::hypot(x - cx, y - cy) - kDotRadius;
}

// Inside the heart centred at (cx, cy), as a coverage from 0 to 1 (four samples a pixel).
float heartCoverage(float x, float y, float cx, float cy) {
  int inside = 0;
  for (float sy : {0.25f, 0.75f})
    for (float sx : {0.25f, 0.75f}) {
      // The classic heart curve, (u^2 + v^2 - 1)^3 <= u^2 v^3, point up for v upwards.
      const float u = (x - 0.5f + sx - cx) / kHeartRadius * 1.2f;
      const float v = -(y - 0.5f + sy - cy) / kHeartRadius * 1.2f + 0.2f;
      const float q = u * u + v * v - 1;
      if (q * q * q <= u * u * v * v * v) ++inside;
    }
  return inside / 4.0f;
}

// The frame's own colour at a pixel centre, ignoring the window.
Rgb frameAt(int px, int py) {
  const float x = px + 0.5f, y = py + 0.5f;
  Rgb c = mix(kFrameTop, kFrameBottom, y / kFramedHeight);
  c = mix(c, kDot, kDotOpacity * coverage(dotDistance(x, y)));
  // A soft shadow and a white rim around the window lift the photo off the frame.
  const float dx = std::max({kWindowLeft - x, x - (kWindowLeft + kWindowWidth), 0.0f});
  const float dy = std::max({kWindowTop - y, y - (kWindowTop + kWindowHeight), 0.0f});
  const float out = std::hypot(dx, dy);
  if (out < kRimWidth + kShadowWidth) {
    const float shade = 0.25f * (1 - std::max(out - kRimWidth, 0.0f) / kShadowWidth);
    c = mix(c, {120, 60, 110}, shade);
    c = mix(c, kRim, coverage(out - kRimWidth));
  }
  const float heartsY =
      kWindowTop + kWindowHeight + (kFramedHeight - kWindowTop - kWindowHeight) / 2.0f;
  const float firstX = kFramedWidth / 2.0f - (kHearts - 1) * kHeartStep / 2;
  for (int i = 0; i < kHearts; ++i) {
    const float cx = firstX + i * kHeartStep;
    if (std::fabs(x - cx) > kHeartRadius * 1.5f || std::fabs(y - heartsY) > kHeartRadius * 1.5f)
      continue;
    c = mix(c, kHeart, heartCoverage(px, py, cx, heartsY));
  }
  return c;
}

// The source pixels one window pixel covers along one axis, with the share of each it covers:
// the same for every pixel of a window column (or row), so worked out once a photo.
struct Span {
  int first = 0, end = 0;  // source pixels [first, end)
  float from = 0, to = 0;  // the window pixel's extent in source pixels
  bool inShot = false;     // the pixel's centre lies on the fitted shot

  // The share of source pixel `s` (first <= s < end) the window pixel covers.
  float share(int s) const {
    return std::min(to, s + 1.0f) - std::max(from, static_cast<float>(s));
  }
};

// Spans for the window pixels `first`, first + 1, ... along an axis where the shot has `side`
// pixels and its fitted copy starts at `start` and is `fitted` long.
std::vector<Span> spansFor(int first, int count, float start, float fitted, float scale, int side) {
  std::vector<Span> spans(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int p = first + i;
    Span& s = spans[static_cast<std::size_t>(i)];
    s.inShot = !(p + 0.5f < start || p + 0.5f >= start + fitted);
    s.from = (p - start) / scale;
    s.to = (p + 1 - start) / scale;
    s.first = std::max(0, static_cast<int>(std::floor(s.from)));
    s.end = std::min(side, static_cast<int>(std::ceil(s.to)));
  }
  return spans;
}

// The shot's mean colour over the source rectangle the two spans cover.
Rgb averageOf(const eng::Picture& shot, const Span& across, const Span& down) {
  float r = 0, g = 0, b = 0, weight = 0;
  for (int sy = down.first; sy < down.end; ++sy) {
    const float wy = down.share(sy);
    if (wy <= 0) continue;
    const std::uint8_t* row = shot.rgba.data() + (static_cast<std::size_t>(sy) * shot.width) * 4;
    for (int sx = across.first; sx < across.end; ++sx) {
      const float w = wy * across.share(sx);
      if (w <= 0) continue;
      const std::uint8_t* p = row + static_cast<std::size_t>(sx) * 4;
      r += w * p[0];
      g += w * p[1];
      b += w * p[2];
      weight += w;
    }
  }
  if (weight <= 0) return kEmptyWindow;
  return {r / weight, g / weight, b / weight};
}

// The shot at a window pixel, sampled between source pixels when it is enlarged.
Rgb sampleAt(const eng::Picture& shot, float sx, float sy) {
  const float fx = std::clamp(sx - 0.5f, 0.0f, shot.width - 1.0f);
  const float fy = std::clamp(sy - 0.5f, 0.0f, shot.height - 1.0f);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, shot.width - 1), y1 = std::min(y0 + 1, shot.height - 1);
  const float tx = fx - x0, ty = fy - y0;
  auto px = [&](int x, int y) {
    const std::uint8_t* p = shot.rgba.data() + (static_cast<std::size_t>(y) * shot.width + x) * 4;
    return Rgb{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
  };
  return mix(mix(px(x0, y0), px(x1, y0), tx), mix(px(x0, y1), px(x1, y1), tx), ty);
}

// The nearest whole value, halves away from zero, within 0..255 (what lround and a clamp give,
// without a library call for each of a photo's three million channels).
std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(static_cast<double>(std::clamp(v, 0.0f, 255.0f)) + 0.5);
}

void put(eng::Picture& out, int x, int y, Rgb c) {
  std::uint8_t* p = out.rgba.data() + (static_cast<std::size_t>(y) * out.width + x) * 4;
  p[0] = channel(c.r);
  p[1] = channel(c.g);
  p[2] = channel(c.b);
  p[3] = 255;
}

bool inWindow(int x, int y) {
  return x >= kWindowLeft && x < kWindowLeft + kWindowWidth && y >= kWindowTop &&
         y < kWindowTop + kWindowHeight;
}

// The frame around an empty window, the same for every photo: drawn once a run.
const eng::Picture& emptyFrame() {
  static const eng::Picture frame = [] {
    eng::Picture out;
    out.width = kFramedWidth;
    out.height = kFramedHeight;
    out.rgba.resize(static_cast<std::size_t>(kFramedWidth) * kFramedHeight * 4);
    for (int y = 0; y < kFramedHeight; ++y)
      for (int x = 0; x < kFramedWidth; ++x)
        put(out, x, y, inWindow(x, y) ? kEmptyWindow : frameAt(x, y));
    return out;
  }();
  return frame;
}

}  // namespace

eng::Picture framePhoto(const eng::Picture& shot) {
  eng::Picture out = emptyFrame();
  const bool hasShot = shot.width > 0 && shot.height > 0 &&
                       shot.rgba.size() == static_cast<std::size_t>(shot.width) * shot.height * 4;
  if (!hasShot) return out;
  // Window pixels per shot pixel: the whole shot fits, with its own shape.
  const float scale = std::min(static_cast<float>(kWindowWidth) / shot.width,
                               static_cast<float>(kWindowHeight) / shot.height);
  // The side that fits is the window's exactly, whatever the rounding of the scale.
  const bool byWidth = kWindowWidth * shot.height <= kWindowHeight * shot.width;
  const float fittedW = byWidth ? kWindowWidth : shot.width * scale;
  const float fittedH = byWidth ? shot.height * scale : kWindowHeight;
  const float left = kWindowLeft + (kWindowWidth - fittedW) / 2;
  const float top = kWindowTop + (kWindowHeight - fittedH) / 2;

  const std::vector<Span> columns =
      spansFor(kWindowLeft, kWindowWidth, left, fittedW, scale, shot.width);
  const std::vector<Span> rows =
      spansFor(kWindowTop, kWindowHeight, top, fittedH, scale, shot.height);
  for (int j = 0; j < kWindowHeight; ++j) {
    const Span& down = rows[static_cast<std::size_t>(j)];
    if (!down.inShot) continue;
    const int y = kWindowTop + j;
    for (int i = 0; i < kWindowWidth; ++i) {
      const Span& across = columns[static_cast<std::size_t>(i)];
      if (!across.inShot) continue;
      const int x = kWindowLeft + i;
      put(out, x, y,
          scale < 1 ? averageOf(shot, across, down)
                    : sampleAt(shot, (x + 0.5f - left) / scale, (y + 0.5f - top) / scale));
    }
  }
  return out;
}

}  // namespace game::photo
