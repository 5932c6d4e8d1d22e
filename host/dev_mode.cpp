/*
 * Lets the viewer pause, mute, seek, loop a run, save a frame and see changed data files, with an
 * overlay of the state. AfterFrame is the centre: it polls the files, holds the show to a looped
 * run and acts on the keys, and while paused it stays in its own loop. Moving forward is done on
 * the spot by running frames; moving back leaves the wanted tick in restart_tick_ and returns
 * false, so that the show can be rebuilt. Mute and the looped run are kept in the session object
 * when there is one.
 */
#include "host/dev_mode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "common/bitmap_font.h"
#include "common/png_file.h"
#include "core/demo_main.h"
#include "core/seek.h"
#include "host/contact_sheet.h"
#include "host/host_clock.h"
#include "host/host_loop.h"
#include "host/live_data.h"
#include "host/run_list.h"
#include "host/scene_words.h"
#include "host/sdl_window.h"
#include "host/stop_signals.h"
#include "host/tick_time.h"

namespace swirl {

namespace {

// The script ticks about 50 times a second (14,097 ticks in 282 s).
constexpr uint32_t kTicksPerSecond = 50;

}  // namespace

uint32_t SeekTarget(SeekKey key, uint32_t tick) {
  const uint32_t last = kTimelineLength - 1;
  if (tick > last) tick = last;
  const int run = TimelineRunOf(tick);
  switch (key) {
    case SeekKey::kPreviousRun: {
      const uint32_t start = kTimelineRuns[run].first_tick;
      // Less than a second into a run the key means the run before. For a run that starts at 1000,
      // tick 1060 goes to 1000 and tick 1030 to the start of the run before; the first run has
      // none, so it goes to its own start.
      if (tick - start >= kTicksPerSecond || run == 0) return start;
      return kTimelineRuns[run - 1].first_tick;
    }
    case SeekKey::kNextRun:
      return run + 1 < static_cast<int>(kTimelineRuns.size()) ? kTimelineRuns[run + 1].first_tick : tick;
    // Compared before subtracting because ticks are unsigned: tick 700 goes to 200, and tick 300
    // to 0 instead of wrapping round.
    case SeekKey::kBack: return tick > 10 * kTicksPerSecond ? tick - 10 * kTicksPerSecond : 0;
    case SeekKey::kForward: return std::min(last, tick + 10 * kTicksPerSecond);
  }
  return tick;
}

namespace {

// The overlay's font has capitals and few small letters.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string OverlayText(Demo& demo, double frames_per_second) {
  const uint32_t tick = demo.timeline.TickCounter.load(std::memory_order_acquire);
  const int run = TimelineRunOf(tick);
  uint32_t order = 0, row = 0;
  {
    // The music's place, read with interrupts held off.
    demo.pc.DisableInterrupts();
    // Order and row are read as a pair; an interrupt between the two reads could move the player
    // on and give a row that belongs to another order.
    order = demo.player.OrderPosition;
    row = demo.player.Row;
    demo.pc.EnableInterrupts();
  }
  char text[128];
  if (run >= 0) {
    std::snprintf(text, sizeof(text), "TICK %u (%s)  RUN %d OF %zu  MUSIC ORDER %u ROW %u  %.0f FPS", tick,
                  MinutesSeconds(SecondsAtTick(tick)).c_str(), run + 1, kTimelineRuns.size(), order, row,
                  frames_per_second);
  } else {
    std::snprintf(text, sizeof(text), "TICK %u  END  MUSIC ORDER %u ROW %u  %.0f FPS", tick, order, row,
                  frames_per_second);
  }
  return text;
}

// A loop ends where the next run starts, or at end_tick if that comes first: with the next run at
// 3000 and the end at 2500 it is 2500.
uint32_t LoopEndOfRun(int run, uint32_t end_tick) {
  const uint32_t next = run + 1 < static_cast<int>(kTimelineRuns.size()) ? kTimelineRuns[run + 1].first_tick : end_tick;
  return std::min(next, end_tick);
}

DevMode::DevMode(Show& show, HostLoop& loop, HostClock& clock, SdlWindow* window, bool enabled, bool with_audio,
                 int audio_buffer, DevSession* session)
    : show_(show),
      loop_(loop),
      clock_(clock),
      window_(window),
      enabled_(enabled),
      player_keys_(!enabled && window != nullptr),
      session_(session),
      with_audio_(with_audio),
      audio_buffer_(audio_buffer) {
  // Taken from the session so that mute carries over when a DevMode is made again with the same
  // session.
  muted_ = session_ != nullptr && session_->muted;
  clock_.SetMuted(muted_);
  if (player_keys_) loop_.KeepHostKeys(true, /*dev_keys=*/false);
  if (!enabled_) return;
  loop_.KeepHostKeys(true);
  // The hook holds this object's address, so it must not be called once the object is gone.
  loop_.SetWindowHook([this](uint8_t* rgb, uint64_t) { DrawOverlay(rgb); });
}

void DevMode::DrawOverlay(uint8_t* rgb) {
  (void)rgb;  // the window draws the lines at its own resolution, over the picture
  if (window_ == nullptr) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  // The rate is the number of stamps no older than a second, so it reads low during the first
  // second. While paused the same frame is shown again, which must not count as a new one.
  if (!paused_) frame_times_.push_back(now);
  while (!frame_times_.empty() && now - frame_times_.front() > std::chrono::seconds(1)) frame_times_.pop_front();
  const double fps = paused_ ? 0.0 : static_cast<double>(frame_times_.size());
  std::string text = OverlayText(*show_.demo, fps);
  if (paused_) text += "  PAUSED";
  if (muted_) text += "  MUTED";
  if (session_ != nullptr && session_->looped_run >= 0) text += "  LOOP";
  std::vector<std::string> top = {text, Upper(SceneWords(show_.demo->timeline.SceneRoutine.load()))};
  // What the last change of the data files did, for a few seconds.
  std::vector<std::string> bottom;
  if (session_ != nullptr && session_->live != nullptr && !session_->live->message().empty() &&
      now - session_->live->message_time() < std::chrono::seconds(5)) {
    bottom.push_back(Upper(session_->live->message()));
  }
  window_->SetOverlay(std::move(top), std::move(bottom));
}

void DevMode::ToggleMuted() {
  muted_ = !muted_;
  if (session_ != nullptr) session_->muted = muted_;
  clock_.SetMuted(muted_);
  if (player_keys_) std::fprintf(stderr, "swirl: %s\n", muted_ ? "sound off (M turns it on)" : "sound on");
}

void DevMode::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (player_keys_) std::fprintf(stderr, "swirl: %s\n", paused_ ? "paused (Space goes on)" : "playing");
  if (paused_) {
    clock_.Stop();
  } else {
    clock_.Start(with_audio_, audio_buffer_);
  }
}

