#include "host/stop_signals.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace swirl {

namespace {

std::atomic<int> g_signal{0};

// Read by the signal handler: a slot is filled before its pid is set, and
// emptied by clearing the pid first.
struct CleanUp {
  std::atomic<int> pid{0};
  char path[4096] = {};
};
CleanUp g_clean_up[4];

void OnStopSignal(int sig) {
  int expected = 0;
  if (!g_signal.compare_exchange_strong(expected, sig)) {
    // The second one: the user wants out now.
    for (CleanUp& c : g_clean_up) {
      const int pid = c.pid.load();
      if (pid <= 0) continue;
      ::kill(pid, SIGKILL);
      if (c.path[0] != 0) ::unlink(c.path);
    }
    static const char kMessage[] = "\nswirl: stopped\n";
    (void)!::write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    ::_exit(128 + sig);
  }
}

}  // namespace

void InstallStopSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A pipe whose reader went away (ffmpeg) is an error to report, not death.
  std::signal(SIGPIPE, SIG_IGN);
  // So is a file that reached the size limit: the write fails and says so.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool StopRequested() { return g_signal.load(std::memory_order_relaxed) != 0; }

void CleanUpOnForcedExit(int pid, const std::string& path) {
  for (CleanUp& c : g_clean_up) {
    if (c.pid.load() != 0) continue;
    const size_t n = std::min(path.size(), sizeof(c.path) - 1);
    std::memcpy(c.path, path.data(), n);
    c.path[n] = 0;
    c.pid.store(pid);
    return;
  }
}

void ForgetOnForcedExit(int pid) {
  for (CleanUp& c : g_clean_up) {
    if (c.pid.load() == pid) c.pid.store(0);
  }
}

}  // namespace swirl
