#pragma once
// The progress line of a long deterministic run, redrawn in place on
// standard error: frames, emulated time, speed as x real time, time left.
// Shown only on a terminal, and only once the run has taken a second.
#include <chrono>
#include <cstdint>
#include <string>

#include "common/terminal_line.h"

namespace swirl {

class ProgressLine {
 public:
  // `total_seconds`: the emulated time the run covers; `enabled` false (for
  // --quiet, or when standard error is no terminal) shows nothing.
  ProgressLine(double total_seconds, bool enabled);

  // After each frame: `frames` written so far, `emulated_seconds` reached.
  void Update(uint64_t frames, double emulated_seconds);
  // Removes the line (before other messages, and at the end).
  void Clear();

  // The line's text for the given state (no terminal codes).
  static std::string Text(uint64_t frames, double emulated_seconds, double total_seconds, double wall_seconds);

 private:
  using Clock = std::chrono::steady_clock;
  double total_seconds_;
  TerminalLine line_;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace swirl
