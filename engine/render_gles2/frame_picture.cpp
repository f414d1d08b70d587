// The stage's frame into a picture: its surface's size, its view's placement, one draw, read
// back at once or over the frames after.
#include "frame_picture.h"

#include <utility>

#include "engine/core/stage.h"
#include "engine/core/view.h"
#include "renderer_output.h"

namespace eng::gles2 {

Placement placementFor(const View* view, Size surface, const host::Letterbox& box) {
  Placement place;
  const float scale = (view ? view->scale() : 1.0f) * box.zoom;
  place.scaleX = place.scaleY = scale;
  place.designHeight = view ? view->designSize().height : surface.height;
  const host::PixelArea area = host::coveredArea(box, surface);
  // The surface starts on the whole pixel its area does: from half a pixel off, the column or
  // row at the far edge would lie half outside the surface and show what reaches past it.
  place.left = static_cast<float>(area.left);
  place.top = static_cast<float>(area.top);
  place.clipLeft = area.left;
  place.clipTop = area.top;
  place.clipWidth = area.width;
  place.clipHeight = area.height;
  return place;
}

namespace {

// The stage's frame as a picture of its surface's size draws it: its quads, where they fall,
// and the picture's pixels. False with the reason in `error`.
struct StageFrame {
  Placement place;
  int width = 0, height = 0;

  bool gather(const Renderer& renderer, DrawList& quads, bool withOverlay, std::string& error) {
    if (!renderer.ok()) {
      error = renderer.error();
      return false;
    }
    if (!framePixels(width, height, error)) return false;
    const Stage& stage = Stage::instance();
    stage.collectDrawList(quads, withOverlay);
    place = placementFor(stage.view(), Size{static_cast<float>(width), static_cast<float>(height)});
    return true;
  }
};

}  // namespace

bool drawStageFrame(Renderer& renderer, DrawList& quads, Picture& out, std::string& error,
                    bool withOverlay) {
  StageFrame frame;
  return frame.gather(renderer, quads, withOverlay, error) &&
         renderer.drawToPicture(quads, frame.place, frame.width, frame.height, out, error);
}

void RendererOutput::preparePhotos() {
  int width = 0, height = 0;
  std::string error;
  if (renderer_.ok() && framePixels(width, height, error)) photos_.prepare(width, height);
}

bool RendererOutput::beginPhoto(PhotoKeeper::Ready ready, std::string& error) {
  StageFrame frame;
  return frame.gather(renderer_, photoQuads_, false, error) &&
         photos_.begin(photoQuads_, frame.place, frame.width, frame.height, std::move(ready),
                       error);
}

}  // namespace eng::gles2
