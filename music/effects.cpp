/*
 * Carries out the volume column and effect commands of a channel. Each set of commands has a row
 * part, which stores parameters and makes immediate changes, and a tick part, which picks its case
 * from VolumeCommand or ActiveEffect and works from what the row part stored, so the row part has
 * to come first. Slides change the lasting Volume, Pan or Period and copy it to the matching Out
 * field. Arpeggio, vibrato, tremolo and tremor change only the Out field, so the lasting value
 * survives them. Song position, speed and global volume are shared by all channels through
 * PlayerState.
 */
#include "music/effect_commands.h"
#include "music/pitch_curve.h"
#include "music/replay.h"
#include "music/replay_internal.h"
#include "music/volume_commands.h"

namespace swirl {
namespace {

// Start ticks read the row; every other tick, including the repeats of a
// pattern delay, is an "other" tick on which slides move.
bool OtherTick(const PlayerState& state) { return state.RowStart == 0; }

// These take int so that a sum or difference is limited before it is narrowed to a byte. Min64
// guards only the top and Max0 only the bottom: -1 passed to Min64 would become 255.
uint8_t Min64(int v) { return static_cast<uint8_t>(v > 64 ? 64 : v); }
uint8_t Max0(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v); }
uint8_t Limit64(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 64 ? 64 : v)); }

// The waves lie one after another, 256 signed entries each, so a position kept modulo 256 wraps at
// the wave's end without a check.
const int8_t* Waveform(const PlayerState& state, uint8_t waveform) {
  return state.WaveTable + 256 * (waveform & fx::wave::kMask);
}

// A nonzero high nibble wins and the low one is then ignored: 0x35 slides up by 3, 0x05 slides
// down by 5.
void VolumeSlide(const PlayerState& state, ChannelState& ch) {
  if (OtherTick(state)) {
    const uint8_t m = ch.VolumeSlideMemory;
    if (m >> 4) {
      ch.Volume = Min64(ch.Volume + (m >> 4));
    } else {
      ch.Volume = Max0(ch.Volume - m);
    }
  }
  ch.VolumeOut = ch.Volume;
}

// The period of note s + 49 with the channel's pitch offset that lies nearest
// to `period`; the lowest note wins a tie.
int32_t NearestNotePeriod(const ChannelState& ch, int32_t period) {
  int64_t best_distance = -1;
  int32_t best = period;
  for (int32_t s = -48; s <= 47; ++s) {
    const uint32_t candidate = PitchCurve(s * 256 + ch.PitchOffset);
    // 64 bits, because the difference of an unsigned and a signed 32-bit value may not fit in 32.
    int64_t distance = static_cast<int64_t>(candidate) - period;
    if (distance < 0) distance = -distance;
    if (best_distance < 0 || distance < best_distance) {
      best_distance = distance;
      best = static_cast<int32_t>(candidate);
    }
  }
  return best;
}

// Moves Period towards the target and lands exactly on it: from 1000 to 1040 at speed 32 it gives
// 1032, then 1040. Glissando rounds only PeriodOut; Period keeps its fine steps, or a slow slide
// would never leave its note.
void TonePortamento(const PlayerState& state, ChannelState& ch) {
  if (OtherTick(state) && ch.Period != ch.PortamentoTarget) {
    const int64_t gap = static_cast<int64_t>(ch.PortamentoTarget) - ch.Period;
    const int64_t speed = ch.PortamentoSpeed;
    if (gap > 0) {
      ch.Period = gap <= speed ? ch.PortamentoTarget : static_cast<int32_t>(ch.Period + speed);
    } else {
      ch.Period = -gap <= speed ? ch.PortamentoTarget : static_cast<int32_t>(ch.Period - speed);
    }
  }
  if (ch.Glissando == 0) {
    ch.PeriodOut = ch.Period;
  } else if (state.Header.ModuleFlags & kLinearPitch) {
    // A semitone is 256 units here. Adding 128 and clearing the low byte rounds to the nearest
    // one; the pitch offset is added before and taken off after, so the result keeps the channel's
    // tuning. Period 1000 with offset 20 gives 1148, then 1024, then 1004.
    const int32_t shifted = WrapAdd(WrapAdd(ch.Period, ch.PitchOffset), 128);
    ch.PeriodOut = WrapSub(static_cast<int32_t>(static_cast<uint32_t>(shifted) & ~0xFFu), ch.PitchOffset);
  } else {
    ch.PeriodOut = NearestNotePeriod(ch, ch.Period);
  }
}

