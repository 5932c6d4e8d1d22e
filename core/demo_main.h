#pragma once
#include "core/demo.h"

namespace swirl {

// The program as steps a host can drive: DemoStart once, then DemoFrame
// until it gives false, then DemoFinish once. A host with threads may call
// DemoMain, which is exactly that loop; a host without threads (a browser
// page) calls one DemoFrame per display refresh.

// Installs the first scene and layer routines and runs the startup. Gives
// false when the startup failed (the exit status is then pc.exit_status()).
bool DemoStart(Demo& demo);

// One pass of the frame loop: the host's BeforeFrame, the current scene
// routine, PresentFrame, the host's FramePresented, the stop test. Gives
// false when the loop ends after this frame. While a seek is active (see
// core/seek.h) a pass composes and presents nothing and the host hears only
// BeforeFrame.
bool DemoFrame(Demo& demo);

// Shutdown: stops playback, returns the display to text mode, saves the
// screenshot and writes the diagnostics. Gives the exit status.
int DemoFinish(Demo& demo);

// The program: DemoStart, DemoFrame until it stops, DemoFinish. Gives the
// exit status (the program as designed ended the process from inside; we return to
// the host).
int DemoMain(Demo& demo);

// The frame loop's stop test after a presented frame: the latest key event is
// the press of Esc, or the tick counter has reached the end tick.
bool ShouldStop(Demo& demo);

}  // namespace swirl
