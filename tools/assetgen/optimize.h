// Optimises the generator's own code in every build type: it runs on every build, Debug ones
// included, and unoptimised it paints about five times slower.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2", "inline", "inline-small-functions", "inline-functions")
#endif
