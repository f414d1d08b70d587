// The stage's frame into a picture: its surface's size, its view's placement, one draw.
#include "frame_picture.h"

#include "engine/core/stage.h"
#include "engine/core/view.h"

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

bool drawStageFrame(Renderer& renderer, DrawList& quads, Picture& out, std::string& error,
                    bool withOverlay) {
  if (!renderer.ok()) {
    error = renderer.error();
    return false;
  }
  const Stage& stage = Stage::instance();
  int width = 0, height = 0;
  if (!framePixels(width, height, error)) return false;
  stage.collectDrawList(quads, withOverlay);
  const Size surface{static_cast<float>(width), static_cast<float>(height)};
  return renderer.drawToPicture(quads, placementFor(stage.view(), surface), width, height, out,
                                error);
}

}  // namespace eng::gles2
