#include "host/options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/version.h"

namespace swirl {

namespace {

constexpr const char* kUsage = R"(usage: swirl [options]

Plays the production: pictures in a window, music through the audio device.

Display:
  --fullscreen            start full screen (Alt+Enter or F11 toggles)
  --aspect on|off         4:3 aspect correction of the 320x200 picture (default on)
  --integer-scaling       scale by whole multiples only
  --unpaced               compose frames as fast as the machine allows instead
                          of at most one per display refresh
  --vesa all|15|none      which VESA modes the emulated display adapter offers
                          (default all): 24-bit, 15-bit only, or none (mode 13h)

Running without a window:
  --headless              no window; real time on the wall clock unless
                          --ticks-per-frame or --fps makes the run deterministic
  --ticks-per-frame N     deterministic: exactly N timer interrupts between frames
  --fps F                 deterministic: frame k shows the state at k / F seconds
  --end-tick T            stop at tick T instead of 14097
  --frames DIR            write every presented frame as DIR/000000.png upward
  --wav FILE              write the sound of a deterministic run (16-bit stereo)
  --contact-sheet FILE    write a PNG of one frame from the middle of each of the
                          script's 41 runs (one frame per tick, to tick 14287),
                          and print each run's figures on standard output
  --frames-per-run N      frames of each run on the contact sheet (default 1)

Sound:
  --no-sound              the emulated PC has no sound card
  --samplerate HZ         audio rate (default 48000)
  --audio-buffer FRAMES   audio device buffer (default 512)

Other:
  --data-dir DIR          where omena.dat and tune.dat are read (default: .)
  --memory BYTES          size of the emulated PC's memory pool
  --quiet                 do not print the secondary display's lines at exit
  --help                  show this help
  --version               show the version

Keys: Esc ends the production; Alt+Enter or F11 toggles full screen;
PrintScreen or Ctrl+F5 saves a screenshot under capture/.
)";

bool ParseUnsigned(const char* text, uint64_t max, uint64_t& out) {
  if (text == nullptr || *text == '\0' || *text == '-' || *text == '+') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || v > max) return false;
  out = v;
  return true;
}

