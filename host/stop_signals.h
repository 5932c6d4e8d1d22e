#pragma once
// SIGINT and SIGTERM as a request to end the show the way Esc does; a second
// signal ends the process at once.
#include <atomic>

namespace swirl {

// Installs the handlers (and keeps the media library from installing its
// own). Call before the window or the audio device is opened.
void InstallStopSignals();
// Whether a stop signal has arrived.
bool StopRequested();
// The number of the first stop signal (0 if none).
int StopSignal();

}  // namespace swirl
