#pragma once
// A module playing on the emulated PC with its sound card, through the whole
// chain the production uses: the loader uploads the samples to the card, the
// music timer runs the voice update and the replay at every music tick, and
// the synthesizer mixes the voices as emulated time passes. No timeline runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music/music_timer.h"
#include "music/player_state.h"
#include "platform/audio_buffer.h"
#include "platform/machine.h"

namespace swirl::tune {

// The song position as the replay has it, read in one piece.
struct PlaybackSnapshot {
  uint32_t order = 0;
  uint32_t song_length = 0;
  uint32_t pattern = 0;
  uint32_t row = 0;
  uint32_t rows = 0;
  uint32_t tempo = 0;
  uint32_t speed = 0;
  uint64_t music_ticks = 0;
  uint64_t dropped_ticks = 0;
  uint64_t now = 0;  // emulated time in timer counts
  uint8_t volume = 64;

  bool operator==(const PlaybackSnapshot&) const = default;
};

class EmulatedPlayer {
 public:
  // Loads `module` on a fresh machine mixing at `sample_rate` (kept in
  // audio() when `keep_audio`), its card attached by the setup policy as
  // ULTRASND says. Gives null with the loader's message when the module is
  // refused, or when the setting names no card. `exact_card` makes the synthesizer change volume
  // and pan at once, as the chip does, instead of gliding them.
  static std::unique_ptr<EmulatedPlayer> Create(std::vector<uint8_t> module, int sample_rate, bool keep_audio,
                                                std::string& message, bool exact_card = false);
  ~EmulatedPlayer();
  EmulatedPlayer(const EmulatedPlayer&) = delete;
  EmulatedPlayer& operator=(const EmulatedPlayer&) = delete;

  Machine& pc() { return pc_; }
  AudioBuffer& audio() { return audio_; }
  const PlayerState& state() const { return *state_; }
  const MusicTimer& timer() const { return timer_; }

  // StartPlayback at `start_order` (below the song length); emulated time
  // 0 is the timer's install. Stop() is StopPlayback; both run once.
  void Start(uint32_t start_order);
  void Stop();

  // The position, taken with interrupts held off, so that it is safe while
  // another thread runs the machine's clock.
  PlaybackSnapshot Snapshot();
  // Goes on at the start of order position `order` (below the song length),
  // as if playback had started there; the card's voices fade out at the
  // next tick.
  void SeekOrder(uint32_t order);
  // The player's master volume, 0..64.
  void SetVolume(uint8_t volume);
  uint8_t volume() const { return volume_; }

 private:
  explicit EmulatedPlayer(const MachineConfig& config);

  Machine pc_;
  AudioBuffer audio_;
  std::vector<uint8_t> module_;  // the player points into it
  std::unique_ptr<PlayerState> state_;
  MusicTimer timer_;
  bool started_ = false;
  uint8_t volume_ = 64;
};

}  // namespace swirl::tune
