// Photos encoded by the browser's own PNG encoder, beside the game: the page's answer comes
// back in a later task of its event loop, on the game's thread.
#pragma once

#include "engine/core/photo_keeper.h"

namespace eng::web {

// The photo keeper's encoder in the page.
void encodeInPage(const Picture& frame, PhotoKeeper::Encoded done);

}  // namespace eng::web
