#include "tools/swirl_tune/render.h"

#include <algorithm>
#include <cmath>

#include "tools/swirl_tune/emulated_player.h"

namespace swirl::tune {

bool RenderModule(const std::vector<uint8_t>& module, const RenderSettings& settings, Rendering& out,
                  std::string& message, const std::function<void(double)>& progress) {
  auto player = EmulatedPlayer::Create(module, settings.sample_rate, /*keep_audio=*/true, message,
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
    frames = static_cast<uint64_t>(std::llround(*settings.seconds * static_cast<double>(rate)));
    // The first moment at which the machine has mixed that many frames.
    until = (frames * Machine::kTimerHz + rate - 1) / rate;
  } else {
    const auto limit = static_cast<uint64_t>(kRenderLimitSeconds * Machine::kTimerHz);
    out.song_end = FindSongEnd(module, settings.start_order, limit);
    until = out.song_end.counts;
    frames = until * rate / Machine::kTimerHz;
  }

  Machine& pc = player->pc();
  player->Start(settings.start_order);
  out.sample_rate = settings.sample_rate;
  out.samples.assign(static_cast<size_t>(frames) * 2, 0);
  out.frames = 0;
  if (progress) progress(0.0);
  // A quarter of a second at a time, moving the kept frames out as they come.
  const uint64_t chunk = Machine::kTimerHz / 4;
  for (uint64_t t = pc.Now(); out.frames < frames;) {
    t = std::min(until, t + chunk);
    pc.AdvanceTo(t);
    out.frames += player->audio().Take(out.samples.data() + 2 * out.frames, static_cast<size_t>(frames) - out.frames);
    if (progress) progress(static_cast<double>(out.frames) / static_cast<double>(frames));
    if (t >= until) break;
  }
  out.dropped_ticks = player->timer().dropped_ticks;
  player->Stop();
  out.samples.resize(out.frames * 2);
  return true;
}

}  // namespace swirl::tune
