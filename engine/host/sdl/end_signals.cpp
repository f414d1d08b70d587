// End signals: a handler that only notes the signal (the player's loop and the box watcher act
// on it), and a watcher thread that ends the processes this one forked.
#include "end_signals.h"

#include <dirent.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <SDL.h>

namespace eng::sdl {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCount = sizeof kEndSignals / sizeof kEndSignals[0];

// Written by the handler and read by the loop and the box's watcher thread: an atomic, which
// a handler may store to only where it needs no lock.
std::atomic<int> received_{0};
static_assert(std::atomic<int>::is_always_lock_free);
pid_t owner_ = 0;
struct sigaction previous_[kCount];
bool installed_[kCount] = {};

extern "C" void onEndSignal(int sig) {
  // A process forked from this one (SDL's message box) inherits the handler; there the signal
  // means what it always means.
  if (getpid() != owner_) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(sig, &plain, nullptr);
    raise(sig);
    return;
  }
  int none = 0;
  received_.compare_exchange_strong(none, sig);
}

// This process's children, from /proc: every process whose parent it is.
std::vector<pid_t> children() {
  std::vector<pid_t> out;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    std::FILE* f = std::fopen(path, "r");
    if (!f) continue;
    char line[512];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so the fields
    // are counted from its last closing parenthesis.
    const char* close = nullptr;
    for (const char* c = line; *c; ++c)
      if (*c == ')') close = c;
    char state = 0;
    long parent = 0;
    if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
      out.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return out;
}

}  // namespace

EndSignals::EndSignals() {
  received_.store(0);
  owner_ = getpid();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (int i = 0; i < kCount; ++i) {
    struct sigaction now {};
    if (sigaction(kEndSignals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction catcher {};
    catcher.sa_handler = onEndSignal;
    sigemptyset(&catcher.sa_mask);
    catcher.sa_flags = SA_RESTART;
    installed_[i] = sigaction(kEndSignals[i], &catcher, &previous_[i]) == 0;
  }
}

EndSignals::~EndSignals() {
  for (int i = 0; i < kCount; ++i) {
    if (installed_[i]) sigaction(kEndSignals[i], &previous_[i], nullptr);
    installed_[i] = false;
  }
}

int EndSignals::received() {
  return received_.load();
}

ChildrenEndOnSignal::ChildrenEndOnSignal() {
  if (pipe(stop_) != 0) return;
  watcher_ = std::thread([this, fd = stop_[0]] {
    // Half a second to go when asked; after that, by force.
    constexpr int kPoliteTries = 25;
    int tries = 0;
    for (;;) {
      pollfd stop{fd, POLLIN, 0};
      const int ready = poll(&stop, 1, 20);
      if (ready > 0 || (ready < 0 && errno != EINTR)) return;
      if (EndSignals::received() == 0 && !now_) continue;
      const int how = tries++ < kPoliteTries ? SIGTERM : SIGKILL;
      for (pid_t child : children())
        kill(child, how);
    }
  });
}

ChildrenEndOnSignal::~ChildrenEndOnSignal() {
  if (watcher_.joinable()) {
    const char byte = 1;
    while (write(stop_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    watcher_.join();
  }
  for (int fd : stop_)
    if (fd >= 0) close(fd);
}

}  // namespace eng::sdl
