// Draws the engine's draw list onto an SDL renderer: the window's, or a software one for
// pictures of a frame. Both go through this one path, so a screenshot is what the window shows.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/core/draw_list.h"
#include "engine/core/geometry.h"
#include "engine/host/common/letterbox.h"

namespace eng {
class UploadPacer;
class View;
}  // namespace eng

namespace eng::sdl {

using host::Letterbox;

class Renderer {
 public:
  // Does not take ownership of `renderer`, which must outlive this object.
  explicit Renderer(SDL_Renderer* renderer);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears to black and draws `quads` in order. Design units become surface pixels through the
  // view's scale, with y flipped (the engine's y points up), then output pixels through `place`
  // (a window of another size than the surface). Without a view one unit is one pixel and
  // `outputHeight` is the flip line.
  void draw(const DrawList& quads, const View* view, int outputHeight, Letterbox place = {});

  // Copies every picture the game asks for from now on to the GPU ahead of its first draw, at
  // most `bytesPerFrame` a frame (see UploadPacer); the window does, pictures of a frame do not.
  // One renderer at a time.
  void copyPicturesAhead(std::size_t bytesPerFrame);
  // Copies every picture asked for so far, waiting for their decoding.
  void copyAll();
  // The pictures `quads` draw are copied ahead before any other.
  void copyFirst(const DrawList& quads);
  // One frame's copying ahead; returns the bytes copied.
  std::size_t copyAhead();

  // Time spent copying pictures to the GPU (waits for their decoding excluded), and bytes
  // copied, since the last call.
  struct Uploads {
    double seconds = 0;
    std::size_t bytes = 0;
  };
  Uploads takeUploads();

  // Draw calls the last draw() made (one per batch).
  int batches() const { return batches_; }

  // Pictures held on the GPU now (drawn or copied ahead, and not yet released).
  std::size_t textureCount() const { return textures_.size(); }

 private:
  // A picture's GPU copy: one texture, or for a large picture on the GPU several, each a band
  // of `bandRows` rows with one row of each neighbour besides (so filtering across a band's
  // edge sees what it would in one texture), made one at a time as rows come, because making a
  // texture costs in one call time in proportion to its size.
  struct Copy {
    std::vector<SDL_Texture*> bands;  // none once complete: the renderer could not take it
    int bandRows = 0;
    int rows = 0;  // rows copied so far
    bool complete = false;
  };
  const Copy* copyFor(const Texture& texture);
  int bandRowsFor(const Texture& texture) const;
  void copyRows(const Texture& texture, int first, int count);
  // The batch goes on with `texture` and `blend`, or a new one starts.
  void useBatch(SDL_Texture* texture, SDL_BlendMode blend);
  // Adds a quad of a picture held in bands as one part for each band its v range crosses.
  void addBands(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color,
                const Copy& copy, const Texture& texture, SDL_BlendMode blend);
  void release(std::uint64_t id);
  void flush();
  // Adds one quad in pixels (corners in the draw list's order) to the batch, in the form the
  // renderer draws exactly and safely.
  void addQuad(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color,
               const Texture* texture);
  // Adds it as `pieces` x `pieces` parts cut along whole texels, as triangles (software only).
  void addPieces(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color,
                 const Texture* texture, int pieces);

  SDL_Renderer* renderer_ = nullptr;
  // SDL's software renderer (screenshots, or a window without a GPU) has limits of its own.
  bool software_ = false;
  int outputWidth_ = 0, outputHeight_ = 0;
  std::unordered_map<std::uint64_t, Copy> textures_;
  std::unique_ptr<UploadPacer> pacer_;
  Uploads uploads_;
  // The batch being gathered: consecutive quads with one picture and one blend mode.
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
  bool batchOpen_ = false;
  int batches_ = 0;
  std::uint64_t releaseKey_ = 0;
};

// The SDL blend mode for an engine blend function (see isAdditive).
SDL_BlendMode blendModeFor(BlendFunc blend);

}  // namespace eng::sdl
