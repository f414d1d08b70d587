// The draw list through SDL_RenderGeometry: quads batched while their picture and blend mode
// stay the same, one GPU copy per picture (a large one in several textures, a band of rows
// each), copied in bands of rows ahead of its first draw or whole when a frame needs it, and
// freed when the texture cache lets the picture go.
#include "renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/texture.h"
#include "engine/core/upload_pacer.h"
#include "engine/core/view.h"

namespace eng::sdl {

namespace {

SDL_FPoint toPixels(Vec2 p, float scale, float designHeight, const Letterbox& place) {
  // View::toSurface, then the letterbox, kept inline because it runs for every vertex.
  return {p.x * scale * place.zoom + place.left,
          (designHeight - p.y) * scale * place.zoom + place.top};
}

// What SDL 2's software renderer can draw (SDL_render.c, SDL_triangle.c), found by drawing
// pictures whose texels encode their own place:
// - Two triangles of one colour that make an axis-aligned rectangle are drawn as a scaled blit,
//   texel for pixel at scale 1, but only when the rectangle's corners come top-left first: listed
//   from the bottom-left the pair is not recognised. A blit wider or taller than 32767 pixels
//   reads outside the picture.
// - Everything else is rasterised as triangles in 32-bit fixed point, half a pixel a step.
//   Twice a triangle's area in those steps times its largest texel coordinate must stay below
//   2^31, or the texture coordinates wrap and read outside the picture (a full-screen picture
//   turned a little on a 6144 x 8192 surface crashes). Each triangle also pulls the texel
//   coordinate of its corners at the picture's far edge in by one, so the last row and column
//   never show and the one in the middle shows twice.
constexpr float kMostBlitSide = 16384;
constexpr double kMostTriangleProduct = 1 << 30;  // half of 2^31, for rounding

// Pictures on the GPU taller and larger than these are held in bands of about kBandBytes.
constexpr int kLeastBandedRows = 256;
constexpr std::size_t kLeastBandedBytes = 1u << 20;
constexpr std::size_t kBandBytes = 768u << 10;
constexpr int kLeastBandRows = 16;

// The largest texel coordinate a triangle of `texture` reaches, one beyond the picture's side
// after the pull-in is made good.
double mostTexel(const Texture* texture) {
  return texture ? std::max(texture->width(), texture->height()) + 1.0 : 1.0;
}

// Parts a side of a quad is cut into so that each part's triangles stay within the fixed point.
int piecesFor(float width, float height, const Texture* texture) {
  double product = 4.0 * width * height * mostTexel(texture);
  int byArea = static_cast<int>(std::ceil(std::sqrt(product / kMostTriangleProduct)));
  int bySide = static_cast<int>(std::ceil(std::max(width, height) / kMostBlitSide));
  return std::max({1, byArea, bySide});
}

}  // namespace

SDL_BlendMode blendModeFor(BlendFunc blend) {
  return isAdditive(blend) ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // A full screen of sprites and a few particle systems fit without growing.
  vertices_.reserve(4096);
  indices_.reserve(6144);
  releaseKey_ =
      TextureCache::instance().addReleaseObserver([this](std::uint64_t id) { release(id); });
}

Renderer::~Renderer() {
  pacer_.reset();
  TextureCache::instance().removeReleaseObserver(releaseKey_);
  for (auto& [id, copy] : textures_)
    for (SDL_Texture* band : copy.bands)
      SDL_DestroyTexture(band);
}

void Renderer::copyPicturesAhead(std::size_t bytesPerFrame) {
  pacer_ = std::make_unique<UploadPacer>(
      bytesPerFrame,
      [this](const Texture& texture, int first, int count) { copyRows(texture, first, count); },
      [this](const Texture& texture) { return bandRowsFor(texture); });
}

void Renderer::copyAll() {
  if (pacer_) pacer_->finishAll();
  takeUploads();
}

void Renderer::copyFirst(const DrawList& quads) {
  if (pacer_) pacer_->preferFirst(quads);
}

std::size_t Renderer::copyAhead() {
  return pacer_ ? pacer_->copyAhead() : 0;
}

Renderer::Uploads Renderer::takeUploads() {
  Uploads taken = uploads_;
  uploads_ = {};
  return taken;
}

void Renderer::release(std::uint64_t id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  for (SDL_Texture* band : it->second.bands)
    SDL_DestroyTexture(band);
  textures_.erase(it);
}

int Renderer::bandRowsFor(const Texture& texture) const {
  const int height = texture.height();
  // Pictures of a frame are drawn by the software renderer, whose textures cost nothing to
  // make; on the GPU a picture of 768 x 1024 took 2.3 to 3.4 ms to make in one call, one of
  // 768 x 256 0.6 to 0.7 ms.
  if (software_ || height <= kLeastBandedRows || texture.pixelBytes() <= kLeastBandedBytes)
    return height;
  const std::size_t bands = (texture.pixelBytes() + kBandBytes - 1) / kBandBytes;
  const int rows = static_cast<int>((static_cast<std::size_t>(height) + bands - 1) / bands);
  return std::max(rows, kLeastBandRows);
}

void Renderer::copyRows(const Texture& texture, int first, int count) {
  const auto& rgba = texture.rgba();
  auto start = std::chrono::steady_clock::now();
  Copy& copy = textures_[texture.id()];
  const int width = texture.width(), height = texture.height();
  if (first == 0 && copy.bands.empty() && !copy.complete) {
    if (width > 0 && height > 0 && rgba.size() >= texture.pixelBytes()) {
      copy.bandRows = bandRowsFor(texture);
    } else {
      // A picture the renderer cannot take is remembered as such, so it is not retried each
      // frame; its quads are then drawn solid in their tint.
      copy.complete = true;
    }
  }
  const int pitch = width * 4;
  auto put = [&](SDL_Texture* band, int top, int row, int rows) {
    SDL_Rect rect{0, row - top, width, rows};
    SDL_UpdateTexture(band, &rect,
                      rgba.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch),
                      pitch);
  };
  if (!copy.complete && first == copy.rows && count > 0) {
    const int end = std::min(height, first + count);
    for (int row = first; row < end;) {
      const std::size_t k = static_cast<std::size_t>(row / copy.bandRows);
      const int own = static_cast<int>(k) * copy.bandRows;
      const int ownEnd = std::min(height, own + copy.bandRows);
      const int top = std::max(0, own - 1), bottom = std::min(height, ownEnd + 1);
      if (k == copy.bands.size()) {
        SDL_Texture* band = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                              SDL_TEXTUREACCESS_STATIC, width, bottom - top);
        if (!band) {
          for (SDL_Texture* made : copy.bands)
            SDL_DestroyTexture(made);
          copy.bands.clear();
          copy.complete = true;
          break;
        }
        SDL_SetTextureScaleMode(band, SDL_ScaleModeLinear);
        copy.bands.push_back(band);
        // The neighbours' rows it holds besides its own: all rows are decoded already.
        if (top < own) put(band, top, top, 1);
        if (bottom > ownEnd) put(band, top, ownEnd, 1);
      }
      const int stop = std::min(end, ownEnd);
      put(copy.bands[k], top, row, stop - row);
      row = stop;
    }
    if (!copy.complete) {
      copy.rows = end;
      copy.complete = end >= height;
      uploads_.bytes += static_cast<std::size_t>(end - first) * static_cast<std::size_t>(pitch);
    }
  }
  uploads_.seconds +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const Renderer::Copy* Renderer::copyFor(const Texture& texture) {
  auto it = textures_.find(texture.id());
  if (it == textures_.end() || !it->second.complete) {
    if (pacer_) {
      pacer_->finish(texture);
    } else {
      copyRows(texture, it == textures_.end() ? 0 : it->second.rows, texture.height());
    }
    it = textures_.find(texture.id());
  }
  return &it->second;
}

