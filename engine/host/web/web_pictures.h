// Pictures decoded by the page's workers, with the browser's own decoder, instead of in the frame
// that first needs them: the page has no threads of the program's own. The page's script
// (tools/web/page/page.js) runs the workers; this hands them each picture's bytes and takes the
// pixels back between frames, a few milliseconds' worth a frame.
#pragma once

namespace eng::web {

// True when the page offers workers that decode pictures; from then on the texture cache's
// pictures go to them.
bool decodeInPageWorkers();
// Hands the pixels that came back to their pictures, until about `budgetMs` is spent.
void takeDecodedPictures(double budgetMs);

}  // namespace eng::web
