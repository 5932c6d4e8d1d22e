#pragma once
// Rendering a module offline: the emulated PC runs as fast as it can and its
// card's output is kept. The result depends on nothing but the module and
// the settings, so every run gives the same samples.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "tools/swirl_tune/song_end.h"

namespace swirl::tune {

// Longest render when the song does not come back to a row it played.
inline constexpr double kRenderLimitSeconds = 600;

struct RenderSettings {
  int sample_rate = 48000;
  uint32_t start_order = 0;
  // Length of the sound; without it, until the song's end (at most
  // kRenderLimitSeconds).
  std::optional<double> seconds;
  // The card's volume and pan changes at once, without the emulated glide.
  bool exact_card = false;
  // Where the frames go as they are mixed, in order; the rendering then
  // keeps none of them (only their count). Null: the rendering keeps them.
  AudioSink* sink = nullptr;
};

struct Rendering {
  std::vector<int16_t> samples;  // interleaved left, right
  size_t frames = 0;
  int sample_rate = 0;
  SongEnd song_end;  // searched only when no length was given
  uint64_t dropped_ticks = 0;  // music ticks the timer dropped because one overran
};

// Renders `module` from the timer's install at emulated time 0. With a
// length, exactly round(seconds x rate) frames; otherwise the frames up to
// the song's end. `progress`, when given, is called now and then with the
// part done (0..1). Gives false with the loader's message when the module
// is refused, or a message about the start order.
bool RenderModule(const std::vector<uint8_t>& module, const RenderSettings& settings, Rendering& out,
                  std::string& message, const std::function<void(double)>& progress = {});

}  // namespace swirl::tune
