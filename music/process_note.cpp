/*
 * Applies one pattern cell to its channel and turns note numbers into periods. ReadRow fills
 * state.CurrentCell and calls ProcessNote before the volume-column and effect row parts, so those
 * work on what the note has set. Nothing is sent to the card here: StartPending, NewSample and
 * RestartOffset are left for the next voice update. PortamentoFlag decides whether a note starts a
 * sample or becomes a slide target, and NotePeriod serves both cases.
 */
#include "music/effect_commands.h"
#include "music/module_format.h"
#include "music/pitch_curve.h"
#include "music/replay.h"
#include "music/replay_internal.h"
#include "music/volume_commands.h"

namespace swirl {

// The maximum is applied last, so it wins if a header holds a minimum above it.
int32_t ClampPeriod(const PlayerState& state, int32_t period) {
  if (period <= state.Header.MinPeriod) period = state.Header.MinPeriod;
  if (period >= state.Header.MaxPeriod) period = state.Header.MaxPeriod;
  return period;
}

int32_t NotePeriod(const PlayerState& state, uint32_t note, int16_t pitch_offset) {
  // A linear period counts 1/256 semitones down from note 49, in 16 bits.
  const uint16_t linear16 = static_cast<uint16_t>(0x3000 - ((note - 1) * 256 + static_cast<uint32_t>(pitch_offset)));
  // Read back as signed: with offset 0, note 49 gives 0 and note 61 gives -3072.
  const int32_t linear = static_cast<int16_t>(linear16);
  if (state.Header.ModuleFlags & kLinearPitch) return linear;
  // The curve falls as its argument rises, hence the sign change: note 61 passes 3072 and gets
  // about 3424, half of note 49's 6848.
  return static_cast<int32_t>(PitchCurve(-linear));
}

void ProcessNote(PlayerState& state, uint32_t channel) {
  ChannelState& ch = state.Channels[channel];
  const Cell& cell = state.CurrentCell;
  const ModuleHeader& header = state.Header;

  // 1. The cell slides to its note instead of starting it.
  state.PortamentoFlag = (cell.Effect == fx::kTonePortamento || cell.Effect == fx::kTonePortamentoVolumeSlide ||
                          vol::Command(cell.Volume) == vol::kTonePortamento)
                             ? 1
                             : 0;
  // 2. Key off.
  uint8_t note = cell.Note;
  // Clearing KeyHeld also keeps an instrument number beside the key off from restoring the
  // defaults in step 10.
  if (note == kNoteKeyOff) {
    ch.KeyHeld = 0;
    note = 0;
  }
  // 3. An instrument number in range selects the instrument.
  if (cell.Instrument != 0 && cell.Instrument <= header.InstrumentCount) {
    ch.Instrument = cell.Instrument;
  }
  // 4.
  if (ch.Instrument == 0) return;
  if (note != 0) {
    // 6.
    if (cell.Instrument != 0) ch.KeyHeld = 1;
    ch.SavedNote = note;
    // 7. A delayed note starts later, from the effect's tick part.
    if (cell.Effect == fx::kNoteDelay && cell.Parameter != 0) return;
    // A slide keeps the playing sample, so its target uses that sample's pitch offset even if the
    // cell selected another instrument.
    if (state.PortamentoFlag) {
      // 8.
      ch.PortamentoTarget = NotePeriod(state, note, ch.PitchOffset);
    } else {
      // 9. Note start.
      ch.StartPending = 1;
      const uint8_t* instrument = header.InstrumentOffsets[ch.Instrument - 1];
      const uint32_t samples = ReadU32(instrument + mxm_instrument::kSampleCount);
      const uint8_t index = instrument[mxm_instrument::kKeymap + note - 1];
      if (index >= samples) return;  // nothing starts; the old sound stops
      const uint8_t* sample = SampleHeaderOf(instrument, index);
      ch.Active = 1;
      ch.NewSample = 1;
      ch.SampleStart = ReadU24(sample + mxm_sample::kStart);
      ch.LoopStart = ReadU24(sample + mxm_sample::kLoopStart);
      ch.SampleEnd = ReadU24(sample + mxm_sample::kEnd);
      ch.Mode = sample[mxm_sample::kMode];
      // Without an instrument number the channel keeps its earlier envelopes and defaults.
      if (cell.Instrument != 0) {
        ch.EnvelopeInstrument = instrument;
        ch.DefaultVolume = sample[mxm_sample::kDefaultVolume];
        ch.DefaultPan = sample[mxm_sample::kDefaultPan];
      }
      ch.PitchOffset = ReadS16(sample + mxm_sample::kPitchOffset);
      ch.Period = NotePeriod(state, note, ch.PitchOffset);
      // ReplayTick copied the old period before reading the row, so this tick's copy must be
      // replaced too.
      ch.PeriodOut = ch.Period;
      ch.PortamentoTarget = ch.Period;
      ch.RestartOffset = 0;
      // Parameter 0 reuses the remembered offset; 0x12 starts 18 * 256 = 4608 values in.
      if (cell.Effect == fx::kSampleOffset) {
        if (cell.Parameter != 0) ch.SampleOffsetMemory = cell.Parameter;
        ch.RestartOffset = ch.SampleOffsetMemory * 256;
      }
      ch.VibratoPosition = 0;
      ch.TremoloPosition = 0;
      ch.ArpeggioPhase = 0;
      ch.RetriggerCounter = 0;
      ch.TremorCounter = 0;
    }
  }
  // 10. An instrument number with the key held restores the defaults and
  // restarts the envelopes and the fade.
  if (ch.KeyHeld && cell.Instrument != 0) {
    if (!state.DelayedStart) {
      ch.Volume = ch.VolumeOut = ch.DefaultVolume;
      if (!(header.ModuleFlags & kKeepChannelPan)) {
        ch.Pan = ch.PanOut = ch.DefaultPan;
      }
    }
    ch.FadeLevel = 0x8000;
    ch.AutoVibratoPosition = 0;
    ch.SweepCounter = 0;
    ch.VolumeEnvelopePoint = 0;
    ch.VolumeEnvelopeTick = 0;
    ch.PanningEnvelopePoint = 0;
    ch.PanningEnvelopeTick = 0;
  }
}

}  // namespace swirl
