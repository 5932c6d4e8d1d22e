// swirl-tune render MODULE -o FILE.wav [--seconds S] [--samplerate HZ] [--start ORDER] [--exact-card]
#include <cmath>
#include <cstdio>
#include <ostream>

#include "host/wav_file.h"
#include "platform/machine.h"
#include "tools/swirl_tune/command_options.h"
#include "tools/swirl_tune/module_file.h"
#include "tools/swirl_tune/render.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/terminal.h"

namespace swirl::tune {
namespace {

constexpr const char* kRenderHelp =
    "usage: swirl-tune render MODULE -o FILE.wav [--seconds S] [--samplerate HZ] [--start ORDER]\n"
    "                         [--exact-card]\n"
    "\n"
    "Plays MODULE on the emulated PC and its sound card as fast as it can and\n"
    "writes the card's output to FILE.wav (16-bit stereo PCM). The sound starts\n"
    "when the music timer is installed; the first notes follow about 75 ms\n"
    "later. It lasts S seconds, or, without --seconds, until the song's end:\n"
    "the moment the song comes back to a row it has played (from the restart\n"
    "position or by a jump back), and at most 10 minutes. The same module and\n"
    "options give the same file on every run.\n"
    "\n"
    "  -o FILE.wav       the file to write\n"
    "  --seconds S       length of the sound, more than 0 and at most 3600\n"
    "  --samplerate HZ   frames per second, 8000 to 192000 (default 48000)\n"
    "  --start ORDER     order position to start at (default 0)\n"
    "  --exact-card      change volume and pan at once, as the card does,\n"
    "                    instead of gliding them over 1 ms\n"
    "\n"
    "On a terminal, a progress bar goes to standard error.\n";

constexpr double kMaxRenderSeconds = 3600;

}  // namespace

int RunRender(const Args& args, std::ostream& out, std::ostream& err) {
  std::string path, wav_path;
  RenderSettings settings;
  auto bad = [&err](const std::string& text) {
    err << "swirl-tune render: " << text << "\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    uint64_t n = 0;
    if (a == "--help" || a == "-h") {
      out << kRenderHelp;
      return 0;
    } else if (a == "-o") {
      if (!has_value || args[i + 1].empty()) return bad("-o needs the WAV file to write");
      wav_path = args[++i];
    } else if (a == "--seconds") {
      double s = 0;
      if (!has_value || !ParseSeconds(args[i + 1], kMaxRenderSeconds, s)) {
        return bad("--seconds needs a length of more than 0 and at most 3600 seconds");
      }
      settings.seconds = s;
      ++i;
    } else if (a == "--samplerate") {
      if (!has_value || !ParseWhole(args[i + 1], 8000, 192000, n)) {
        return bad("--samplerate needs a rate from 8000 to 192000 Hz");
      }
      settings.sample_rate = static_cast<int>(n);
      ++i;
    } else if (a == "--start") {
      if (!has_value || !ParseWhole(args[i + 1], 0, 255, n)) {
        return bad("--start needs an order position from 0 to 255");
      }
      settings.start_order = static_cast<uint32_t>(n);
      ++i;
    } else if (a == "--exact-card") {
      settings.exact_card = true;
    } else if (!a.empty() && a[0] == '-') {
      err << "swirl-tune render: unknown option '" << a << "'\n" << kRenderHelp;
      return 2;
    } else if (path.empty()) {
      path = a;
    } else {
      return bad("one module only (got '" + path + "' and '" + a + "')");
    }
  }
  if (path.empty()) {
    err << "swirl-tune render: no module given\n" << kRenderHelp;
    return 2;
  }
  if (wav_path.empty()) return bad("no output file given (-o FILE.wav)");

  std::vector<uint8_t> bytes;
  std::string message;
  if (!ReadModuleFile(path, bytes, message)) {
    err << "swirl-tune render: " << message << "\n";
    return 1;
  }
  uint32_t song_length = 0;
  if (!CheckedSongLength(bytes, song_length, message)) {
    err << "swirl-tune render: " << path << ": " << message << "\n";
    return 1;
  }
  if (settings.start_order >= song_length) {
    return bad("--start " + std::to_string(settings.start_order) + " is not below the song length " +
               std::to_string(song_length));
  }
  const bool show_progress = IsTerminal(err);
  int shown = -1;
  double total_seconds = settings.seconds.value_or(0);
  auto progress = [&](double part) {
    if (!show_progress) return;
    const int permille = static_cast<int>(part * 1000);
    if (permille == shown) return;
    shown = permille;
    err << "\r" << ProgressLine(part, part * total_seconds, total_seconds) << "\x1b[K" << std::flush;
  };
  Rendering rendering;
  // The length is known once the song's end is found; the bar starts then.
  auto progress_with_total = [&](double part) {
    if (total_seconds == 0) {
      total_seconds = static_cast<double>(rendering.song_end.counts) / Machine::kTimerHz;
    }
    progress(part);
  };
  const bool rendered = RenderModule(bytes, settings, rendering, message, progress_with_total);
  if (show_progress && shown >= 0) err << "\r\x1b[K" << std::flush;
  if (!rendered) {
    err << "swirl-tune render: " << path << ": " << message << "\n";
    return 1;
  }
  if (!WriteWavStereo16(wav_path, rendering.samples.data(), rendering.frames, rendering.sample_rate, &message)) {
    err << "swirl-tune render: " << message << "\n";
    return 1;
  }
  if (rendering.dropped_ticks != 0) {
    // The replay then runs behind the search for the song's end.
    err << "swirl-tune render: " << rendering.dropped_ticks
        << " music ticks were dropped because a tick overran; the song's end is off by as many ticks\n";
  }
  const double seconds = static_cast<double>(rendering.frames) / rendering.sample_rate;
  char line[512];
  std::snprintf(line, sizeof(line), "%s: %s of sound at %d Hz", wav_path.c_str(), ClockText(seconds).c_str(),
                rendering.sample_rate);
  out << line;
  if (!settings.seconds) {
    if (rendering.song_end.found) {
      out << "; the song comes back to order " << rendering.song_end.order << ", row " << rendering.song_end.row
          << " there\n";
    } else {
      out << "; the song does not come back to a row it played within 10 minutes\n";
    }
  } else {
    out << "\n";
  }
  return 0;
}

}  // namespace swirl::tune
