// swirl-tune play MODULE [--samplerate HZ] [--audio-buffer FRAMES] [--start ORDER] [--seconds S] [--loop]
#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "common/audio_clock.h"
#include "common/cli_style.h"
#include "common/sdl_audio.h"
#include "tools/swirl_tune/emulated_player.h"
#include "tools/swirl_tune/module_file.h"
#include "tools/swirl_tune/render.h"
#include "tools/swirl_tune/song_end.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/terminal.h"

namespace swirl::tune {
namespace {

constexpr int kPollMilliseconds = 20;

std::string PositionLine(const PlaybackSnapshot& s) {
  char text[160];
  std::snprintf(text, sizeof(text), "order %3u/%-3u  pattern %3u  row %3u/%-3u  tempo %3u  speed %2u  %s", s.order,
                s.song_length, s.pattern, s.row, s.rows, s.tempo, s.speed,
                ClockText(static_cast<double>(s.now) / Machine::kTimerHz).c_str());
  return text;
}

}  // namespace

int Play(const PlayOptions& o, std::ostream& out, std::ostream& err) {
  const std::string& path = o.module;
  const int sample_rate = o.sample_rate;
  const int buffer_frames = o.buffer_frames;
  const uint32_t start_order = o.start_order;
  const double seconds = o.seconds;
  const bool loop = o.loop;
  ModuleInput input;
  std::string message;
  uint32_t song_length = 0;
  if (!ReadModuleInput(path, "swirl-tune play: ", err, input, message)) {
    err << "swirl-tune play: " << message << "\n";
    return 1;
  }
  std::vector<uint8_t>& bytes = input.bytes;
  if (!CheckedSongLength(bytes, song_length, message)) {
    err << "swirl-tune play: " << cli::Quoted(path) << ": " << message << "\n";
    return 1;
  }
  if (start_order >= song_length) {
    err << "swirl-tune play: --start " << start_order << " is not below the song length " << song_length << "\n";
    return 2;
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

  auto player = EmulatedPlayer::Create(std::move(bytes), sample_rate, /*keep_audio=*/false, message, o.exact_card);
  if (!player) {
    err << "swirl-tune play: " << cli::Quoted(path) << ": " << message << "\n";
    return 1;
  }
  // SDL is loaded here only, so that the other subcommands start without
  // the audio libraries.
  std::string error;
  const SdlAudio* sdl = LoadSdlAudio(&error);
  if (sdl == nullptr) {
    err << "swirl-tune play: cannot load the audio library " << kSdlLibraryName << ": " << error
        << " (install SDL2 to play; render writes a WAV file without it)\n";
    return 1;
  }
  AudioClock clock(player->pc(), *sdl);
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
    if (clock.device_stopped()) {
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
