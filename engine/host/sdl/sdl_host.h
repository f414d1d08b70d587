// The desktop host: a window that opens with the design's 3:4 aspect and keeps the game's shape
// at any size (letterboxed; resizable, maximisable, F11 for full screen), the mouse as one
// finger, Escape and Backspace as the Back key, sound through SDL_mixer, photos in a folder, and
// the game stepped 1/60 s a frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace eng::sdl {

struct PlayerOptions {
  // The game's surface in pixels, and the window's first size; 0 x 0 fits a 3:4 window to the
  // display. The surface keeps this size (and so its shape) however the window changes.
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  // Searched first to last.
  std::vector<std::string> assetFolders;
  std::string title = "makeover";
  // The game's app-init hook, called once before the window's first frame.
  AppInitHook appInit = nullptr;
  // The static Java method whose call asks the player whether to leave the game, as a phone's
  // activity would; every other call is logged as an advert request.
  std::string leaveQuestionMethod;
  // Where to write the frame log (one JSON line a frame); empty: none.
  std::string frameLog;
  // Bytes of pictures copied to the GPU ahead of their first draw in one frame: a screen's
  // copies spread over its fade. On Mesa's software GL a copy costs about 1.1 ms a MiB (3 MiB
  // took 3.3 to 3.6 ms of a frame), so 2 MiB leaves room in the 4 ms a frame's own work may
  // take.
  std::size_t uploadBytesPerFrame = 2u << 20;
  // The folder the game's photos go to; empty: there is none, and the game says so.
  std::string photoFolder;
  // Log lines below this priority stay off the terminal; warnings and errors always show.
  LogPriority terminalLog = LogPriority::Info;
};

// The exit status when there is no display to open a window on.
inline constexpr int kExitNoDisplay = 3;

// Boots the game in a window and runs it until the window is closed, the player chooses to leave
// or a signal asks it to end (SIGINT, SIGTERM, SIGHUP: in every state, the "leave the game?" box
// included). Returns the process's exit status: 0, kExitNoDisplay (after one line on standard
// error saying so, also when the display named cannot be reached), 128 + the signal's number
// after such a signal, or 1 when the window cannot be made.
int play(const PlayerOptions& options);

}  // namespace eng::sdl