void Renderer::useBatch(SDL_Texture* texture, SDL_BlendMode blend) {
  if (batchOpen_ && texture == batchTexture_ && blend == batchBlend_) return;
  flush();
  batchTexture_ = texture;
  batchBlend_ = blend;
  batchOpen_ = true;
}

void Renderer::flush() {
  if (!batchOpen_) return;
  batchOpen_ = false;
  if (indices_.empty()) return;
  if (batchTexture_) {
    SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
  }
  ++batches_;
  SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

void Renderer::draw(const DrawList& quads, const View* view, int outputHeight, Letterbox place) {
  float scale = view ? view->scale() : 1.0f;
  float designHeight = view ? view->designSize().height : static_cast<float>(outputHeight);

  if (SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_) != 0)
    outputWidth_ = outputHeight_ = 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Untextured geometry must not be tinted by the clear colour on backends that use it.
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);

  vertices_.clear();
  indices_.clear();
  batchOpen_ = false;
  batches_ = 0;
  for (const DrawQuad& q : quads) {
    const Copy* copy = q.texture ? copyFor(*q.texture) : nullptr;
    const bool textured = copy && !copy->bands.empty();
    SDL_BlendMode blend = blendModeFor(q.blend);
    SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
    const SDL_FPoint uv[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
    SDL_FPoint corners[4];
    for (int k = 0; k < 4; ++k)
      corners[k] = toPixels(q.corners[k], scale, designHeight, place);
    if (textured && copy->bands.size() > 1) {
      addBands(corners, uv, color, *copy, *q.texture, blend);
      continue;
    }
    useBatch(textured ? copy->bands.front() : nullptr, blend);
    addQuad(corners, uv, color, textured ? q.texture : nullptr);
  }
  flush();
}

