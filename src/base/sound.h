// Sound and log helpers every screen uses. Every effect is guarded by MUSIC being 1.
#pragma once

#include <array>

namespace game {

// The tag of the game's own debug lines in the platform log.
inline constexpr const char* kLogTag = "makeover";

// Plays `file` once (pitch 1, pan 0, gain 1) while MUSIC is 1; does nothing otherwise.
void playSound(const char* file);

// Every effect the screens play, readied at launch so that no touch waits for a decoding.
inline constexpr std::array<const char*, 9> kEffectSounds = {
    "Button.mp3",      "Tap_Sound.mp3", "MakeUp_Items.mp3", "Slide.mp3",   "Shower.mp3",
    "towel touch.mp3", "Twizzer.mp3",   "Pimple Burst.mp3", "Shutter.mp3",
};
void preloadSounds();

// A debug-priority line under kLogTag.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace game
