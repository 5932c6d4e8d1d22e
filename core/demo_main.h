#pragma once
#include "core/demo.h"

namespace swirl {

// The program: startup, the frame loop, shutdown. Gives the exit status
// (the DOS program ended the process from inside; we return to the host).
int DemoMain(Demo& demo);

// The frame loop's stop test after a presented frame: the latest key event is
// the press of Esc, or the tick counter has reached the end tick.
bool ShouldStop(Demo& demo);

}  // namespace swirl
