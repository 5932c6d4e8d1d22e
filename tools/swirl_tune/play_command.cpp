// swirl-tune play MODULE [--samplerate HZ] [--audio-buffer FRAMES] [--start ORDER] [--seconds S] [--loop]
// Keys: Space pause, Left / Right an order back / on, + / - volume, q or Esc quit.
#include <algorithm>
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
#include "music/music_timer.h"

namespace swirl::tune {
namespace {

// The wait handed to the keyboard in each pass of the play loop. The display, the signals and the
// end of the song are looked at once per pass, so about 50 times a second.
constexpr int kPollMilliseconds = 20;

// The volume runs from 0 to 64, so 16 steps lead from silence to full.
constexpr uint8_t kVolumeStep = 4;

}  // namespace

// A `length_seconds` of 0 means that the length is unknown and prints as dashes. snprintf stops at
// 319 characters, so a very long title costs the end of the line and does not overrun `text`.
std::string PositionLine(const std::string& title, const PlaybackSnapshot& s, double song_seconds,
                         double length_seconds, bool paused) {
  char text[320];
  std::snprintf(text, sizeof(text), "%s  %s / %s  order %3u/%-3u  pattern %3u  row %3u/%-3u  tempo %3u  speed %2u  "
                "vol %2u%s",
                title.c_str(), ClockText(song_seconds).c_str(),
                length_seconds > 0 ? ClockText(length_seconds).c_str() : "-:--.-", s.order, s.song_length,
                s.pattern, s.row, s.rows, s.tempo, s.speed, s.volume, paused ? "  (paused)" : "");
  return text;
}

namespace {

}  // namespace

// Finds the song's end ahead of time by running the replay alone, then lets the audio clock drive
// the emulated player. The loop itself makes no sound: it handles keys, compares the player's
// snapshot with the planned end and redraws the line.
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
  // Must come before FindSongEnd, which needs a module the loader accepts.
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
  const uint64_t limit = static_cast<uint64_t>(kRenderLimitSeconds * Machine::kTimerHz);
  // The copy has to be made before `bytes` is moved into the player below.
  const std::vector<uint8_t> module = bytes;  // for the song's end after a seek
  uint64_t stop_at = UINT64_MAX;
  if (seconds > 0) stop_at = static_cast<uint64_t>(seconds * Machine::kTimerHz);
  const SongEnd song = FindSongEnd(bytes, start_order, limit);
  // With --loop the end is out of reach, but the search above still runs, so the line can show the
  // song's length.
  uint64_t end_at = song.found && !loop ? song.counts : UINT64_MAX;
  const double length_seconds = song.found ? static_cast<double>(song.counts) / Machine::kTimerHz : 0;
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is used;
  // "songs/a.xm" gives 5 + 1 = 6 and the title "a.xm".
  std::string title = input.xm && !input.xm->Name.empty() ? input.xm->Name : path.substr(path.rfind('/') + 1);
  while (!title.empty() && title.back() == ' ') title.pop_back();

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
  // Built on the player's machine and declared after `player`, so it is destroyed first on every
  // way out.
  AudioClock clock(player->pc(), *sdl);
  if (!clock.Open(buffer_frames, &error)) {
    err << "swirl-tune play: cannot open the audio device: " << error << "\n";
    return 1;
  }
  // Started only once the device is open, so a failure above leaves nothing to stop.
  player->Start(start_order);

