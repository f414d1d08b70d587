// Pictures of the frame the stage shows, drawn by the one renderer in whatever ES 2.0 context a
// host has: the window's, the page's, or an offscreen one.
#pragma once

#include <string>

#include "engine/core/draw_list.h"
#include "engine/core/picture.h"
#include "engine/host/common/letterbox.h"
#include "gles2_renderer.h"

namespace eng {
class View;
}  // namespace eng

namespace eng::gles2 {

// Where a view's design area falls when its surface of `surface` pixels sits in the framebuffer
// where `box` puts it: one scale in both directions, drawn only over the surface (what reaches
// past its edges, particles or pictures sliding in, stays off the bars). Without a view one
// unit is one surface pixel.
Placement placementFor(const View* view, Size surface, const host::Letterbox& box = {});

// Draws the stage's current frame (with the overlay or without it) at the size of its surface
// into a picture, through `renderer`, whose context must be current; `quads` is kept between
// pictures so that none allocates. False with the reason in `error`.
bool drawStageFrame(Renderer& renderer, DrawList& quads, Picture& out, std::string& error,
                    bool withOverlay);

}  // namespace eng::gles2
