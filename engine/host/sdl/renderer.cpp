// The draw list through SDL_RenderGeometry: quads batched while their picture and blend mode
// stay the same, one GPU copy per picture, freed when the texture cache lets the picture go.
#include "renderer.h"

#include "engine/core/texture.h"
#include "engine/core/view.h"

namespace eng::sdl {

namespace {

SDL_FPoint toPixels(Vec2 p, float scale, float designHeight, const Letterbox& place) {
  // View::toSurface, then the letterbox, kept inline because it runs for every vertex.
  return {p.x * scale * place.zoom + place.left,
          (designHeight - p.y) * scale * place.zoom + place.top};
}

}  // namespace

SDL_BlendMode blendModeFor(BlendFunc blend) {
  return isAdditive(blend) ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
  // A full screen of sprites and a few particle systems fit without growing.
  vertices_.reserve(4096);
  indices_.reserve(6144);
  releaseKey_ =
      TextureCache::instance().addReleaseObserver([this](std::uint64_t id) { release(id); });
}

Renderer::~Renderer() {
  TextureCache::instance().removeReleaseObserver(releaseKey_);
  for (auto& [id, texture] : textures_)
    SDL_DestroyTexture(texture);
}

void Renderer::release(std::uint64_t id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
}

SDL_Texture* Renderer::textureFor(const Texture& texture) {
  if (auto it = textures_.find(texture.id()); it != textures_.end()) return it->second;
  SDL_Texture* copy = nullptr;
  const auto& rgba = texture.rgba();
  std::size_t expected =
      static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) * 4;
  if (texture.width() > 0 && texture.height() > 0 && rgba.size() >= expected) {
    copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                             texture.width(), texture.height());
  }
  if (copy) {
    SDL_UpdateTexture(copy, nullptr, rgba.data(), texture.width() * 4);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
  }
  // A picture the renderer cannot take is remembered as such, so it is not retried each frame;
  // its quads are then drawn solid in their tint.
  textures_.emplace(texture.id(), copy);
  return copy;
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
  SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

void Renderer::draw(const DrawList& quads, const View* view, int outputHeight, Letterbox place) {
  float scale = view ? view->scale() : 1.0f;
  float designHeight = view ? view->designSize().height : static_cast<float>(outputHeight);

  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Untextured geometry must not be tinted by the clear colour on backends that use it.
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);

  vertices_.clear();
  indices_.clear();
  batchOpen_ = false;
  for (const DrawQuad& q : quads) {
    SDL_Texture* texture = q.texture ? textureFor(*q.texture) : nullptr;
    SDL_BlendMode blend = blendModeFor(q.blend);
    if (!batchOpen_ || texture != batchTexture_ || blend != batchBlend_) {
      flush();
      batchTexture_ = texture;
      batchBlend_ = blend;
      batchOpen_ = true;
    }
    SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
    const SDL_FPoint uv[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
    int first = static_cast<int>(vertices_.size());
    for (int k = 0; k < 4; ++k)
      vertices_.push_back({toPixels(q.corners[k], scale, designHeight, place), color, uv[k]});
    for (int k : {0, 1, 2, 0, 2, 3})
      indices_.push_back(first + k);
  }
  flush();
}

}  // namespace eng::sdl
