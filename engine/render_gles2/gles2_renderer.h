// Draws the engine's draw list with OpenGL ES 2.0: the desktop window's GL context, the browser's
// WebGL canvas, and the offscreen context of the runner's pictures. Plain ES 2.0 only, nothing of
// any platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/geometry.h"
#include "engine/core/picture.h"

namespace eng {
class UploadPacer;
}  // namespace eng

namespace eng::gles2 {

// Where design units fall in the framebuffer drawn into, in pixels from its top-left corner:
// x at left + x * scaleX, y at top + (designHeight - y) * scaleY (the engine's y points up).
struct Placement {
  float scaleX = 1;
  float scaleY = 1;
  float left = 0;
  float top = 0;
  float designHeight = 0;
  // The only pixels drawn into, from the top-left corner; none given (a width of 0), the whole
  // framebuffer. The clear before the quads blackens the whole framebuffer either way.
  int clipLeft = 0, clipTop = 0, clipWidth = 0, clipHeight = 0;

  // The design area (0, 0)-(design) stretched over a framebuffer of width x height pixels.
  static Placement stretched(Size design, int width, int height);
};

// The current context's version and the device that draws it, for the log.
std::string contextName();

// True when a picture of width x height pixels may be drawn (within kMaxFrameSide), with the
// context's error flags read clear for it; false with the reason in `error`.
bool canDrawPicture(int width, int height, std::string& error);

// The bound framebuffer's width x height pixels as a picture, rows top to bottom.
void readFramebuffer(int width, int height, Picture& out);

// A framebuffer of width x height pixels of its own in the current context, bound when made or
// bound again (whatever was bound before is bound again by restore(), or when it goes while
// still bound), as a window's would be drawn into.
class Framebuffer {
 public:
  Framebuffer(int width, int height);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // False when the context cannot draw into one of this size.
  bool complete() const { return complete_; }
  // The same, with the reason in `error`.
  bool complete(std::string& error) const;
  void bind();
  void restore() const;
  // Its pixels, rows top to bottom.
  Picture read() const;

 private:
  int width_ = 0, height_ = 0;
  unsigned colour_ = 0;
  unsigned framebuffer_ = 0;
  int previous_ = 0;
  bool complete_ = false;
};

class Renderer {
 public:
  // Needs a current ES 2.0 context, which must outlive this object and be current whenever it
  // is drawn with, copies pictures or is destroyed. ok() tells whether the shaders built; when
  // they did not, draw() only clears.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool ok() const { return program_ != 0; }
  const std::string& error() const { return error_; }

  // Clears the bound framebuffer of width x height pixels to black and draws `quads` in order
  // where `place` puts them. Consecutive quads of one picture and one blend mode go out as one
  // draw call.
  void draw(const DrawList& quads, const Placement& place, int width, int height);
  // The design area (0, 0)-(design) stretched over the framebuffer.
  void draw(const DrawList& quads, Size design, int width, int height) {
    draw(quads, Placement::stretched(design, width, height), width, height);
  }
  // The same into a framebuffer of its own of width x height pixels, read back as a picture
  // (rows top to bottom); whatever framebuffer was bound is bound again after. False with the
  // reason in `error` when the context cannot make or read one.
  bool drawToPicture(const DrawList& quads, const Placement& place, int width, int height,
                     Picture& out, std::string& error);
  bool drawToPicture(const DrawList& quads, Size design, int width, int height, Picture& out,
                     std::string& error) {
    return drawToPicture(quads, Placement::stretched(design, width, height), width, height, out,
                         error);
  }

  // Copies every picture the game asks for from now on to the GPU ahead of its first draw, at
  // most `bytesPerFrame` a frame (see UploadPacer); a window does, pictures of a frame do not.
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

  // Draw calls of the last frame, and GPU copies held now (one per picture drawn or copied
  // ahead and not yet released by the texture cache).
  std::size_t lastDrawCalls() const { return drawCalls_; }
  std::size_t textureCount() const { return textures_.size(); }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  // A picture's GPU copy, filled a band of rows at a time; no texture once complete when the
  // context cannot take the picture.
  struct Copy {
    unsigned texture = 0;
    int rows = 0;  // rows copied so far
    bool complete = false;
  };
  unsigned textureFor(const Texture& texture);
  void copyRows(const Texture& texture, int first, int count);
  void release(std::uint64_t id);
  void flush(unsigned texture, bool additive, std::size_t firstQuad, std::size_t quadCount);

  unsigned program_ = 0;
  int mapLocation_ = -1;
  int toClipLocation_ = -1;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  unsigned white_ = 0;  // a 1 x 1 white picture: solid quads are tinted white
  int maxTextureSide_ = 0;
  std::string error_;
  std::vector<Vertex> vertices_;
  std::unordered_map<std::uint64_t, Copy> textures_;
  std::vector<unsigned> released_;        // copies to delete at the next draw
  std::vector<const DrawQuad*> visible_;  // the quads of this frame that reach drawn pixels
  std::vector<unsigned> pictures_;        // the copy of each of their pictures
  std::unique_ptr<UploadPacer> pacer_;
  Uploads uploads_;
  std::uint64_t releaseKey_ = 0;
  std::size_t drawCalls_ = 0;
};

}  // namespace eng::gles2
