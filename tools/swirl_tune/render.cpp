/*
 * Renders a module by running an EmulatedPlayer in steps of emulated time while a KeptFrames sink
 * collects what the card mixes. RenderModule first settles two limits, the number of frames wanted
 * and the emulated time at which they are mixed; the sink enforces the first and the stepping loop
 * the second. The sink must be in place before the player starts and be removed before it goes out
 * of scope.
 */
#include "tools/swirl_tune/render.h"

#include <algorithm>
#include <cmath>

#include "tools/swirl_tune/emulated_player.h"

namespace swirl::tune {

namespace {

// Takes the first `limit` frames mixed: straight into the rendering, or on
// to `sink`.
class KeptFrames final : public AudioSink {
 public:
  KeptFrames(std::vector<int16_t>& samples, uint64_t limit, AudioSink* sink)
      : samples_(samples), limit_(limit), sink_(sink) {
    samples_.clear();
    // Two samples per frame. With a sink the vector stays empty.
    if (sink_ == nullptr) samples_.reserve(static_cast<size_t>(limit) * 2);
  }
  void Consume(const int16_t* stereo, size_t frames) override {
    // `frames_` never passes `limit_`, so the subtraction cannot wrap. With a limit of 100 and 90
    // taken, a block of 32 gives 10 frames and later blocks none.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, limit_ - frames_));
    if (n == 0) return;
    if (sink_ != nullptr) {
      sink_->Consume(stereo, n);
    } else {
      samples_.insert(samples_.end(), stereo, stereo + 2 * n);
    }
    frames_ += n;
  }
  uint64_t frames() const { return frames_; }

 private:
  std::vector<int16_t>& samples_;
  uint64_t limit_;
  AudioSink* sink_;
  uint64_t frames_ = 0;
};

}  // namespace

bool RenderModule(const std::vector<uint8_t>& module, const RenderSettings& settings, Rendering& out,
                  std::string& message, const std::function<void(double)>& progress) {
  auto player = EmulatedPlayer::Create(module, settings.sample_rate, /*keep_audio=*/false, message,
                                       settings.exact_card);
  if (!player) return false;
  const uint32_t song_length = player->state().Header.SongLength;
  if (settings.start_order >= song_length) {
    message = "the start order " + std::to_string(settings.start_order) + " is not below the song length " +
              std::to_string(song_length);
    return false;
  }
  const uint64_t rate = static_cast<uint64_t>(settings.sample_rate);
  uint64_t frames;
  uint64_t until;
  out.song_end = SongEnd{};
  if (settings.seconds) {
    // Half a second at 48000 Hz is 24000 frames. The time is then rounded up, because rounding
    // down could stop just short of the last frame.
    frames = static_cast<uint64_t>(std::llround(*settings.seconds * static_cast<double>(rate)));
    // The first moment at which the machine has mixed that many frames.
    until = (frames * Machine::kTimerHz + rate - 1) / rate;
  } else {
    const auto limit = static_cast<uint64_t>(kRenderLimitSeconds * Machine::kTimerHz);
    out.song_end = FindSongEnd(module, settings.start_order, limit);
    until = out.song_end.counts;
    // Rounded down, so that no frame is asked for that lies beyond `until`.
    frames = until * rate / Machine::kTimerHz;
  }

  Machine& pc = player->pc();
  KeptFrames kept(out.samples, frames, settings.sink);
  pc.SetAudioSink(&kept);
  player->Start(settings.start_order);
  out.sample_rate = settings.sample_rate;
  out.frames = 0;
  if (progress) progress(0.0);
  // A quarter of a second at a time.
  const uint64_t chunk = Machine::kTimerHz / 4;
  // With zero frames the body does not run, which also keeps the division for the progress from
  // dividing by zero. The last step is cut to `until`.
  for (uint64_t t = pc.Now(); kept.frames() < frames;) {
    t = std::min(until, t + chunk);
    pc.AdvanceTo(t);
    if (progress) progress(static_cast<double>(kept.frames()) / static_cast<double>(frames));
    if (t >= until) break;
  }
  // The player outlives `kept`, so the machine must let go of it here, before Stop.
  pc.SetAudioSink(nullptr);
  out.frames = static_cast<size_t>(kept.frames());
  out.dropped_ticks = player->timer().dropped_ticks;
  player->Stop();
  return true;
}

}  // namespace swirl::tune
