// The page's PNG encoder: the frame's pixels are copied out of the module's memory at once and
// drawn into a canvas of their own, in the page's photo worker where it has one, whose PNG (made
// by the browser) is handed back to makeover_photo_encoded.
#include "web_photo.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/core/photo_album.h"

// The page's photo worker encodes a copy of the pixels where the page has one; otherwise they
// are encoded here. A frame is opaque, as the native encoder writes it (RGB): the copy's alpha is
// made full, so that the browser neither premultiplies nor keeps a transparency the frame never
// had.
// clang-format off
EM_JS(void, pageEncodePng, (int ticket, const std::uint8_t* rgba, int width, int height), {
  const answer = (at, size) => _makeover_photo_encoded(ticket, at, size);
  const failed = (error) => {
    console.warn("browser: the photo could not be encoded: " + error);
    answer(0, 0);
  };
  const handBack = (png) => {
    const at = _malloc(png.length);
    if (!at) {
      answer(0, 0);
      return;
    }
    HEAPU8.set(png, at);
    answer(at, png.length);
    _free(at);
  };
  try {
    const bytes = width * height * 4;
    const encodeElsewhere = Module.page && Module.page.encodePhoto;
    if (encodeElsewhere) {
      encodeElsewhere(HEAPU8.slice(rgba, rgba + bytes), width, height).then(handBack).catch(failed);
      return;
    }
    const pixels = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + bytes));
    for (let i = 3; i < bytes; i += 4) pixels[i] = 255;
    let canvas;
    if (typeof OffscreenCanvas !== "undefined") {
      canvas = new OffscreenCanvas(width, height);
    } else {
      canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
    }
    canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
    const blob = canvas.convertToBlob
        ? canvas.convertToBlob({type: "image/png"})
        : new Promise((done, fail) => canvas.toBlob((b) => b ? done(b) : fail(new Error("no PNG")), "image/png"));
    blob.then((b) => b.arrayBuffer()).then((buffer) => handBack(new Uint8Array(buffer))).catch(failed);
  } catch (error) {
    setTimeout(() => failed(error), 0);
  }
});
// clang-format on

namespace eng::web {

namespace {

std::unordered_map<int, PhotoKeeper::Encoded>& waiting() {
  static std::unordered_map<int, PhotoKeeper::Encoded> answers;
  return answers;
}
int lastTicket = 0;

}  // namespace

void encodeInPage(const Picture& frame, PhotoKeeper::Encoded done) {
  const bool whole = frame.width > 0 && frame.height > 0 && frame.width <= kMaxFrameSide &&
                     frame.height <= kMaxFrameSide &&
                     frame.rgba.size() == static_cast<std::size_t>(frame.width) * frame.height * 4;
  if (!whole) {
    done({}, "the frame has no pixels to encode");
    return;
  }
  const int ticket = ++lastTicket;
  waiting()[ticket] = std::move(done);
  pageEncodePng(ticket, frame.rgba.data(), frame.width, frame.height);
}

}  // namespace eng::web

// The page's answer: the PNG's bytes in the module's memory (freed by the page after this call),
// or none when the browser could not encode it.
extern "C" EMSCRIPTEN_KEEPALIVE void makeover_photo_encoded(int ticket, const std::uint8_t* png,
                                                            int size) {
  auto& waiting = eng::web::waiting();
  auto it = waiting.find(ticket);
  if (it == waiting.end()) return;
  eng::PhotoKeeper::Encoded done = std::move(it->second);
  waiting.erase(it);
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (png && size > 0 && static_cast<std::size_t>(size) <= eng::kMaxPhotoBytes) {
    bytes.assign(png, png + size);
  } else {
    error = "the browser could not encode the photo";
  }
  done(std::move(bytes), std::move(error));
}
