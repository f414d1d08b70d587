// The browser host: the game in a WebGL canvas, stepped 1/60 s at a time from the display's
// frames; pointers as touches, Escape and Backspace as the Back key, the page's visibility as
// background and foreground, WebAudio for sound, the page's own question where a phone would
// ask whether to leave, and photos kept in the browser's storage. The page's script
// (tools/web/page/page.js) feeds it and owns the canvas.
#pragma once

#include <string>

#include "engine/core/application.h"
#include "engine/core/geometry.h"

namespace eng::web {

struct PageOptions {
  // The game's app-init hook, called once before the first frame.
  AppInitHook appInit = nullptr;
  // The static Java method whose call asks whether to leave the game, as a phone's activity
  // would; every other call is logged as an advert request, which the browser never makes.
  std::string leaveQuestionMethod;
  // Where the page has put the asset files (in the module's file system).
  std::string assetFolder = "/assets";
  // The surface the game sees, whatever size the canvas is drawn at.
  Size surface{768, 1024};
  // The folder, in the module's file system, that the page keeps in the browser's own storage
  // (IndexedDB) across visits: the game's photos.
  std::string photoFolder = "/photos";
};

// Boots the game and starts its frames; returns once the first frame is drawn, after which the
// page's frames drive it. False when the canvas gives no WebGL context.
bool start(const PageOptions& options);

}  // namespace eng::web
