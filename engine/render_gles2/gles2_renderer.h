// Draws the engine's draw list with OpenGL ES 2.0: the browser's WebGL canvas, an EGL surface on
// a device, or an offscreen context in the tests. Plain ES 2.0 only, nothing of any platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/geometry.h"
#include "engine/core/picture.h"

namespace eng {
class UploadPacer;
}

namespace eng::gles2 {

class Renderer {
 public:
  // Needs a current ES 2.0 context, which must outlive this object and be current whenever it
  // is drawn with or destroyed. ok() tells whether the shaders built; when they did not, draw()
  // only clears.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool ok() const { return program_ != 0; }
  const std::string& error() const { return error_; }

  // Clears the bound framebuffer of width x height pixels to black and draws `quads` in order,
  // the design area (0, 0)-(design) stretched over it with y pointing up. Consecutive quads of
  // one picture and one blend mode go out as one draw call.
  void draw(const DrawList& quads, Size design, int width, int height);
  // The same into a framebuffer of its own of width x height pixels, read back as a picture
  // (rows top to bottom); whatever framebuffer was bound is bound again after. False with the
  // reason in `error` when the context cannot make or read one.
  bool drawToPicture(const DrawList& quads, Size design, int width, int height, Picture& out,
                     std::string& error);

  // From now on pictures are copied to the GPU ahead of their first draw as they are decoded,
  // at most `bytesPerFrame` a frame by UploadPacer's rule, when copyAhead() is called; a
  // picture drawn before its turn is copied whole then. Without it, the draw that first needs
  // a picture copies it.
  void copyPicturesAhead(std::size_t bytesPerFrame);
  // The pictures `quads` draw go first (the screen coming in).
  void copyFirst(const DrawList& quads);
  // One frame's copying ahead; the bytes copied.
  std::size_t copyAhead();

  // Draw calls of the last frame, and GPU copies held now (one per picture drawn and not yet
  // released by the texture cache).
  std::size_t lastDrawCalls() const { return drawCalls_; }
  std::size_t textureCount() const { return textures_.size(); }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  unsigned textureFor(const Texture& texture);
  void copyRows(const Texture& texture, int first, int count);
  void release(std::uint64_t id);
  void flush(unsigned texture, bool additive, std::size_t firstQuad, std::size_t quadCount);

  unsigned program_ = 0;
  int mapLocation_ = -1;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  unsigned white_ = 0;  // a 1 x 1 white picture: solid quads are tinted white
  int maxTextureSide_ = 0;
  std::string error_;
  std::vector<Vertex> vertices_;
  std::unordered_map<std::uint64_t, unsigned> textures_;
  std::vector<unsigned> released_;        // copies to delete at the next draw
  std::vector<const DrawQuad*> visible_;  // the quads of this frame that reach the design area
  std::vector<unsigned> pictures_;        // the copy of each of their pictures
  std::uint64_t releaseKey_ = 0;
  std::unique_ptr<UploadPacer> pacer_;
  std::unordered_set<std::uint64_t> copying_;  // copies made whose rows are not all filled
  std::size_t drawCalls_ = 0;
};

}  // namespace eng::gles2
