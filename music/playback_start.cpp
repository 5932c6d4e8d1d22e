#include "music/replay.h"

namespace swirl {

void StartReplay(PlayerState& state, uint32_t start_order) {
  state.PendingOrder = start_order;
  state.OrderPosition = start_order;
  state.Row = 0;
  for (ChannelState& ch : state.Channels) ch = ChannelState{};
  for (uint32_t c = 0; c < kMaxChannels; ++c) {
    state.Channels[c].Pan = state.Header.InitialPan[c];
  }
  state.GlobalVolume = 64;
  state.StartRow = 0;
  state.SyncValue = 0;
  state.Speed = state.Header.InitialSpeed;
  state.Tick = static_cast<uint8_t>(state.Speed - 1);
  // A state without a module has tempo 0 and no tick length.
  const uint32_t tempo = state.Header.InitialTempo;
  state.TickLength = tempo != 0 ? kTickLengthTempoOne / tempo : 0;
}

void SetMasterVolume(PlayerState& state, uint8_t volume) {
  // 64 is full volume; more would scale a channel past the card's volume
  // table, so it is held at 64.
  state.MasterVolume = volume > 64 ? 64 : volume;
}

uint8_t GetSyncValue(const PlayerState& state) { return state.SyncValue; }

SongPosition GetSongPosition(const PlayerState& state) {
  return SongPosition{static_cast<uint8_t>(state.Row),
                      static_cast<uint8_t>(state.OrderPosition)};
}

}  // namespace swirl
