// swirl-tune play MODULE [--samplerate HZ] [--audio-buffer FRAMES] [--start ORDER] [--seconds S] [--loop]
#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "host/audio_clock.h"
#include "tools/swirl_tune/command_options.h"
#include "tools/swirl_tune/emulated_player.h"
#include "tools/swirl_tune/module_file.h"
#include "tools/swirl_tune/render.h"
#include "tools/swirl_tune/song_end.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/terminal.h"

namespace swirl::tune {
namespace {

constexpr const char* kPlayHelp =
    "usage: swirl-tune play MODULE [--samplerate HZ] [--audio-buffer FRAMES]\n"
    "                       [--start ORDER] [--seconds S] [--loop]\n"
    "\n"
    "Plays MODULE on the emulated PC and its sound card through the audio\n"
    "device, whose sample clock drives the emulated machine. On a terminal a\n"
    "line shows the song position (order, pattern, row, tempo, speed, time),\n"
    "and Esc or q stops. Playback also stops at the song's end, the moment the\n"
    "song comes back to a row it has played (from the restart position or by a\n"
    "jump back), unless --loop is given; and after S seconds with --seconds.\n"
    "\n"
    "  --samplerate HZ        frames per second, 8000 to 192000 (default 48000)\n"
    "  --audio-buffer FRAMES  audio device buffer, 64 to 32768 frames (default 512)\n"
    "  --start ORDER          order position to start at (default 0)\n"
    "  --seconds S            stop after S seconds (more than 0, at most 86400)\n"
    "  --loop                 play on past the song's end, as the production does\n"
    "\n"
    "Exit status 0 when playback ended or was stopped with Esc or q, 1 when the\n"
    "module or the audio device fails, 2 for a wrong command line, 128 + the\n"
    "signal's number when a signal (Ctrl-C) stopped it.\n";

constexpr double kMaxPlaySeconds = 86400;
constexpr int kPollMilliseconds = 20;

std::string PositionLine(const PlaybackSnapshot& s) {
  char text[160];
  std::snprintf(text, sizeof(text), "order %3u/%-3u  pattern %3u  row %3u/%-3u  tempo %3u  speed %2u  %s", s.order,
                s.song_length, s.pattern, s.row, s.rows, s.tempo, s.speed,
                ClockText(static_cast<double>(s.now) / Machine::kTimerHz).c_str());
  return text;
}

}  // namespace

int RunPlay(const Args& args, std::ostream& out, std::ostream& err) {
  std::string path;
  int sample_rate = 48000;
  int buffer_frames = 512;
  uint32_t start_order = 0;
  double seconds = 0;
  bool loop = false;
  auto bad = [&err](const std::string& text) {
    err << "swirl-tune play: " << text << "\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    uint64_t n = 0;
    if (a == "--help" || a == "-h") {
      out << kPlayHelp;
      return 0;
    } else if (a == "--samplerate") {
      if (!has_value || !ParseWhole(args[i + 1], 8000, 192000, n)) {
        return bad("--samplerate needs a rate from 8000 to 192000 Hz");
      }
      sample_rate = static_cast<int>(n);
      ++i;
    } else if (a == "--audio-buffer") {
      if (!has_value || !ParseWhole(args[i + 1], 64, 32768, n)) {
        return bad("--audio-buffer needs a number of frames from 64 to 32768");
      }
      buffer_frames = static_cast<int>(n);
      ++i;
    } else if (a == "--start") {
      if (!has_value || !ParseWhole(args[i + 1], 0, 255, n)) {
        return bad("--start needs an order position from 0 to 255");
      }
      start_order = static_cast<uint32_t>(n);
      ++i;
    } else if (a == "--seconds") {
      if (!has_value || !ParseSeconds(args[i + 1], kMaxPlaySeconds, seconds)) {
        return bad("--seconds needs a length of more than 0 and at most 86400 seconds");
      }
      ++i;
    } else if (a == "--loop") {
      loop = true;
    } else if (!a.empty() && a[0] == '-') {
      err << "swirl-tune play: unknown option '" << a << "'\n" << kPlayHelp;
      return 2;
    } else if (path.empty()) {
      path = a;
    } else {
      return bad("one module only (got '" + path + "' and '" + a + "')");
    }
  }
  if (path.empty()) {
    err << "swirl-tune play: no module given\n" << kPlayHelp;
    return 2;
  }

  std::vector<uint8_t> bytes;
  std::string message;
  uint32_t song_length = 0;
  if (!ReadModuleFile(path, bytes, message)) {
    err << "swirl-tune play: " << message << "\n";
    return 1;
  }
  if (!CheckedSongLength(bytes, song_length, message)) {
    err << "swirl-tune play: " << path << ": " << message << "\n";
    return 1;
  }
  if (start_order >= song_length) {
    return bad("--start " + std::to_string(start_order) + " is not below the song length " +
               std::to_string(song_length));
  }

  // When to stop, in emulated time: the song's end, the length asked for,
  // whichever comes first; never, with --loop and no length.
  uint64_t stop_at = UINT64_MAX;
  if (seconds > 0) stop_at = static_cast<uint64_t>(seconds * Machine::kTimerHz);
  if (!loop) {
    const SongEnd end =
        FindSongEnd(bytes, start_order, static_cast<uint64_t>(kRenderLimitSeconds * Machine::kTimerHz));
    if (end.found && end.counts < stop_at) stop_at = end.counts;
  }

  auto player = EmulatedPlayer::Create(std::move(bytes), sample_rate, /*keep_audio=*/false, message);
  if (!player) {
    err << "swirl-tune play: " << path << ": " << message << "\n";
    return 1;
  }
  AudioClock clock(player->pc());
  std::string error;
  if (!clock.Open(buffer_frames, &error)) {
    err << "swirl-tune play: cannot open the audio device: " << error << "\n";
    return 1;
  }
  player->Start(start_order);

  const bool display = IsTerminal(out);
  StopSignals signals;
  RawKeyboard keys;
  if (display) {
    out << "playing " << path << (keys.active() ? " (Esc or q stops)" : "") << "\n" << std::flush;
  }
  clock.Start();
  int status = 0;
  bool reached_end = false;
  PlaybackSnapshot shown;
  bool drawn = false;
  for (;;) {
    const bool stop_key = keys.WaitForStopKey(kPollMilliseconds);
    const PlaybackSnapshot now = player->Snapshot();
    if (display && (!drawn || !(now == shown))) {
      // Redrawn in place, only when something changed.
      out << "\r" << PositionLine(now) << "\x1b[K" << std::flush;
      shown = now;
      drawn = true;
    }
    if (stop_key) break;
    if (signals.raised() != 0) {
      status = 128 + signals.raised();
      break;
    }
    if (now.now >= stop_at) {
      reached_end = true;
      break;
    }
    if (SDL_GetAudioDeviceStatus(clock.device()) == SDL_AUDIO_STOPPED) {
      if (drawn) out << "\n";
      drawn = false;
      err << "swirl-tune play: the audio device went away\n";
      status = 1;
      break;
    }
  }
  if (reached_end) {
    // The device still holds the buffer that reaches the end: let it be heard.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 * buffer_frames / sample_rate + kPollMilliseconds));
  }
  clock.Close();
  player->Stop();
  if (drawn) out << "\n" << std::flush;
  return status;
}

}  // namespace swirl::tune
