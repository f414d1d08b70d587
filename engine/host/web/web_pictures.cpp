// The page's picture workers as the engine's outside decoder.
#include "web_pictures.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/picture_decoder.h"

// The page's side (tools/web/page/page.js defines Module.page.pictures).
EM_JS(int, pagePicturesOffered, (), { return Module.page && Module.page.pictures ? 1 : 0; });
EM_JS(void, pagePictureStart, (double ticket, const std::uint8_t* bytes, int size),
      { Module.page.pictures.start(ticket, HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, pagePicturesSend, (), { Module.page.pictures.send(); });
EM_JS(void, pagePictureNeeded, (double ticket), { Module.page.pictures.needNow(ticket); });
EM_JS(void, pagePicturesTake, (double budgetMs), { Module.page.pictures.take(budgetMs); });

namespace eng::web {

namespace {

// A screen asks for its pictures all at once, inside the tap that builds it: their bytes are
// copied out to the workers over the frames after it, a share a frame, the first asked first.
class PageWorkers : public detail::OutsideDecoder {
 public:
  void start(std::uint64_t ticket) override { waiting_.push_back(ticket); }
  void needNow(std::uint64_t ticket) override { pagePictureNeeded(static_cast<double>(ticket)); }

  void send(double budgetMs) {
    const double end = emscripten_get_now() + budgetMs;
    bool sent = false;
    while (!waiting_.empty() && emscripten_get_now() < end) {
      const std::uint64_t ticket = waiting_.front();
      waiting_.pop_front();
      const std::vector<std::uint8_t>* png = detail::PictureDecoder::instance().bytesOf(ticket);
      if (!png) continue;  // decoded where it was needed, or let go
      pagePictureStart(static_cast<double>(ticket), png->data(), static_cast<int>(png->size()));
      sent = true;
    }
    if (sent) pagePicturesSend();
  }

 private:
  std::deque<std::uint64_t> waiting_;
};

PageWorkers* workers = nullptr;

}  // namespace

bool decodeInPageWorkers() {
  if (!pagePicturesOffered()) return false;
  if (!workers) workers = new PageWorkers();  // for as long as the page is open
  detail::PictureDecoder::instance().handOffTo(workers);
  return true;
}

void exchangePictures(double sendMs, double takeMs) {
  if (!workers) return;
  workers->send(sendMs);
  pagePicturesTake(takeMs);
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
