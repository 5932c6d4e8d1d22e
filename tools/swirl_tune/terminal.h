#pragma once
// The terminal, for the commands that show progress and take keys: whether
// a stream is a terminal, the keyboard in raw mode, the stop signals, and
// the progress bar.
#include <csignal>
#include <iosfwd>
#include <string>
#include <vector>

#include <termios.h>

namespace swirl::tune {

// True when `stream` is the process's standard output or standard error and
// that is a terminal.
bool IsTerminal(const std::ostream& stream);

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT set a flag instead of
// ending the process (a second one ends it as usual), and put back the
// terminal's settings if a RawKeyboard had changed them.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // The signal that came, or 0.
  int raised() const;

 private:
  struct sigaction saved_[4];
};

// What the keys of `swirl-tune play` do.
enum class PlayKey { kQuit, kPause, kBack, kForward, kLouder, kSofter };

// Standard input in raw mode (no line editing, no echo; Ctrl-C still
// signals) while it lives, when it is a terminal; restored on destruction.
class RawKeyboard {
 public:
  RawKeyboard();
  ~RawKeyboard();
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;
  bool active() const { return active_; }
  // Waits up to `timeout_ms` for input; true when Esc or q (Q) was pressed.
  // Without a terminal it only waits.
  bool WaitForStopKey(int timeout_ms);
  // Waits up to `timeout_ms` for input and gives the keys it holds.
  std::vector<PlayKey> WaitForKeys(int timeout_ms);

 private:
  bool active_ = false;
};

// The keys these bytes, read at once from the keyboard, hold, in order: q, Q
// or a lone Esc quit; Space pauses or goes on; Left and Right (Esc [ D,
// Esc [ C, or with O for [) go back or forward one order; + or = louder,
// - or _ softer. Other keys, and other escape sequences, are skipped.
std::vector<PlayKey> DecodeKeys(const char* bytes, size_t count);

// Whether these bytes, read at once from the keyboard, hold a stop key: q or
// Q, or an Esc that does not begin a key's escape sequence (Esc followed by
// '[' or 'O', as the arrow and function keys send, is skipped).
bool HasStopKey(const char* bytes, size_t count);

// The text of render's progress line: "[#####.....]  42%  0:12 / 0:45"
// over `width` characters of bar.
std::string ProgressBar(double part, double done_seconds, double total_seconds, int width = 30);

// m:ss.t, or h:mm:ss.t from an hour on.
std::string ClockText(double seconds);

}  // namespace swirl::tune