// The swing is added to the PeriodOut already there, so anything that sets PeriodOut for this tick
// has to run earlier. The start tick applies the swing too, but does not advance the position.
void Vibrato(const PlayerState& state, ChannelState& ch) {
  const int w = Waveform(state, ch.VibratoWaveform)[ch.VibratoPosition];
  ch.PeriodOut = ClampPeriod(state, WrapAdd(ch.PeriodOut, (w * ch.VibratoDepth) >> 3));
  if (OtherTick(state)) {
    ch.VibratoPosition = static_cast<uint8_t>(ch.VibratoPosition + ch.VibratoSpeed);
  }
}

// Changes 0 and 8 leave the volume alone. Change 6 scales by about 5/8: 64 gives (64 + 16) >> 1 =
// 40. The limit is applied last, so 14 on 64 gives 96, then 64.
uint8_t RetriggerVolume(uint8_t change, uint8_t v) {
  int r = v;
  switch (change) {
    case 1: r = v - 1; break;
    case 2: r = v - 2; break;
    case 3: r = v - 4; break;
    case 4: r = v - 8; break;
    case 5: r = v - 16; break;
    case 6: r = (v + (v >> 2)) >> 1; break;
    case 7: r = v >> 1; break;
    case 9: r = v + 1; break;
    case 10: r = v + 2; break;
    case 11: r = v + 4; break;
    case 12: r = v + 8; break;
    case 13: r = v + 16; break;
    case 14: r = v + (v >> 1); break;
    case 15: r = 2 * v; break;
    default: break;
  }
  return Limit64(r);
}

// The note delay's tick part: the saved note starts now, with the channel's current
// instrument, but keeps the channel's volume and panning.
void StartSavedNote(PlayerState& state, uint32_t channel) {
  ChannelState& ch = state.Channels[channel];
  state.DelayedStart = 1;
  // CurrentCell belongs to the whole player, so the cell it held is lost. The new one carries
  // kNoEffect in place of the delay command.
  state.CurrentCell = Cell{ch.SavedNote, ch.Instrument, 0, kNoEffect, 0};
  ProcessNote(state, channel);
}

// Parameter 0 marks the loop's start row; any other value is the number of jumps back. With 2, the
// count reaches 1 and 2 and jumps, then 3 ends the loop. Start and count are kept per channel.
void PatternLoop(PlayerState& state, ChannelState& ch, uint8_t p) {
  if (p == 0) {
    ch.PatternLoopRow = static_cast<uint8_t>(state.Row);
    return;
  }
  ++ch.PatternLoopCount;
  if (ch.PatternLoopCount > p) {
    ch.PatternLoopCount = 0;
    // The start moves past the finished loop, so that a later loop command without its own start
    // mark does not replay it.
    ch.PatternLoopRow = static_cast<uint8_t>(state.Row + 1);
  } else {
    state.StartRow = ch.PatternLoopRow;
    // Naming the current order as the pending one makes the jump a position change within the same
    // pattern.
    state.PendingOrder = state.OrderPosition;
  }
}

}  // namespace

void VolumeColumnRowPart(PlayerState& state, ChannelState& ch, uint8_t k, uint8_t n) {
  (void)state;
  if (k >= vol::kSetVolume && k <= vol::kSetVolumeLast) {
    // Set volume spans several values of k, each worth 16: kSetVolume + 2 with n = 5 gives 37.
    ch.Volume = ch.VolumeOut = Min64(16 * (k - vol::kSetVolume) + n);
    return;
  }
  switch (k) {
    case vol::kSlideDown:
    case vol::kSlideUp:
    case vol::kPanSlideLeft:
    // A zero is stored as well, so these slides do not recall an earlier value, unlike the
    // effect's volume slide.
    case vol::kPanSlideRight: ch.VolumeColumnSlideMemory = n; break;
    case vol::kFineSlideDown: ch.Volume = ch.VolumeOut = Max0(ch.Volume - n); break;
    case vol::kFineSlideUp: ch.Volume = ch.VolumeOut = Min64(ch.Volume + n); break;
    case vol::kVibratoSpeed:
      if (n != 0) ch.VibratoSpeed = static_cast<uint8_t>(4 * n);
      break;
    case vol::kVibrato:
      if (n != 0) ch.VibratoDepth = static_cast<uint8_t>(4 * n);
      break;
    case vol::kSetPan: ch.Pan = ch.PanOut = static_cast<uint8_t>(17 * n); break;
    case vol::kTonePortamento:
      // n counts as the high digit of the tone portamento effect's parameter: n = 2 gives 512, the
      // same as parameter 0x20.
      if (n != 0) ch.PortamentoSpeed = 256 * n;
      break;
    default: break;
  }
}

