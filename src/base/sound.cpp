// The MUSIC-guarded effect player and the game's debug log line.
#include "sound.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/audio.h"
#include "engine/core/log.h"
#include "globals.h"

namespace game {

// Plays and preloads effects and writes log lines; MUSIC is read only as an effect starts, and
// preloading ignores it.
void playSound(const char* file) {
  if (MUSIC == 1) eng::audio().playSound(file, false, 1.0f, 0.0f, 1.0f);
}

void preloadSounds() {
  for (const char* file : kEffectSounds)
    eng::audio().preloadSound(file);
}

void debugLog(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Text past 511 characters has been cut; passing it through "%s" keeps a percent sign in it from
  // being read as a format.
  eng::logWrite(eng::LogPriority::Debug, kLogTag, "%s", text);
}

}  // namespace game
