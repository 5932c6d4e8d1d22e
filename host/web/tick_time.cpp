/*
 * Converts ticks to seconds and back through timer counts, with the first period handled apart
 * from the equal ones after it.
 */
#include "host/web/tick_time.h"

#include <cmath>

#include "music/music_timer.h"
#include "platform/machine.h"

namespace swirl {

namespace {

constexpr double kFirst = kMaxTimerPeriod;
constexpr double kTick = kFixedTickLength;

}  // namespace

double SecondsOfTick(uint32_t tick) {
  if (tick == 0) return 0.0;
  return (kFirst + (static_cast<double>(tick) - 1.0) * kTick) / Machine::kTimerHz;
}

uint32_t TickNearestSeconds(double seconds) {
  if (!(seconds > 0)) return 0;
  const double counts = seconds * Machine::kTimerHz;
  // Between 0 and the first interrupt, whichever end is nearer.
  if (counts < kFirst) return counts * 2 < kFirst ? 0 : 1;
  // The 1.0 is the first interrupt: counts equal to kFirst give tick 1.
  const double ticks = std::floor((counts - kFirst) / kTick + 0.5) + 1.0;
  // Capped before the cast, which is undefined for doubles beyond uint32_t's range.
  return ticks >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(ticks);
}

}  // namespace swirl
