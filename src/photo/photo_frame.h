// The frame a photo of the look is kept in: the shot (the scene without its controls) fitted
// whole into a 3:4 window of a pink, dotted frame with a row of hearts below, so a photo is the
// same shape and size whatever the surface it was taken on.
#pragma once

#include "engine/core/picture.h"

namespace game::photo {

// The framed photo's size, and the window in it that the shot is fitted into (from the
// top-left corner). Both are 3:4.
inline constexpr int kFramedWidth = 768;
inline constexpr int kFramedHeight = 1024;
inline constexpr int kWindowLeft = 42;
inline constexpr int kWindowTop = 48;
inline constexpr int kWindowWidth = 684;
inline constexpr int kWindowHeight = 912;

// The shot, kept whole with its own shape and centred in the window, inside the frame. An empty
// shot gives the frame around an empty window.
eng::Picture framePhoto(const eng::Picture& shot);

}  // namespace game::photo
