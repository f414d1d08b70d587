// The draw list as ES 2.0 draw calls: one vertex upload a frame, a fixed index buffer of quads,
// one shader that tints a picture (solid quads use a white one), and a draw call for each run
// of quads that share a picture and a blend mode. Pictures are copied to the GPU in bands of
// rows, ahead of their first draw at the pacer's rate or whole when a frame needs them.
#include "gles2_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>

#include "engine/core/texture.h"
#include "engine/core/upload_pacer.h"

namespace eng::gles2 {

namespace {

// Indices are 16-bit in ES 2.0, so a draw call covers at most this many quads; longer runs are
// split.
constexpr std::size_t kQuadsPerCall = 65536 / 4;

// GLSL ES 1.00 named, so that a desktop GL context compiles them as such too.
const char* const kVertexShader = R"(#version 100
attribute vec2 position;
attribute vec2 uv;
attribute vec4 tint;
uniform vec4 map;
uniform vec2 toClip;
varying vec2 pictureUv;
varying vec4 pictureTint;
void main() {
  vec2 pixels = vec2(position.x * map.x + map.y, position.y * map.z + map.w);
  pixels = floor(pixels * 16.0 + 0.5) / 16.0;
  gl_Position = vec4(pixels * toClip - 1.0, 0.0, 1.0);
  pictureUv = uv;
  pictureTint = tint;
}
)";

const char* const kFragmentShader = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 pictureUv;
varying vec4 pictureTint;
void main() {
  gl_FragColor = texture2D(picture, pictureUv) * pictureTint;
}
)";

enum Attribute : GLuint { kPosition = 0, kUv = 1, kTint = 2 };

GLuint compile(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint done = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
  if (!done) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint link(std::string& error) {
  GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, error);
  GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glBindAttribLocation(program, kPosition, "position");
  glBindAttribLocation(program, kUv, "uv");
  glBindAttribLocation(program, kTint, "tint");
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint done = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &done);
  if (!done) {
    char log[512] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shaders do not link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// With no pixels the texture's memory is only set aside, for rows copied later.
GLuint makeTexture(int width, int height, const std::uint8_t* rgba) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Pictures of any size: ES 2.0 samples those only without mipmaps and without repeating.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return texture;
}

}  // namespace

std::string contextName() {
  auto text = [](GLenum name) {
    const auto* value = reinterpret_cast<const char*>(glGetString(name));
    return std::string(value ? value : "?");
  };
  return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

bool canDrawPicture(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
    error = "no picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
    return false;
  }
  // Errors from before are no concern of this picture's (each flag reads once).
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
  return true;
}

void readFramebuffer(int width, int height, Picture& out) {
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // The framebuffer's first row is the bottom one.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(out.rgba.begin() + y * row, out.rgba.begin() + (y + 1) * row,
                     out.rgba.begin() + (height - 1 - y) * row);
}

Framebuffer::Framebuffer(int width, int height) : width_(width), height_(height) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Framebuffer::~Framebuffer() {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  if (static_cast<GLuint>(bound) == framebuffer_) restore();
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &colour_);
}

bool Framebuffer::complete(std::string& error) const {
  if (complete_) return true;
  error = "the context cannot draw into a picture of " + std::to_string(width_) + "x" +
          std::to_string(height_) + " pixels";
  return false;
}

void Framebuffer::bind() {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void Framebuffer::restore() const {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
}

Picture Framebuffer::read() const {
  Picture p;
  readFramebuffer(width_, height_, p);
  return p;
}

Placement Placement::stretched(Size design, int width, int height) {
  Placement place;
  place.scaleX = design.width > 0 ? static_cast<float>(width) / design.width : 1;
  place.scaleY = design.height > 0 ? static_cast<float>(height) / design.height : 1;
  place.designHeight = design.height;
  return place;
}

Renderer::Renderer() {
  program_ = link(error_);
  if (!program_) return;
  mapLocation_ = glGetUniformLocation(program_, "map");
  toClipLocation_ = glGetUniformLocation(program_, "toClip");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "picture"), 0);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide_);

  std::vector<GLushort> indices(kQuadsPerCall * 6);
  for (std::size_t q = 0; q < kQuadsPerCall; ++q) {
    const GLushort first = static_cast<GLushort>(q * 4);
    const GLushort corners[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k)
      indices[q * 6 + k] = static_cast<GLushort>(first + corners[k]);
  }
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &vertexBuffer_);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = makeTexture(1, 1, white);
  // A full screen of sprites and a few particle systems fit without growing.
  vertices_.reserve(4096);
  releaseKey_ =
      TextureCache::instance().addReleaseObserver([this](std::uint64_t id) { release(id); });
}

