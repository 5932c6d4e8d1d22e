/*
 * Converts between script ticks and seconds with a linear formula and its inverse, and parses an
 * option that may hold either. Bare digits are a tick, so "83" is tick 83 while "83s" is a time;
 * times are reduced to seconds and then go through TickAtSeconds.
 */
#include "host/tick_time.h"

#include <cmath>
#include <cstdlib>

#include "music/music_timer.h"
#include "platform/machine.h"

namespace swirl {

namespace {

constexpr double kFirstInterrupt = 65536.0;

// Digits with at most one decimal point; gives false for anything else.
bool ReadNumber(const std::string& text, double& value) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
      text.find('.') != text.rfind('.') || text == ".") {
    return false;
  }
  value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value);
}

}  // namespace

uint32_t TickAtSeconds(double seconds) {
  const double counts = seconds * Machine::kTimerHz;
  // Before the first interrupt there is no earlier tick to give, and the subtraction below would
  // go negative.
  if (counts < kFirstInterrupt) return 0;
  const double tick = std::round((counts - kFirstInterrupt) / kFixedTickLength);
  // The limit is applied before the cast, because converting a double too large for uint32_t is
  // undefined.
  return tick >= 4e9 ? 4000000000u : static_cast<uint32_t>(tick);
}

double SecondsAtTick(uint32_t tick) {
  return (kFirstInterrupt + static_cast<double>(tick) * kFixedTickLength) / Machine::kTimerHz;
}

bool ParseTickOrTime(const std::string& text, uint32_t& tick, std::string* why) {
  const auto refuse = [&] {
    *why = "takes a tick (5000) or a time (1:23.5, 83.5s), not \"" + text + "\"";
    return false;
  };
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    // Nine digits stay below 1,000,000,000, which fits in 32 bits.
    if (text.size() > 9) return refuse();
    tick = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
  }
  double seconds = 0;
  if (text.size() > 1 && text.back() == 's') {
    if (!ReadNumber(text.substr(0, text.size() - 1), seconds)) return refuse();
  } else {
    // [h:]m:ss[.f]: the fields after the first below 60, a fraction in the last.
    size_t start = 0;
    int fields = 0;
    for (;;) {
      const size_t colon = text.find(':', start);
      const std::string field = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      double value = 0;
      const bool last = colon == std::string::npos;
      if (!ReadNumber(field, value) || (!last && field.find('.') != std::string::npos)) return refuse();
      if (fields > 0 && value >= 60) return refuse();
      // Each field scales up what came before: 1:02:03 goes from 1 to 62 to 3723 seconds.
      seconds = seconds * 60 + value;
      ++fields;
      if (last) break;
      start = colon + 1;
    }
    // A single field here is something like "83.5", neither a whole tick nor marked with an s, so
    // it is refused.
    if (fields < 2 || fields > 3) return refuse();
  }
  tick = TickAtSeconds(seconds);
  return true;
}

}  // namespace swirl
