// Checks of what only a programming fault can break (a node added twice, children out of
// depth order, a listener on a released node). Active in debug builds, where NDEBUG is not
// defined: a broken one names itself on standard error and aborts, so the fault shows where it
// happens rather than frames later. Release builds compile them away.
#pragma once

namespace eng {

[[noreturn]] void invariantBroken(const char* what, const char* file, int line);

}  // namespace eng

#ifdef NDEBUG
#define ENGINE_INVARIANT(condition, what) static_cast<void>(0)
#else
#define ENGINE_INVARIANT(condition, what) \
  ((condition) ? static_cast<void>(0) : ::eng::invariantBroken(what, __FILE__, __LINE__))
#endif
