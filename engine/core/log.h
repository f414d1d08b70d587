// The platform log: printf-style lines with a priority and a tag, routed to whatever sink the
// host installs (the device log, standard error, or a recorder in tests).
#pragma once

#include <functional>

namespace eng {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

using LogSink = std::function<void(LogPriority, const char* tag, const char* text)>;

// The priority as the hosts write it: "verbose", "debug", "info", "warn", "error" (a terminal
// shows its first letter).
const char* priorityName(LogPriority priority);

// Replaces the sink; an empty sink discards every line.
void setLogSink(LogSink sink);

void logWrite(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The tag the engine writes its own reports under (missing files, broken particle lists...).
inline constexpr const char* kEngineLogTag = "engine";

}  // namespace eng
