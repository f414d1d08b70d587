// Monkey mode of the headless runner: pseudo-random touches, keys and lifecycle changes, repeatable
// by seed, with the game's invariants checked after every event.
#pragma once

#include <cstdint>
#include <string>

#include "args.h"

namespace makeover {

// Upper bound of --monkey: ten million is the documented long run; far more is surely a typo.
inline constexpr std::int64_t kMaxMonkeyEvents = 1'000'000'000;

// Runs options.monkeyEvents events and prints one JSON summary line on standard output. Every
// event is recorded as a scenario-script line; on a violation the recording is kept (its path
// goes to standard error) and the status is 1, otherwise it is removed and the status is 0.
int runMonkey(const Options& options);

}  // namespace makeover
