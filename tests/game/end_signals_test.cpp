// The desktop player's end signals: the handler's note of a signal reaches the threads that
// watch for it (the loop, the leave question's watcher), as ThreadSanitizer checks.
#include "engine/host/sdl/end_signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

TEST(EndSignals, ASignalIsSeenByTheThreadsThatWatchForIt) {
  eng::sdl::EndSignals signals;
  ASSERT_EQ(eng::sdl::EndSignals::received(), 0);
  std::atomic<bool> seen{false};
  std::thread watcher([&] {
    while (eng::sdl::EndSignals::received() == 0)
      std::this_thread::yield();
    seen = true;
  });
  {
    // Its watcher thread reads the note too, every few milliseconds.
    eng::sdl::ChildrenEndOnSignal boxWatcher;
    std::raise(SIGTERM);
    std::raise(SIGINT);  // the first one counts
    watcher.join();
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(eng::sdl::EndSignals::received(), SIGTERM);
  EXPECT_EQ(eng::sdl::EndSignals::exitStatus(), 128 + SIGTERM);
}

}  // namespace
