// The process-wide globals and their initial values.
#include "globals.h"

#include <initializer_list>

// Plain ints hold the state, so a new look variable needs a definition here and an entry in
// resetGlobals's list; without the entry its value survives a reset.
int MUSIC = 1;
int BRIDGE_HAIR = 0;
int BRIDGE_EYES = 0;
int BRIDGE_EYELINER = 0;
int BRIDGE_EYESHADOW = 0;
int BRIDGE_EYELESH = 0;
int BRIDGE_EYEBROW = 0;
int BRIDGE_BLUZER = 0;
int BRIDGE_LIPS = 0;

namespace game {

void resetGlobals() {
  MUSIC = 1;
  for (int* bridge : {&BRIDGE_HAIR, &BRIDGE_EYES, &BRIDGE_EYELINER, &BRIDGE_EYESHADOW,
                      &BRIDGE_EYELESH, &BRIDGE_EYEBROW, &BRIDGE_BLUZER, &BRIDGE_LIPS})
    *bridge = 0;
}

}  // namespace game
