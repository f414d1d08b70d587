// Pictures decoded by the page's workers, with the browser's own decoder, instead of in the frame
// that first needs them: the page has no threads of the program's own. The page's script
// (tools/web/page/page.js) runs the workers; this hands them each picture's bytes and takes the
// pixels back at the start of each frame, a few milliseconds' worth of each.
#pragma once

namespace eng::web {

// True when the page offers workers that decode pictures; from then on the texture cache's
// pictures go to them.
bool decodeInPageWorkers();
// Sends waiting pictures' bytes to the workers for about `sendMs`, then hands the pixels that
// came back to their pictures for about `takeMs`.
void exchangePictures(double sendMs, double takeMs);

}  // namespace eng::web
