#pragma once
// The command line of swirl.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/png_encoder.h"
#include "platform/display_adapter.h"

namespace CLI {
class App;
}

namespace swirl {

// The largest emulated memory pool --memory accepts: eight times the default
// and more than any PC of the production's day had. A larger pool would be
// cleared and kept resident for nothing: the production never asks for it.
inline constexpr uint64_t kMaxMemoryPool = 64ull * 1024 * 1024;

// The deterministic clock's settings, as swirl and its browser page accept
// them: at most 2^20 timer interrupts between frames (over an hour of the
// show in one frame), and a frame rate from 1 to 10,000.
inline constexpr uint32_t kMaxTicksPerFrame = 1u << 20;
inline constexpr double kMinFps = 1.0;
inline constexpr double kMaxFps = 10000.0;

struct HostOptions {
  bool headless = false;
  std::optional<uint32_t> ticks_per_frame;  // deterministic: N interrupts between frames
  std::optional<double> fps;                // deterministic: frame k at time k / fps
  std::optional<uint32_t> end_tick;
  std::optional<uint32_t> start_tick;  // begin the show at this tick
  std::optional<int> start_scene;      // begin at the first tick of this Timeline run (1..41)
  bool loop = false;                   // start over at the end instead of exiting
  bool list_runs = false;              // list the script's runs and exit
  VesaOffer vesa = VesaOffer::kAll;
  bool no_sound = false;
  bool exact_card = false;  // the sound card without the smoothing glide
  std::string data_dir;     // empty: the search order of the data files
  bool verbose = false;     // say which data files were used
  std::string frames_dir;
  bool overwrite = false;  // --frames may replace the frame files already there
  int threads = 0;         // PNG workers; 0: one per processor the process may use
  int png_level = kPngLevelDefault;  // --frames and --contact-sheet
  std::string wav_path;
  std::string contact_sheet;
  int frames_per_run = 1;   // contact sheet frames per Timeline run
  std::string render_path;  // video file for ffmpeg
  int render_width = 1440, render_height = 1080;
  std::string codec;  // empty: by the file's extension
  std::optional<int> crf;
  std::string preset;       // empty: the codec's default
  bool dev = false;
  bool benchmark = false;
  bool csv = false;
  uint64_t memory = 0;  // 0: the default pool
  bool fullscreen = false;
  int window_width = 0, window_height = 0;  // 0: the window's default size
  bool aspect = true;
  bool integer_scaling = false;
  bool unpaced = false;
  bool quiet = false;
  int sample_rate = 48000;
  int audio_buffer = 512;

  bool deterministic() const { return ticks_per_frame.has_value() || fps.has_value(); }
};

enum class ParseResult { kRun, kExitOk, kExitError };

// swirl's command line, reading into `options` when it parses: every option
// with its help, its check and its group, and the checks between options.
// Nothing runs; the manual page and the shell completion are made from it.
std::unique_ptr<CLI::App> MakeSwirlApp(HostOptions& options);

// Parses argv; on --help / --version prints and gives kExitOk, on a bad
// command line prints one line naming the option and gives kExitError (the
// program then exits with status 2).
ParseResult ParseOptions(int argc, char** argv, HostOptions& options);

}  // namespace swirl
