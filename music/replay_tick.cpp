#include "music/effect_commands.h"
#include "music/module_format.h"
#include "music/replay.h"
#include "music/replay_internal.h"
#include "music/volume_commands.h"

namespace swirl {
namespace {

// Steps over one packed row: its entries, by their flag bits, and the zero
// byte that ends it.
const uint8_t* SkipRow(const uint8_t* p) {
  for (uint8_t lead = *p++; lead != 0; lead = *p++) {
    if (lead & kEntryHasNote) p += 2;
    if (lead & kEntryHasVolume) p += 1;
    if (lead & kEntryHasEffect) p += 2;
  }
  return p;
}

// The row ends and playback moves to the pending order position.
void EnterPattern(PlayerState& state) {
  const ModuleHeader& header = state.Header;
  if (state.PendingOrder != state.OrderPosition) {
    for (ChannelState& ch : state.Channels) {
      ch.PatternLoopCount = 0;
      ch.PatternLoopRow = 0;
    }
  }
  uint32_t order = state.PendingOrder;
  if (order >= header.SongLength) order = header.RestartPosition;
  state.OrderPosition = order;
  state.Row = state.StartRow;
  state.PendingOrder = kNoPendingOrder;
  const uint8_t* pattern = header.PatternOffsets[header.OrderTable[order]];
  state.RowCount = ReadU32(pattern);
  state.ReadPosition = pattern + 4;
  if (state.StartRow > 0) {
    // A break or loop to a row the pattern does not have would walk past its
    // data; the pattern then starts at its first row instead.
    if (state.StartRow >= state.RowCount) {
      state.Row = 0;
    } else {
      for (uint32_t r = 0; r < state.StartRow; ++r) {
        state.ReadPosition = SkipRow(state.ReadPosition);
      }
    }
    state.StartRow = 0;
  }
}

void ReadRow(PlayerState& state) {
  const uint32_t channels = state.Header.ChannelCount;
  const uint8_t* p = state.ReadPosition;
  for (uint32_t c = 0; c < channels; ++c) {
    ChannelState& ch = state.Channels[c];
    Cell& cell = state.CurrentCell;
    cell = Cell{};
    ch.ActiveEffect = kNoEffect;
    const uint8_t lead = *p;
    if (lead == 0 || (lead & kEntryChannelMask) != c) continue;
    ++p;
    if (lead & kEntryHasNote) {
      cell.Note = p[0];
      cell.Instrument = p[1];
      p += 2;
    }
    if (lead & kEntryHasVolume) cell.Volume = *p++;
    if (lead & kEntryHasEffect) {
      cell.Effect = p[0];
      cell.Parameter = p[1];
      p += 2;
    }
    state.DelayedStart = 0;
    ProcessNote(state, c);
    const uint8_t k = vol::Command(cell.Volume);
    ch.VolumeCommand = k;
    VolumeColumnRowPart(state, ch, k, vol::Value(cell.Volume));
    if (cell.Effect < fx::kFirstIgnoredEffect) {
      ch.ActiveEffect = cell.Effect;
      EffectRowPart(state, c, cell.Effect, cell.Parameter);
    }
  }
  state.ReadPosition = p + 1;  // the row's ending zero byte
}

}  // namespace

void ReplayTick(PlayerState& state) {
  // A state whose module failed to load has no channels and no patterns.
  if (state.Header.ChannelCount == 0) return;
  const uint32_t channels = state.Header.ChannelCount;

  state.RowStart = 0;
  for (uint32_t c = 0; c < channels; ++c) {
    ChannelState& ch = state.Channels[c];
    ch.VolumeOut = ch.Volume;
    ch.PanOut = ch.Pan;
    ch.PeriodOut = ch.Period;
  }

  state.Tick = static_cast<uint8_t>(state.Tick + 1);
  if (state.Tick == state.Speed) {
    state.Tick = 0;
    if (state.PatternDelay != 0) {
      --state.PatternDelay;  // the row plays again without reading cells
    } else {
      state.RowStart = 1;
      ++state.Row;
      if (state.PendingOrder != kNoPendingOrder || state.Row >= state.RowCount) {
        if (state.PendingOrder == kNoPendingOrder) {
          state.PendingOrder = state.OrderPosition + 1;
          state.StartRow = 0;
        }
        EnterPattern(state);
      }
      ReadRow(state);
    }
  }

  for (uint32_t c = 0; c < channels; ++c) {
    ChannelState& ch = state.Channels[c];
    VolumeColumnTickPart(state, ch);
    if (ch.ActiveEffect != kNoEffect) EffectTickPart(state, c);
    if (ch.EnvelopeInstrument != nullptr) RunInstrument(state, ch);
    ComputeCardValues(state, ch);
  }
}

}  // namespace swirl
