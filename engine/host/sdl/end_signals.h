// The signals that ask the desktop player to end (SIGINT, SIGTERM, SIGHUP): caught while the
// player runs, so that it ends through its own shutdown in every state, including while SDL's
// "leave the game?" box (a process SDL forks) holds the main thread.
#pragma once

#include <atomic>
#include <thread>

namespace eng::sdl {

class EndSignals {
 public:
  // Catches the three signals, except one that the process was started with ignored (as nohup
  // and a shell's background jobs do), and keeps SDL from installing its own handlers.
  EndSignals();
  // Puts the earlier handlers back.
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // The first such signal that came, or 0.
  static int received();
  // The exit status for it: 128 + its number, as a shell reports a process it ended.
  static int exitStatus() { return 128 + received(); }
};

// While alive, watches for an end signal and then ends this process's children (the message
// box's process), first asking, then by force, so that the call waiting for them returns and no
// process is left behind.
class ChildrenEndOnSignal {
 public:
  ChildrenEndOnSignal();
  ~ChildrenEndOnSignal();
  ChildrenEndOnSignal(const ChildrenEndOnSignal&) = delete;
  ChildrenEndOnSignal& operator=(const ChildrenEndOnSignal&) = delete;

  // Ends the children now, as if a signal had come (the player closes while the box is open).
  void endNow() { now_ = true; }

 private:
  int stop_[2] = {-1, -1};
  std::atomic<bool> now_{false};
  std::thread watcher_;
};

}  // namespace eng::sdl
