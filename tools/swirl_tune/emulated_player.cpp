/*
 * Sets up an emulated machine with a sound card, loads a module onto it and controls its playback.
 * Create wires the machine, the player state and the timer together, and Start then hands that
 * timer to the playback code. Snapshot, SeekOrder and SetVolume share the player state with the
 * music interrupt, so each holds interrupts off while it touches that state.
 */
#include "tools/swirl_tune/emulated_player.h"

#include "tools/swirl_tune/module_file.h"

#include "common/setup_policy.h"
#include "music/card_setting.h"
#include "music/load_module.h"
#include "music/replay.h"

namespace swirl::tune {

EmulatedPlayer::EmulatedPlayer(const MachineConfig& config) : pc_(config), state_(std::make_unique<PlayerState>()) {}

// The body runs before the members are destroyed, so playback stops while the machine, state and
// timer still exist.
EmulatedPlayer::~EmulatedPlayer() { Stop(); }

std::unique_ptr<EmulatedPlayer> EmulatedPlayer::Create(std::vector<uint8_t> module, int sample_rate, bool keep_audio,
                                                       std::string& message, bool exact_card) {
  MachineConfig config;
  config.audio_rate = sample_rate;
  // The sink and timer set below keep addresses inside this object, which hold because it lives on
  // the heap and cannot be copied. An early return destroys it, and Stop then does nothing because
  // playback never started.
  std::unique_ptr<EmulatedPlayer> player(new EmulatedPlayer(config));
  Machine& pc = player->pc_;
  if (keep_audio) pc.SetAudioSink(&player->audio_);
  const std::optional<CardSetting> card = SetUpSoundCard(pc, exact_card);
  if (!card) {
    message = "no sound card: ULTRASND=" + UltrasndForMachine() + " names no card port (210 to 260)";
    return nullptr;
  }
  // The module moves into its final place before loading, since the player state keeps pointers
  // into these bytes.
  player->module_ = std::move(module);
  const LoadResult result = LoadModule(player->module_.data(), static_cast<uint32_t>(player->module_.size()),
                                       *player->state_, 65536, *card, pc, kToolModuleBytes);
  if (!result.Loaded) {
    message = result.Message;
    return nullptr;
  }
  MusicTimer& timer = player->timer_;
  timer.pc = &pc;
  timer.state = player->state_.get();
  timer.music = true;
  return player;
}

void EmulatedPlayer::Start(uint32_t start_order) {
  if (started_) return;
  started_ = true;
  StartPlayback(timer_, start_order);
}

void EmulatedPlayer::Stop() {
  if (!started_) return;
  started_ = false;
  StopPlayback(timer_);
}

PlaybackSnapshot EmulatedPlayer::Snapshot() {
  PlaybackSnapshot s;
  pc_.DisableInterrupts();  // holds the bus: no interrupt routine runs while we read
  const PlayerState& state = *state_;
  s.order = state.OrderPosition;
  s.song_length = state.Header.SongLength;
  // A position beyond the order table reports pattern 0 instead of reading past the table.
  s.pattern = s.order < kOrderEntries ? state.Header.OrderTable[s.order] : 0;
  s.row = state.Row;
  s.rows = state.RowCount;
  // Tempo is inversely proportional to the tick length, so it is recovered by division; a tick
  // length of zero reports tempo 0.
  s.tempo = state.TickLength != 0 ? kTickLengthTempoOne / state.TickLength : 0;
  s.speed = state.Speed;
  s.music_ticks = timer_.music_ticks;
  s.dropped_ticks = timer_.dropped_ticks;
  s.now = pc_.Now();
  s.volume = state.MasterVolume;
  pc_.EnableInterrupts();
  return s;
}

void EmulatedPlayer::SeekOrder(uint32_t order) {
  pc_.DisableInterrupts();
  StartReplay(*state_, order);
  pc_.EnableInterrupts();
}

void EmulatedPlayer::SetVolume(uint8_t volume) {
  // Values above 64 are cut to 64, so 200 is stored and applied as 64.
  volume_ = volume > 64 ? 64 : volume;
  pc_.DisableInterrupts();
  SetMasterVolume(*state_, volume_);
  pc_.EnableInterrupts();
}

}  // namespace swirl::tune
