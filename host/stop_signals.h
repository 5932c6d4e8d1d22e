#pragma once
// SIGINT and SIGTERM as a request to end the show the way Esc does; a second
// signal ends the process at once.
#include <atomic>
#include <string>

namespace swirl {

// Installs the handlers (and keeps the media library from installing its
// own). Call before the window or the audio device is opened.
void InstallStopSignals();
// Whether a stop signal has arrived.
bool StopRequested();
// What the second signal, which ends the process at once, puts right
// first: process `pid` (a child swirl started) is killed and `path` (its
// unfinished output) removed. A few such pairs can be held at once.
void CleanUpOnForcedExit(int pid, const std::string& path);
// Once the child has ended and its output is dealt with.
void ForgetOnForcedExit(int pid);

}  // namespace swirl