// Returns true if the show can go on from the new tick. False means it must end or, after a seek
// back, be rebuilt at restart_tick_; a seek to the current tick counts as back.
bool DevMode::SeekTo(uint32_t tick) {
  Demo& demo = *show_.demo;
  // Never past the end: a seek there would end the show.
  if (demo.options.end_tick > 0 && tick >= demo.options.end_tick) tick = demo.options.end_tick - 1;
  const uint32_t now = demo.timeline.TickCounter.load(std::memory_order_acquire);
  if (tick <= now) {
    restart_tick_ = tick;  // back: the show is rebuilt and brought forward
    return false;
  }
  const bool was_paused = paused_;
  // The clock rests while frames are run one after another up to the target. If the show was
  // paused, the clock is stopped already and stays so afterwards.
  if (!was_paused) clock_.Stop();
  BeginSeek(demo, tick);
  bool go_on = true;
  while (go_on && demo.seek.active) go_on = DemoFrame(demo);
  if (!was_paused) clock_.Start(with_audio_, audio_buffer_);
  return go_on;
}

void DevMode::SaveFrameBuffer() {
  Demo& demo = *show_.demo;
  std::error_code ec;
  std::filesystem::create_directories("capture", ec);
  const uint32_t tick = demo.timeline.TickCounter.load(std::memory_order_acquire);
  const uint8_t* frame = demo.buffers.FrameBuffer;
  // turk.raw's form: the FrameBuffer's blue, green, red bytes, each times 4.
  std::vector<uint8_t> raw(320 * 200 * 3), rgb(320 * 200 * 3);
  // Values of 0 to 63 become 0 to 252; the cast keeps the low 8 bits, so 64 would give 0.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(frame[i] << 2);
  for (size_t p = 0; p < 320 * 200; ++p) {
    rgb[3 * p + 0] = raw[3 * p + 2];
    rgb[3 * p + 1] = raw[3 * p + 1];
    rgb[3 * p + 2] = raw[3 * p + 0];
  }
  char base[64];
  std::snprintf(base, sizeof(base), "capture/frame-%05u", tick);
  std::string error;
  const std::string raw_path = std::string(base) + ".raw", png_path = std::string(base) + ".png";
  std::FILE* f = std::fopen(raw_path.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(raw.data(), 1, raw.size(), f) == raw.size();
  // Closing writes out what is still buffered and can fail, so its result counts too. It stands
  // before ok in the test so that the file is closed even after a short write.
  if (f != nullptr) ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "swirl: cannot write \"%s\"\n", raw_path.c_str());
  } else if (!WritePngRgb(png_path, 320, 200, rgb.data(), &error)) {
    std::fprintf(stderr, "swirl: %s\n", error.c_str());
  } else {
    std::fprintf(stderr, "swirl: FrameBuffer saved as %s and %s\n", raw_path.c_str(), png_path.c_str());
  }
}