void Renderer::addQuad(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color,
                       const Texture* texture) {
  float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const SDL_FPoint& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  // Nothing of it shows: nothing to draw, and nothing for the rasteriser to overflow on.
  if (right <= 0 || bottom <= 0 || left >= static_cast<float>(outputWidth_) ||
      top >= static_cast<float>(outputHeight_))
    return;

  const SDL_FPoint* c = corners;
  // The same edges pairwise: an upright rectangle, or one turned a quarter (its picture's rows
  // then run down the screen, which the blit cannot do).
  bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
  if (software_ && !(upright && right - left <= kMostBlitSide && bottom - top <= kMostBlitSide)) {
    addPieces(corners, uv, color, texture, piecesFor(right - left, bottom - top, texture));
    return;
  }
  // Top-left corner first, in the quad's own winding.
  int start = 0;
  for (int k = 1; k < 4; ++k)
    if (c[k].y < c[start].y || (c[k].y == c[start].y && c[k].x < c[start].x)) start = k;
  SDL_Vertex ordered[4];
  for (int k = 0; k < 4; ++k) {
    int at = (start + k) % 4;
    ordered[k] = {c[at], color, uv[at]};
  }
  // The software renderer fills a plain rectangle with alpha blending whatever the mode asked
  // for; six vertices of their own keep it from seeing one.
  if (software_ && !texture && batchBlend_ != SDL_BLENDMODE_BLEND) {
    for (int k : {0, 1, 2, 0, 2, 3}) {
      indices_.push_back(static_cast<int>(vertices_.size()));
      vertices_.push_back(ordered[k]);
    }
    return;
  }
  int first = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), ordered, ordered + 4);
  for (int k : {0, 1, 2, 0, 2, 3})
    indices_.push_back(first + k);
}

void Renderer::addBands(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color,
                        const Copy& copy, const Texture& texture, SDL_BlendMode blend) {
  // v runs from uv[0] (corners 0 and 1) to uv[3] (corners 3 and 2); the quad is affine, so a
  // row of the picture lies where the same fraction of both those edges does.
  const double height = texture.height();
  const double v0 = uv[0].y * height, v1 = uv[3].y * height;
  const std::size_t last = copy.bands.size() - 1;
  auto along = [](SDL_FPoint from, SDL_FPoint to, double t) {
    if (t <= 0) return from;
    if (t >= 1) return to;
    return SDL_FPoint{static_cast<float>(from.x + (static_cast<double>(to.x) - from.x) * t),
                      static_cast<float>(from.y + (static_cast<double>(to.y) - from.y) * t)};
  };
  for (std::size_t k = 0; k <= last; ++k) {
    const double own = static_cast<double>(k) * copy.bandRows;
    const double ownEnd = std::min(height, own + copy.bandRows);
    const double top = std::max(0.0, own - 1);
    const double rows = std::min(height, ownEnd + 1) - top;
    // The first and last bands take whatever lies beyond the picture's edges.
    double tLow = 0, tHigh = 1;
    if (v0 != v1) {
      const double a = ((k == 0 ? -INFINITY : own) - v0) / (v1 - v0);
      const double b = ((k == last ? INFINITY : ownEnd) - v0) / (v1 - v0);
      tLow = std::max(0.0, std::min(a, b));
      tHigh = std::min(1.0, std::max(a, b));
      if (tHigh <= tLow) continue;
    } else if ((v0 < own && k > 0) || (v0 >= ownEnd && k < last)) {
      continue;
    }
    auto bandV = [&](double t) { return static_cast<float>((v0 + (v1 - v0) * t - top) / rows); };
    const SDL_FPoint part[4] = {
        along(corners[0], corners[3], tLow), along(corners[1], corners[2], tLow),
        along(corners[1], corners[2], tHigh), along(corners[0], corners[3], tHigh)};
    const float low = bandV(tLow), high = bandV(tHigh);
    const SDL_FPoint partUv[4] = {{uv[0].x, low}, {uv[1].x, low}, {uv[1].x, high}, {uv[0].x, high}};
    useBatch(copy.bands[k], blend);
    addQuad(part, partUv, color, &texture);
  }
}

