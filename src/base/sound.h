// Sound and log helpers every screen uses. Every effect is guarded by MUSIC being 1.
#pragma once

namespace game {

// The tag of the game's own debug lines in the platform log.
inline constexpr const char* kLogTag = "makeover";

// Plays `file` once (pitch 1, pan 0, gain 1) while MUSIC is 1; does nothing otherwise.
void playSound(const char* file);

// A debug-priority line under kLogTag.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace game