Renderer::~Renderer() {
  pacer_.reset();
  TextureCache::instance().removeReleaseObserver(releaseKey_);
  for (const auto& [id, copy] : textures_)
    if (copy.texture) released_.push_back(copy.texture);
  if (!released_.empty())
    glDeleteTextures(static_cast<GLsizei>(released_.size()), released_.data());
  if (white_) glDeleteTextures(1, &white_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (program_) glDeleteProgram(program_);
}

void Renderer::copyPicturesAhead(std::size_t bytesPerFrame) {
  // One band a picture: setting a texture's memory aside costs next to nothing beside filling
  // it, so the pacer charges the whole copy when it is begun and then copies its rows as they go.
  pacer_ = std::make_unique<UploadPacer>(
      bytesPerFrame,
      [this](const Texture& texture, int first, int count) { copyRows(texture, first, count); });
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
  // The cache lets go between frames, when this renderer's context need not be current: the
  // copy is deleted at the next draw, which runs in it.
  if (it->second.texture) released_.push_back(it->second.texture);
  textures_.erase(it);
}

void Renderer::copyRows(const Texture& texture, int first, int count) {
  const auto start = std::chrono::steady_clock::now();
  Copy& copy = textures_[texture.id()];
  const int width = texture.width(), height = texture.height();
  if (first == 0 && !copy.texture && !copy.complete) {
    if (width > 0 && height > 0 && width <= maxTextureSide_ && height <= maxTextureSide_ &&
        texture.rgba().size() >= texture.pixelBytes()) {
      copy.texture = makeTexture(width, height, nullptr);
    } else {
      // A picture the context cannot take is remembered as such, so it is not retried each
      // frame; its quads are then drawn solid in their tint.
      copy.complete = true;
    }
  }
  if (!copy.complete && copy.texture && first == copy.rows && count > 0) {
    const int end = std::min(height, first + count);
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    glBindTexture(GL_TEXTURE_2D, copy.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width, end - first, GL_RGBA, GL_UNSIGNED_BYTE,
                    texture.rgba().data() + static_cast<std::size_t>(first) * pitch);
    copy.rows = end;
    copy.complete = end >= height;
    uploads_.bytes += static_cast<std::size_t>(end - first) * pitch;
  }
  uploads_.seconds +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

unsigned Renderer::textureFor(const Texture& texture) {
  auto it = textures_.find(texture.id());
  if (it == textures_.end() || !it->second.complete) {
    // The pacer finishes what it has begun; whatever it did not (a picture it never heard of
    // once begun here) is copied on from where it stands.
    if (pacer_) pacer_->finish(texture);
    it = textures_.find(texture.id());
    if (it == textures_.end() || !it->second.complete) {
      copyRows(texture, it == textures_.end() ? 0 : it->second.rows, texture.height());
      it = textures_.find(texture.id());
    }
  }
  return it->second.texture;
}

void Renderer::flush(unsigned texture, bool additive, std::size_t firstQuad,
                     std::size_t quadCount) {
  glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
  // Colour as the desktop blends it; the frame's alpha is left as it would be there too.
  if (additive) {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  for (std::size_t done = 0; done < quadCount; done += kQuadsPerCall) {
    std::size_t count = std::min(kQuadsPerCall, quadCount - done);
    // Each call starts its indices at zero: the attributes point at its first vertex.
    auto offset = static_cast<std::uintptr_t>((firstQuad + done) * 4 * sizeof(Vertex));
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset + offsetof(Vertex, x)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset + offsetof(Vertex, u)));
    glVertexAttribPointer(kTint, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset + offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
  }
}

void Renderer::draw(const DrawList& quads, const Placement& place, int width, int height) {
  drawCalls_ = 0;
  if (!released_.empty()) {
    glDeleteTextures(static_cast<GLsizei>(released_.size()), released_.data());
    released_.clear();
  }
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!program_ || quads.empty() || width <= 0 || height <= 0) return;
  if (place.clipWidth > 0 && place.clipHeight > 0) {
    // The scissor counts rows from the bottom.
    glScissor(place.clipLeft, height - place.clipTop - place.clipHeight, place.clipWidth,
              place.clipHeight);
    glEnable(GL_SCISSOR_TEST);
  }

  // Quads wholly outside the pixels drawn into (particles of effects running out of sight) are
  // left out: a software rasteriser pays for every draw call, seen or not. Pixels count from
  // the bottom-left, as the vertex shader places them.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float offsetY = h - place.top - place.designHeight * place.scaleY;
  float drawnLeft = 0, drawnRight = w, drawnBottom = 0, drawnTop = h;
  if (place.clipWidth > 0 && place.clipHeight > 0) {
    drawnLeft = static_cast<float>(place.clipLeft);
    drawnRight = drawnLeft + static_cast<float>(place.clipWidth);
    drawnTop = h - static_cast<float>(place.clipTop);
    drawnBottom = drawnTop - static_cast<float>(place.clipHeight);
  }
  visible_.clear();
  for (const DrawQuad& q : quads) {
    float left = w, right = 0, bottom = h, top = 0;
    for (const Vec2& c : q.corners) {
      const float x = c.x * place.scaleX + place.left, y = c.y * place.scaleY + offsetY;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::min(bottom, y);
      top = std::max(top, y);
    }
    if (right > drawnLeft && left < drawnRight && top > drawnBottom && bottom < drawnTop)
      visible_.push_back(&q);
  }
  if (visible_.empty()) return;

  // Pictures first: an upload binds a texture, which must not happen between batches' binds.
  std::vector<unsigned>& pictures = pictures_;
  pictures.resize(visible_.size());
  vertices_.clear();
  for (std::size_t i = 0; i < visible_.size(); ++i) {
    const DrawQuad& q = *visible_[i];
    pictures[i] = q.texture ? textureFor(*q.texture) : 0;
    const float uv[4][2] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
    for (int k = 0; k < 4; ++k)
      vertices_.push_back({q.corners[k].x, q.corners[k].y, uv[k][0], uv[k][1], q.color.r, q.color.g,
                           q.color.b, q.color.a});
  }

  glUseProgram(program_);
  // Design units to clip space (-1..1, y up): the placement's pixels, scaled by the framebuffer.
  glUniform4f(mapLocation_, place.scaleX, place.left, place.scaleY, offsetY);
  glUniform2f(toClipLocation_, 2 / w, 2 / h);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  for (GLuint a : {kPosition, kUv, kTint})
    glEnableVertexAttribArray(a);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);

  std::size_t start = 0;
  for (std::size_t i = 1; i <= visible_.size(); ++i) {
    bool ends = i == visible_.size() || pictures[i] != pictures[start] ||
                isAdditive(visible_[i]->blend) != isAdditive(visible_[start]->blend);
    if (!ends) continue;
    flush(pictures[start], isAdditive(visible_[start]->blend), start, i - start);
    start = i;
  }
}

bool Renderer::drawToPicture(const DrawList& quads, const Placement& place, int width, int height,
                             Picture& out, std::string& error) {
  if (!canDrawPicture(width, height, error)) return false;
  const Framebuffer target(width, height);
  if (!target.complete(error)) return false;
  draw(quads, place, width, height);
  readFramebuffer(width, height, out);
  const bool ok = glGetError() == GL_NO_ERROR;
  if (!ok) error = "the picture could not be read back";
  return ok;
}

}  // namespace eng::gles2
