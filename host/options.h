#pragma once
// The command line of swirl.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display_adapter.h"

namespace swirl {

struct HostOptions {
  bool headless = false;
  std::optional<uint32_t> ticks_per_frame;  // deterministic: N interrupts between frames
  std::optional<double> fps;                // deterministic: frame k at time k / fps
  std::optional<uint32_t> end_tick;
  VesaOffer vesa = VesaOffer::kAll;
  bool no_sound = false;
  std::string data_dir;  // empty: the working directory
  std::string frames_dir;
  std::string wav_path;
  std::string contact_sheet;
  int frames_per_run = 1;  // frames of each run on the contact sheet
  uint64_t memory = 0;  // 0: the default pool
  bool fullscreen = false;
  bool aspect = true;
  bool integer_scaling = false;
  bool unpaced = false;
  bool quiet = false;
  int sample_rate = 48000;
  int audio_buffer = 512;

  bool deterministic() const { return ticks_per_frame.has_value() || fps.has_value(); }
};

enum class ParseResult { kRun, kExitOk, kExitError };

// Parses argv; on --help / --version prints and gives kExitOk, on a bad
// command line prints one line naming the problem and gives kExitError.
ParseResult ParseOptions(int argc, char** argv, HostOptions& options);

}  // namespace swirl
