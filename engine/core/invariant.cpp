// The report of a broken invariant: one line on standard error, then abort.
#include "invariant.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void invariantBroken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: engine invariant broken: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace eng
