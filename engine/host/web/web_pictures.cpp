// The page's picture workers as the engine's outside decoder.
#include "web_pictures.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "engine/core/picture_decoder.h"

// The page's side (tools/web/page/page.js defines Module.page.pictures).
EM_JS(int, pagePicturesOffered, (), { return Module.page && Module.page.pictures ? 1 : 0; });
EM_JS(void, pagePictureStart, (double ticket, const std::uint8_t* bytes, int size),
      { Module.page.pictures.start(ticket, HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, pagePictureNeeded, (double ticket), { Module.page.pictures.needNow(ticket); });
EM_JS(void, pagePicturesTake, (double budgetMs), { Module.page.pictures.take(budgetMs); });

namespace eng::web {

namespace {

class PageWorkers : public detail::OutsideDecoder {
 public:
  void start(std::uint64_t ticket, const std::vector<std::uint8_t>& png) override {
    pagePictureStart(static_cast<double>(ticket), png.data(), static_cast<int>(png.size()));
  }
  void needNow(std::uint64_t ticket) override { pagePictureNeeded(static_cast<double>(ticket)); }
};

bool inWorkers = false;

}  // namespace

bool decodeInPageWorkers() {
  if (!pagePicturesOffered()) return false;
  static PageWorkers workers;  // for as long as the page is open
  detail::PictureDecoder::instance().handOffTo(&workers);
  inWorkers = true;
  return true;
}

void takeDecodedPictures(double budgetMs) {
  if (inWorkers) pagePicturesTake(budgetMs);
}

}  // namespace eng::web

// What the page's script calls with a worker's answer. Tickets are below 2^53, exact as doubles.
extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* makeover_picture_buffer(double ticket, int width, int height) {
  return eng::detail::PictureDecoder::instance().deliveryBuffer(static_cast<std::uint64_t>(ticket),
                                                                width, height);
}
EMSCRIPTEN_KEEPALIVE void makeover_picture_done(double ticket) {
  eng::detail::PictureDecoder::instance().delivered(static_cast<std::uint64_t>(ticket));
}
EMSCRIPTEN_KEEPALIVE void makeover_picture_failed(double ticket) {
  eng::detail::PictureDecoder::instance().failed(static_cast<std::uint64_t>(ticket));
}

}  // extern "C"