void VolumeColumnTickPart(PlayerState& state, ChannelState& ch) {
  const uint8_t m = ch.VolumeColumnSlideMemory;
  switch (ch.VolumeCommand) {
    case vol::kSlideDown:
      if (OtherTick(state)) ch.Volume = Max0(ch.Volume - m);
      ch.VolumeOut = ch.Volume;
      break;
    case vol::kSlideUp:
      if (OtherTick(state)) ch.Volume = Min64(ch.Volume + m);
      ch.VolumeOut = ch.Volume;
      break;
    case vol::kVibrato: Vibrato(state, ch); break;
    case vol::kPanSlideLeft:
      if (OtherTick(state)) ch.Pan = static_cast<uint8_t>(ch.Pan < m ? 0 : ch.Pan - m);
      ch.PanOut = ch.Pan;
      break;
    case vol::kPanSlideRight:
      if (OtherTick(state)) ch.Pan = static_cast<uint8_t>(ch.Pan + m > 255 ? 255 : ch.Pan + m);
      ch.PanOut = ch.Pan;
      break;
    case vol::kTonePortamento: TonePortamento(state, ch); break;
    default: break;
  }
}

// For many commands a zero parameter, or a zero nibble where the two are separate, keeps the
// stored value, so the command goes on with its last setting. The fine slides act completely here
// and have no case in the tick part.
void EffectRowPart(PlayerState& state, uint32_t channel, uint8_t effect, uint8_t p) {
  ChannelState& ch = state.Channels[channel];
  const uint8_t x = p >> 4;
  const uint8_t y = p & 15;
  switch (effect) {
    case fx::kArpeggio:
      ch.ArpeggioOffsets[0] = 0;
      ch.ArpeggioOffsets[1] = x;
      ch.ArpeggioOffsets[2] = y;
      // Effect 0 with parameter 0 is an empty effect column, so the tick part must not run an
      // arpeggio for it.
      if (p == 0) ch.ActiveEffect = kNoEffect;
      break;
    case fx::kPortamentoUp:
      if (p != 0) ch.PortamentoUpSpeed = 16 * p;
      break;
    case fx::kPortamentoDown:
      if (p != 0) ch.PortamentoDownSpeed = 16 * p;
      break;
    case fx::kTonePortamento:
      if (p != 0) ch.PortamentoSpeed = 16 * p;
      break;
    case fx::kVibrato:
      if (y != 0) ch.VibratoDepth = static_cast<uint8_t>(4 * y);
      if (x != 0) ch.VibratoSpeed = static_cast<uint8_t>(4 * x);
      break;
    case fx::kTonePortamentoVolumeSlide:
    case fx::kVibratoVolumeSlide:
    case fx::kVolumeSlide:
      // The three commands share one memory, so a zero parameter on one recalls a slide set by
      // another.
      if (p != 0) ch.VolumeSlideMemory = p;
      break;
    case fx::kTremolo:
      if (y != 0) ch.TremoloDepth = static_cast<uint8_t>(4 * y);
      if (x != 0) ch.TremoloSpeed = static_cast<uint8_t>(4 * x);
      break;
    case fx::kSetPan: ch.Pan = ch.PanOut = p; break;
    case fx::kPositionJump:
      state.PendingOrder = p;
      state.StartRow = 0;
      break;
    case fx::kSetVolume: ch.Volume = ch.VolumeOut = Min64(p); break;
    case fx::kPatternBreak:
      // A position jump handled earlier keeps its order and only gets a new row: jump 5, then
      // break 0x12, leads to order 5, row 12. In the reverse order the jump sets the row back to
      // 0.
      if (state.PendingOrder == kNoPendingOrder) {
        state.PendingOrder = state.OrderPosition + 1;
      }
      // The parameter's hex digits are read as decimal ones: 0x32 means row 32.
      state.StartRow = 10u * x + y;
      break;
    case fx::kSpeedTempo:
      // Values from 0x20 set the tempo, 1 to 0x1F the speed. Zero does nothing, which also keeps
      // it out of the division.
      if (p >= 0x20) {
        state.TickLength = kTickLengthTempoOne / p;
      } else if (p != 0) {
        state.Speed = p;
      }
      break;
    case fx::kGlobalVolume: state.GlobalVolume = Min64(p); break;
    case fx::kGlobalVolumeSlide:
      if (p != 0) ch.GlobalVolumeSlideMemory = p;
      break;
    case fx::kKeyOff:
    case fx::kRetrigger:
    case fx::kNoteCut:
    // The four commands share this field, as only one effect is active in a channel at a time.
    case fx::kNoteDelay: ch.TickParameter = p; break;
    case fx::kEnvelopePosition:
      if (ch.EnvelopeInstrument != nullptr) SetEnvelopePositions(ch, p);
      break;
    case fx::kPanningSlide:
      if (p != 0) ch.PanningSlideMemory = p;
      break;
    case fx::kMultiRetrigger:
      if (p != 0) {
        ch.RetriggerInterval = y;
        ch.RetriggerVolumeChange = x;
        // The count restarts only with a new parameter; with zero it runs on across rows.
        ch.RetriggerCounter = 0;
      }
      break;
    case fx::kSyncValue:
    case fx::kExtendedSync: state.SyncValue = p; break;
    case fx::kTremor:
      if (p != 0) {
        ch.TremorOnTime = static_cast<uint8_t>(x + 1);
        // Parameter 0x21 gives 3 ticks of sound in a cycle of 5.
        ch.TremorCycle = static_cast<uint8_t>((x + 1) + (y + 1));
        ch.TremorCounter = 0;
      }
      break;
    case fx::kExtraFinePortamento:
      if (x == fx::extra_fine::kUp) {
        if (y != 0) ch.ExtraFineUpMemory = y;
        // A smaller period is a higher pitch, so up subtracts. One step is 4 units here, a quarter
        // of a fine portamento step.
        ch.Period = ClampPeriod(state, WrapSub(ch.Period, 4 * ch.ExtraFineUpMemory));
        ch.PeriodOut = ch.Period;
      } else if (x == fx::extra_fine::kDown) {
        if (y != 0) ch.ExtraFineDownMemory = y;
        ch.Period = ClampPeriod(state, WrapAdd(ch.Period, 4 * ch.ExtraFineDownMemory));
        ch.PeriodOut = ch.Period;
      }
      break;
    case fx::kFinePortamentoUp:
      if (p != 0) ch.FinePortamentoUpMemory = p;
      ch.Period = ClampPeriod(state, WrapSub(ch.Period, 16 * ch.FinePortamentoUpMemory));
      ch.PeriodOut = ch.Period;
      break;
    case fx::kFinePortamentoDown:
      if (p != 0) ch.FinePortamentoDownMemory = p;
      ch.Period = ClampPeriod(state, WrapAdd(ch.Period, 16 * ch.FinePortamentoDownMemory));
      ch.PeriodOut = ch.Period;
      break;
    case fx::kGlissando: ch.Glissando = p; break;
    case fx::kVibratoWaveform: ch.VibratoWaveform = p & fx::wave::kMask; break;
    case fx::kPatternLoop: PatternLoop(state, ch, p); break;
    case fx::kTremoloWaveform: ch.TremoloWaveform = p & fx::wave::kMask; break;
    case fx::kSetPanCoarse: ch.Pan = ch.PanOut = static_cast<uint8_t>(17 * p); break;
    case fx::kFineVolumeUp:
      if (p != 0) ch.FineVolumeUpMemory = p;
      ch.Volume = ch.VolumeOut = Min64(ch.Volume + ch.FineVolumeUpMemory);
      break;
    case fx::kFineVolumeDown:
      if (p != 0) ch.FineVolumeDownMemory = p;
      ch.Volume = ch.VolumeOut = Max0(ch.Volume - ch.FineVolumeDownMemory);
      break;
    case fx::kPatternDelay: state.PatternDelay = p; break;
    default:
      // The sample offset acts at the note start; the other numbers do nothing.
      break;
  }
}

