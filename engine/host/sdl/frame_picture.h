// Pictures of the frame the stage shows, made without a window or a video driver: SDL's
// software renderer draws into a plain surface through the same Renderer as the window.
#pragma once

#include <string>

#include "engine/core/picture.h"

namespace eng::sdl {

using Picture = eng::Picture;

// Draws the stage's current frame at the size of its surface (the view's frame, or the host's
// surface before there is a view), with the overlay or without it. False with a reason in
// `error` when SDL cannot. This is the frame capture both SDL-drawing hosts install.
bool renderFrame(Picture& out, std::string& error, bool withOverlay = true);

// Writes `picture` as an RGB PNG, whole or not at all, making the folders above `path` when
// they are missing.
bool savePng(const Picture& picture, const std::string& path, std::string& error);

// renderFrame, then savePng.
bool writeFramePng(const std::string& path, std::string& error);

}  // namespace eng::sdl
