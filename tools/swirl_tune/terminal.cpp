/*
 * Lets a command run in a loop that waits briefly for keys, redraws its progress and notices a
 * stop signal. The signal handler and the keyboard object share file-level state: the saved
 * terminal settings and a flag saying they must be put back. Either side can therefore restore the
 * terminal, whether the command ends normally or a signal comes first. Bytes read from the
 * keyboard go through plain decoding functions that keep nothing between calls, and the clock and
 * bar texts are likewise made from their arguments alone.
 */
#include "tools/swirl_tune/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <thread>

namespace swirl::tune {
namespace {

constexpr int kStopSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler may touch: plain flags and the saved settings.
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_restore_terminal = 0;
struct termios g_saved_terminal;

// Only records the signal and restores the terminal, since tcsetattr is among the calls a handler
// may make; the command's own loop has to poll raised() and stop.
void OnStopSignal(int signal) {
  g_signal = signal;
  if (g_restore_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
}

}  // namespace

bool IsTerminal(const std::ostream& stream) {
  if (&stream == &std::cout) return isatty(STDOUT_FILENO) == 1;
  if (&stream == &std::cerr) return isatty(STDERR_FILENO) == 1;
  return false;
}

StopSignals::StopSignals() {
  g_signal = 0;
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second signal ends the process
  for (int i = 0; i < 4; ++i) sigaction(kStopSignals[i], &action, &saved_[i]);
}

StopSignals::~StopSignals() {
  // Puts back the actions saved by the constructor, so nested objects must end in reverse order.
  for (int i = 0; i < 4; ++i) sigaction(kStopSignals[i], &saved_[i], nullptr);
}

int StopSignals::raised() const { return g_signal; }

RawKeyboard::RawKeyboard() {
  if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &g_saved_terminal) != 0) return;
  struct termios raw = g_saved_terminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // Raised after the settings are saved but before they change, so a signal arriving between the
  // two calls still restores valid settings.
  g_restore_terminal = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    g_restore_terminal = 0;
    return;
  }
  active_ = true;
}

RawKeyboard::~RawKeyboard() {
  if (!active_) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  g_restore_terminal = 0;
}

bool RawKeyboard::WaitForStopKey(int timeout_ms) {
  if (!active_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return false;
  }
  struct pollfd in {
    STDIN_FILENO, POLLIN, 0
  };
  // A signal makes poll fail early, which counts as no key and lets the caller look at raised() at
  // once.
  if (poll(&in, 1, timeout_ms) <= 0 || (in.revents & POLLIN) == 0) return false;
  char bytes[64];
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof(bytes));
  return got > 0 && HasStopKey(bytes, static_cast<size_t>(got));
}

std::vector<PlayKey> RawKeyboard::WaitForKeys(int timeout_ms) {
  if (!active_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return {};
  }
  struct pollfd in {STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, timeout_ms) <= 0 || (in.revents & POLLIN) == 0) return {};
  char bytes[64];
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof(bytes));
  return got > 0 ? DecodeKeys(bytes, static_cast<size_t>(got)) : std::vector<PlayKey>{};
}

std::vector<PlayKey> DecodeKeys(const char* bytes, size_t count) {
  std::vector<PlayKey> keys;
  for (size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    switch (c) {
      case 'q': case 'Q': keys.push_back(PlayKey::kQuit); continue;
      case ' ': keys.push_back(PlayKey::kPause); continue;
      case '+': case '=': keys.push_back(PlayKey::kLouder); continue;
      case '-': case '_': keys.push_back(PlayKey::kSofter); continue;
      default: break;
    }
    if (c != 0x1B) continue;
    if (i + 1 < count && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
      // A key's escape sequence: its final byte (a letter or '~') names it.
      i += 2;
      // Skips parameters too: Esc [ 1 ; 5 D stops at D and gives kBack. The loop's ++i then steps
      // past the final byte.
      while (i < count && !((bytes[i] >= 'A' && bytes[i] <= 'Z') || (bytes[i] >= 'a' && bytes[i] <= 'z') ||
                            bytes[i] == '~')) {
        ++i;
      }
      if (i < count && bytes[i] == 'D') keys.push_back(PlayKey::kBack);
      if (i < count && bytes[i] == 'C') keys.push_back(PlayKey::kForward);
      continue;
    }
    // An Esc with no [ or O after it in this read is the key itself.
    keys.push_back(PlayKey::kQuit);
  }
  return keys;
}

bool HasStopKey(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (c == 'q' || c == 'Q') return true;
    if (c != 0x1B) continue;
    if (i + 1 < count && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
      // A key's escape sequence: skip to its final byte (a letter or '~').
      i += 2;
      while (i < count &&
             !((bytes[i] >= 'A' && bytes[i] <= 'Z') || (bytes[i] >= 'a' && bytes[i] <= 'z') || bytes[i] == '~')) {
        ++i;
      }
      continue;
    }
    return true;
  }
  return false;
}

std::string ClockText(double seconds) {
  // Written as a negation so that NaN becomes 0 as well as negative times.
  if (!(seconds > 0)) seconds = 0;
  // Rounds down to whole tenths before splitting: 3725.48 gives 37254, shown as 1:02:05.4, and
  // 59.99 stays 0:59.9.
  const auto tenths = static_cast<long long>(std::floor(seconds * 10));
  const long long s = tenths / 10;
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof(text), "%lld:%02lld:%02lld.%lld", s / 3600, s / 60 % 60, s % 60, tenths % 10);
  } else {
    std::snprintf(text, sizeof(text), "%lld:%02lld.%lld", s / 60, s % 60, tenths % 10);
  }
  return text;
}

std::string ProgressBar(double part, double done_seconds, double total_seconds, int width) {
  // Keeps both append counts below from going negative. With width 30, 0.429 gives 12 filled, 18
  // dots and 42%; 100% appears only at a full 1.0.
  part = std::clamp(part, 0.0, 1.0);
  const int filled = static_cast<int>(std::floor(part * width));
  std::string line = "[";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(width - filled), '.');
  char tail[96];
  std::snprintf(tail, sizeof(tail), "] %3d%%  %s / %s", static_cast<int>(std::floor(part * 100)),
                ClockText(done_seconds).c_str(), ClockText(total_seconds).c_str());
  return line + tail;
}

}  // namespace swirl::tune
