#pragma once
// The timer that drives the script when no music sets its pace: IRQ 0 at a
// fixed tick length of 23,868 timer counts (the tick of tempo 125), the first
// interrupt one full 65,536-count interval after it is installed.
#include "core/demo.h"

namespace swirl {

inline constexpr uint32_t kFixedTickLength = 23868;

void InstallTimelineClock(Demo& demo);
void RemoveTimelineClock(Demo& demo);

// Programs timer channel 0 in mode 2 with `count` (65,536 is written as 0).
void ProgramTimer(PortBus& bus, uint32_t count);

}  // namespace swirl