  const bool display = IsTerminal(out);
  StopSignals signals;
  RawKeyboard keys;
  if (display) {
    out << "playing " << path
        << (keys.active() ? " (Space pauses, Left and Right go back and on by an order, + and - set the volume, "
                            "q or Esc stops)"
                          : "")
        << "\n" << std::flush;
  }
  clock.Start();
  int status = 0;
  bool reached_end = false;
  bool paused = false, shown_paused = false;
  PlaybackSnapshot shown;
  bool drawn = false;
  // The song's time: the emulated time, moved by a seek to the time the
  // song first reaches the order sought.
  int64_t song_offset = 0;
  for (;;) {
    bool quit = false;
    for (const PlayKey key : keys.WaitForKeys(kPollMilliseconds)) {
      // Taken before a seek changes the position: it gives both the order to step from and the
      // moment from which the new end is counted.
      const PlaybackSnapshot at = player->Snapshot();
      switch (key) {
        case PlayKey::kQuit:
          quit = true;
          break;
        case PlayKey::kPause:
          paused = !paused;
          clock.Pause(paused);
          break;
        case PlayKey::kLouder:
        case PlayKey::kSofter: {
          const int step = key == PlayKey::kLouder ? kVolumeStep : -kVolumeStep;
          // Computed as int and clamped before the cast: 2 - 4 gives 0 and 63 + 4 gives 64, where
          // a bare uint8_t would wrap below zero.
          player->SetVolume(static_cast<uint8_t>(std::clamp(player->volume() + step, 0, 64)));
          break;
        }
        case PlayKey::kBack:
        case PlayKey::kForward: {
          const int64_t order = static_cast<int64_t>(at.order) + (key == PlayKey::kForward ? 1 : -1);
          // `order` is signed so that a step back from 0 is -1 and ignored here. A step past the
          // last order is ignored too.
          if (order < 0 || order >= static_cast<int64_t>(at.song_length)) break;
          player->SeekOrder(static_cast<uint32_t>(order));
          // The song from there: where it ends, and its time there.
          const SongEnd rest = FindSongEnd(module, static_cast<uint32_t>(order), limit);
          // FindSongEnd counts one full timer interval before its first tick, which a seek in a
          // running song does not have, so it is taken off. At 1,000,000 with a rest of 565,536
          // counts the end is 1,000,000 + 565,536 - 65,536 = 1,500,000. `stop_at` stays, as
          // --seconds measures playing time, not song position.
          if (!loop) end_at = rest.found ? at.now + rest.counts - kMaxTimerPeriod : UINT64_MAX;
          const uint64_t reached = static_cast<size_t>(order) < song.order_counts.size()
                                       ? song.order_counts[static_cast<size_t>(order)]
                                       : SongEnd::kNever;
          // Makes the shown time equal `reached` at this moment: with 3,000,000 reached and
          // 1,000,000 now, the offset is 2,000,000. An order the song never reaches by itself has
          // no such time, so the old offset stays.
          if (reached != SongEnd::kNever) song_offset = static_cast<int64_t>(reached) - static_cast<int64_t>(at.now);
          break;
        }
      }
    }
    const PlaybackSnapshot now = player->Snapshot();
    if (display && (!drawn || !(now == shown) || paused != shown_paused)) {
      // Redrawn in place, only when something changed.
      const double song_seconds =
          static_cast<double>(std::max<int64_t>(0, static_cast<int64_t>(now.now) + song_offset)) / Machine::kTimerHz;
      // The escape sequence clears to the end of the line, so a shorter text leaves no remains of
      // a longer one.
      out << "\r" << PositionLine(title, now, song_seconds, length_seconds, paused) << "\x1b[K" << std::flush;
      shown = now;
      shown_paused = paused;
      drawn = true;
    }
    if (quit) break;
    if (signals.raised() != 0) {
      status = 128 + signals.raised();
      break;
    }
    // Tested after the redraw, so the last position is on the screen when playback ends.
    if (now.now >= stop_at || now.now >= end_at) {
      reached_end = true;
      break;
    }
    if (clock.device_stopped()) {
      if (drawn) out << "\n";
      // The line has just been ended, so the newline after the loop must not come a second time.
      drawn = false;
      err << "swirl-tune play: the audio device went away\n";
      status = 1;
      break;
    }
  }
  // Only a natural end waits; a quit or a signal stops at once. With 1024 frames at 48000 Hz this
  // is 21 + 20 = 41 ms.
  if (reached_end) {
    // The device still holds the buffer that reaches the end: let it be heard.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 * buffer_frames / sample_rate + kPollMilliseconds));
  }
  // Closed before the player stops, so that the device no longer drives the machine while it is
  // being stopped.
  clock.Close();
  player->Stop();
  if (drawn) out << "\n" << std::flush;
  return status;
}

}  // namespace swirl::tune
