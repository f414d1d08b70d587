// The page's PNG encoder: the frame's pixels are copied out of the module's memory at once and
// handed to the page's photo worker, whose PNG (made by the browser) is handed back to
// makeover_photo_encoded.
#include "web_photo.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/core/photo_album.h"

// The page's photo worker encodes a copy of the pixels; a page without one (a browser without
// workers or OffscreenCanvas) keeps no photos, and says so.
// clang-format off
EM_JS(void, pageEncodePng, (int ticket, const std::uint8_t* rgba, int width, int height), {
  const answer = (at, size) => _makeover_photo_encoded(ticket, at, size);
  const failed = (error) => {
    console.warn("browser: the photo could not be encoded: " + error);
    answer(0, 0);
  };
  const encode = Module.page && Module.page.encodePhoto;
  if (!encode) {
    setTimeout(() => failed("this browser has no worker to encode it in"), 0);
    return;
  }
  encode(HEAPU8.slice(rgba, rgba + width * height * 4), width, height).then((png) => {
    const at = _malloc(png.length);
    if (!at) {
      answer(0, 0);
      return;
    }
    HEAPU8.set(png, at);
    answer(at, png.length);
    _free(at);
  }).catch(failed);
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
