/*
 * Formats and shows a progress line on standard error, timed from construction. Update drops calls
 * that come too soon, then passes Text's result to the line.
 */
#include "common/progress_line.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace swirl {

ProgressLine::ProgressLine(double total_seconds, bool enabled)
    : total_seconds_(total_seconds), line_(std::cerr, enabled), start_(Clock::now()), last_(start_) {}

std::string ProgressLine::Text(uint64_t frames, double emulated_seconds, double total_seconds, double wall_seconds) {
  const double speed = wall_seconds > 0 ? emulated_seconds / wall_seconds : 0.0;
  char text[160];
  int n = std::snprintf(text, sizeof(text), "swirl: %llu frames, %.1f s of %.1f s, %.1fx real time",
                        static_cast<unsigned long long>(frames), emulated_seconds, total_seconds, speed);
  // snprintf returns the length it wanted, so `n` must be checked before it serves as an offset.
  // With 30 s of 90 s done in 10 s, speed is 3 and 20 s remain: "0:20 left".
  if (speed > 0 && total_seconds > emulated_seconds && n > 0 && n < static_cast<int>(sizeof(text))) {
    const long left = std::lround((total_seconds - emulated_seconds) / speed);
    std::snprintf(text + n, sizeof(text) - n, ", %ld:%02ld left", left / 60, left % 60);
  }
  return text;
}

void ProgressLine::Update(uint64_t frames, double emulated_seconds) {
  if (!line_.enabled()) return;
  const Clock::time_point now = Clock::now();
  // Nothing shows in the first second, then at most four updates a second.
  if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(250)) return;
  last_ = now;
  const double wall = std::chrono::duration<double>(now - start_).count();
  line_.Show(Text(frames, emulated_seconds, total_seconds_, wall));
}

void ProgressLine::Clear() { line_.Clear(); }

}  // namespace swirl
