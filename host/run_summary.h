#pragma once
// The line a capture run ends with: what was written, how much of the show
// it holds and how long it took, as video tools close their runs.
#include <cstdint>
#include <string>

#include "host/options.h"

namespace swirl {

// "swirl: wrote swirl.mp4 (1440x1080, h264, preset veryfast) and sound.wav: 17,112 frames,
// 4:45.2 of the show, in 3:58.1 (1.2x real time)"; empty when the run
// wrote no --render, --frames or --wav output.
std::string RunSummary(const HostOptions& options, uint64_t frames, double shown_seconds, double wall_seconds);

// 17112 as "17,112".
std::string Thousands(uint64_t value);

}  // namespace swirl