void EffectTickPart(PlayerState& state, uint32_t channel) {
  ChannelState& ch = state.Channels[channel];
  const bool other = OtherTick(state);
  switch (ch.ActiveEffect) {
    case fx::kArpeggio: {
      const uint8_t s = ch.ArpeggioOffsets[ch.ArpeggioPhase];
      if (state.Header.ModuleFlags & kLinearPitch) {
        ch.PeriodOut = ClampPeriod(state, WrapSub(ch.PeriodOut, 256 * s));
      } else {
        // Without linear pitch a semitone is a ratio, so the period is multiplied by a 15-bit
        // fraction; the product needs 64 bits before the shift.
        const uint64_t product = static_cast<uint64_t>(kPitchT2[s]) * static_cast<uint32_t>(ch.PeriodOut);
        ch.PeriodOut = ClampPeriod(state, static_cast<int32_t>(static_cast<uint32_t>(product >> 15)));
      }
      // The phase advances on start ticks too and cycles through the three offsets: 0x47 plays 0,
      // 4, 7.
      ch.ArpeggioPhase = static_cast<uint8_t>(ch.ArpeggioPhase + 1);
      if (ch.ArpeggioPhase == 3) ch.ArpeggioPhase = 0;
      break;
    }
    case fx::kPortamentoUp:
      if (other) {
        ch.Period = ClampPeriod(state, WrapSub(ch.Period, ch.PortamentoUpSpeed));
        ch.PeriodOut = ch.Period;
      }
      break;
    case fx::kPortamentoDown:
      if (other) {
        ch.Period = ClampPeriod(state, WrapAdd(ch.Period, ch.PortamentoDownSpeed));
        ch.PeriodOut = ch.Period;
      }
      break;
    case fx::kTonePortamento: TonePortamento(state, ch); break;
    case fx::kVibrato: Vibrato(state, ch); break;
    case fx::kTonePortamentoVolumeSlide:
      TonePortamento(state, ch);
      VolumeSlide(state, ch);
      break;
    case fx::kVibratoVolumeSlide:
      Vibrato(state, ch);
      VolumeSlide(state, ch);
      break;
    case fx::kTremolo: {
      const int w = Waveform(state, ch.TremoloWaveform)[ch.TremoloPosition];
      ch.VolumeOut = Limit64(ch.VolumeOut + ((w * ch.TremoloDepth) >> 6));
      if (other) {
        ch.TremoloPosition = static_cast<uint8_t>(ch.TremoloPosition + ch.TremoloSpeed);
      }
      break;
    }
    case fx::kVolumeSlide: VolumeSlide(state, ch); break;
    case fx::kGlobalVolumeSlide:
      // The memory is per channel but the volume is shared, so slides in several channels add up.
      if (other) {
        const uint8_t m = ch.GlobalVolumeSlideMemory;
        if (m >> 4) {
          state.GlobalVolume = Min64(state.GlobalVolume + (m >> 4));
        } else {
          state.GlobalVolume = Max0(state.GlobalVolume - m);
        }
      }
      break;
    case fx::kKeyOff:
      // This only releases the key; RunInstrument then starts the fadeout and lets the envelopes
      // leave their sustain points.
      if (other && state.Tick == ch.TickParameter) ch.KeyHeld = 0;
      break;
    case fx::kPanningSlide:
      if (other) {
        const uint8_t m = ch.PanningSlideMemory;
        // The low nibble moves right and a nonzero high nibble, which wins, moves left: 0x03 adds
        // 3, 0x30 subtracts 3.
        if ((m >> 4) == 0) {
          ch.Pan = static_cast<uint8_t>(ch.Pan + m > 255 ? 255 : ch.Pan + m);
        } else {
          ch.Pan = static_cast<uint8_t>(ch.Pan < (m >> 4) ? 0 : ch.Pan - (m >> 4));
        }
      }
      ch.PanOut = ch.Pan;
      break;
    case fx::kMultiRetrigger: {
      const uint8_t c = ch.RetriggerCounter;
      ch.RetriggerCounter = static_cast<uint8_t>(c + 1);
      // The count is compared before it is raised, so interval 3 restarts the sample on every
      // fourth call, and interval 0 on every call.
      if (c == ch.RetriggerInterval) {
        ch.RetriggerCounter = 0;
        ch.RestartOffset = 0;
        const uint8_t change = ch.RetriggerVolumeChange;
        if (change != 0 && change != 8) {
          ch.Volume = ch.VolumeOut = RetriggerVolume(change, ch.Volume);
        }
      }
      break;
    }
    case fx::kTremor:
      // The test comes before the count: with on time 3 and cycle 5, counts 0 to 2 sound and 3 and
      // 4 are silent.
      if (ch.TremorCounter >= ch.TremorOnTime) ch.VolumeOut = 0;
      if (other) {
        ch.TremorCounter = static_cast<uint8_t>(ch.TremorCounter + 1);
        if (ch.TremorCounter == ch.TremorCycle) ch.TremorCounter = 0;
      }
      break;
    case fx::kRetrigger:
      // The zero test guards the remainder. Start ticks are not excluded, so tick 0 restarts the
      // sample as well.
      if (ch.TickParameter != 0 && state.Tick % ch.TickParameter == 0) {
        ch.RestartOffset = 0;
      }
      break;
    case fx::kNoteCut:
      // Volume is cleared too, so the channel stays silent until something sets its volume again.
      if (other && state.Tick == ch.TickParameter) ch.Volume = ch.VolumeOut = 0;
      break;
    case fx::kNoteDelay:
      if (other && state.Tick == ch.TickParameter) StartSavedNote(state, channel);
      break;
    default: break;
  }
}

}  // namespace swirl