bool DevMode::LoopsAtEnd() {
  if (!enabled_ || session_ == nullptr || session_->looped_run < 0) return false;
  Machine& pc = *show_.pc;
  // Esc and a stop request win over the loop, or the show could not be left while a run is looped.
  if (pc.In8(KeyboardController::kDataPort) == KeyboardController::kEscPress || StopRequested()) return false;
  restart_tick_ = kTimelineRuns[session_->looped_run].first_tick;
  return true;
}

// False means the current show cannot go on, as with SeekTo. When not paused the loop body runs
// once; while paused it repeats, so that keys, file changes and run loops still work.
bool DevMode::AfterFrame() {
  if (!enabled_ && !player_keys_) return true;
  Machine& pc = *show_.pc;
  for (;;) {
    const uint32_t now_tick = show_.demo->timeline.TickCounter.load(std::memory_order_acquire);
    if (session_ != nullptr && session_->live != nullptr) {
      switch (session_->live->Poll(LiveData::Clock::now())) {
        case LiveData::Change::kNone: break;
        case LiveData::Change::kRefused:
          std::fprintf(stderr, "swirl: %s\n", session_->live->message().c_str());
          break;
        case LiveData::Change::kReloaded:
          // Rebuilt from the new files and brought back to this tick.
          std::fprintf(stderr, "swirl: %s at tick %u\n", session_->live->message().c_str(), now_tick);
          restart_tick_ = now_tick;
          return false;
      }
    }
    if (session_ != nullptr && session_->looped_run >= 0) {
      const int run = session_->looped_run;
      const uint32_t end = LoopEndOfRun(run, show_.demo->options.end_tick);
      // Outside the run on either side, even after a seek key, the show is taken to the run's
      // start. From before the run that happens on the spot; from after it the show must be
      // rebuilt.
      if (now_tick >= end || now_tick < kTimelineRuns[run].first_tick) {
        if (!SeekTo(kTimelineRuns[run].first_tick)) return false;
      }
    }
    for (HostKey key : loop_.TakeHostKeys()) {
      // Read again for each key, because an earlier one in the same batch may have moved the show.
      const uint32_t tick = show_.demo->timeline.TickCounter.load(std::memory_order_acquire);
      switch (key) {
        case HostKey::kPause: SetPaused(!paused_); break;
        case HostKey::kMute: ToggleMuted(); break;
        case HostKey::kSaveFrameBuffer: SaveFrameBuffer(); break;
        case HostKey::kLoopRun:
          if (session_ != nullptr) {
            const int run = TimelineRunOf(tick);
            session_->looped_run = session_->looped_run >= 0 || run < 0 ? -1 : run;
          }
          break;
        case HostKey::kPreviousRun:
          if (!SeekTo(SeekTarget(SeekKey::kPreviousRun, tick))) return false;
          break;
        case HostKey::kNextRun:
          if (!SeekTo(SeekTarget(SeekKey::kNextRun, tick))) return false;
          break;
        case HostKey::kBackTenSeconds:
          if (!SeekTo(SeekTarget(SeekKey::kBack, tick))) return false;
          break;
        case HostKey::kForwardTenSeconds:
          if (!SeekTo(SeekTarget(SeekKey::kForward, tick))) return false;
          break;
      }
    }
    const bool ending = pc.In8(KeyboardController::kDataPort) == KeyboardController::kEscPress || StopRequested();
    // Returning while paused as well lets an Esc or a stop request take effect outside this loop.
    if (!paused_ || ending) return true;
    // Paused: the same frame, the overlay and the keys, about 60 times a second.
    loop_.ShowAgain();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
}

}  // namespace swirl