bool Bad(const std::string& message) {
  std::fprintf(stderr, "swirl: %s (see swirl --help)\n", message.c_str());
  return false;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv, HostOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        Bad("option " + arg + " needs " + what);
        return nullptr;
      }
      return argv[++i];
    };
    uint64_t n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return ParseResult::kExitOk;
    } else if (arg == "--version") {
      std::printf("swirl %s\n", kSwirlVersion);
      return ParseResult::kExitOk;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--ticks-per-frame") {
      const char* v = value("a number of ticks");
      if (!v) return ParseResult::kExitError;
      if (!ParseUnsigned(v, 1u << 20, n) || n < 1) {
        Bad("--ticks-per-frame needs a whole number of at least 1, not \"" + std::string(v) + "\"");
        return ParseResult::kExitError;
      }
      o.ticks_per_frame = static_cast<uint32_t>(n);
    } else if (arg == "--fps") {
      const char* v = value("a frame rate");
      if (!v) return ParseResult::kExitError;
      char* end = nullptr;
      double f = std::strtod(v, &end);
      if (*end != '\0' || !(f >= 1.0 && f <= 10000.0)) {
        Bad("--fps needs a frame rate between 1 and 10000, not \"" + std::string(v) + "\"");
        return ParseResult::kExitError;
      }
      o.fps = f;
    } else if (arg == "--end-tick") {
      const char* v = value("a tick number");
      if (!v) return ParseResult::kExitError;
      if (!ParseUnsigned(v, 0xFFFFFFFFu, n)) {
        Bad("--end-tick needs a whole number, not \"" + std::string(v) + "\"");
        return ParseResult::kExitError;
      }
      o.end_tick = static_cast<uint32_t>(n);
    } else if (arg == "--vesa") {
      const char* v = value("all, 15 or none");
      if (!v) return ParseResult::kExitError;
      std::string s = v;
      if (s == "all") o.vesa = VesaOffer::kAll;
      else if (s == "15") o.vesa = VesaOffer::kOnly15;
      else if (s == "none") o.vesa = VesaOffer::kNone;
      else {
        Bad("--vesa takes all, 15 or none, not \"" + s + "\"");
        return ParseResult::kExitError;
      }
    } else if (arg == "--aspect") {
      const char* v = value("on or off");
      if (!v) return ParseResult::kExitError;
      std::string s = v;
      if (s == "on") o.aspect = true;
      else if (s == "off") o.aspect = false;
      else {
        Bad("--aspect takes on or off, not \"" + s + "\"");
        return ParseResult::kExitError;
      }
    } else if (arg == "--no-sound") {
      o.no_sound = true;
    } else if (arg == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return ParseResult::kExitError;
      o.data_dir = v;
    } else if (arg == "--frames") {
      const char* v = value("a folder");
      if (!v) return ParseResult::kExitError;
      o.frames_dir = v;
    } else if (arg == "--wav") {
      const char* v = value("a file name");
      if (!v) return ParseResult::kExitError;
      o.wav_path = v;
    } else if (arg == "--contact-sheet") {
      const char* v = value("a file name");
      if (!v) return ParseResult::kExitError;
      o.contact_sheet = v;
    } else if (arg == "--frames-per-run") {
      const char* v = value("a number of frames");
      if (!v) return ParseResult::kExitError;
      if (!ParseUnsigned(v, 64, n) || n < 1) {
        Bad("--frames-per-run needs a whole number from 1 to 64, not \"" + std::string(v) + "\"");
        return ParseResult::kExitError;
      }
      o.frames_per_run = static_cast<int>(n);
    } else if (arg == "--memory") {
      const char* v = value("a number of bytes");
      if (!v) return ParseResult::kExitError;
      if (!ParseUnsigned(v, uint64_t{1} << 32, n)) {
        Bad("--memory needs a number of bytes, not \"" + std::string(v) + "\"");
        return ParseResult::kExitError;
      }
      o.memory = n;
    } else if (arg == "--samplerate") {
      const char* v = value("a rate in Hz");
      if (!v) return ParseResult::kExitError;
      if (!ParseUnsigned(v, 192000, n) || n < 8000) {
        Bad("--samplerate needs a rate from 8000 to 192000 Hz, not \"" + std::string(v) + "\"");
        return ParseResult::kExitError;
      }
      o.sample_rate = static_cast<int>(n);
    } else if (arg == "--audio-buffer") {
      const char* v = value("a number of frames");
      if (!v) return ParseResult::kExitError;
      if (!ParseUnsigned(v, 32768, n) || n < 64) {
        Bad("--audio-buffer needs a number of frames from 64 to 32768, not \"" + std::string(v) + "\"");
        return ParseResult::kExitError;
      }
      o.audio_buffer = static_cast<int>(n);
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--integer-scaling") {
      o.integer_scaling = true;
    } else if (arg == "--unpaced") {
      o.unpaced = true;
    } else if (arg == "--quiet") {
      o.quiet = true;
    } else {
      Bad("unknown option \"" + arg + "\"");
      return ParseResult::kExitError;
    }
  }
  if (o.ticks_per_frame && o.fps) {
    Bad("--ticks-per-frame and --fps cannot be used together");
    return ParseResult::kExitError;
  }
  if (!o.deterministic() && (!o.wav_path.empty())) {
    Bad("--wav needs a deterministic run (--ticks-per-frame or --fps)");
    return ParseResult::kExitError;
  }
  if (o.frames_per_run != 1 && o.contact_sheet.empty()) {
    Bad("--frames-per-run applies to the contact sheet; give --contact-sheet FILE too");
    return ParseResult::kExitError;
  }
  if (!o.contact_sheet.empty()) {
    if (o.ticks_per_frame || o.fps) {
      Bad("--contact-sheet runs one frame per tick; it takes no --ticks-per-frame or --fps");
      return ParseResult::kExitError;
    }
    o.headless = true;
  }
  return ParseResult::kRun;
}

}  // namespace swirl