namespace {

// Where a quad is cut along one of its sides, as fractions of the side, with the texel
// coordinate each cut's corners hand to the rasteriser. Cuts fall on whole texels where the
// picture has as many texels as parts (the rasteriser truncates texel coordinates). A part's
// far texel is handed over one further out, which the rasteriser pulls back in; at the
// picture's own edge that would leave the picture, so the last texel there is a part of its
// own, whose pulled-in coordinate is then the right one throughout.
struct Cuts {
  std::vector<double> at;      // fractions, increasing, from 0 to 1
  std::vector<double> texels;  // texel coordinate at each cut
};

Cuts cutSide(int pieces, double from, double to, double texels) {
  Cuts cuts;
  double span = std::abs(to - from);
  bool whole = span >= pieces;
  for (int k = 0; k <= pieces; ++k) {
    double f = static_cast<double>(k) / pieces;
    cuts.at.push_back(whole ? std::round(f * span) / span : f);
  }
  // One texel short of the picture's edge, on whichever end of the side it is.
  double high = std::max(from, to);
  if (whole && span >= 2 && high == texels) {
    double f = (high - 1 - from) / (to - from);
    cuts.at.insert(std::upper_bound(cuts.at.begin(), cuts.at.end(), f), f);
    cuts.at.erase(std::unique(cuts.at.begin(), cuts.at.end()), cuts.at.end());
  }
  for (double f : cuts.at)
    cuts.texels.push_back(std::round(from + (to - from) * f));
  return cuts;
}

// The texture coordinate for texel coordinate `texel` at a part's corner, `far` when it is the
// part's larger end on that side.
float handedOver(double texel, bool far, double texels) {
  double t = far && texel + 1 <= texels ? texel + 1 : texel;
  // A quarter texel more, so that truncating lands on the whole texel whatever the rounding;
  // never beyond the picture, which the renderer refuses.
  return static_cast<float>(std::min(1.0, (t + 0.25) / texels));
}

}  // namespace

void Renderer::addPieces(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color,
                         const Texture* texture, int pieces) {
  // Corners as origin + s * along + t * down, s and t from 0 to 1.
  const SDL_FPoint o = corners[0];
  const double ax = corners[1].x - o.x, ay = corners[1].y - o.y;
  const double dx = corners[3].x - o.x, dy = corners[3].y - o.y;
  const double det = ax * dy - ay * dx;
  if (det == 0) return;
  // The parts that can show: the output's corners in (s, t).
  double sLow = 1, sHigh = 0, tLow = 1, tHigh = 0;
  const float w = static_cast<float>(outputWidth_), h = static_cast<float>(outputHeight_);
  for (SDL_FPoint p : {SDL_FPoint{0, 0}, SDL_FPoint{w, 0}, SDL_FPoint{0, h}, SDL_FPoint{w, h}}) {
    double px = p.x - o.x, py = p.y - o.y;
    double s = (px * dy - py * dx) / det, t = (ax * py - ay * px) / det;
    sLow = std::min(sLow, s);
    sHigh = std::max(sHigh, s);
    tLow = std::min(tLow, t);
    tHigh = std::max(tHigh, t);
  }
  const double texW = texture ? texture->width() : 1, texH = texture ? texture->height() : 1;
  const Cuts along = cutSide(pieces, uv[0].x * texW, uv[1].x * texW, texW);
  const Cuts down = cutSide(pieces, uv[0].y * texH, uv[3].y * texH, texH);
  for (std::size_t j = 0; j + 1 < down.at.size(); ++j) {
    if (down.at[j + 1] < tLow || down.at[j] > tHigh) continue;
    for (std::size_t i = 0; i + 1 < along.at.size(); ++i) {
      if (along.at[i + 1] < sLow || along.at[i] > sHigh) continue;
      // Part corners in the quad's order: (s0, t0), (s1, t0), (s1, t1), (s0, t1).
      const std::size_t si[4] = {i, i + 1, i + 1, i}, ti[4] = {j, j, j + 1, j + 1};
      SDL_Vertex part[4];
      for (int k = 0; k < 4; ++k) {
        double ps = along.at[si[k]], pt = down.at[ti[k]];
        part[k].position = {static_cast<float>(o.x + ps * ax + pt * dx),
                            static_cast<float>(o.y + ps * ay + pt * dy)};
        part[k].color = color;
        double tu = along.texels[si[k]], tv = down.texels[ti[k]];
        double otherU = along.texels[si[k] == i ? i + 1 : i];
        double otherV = down.texels[ti[k] == j ? j + 1 : j];
        part[k].tex_coord = {handedOver(tu, tu > otherU, texW), handedOver(tv, tv > otherV, texH)};
      }
      // Six vertices of their own, so the pair is never taken for an upright rectangle.
      for (int k : {0, 1, 2, 0, 2, 3}) {
        indices_.push_back(static_cast<int>(vertices_.size()));
        vertices_.push_back(part[k]);
      }
    }
  }
}

}  // namespace eng::sdl
