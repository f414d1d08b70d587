// Formats log lines and hands them to the host's sink.
#include "log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {

namespace {
LogSink& sink() {
  // Built on first use, so a line logged during static initialisation meets an empty sink, not an
  // unconstructed one.
  static LogSink s;
  return s;
}
}  // namespace

void setLogSink(LogSink s) {
  sink() = std::move(s);
}

void logWrite(LogPriority priority, const char* tag, const char* format, ...) {
  if (!sink()) return;
  char small[512];
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args, so the second pass needs its own copy, ended on every path
  // out.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(copy);
    return;
  }
  // n leaves out the terminator: 511 characters still fit here, while 512 go to a 513-byte buffer.
  if (static_cast<size_t>(n) < sizeof small) {
    va_end(copy);
    sink()(priority, tag, small);
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, copy);
  va_end(copy);
  sink()(priority, tag, big.data());
}

const char* priorityName(LogPriority priority) {
  switch (priority) {
    case LogPriority::Verbose:
      return "verbose";
    case LogPriority::Debug:
      return "debug";
    case LogPriority::Info:
      return "info";
    case LogPriority::Warn:
      return "warn";
    case LogPriority::Error:
      return "error";
  }
  // Reached only by a value cast from outside the enumerators.
  return "info";
}

}  // namespace eng
