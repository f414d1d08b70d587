// Process-wide state shared by name between the screens: the sound flag and the make-up choices
// that the make-up scene hands to the wardrobe. Nothing stores them between runs.
#pragma once

extern int MUSIC;  // 1 sound on (the initial value), 0 sound off
extern int BRIDGE_HAIR;
extern int BRIDGE_EYES;
extern int BRIDGE_EYELINER;
extern int BRIDGE_EYESHADOW;
extern int BRIDGE_EYELESH;
extern int BRIDGE_EYEBROW;
extern int BRIDGE_BLUZER;
extern int BRIDGE_LIPS;

namespace game {

// Back to the values a new process starts with (tests boot the game many times in one process).
void resetGlobals();

}  // namespace game
