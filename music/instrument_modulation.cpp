// What an instrument does to its channel on every tick: volume scaling,
// fadeout after key off, the volume and panning envelopes, auto-vibrato.
#include "music/module_format.h"
#include "music/replay.h"
#include "music/replay_internal.h"

namespace swirl {
namespace {

// One tick of an envelope walk; gives the envelope's value for this tick and
// advances point and tick.
int EnvelopeStep(const uint8_t* envelope, uint32_t& point, uint16_t& tick,
                 bool key_held) {
  const uint32_t final_point = envelope[mxm_envelope::kFinalPoint];
  if (tick != 0 && point == envelope[mxm_envelope::kLoopEnd]) {
    point = envelope[mxm_envelope::kLoopStart];
  }
  if (point == final_point) return EnvelopeValue(envelope, final_point);

  const int y0 = EnvelopeValue(envelope, point);
  const int y1 = EnvelopeValue(envelope, point + 1);
  const int length = EnvelopeLength(envelope, point);
  // After a jump to the loop start, a tick carried over from a longer loop
  // end segment (set by effect 0x15) can exceed this segment; the value then
  // holds at the segment's end instead of running past it.
  const int t = tick < length ? tick : length;
  const int e = y0 + (y1 - y0) * t / length;  // truncates toward zero

  const bool hold = tick == 0 && key_held && point == envelope[mxm_envelope::kSustainPoint];
  if (!hold) {
    ++tick;
    if (tick >= length) {
      tick = 0;
      ++point;
    }
  }
  return e;
}

void SetEnvelopePosition(const uint8_t* envelope, uint8_t ticks, uint32_t& point,
                         uint16_t& tick) {
  const uint32_t final_point = envelope[mxm_envelope::kFinalPoint];
  uint32_t r = ticks;
  uint32_t i = 0;
  while (i != final_point && r >= EnvelopeLength(envelope, i)) {
    r -= EnvelopeLength(envelope, i);
    ++i;
  }
  point = i;
  tick = static_cast<uint16_t>(i == final_point ? 0 : r);
}

}  // namespace

void SetEnvelopePositions(ChannelState& ch, uint8_t ticks) {
  const uint8_t* instrument = ch.EnvelopeInstrument;
  SetEnvelopePosition(instrument + mxm_instrument::kVolumeEnvelope, ticks,
                      ch.VolumeEnvelopePoint, ch.VolumeEnvelopeTick);
  SetEnvelopePosition(instrument + mxm_instrument::kPanningEnvelope, ticks,
                      ch.PanningEnvelopePoint, ch.PanningEnvelopeTick);
}

void RunInstrument(PlayerState& state, ChannelState& ch) {
  const uint8_t* instrument = ch.EnvelopeInstrument;

  // Volume scaling: channel, master, global volume and fade level together.
  const uint32_t a = static_cast<uint8_t>((ch.VolumeOut * state.MasterVolume) >> 6);
  const uint32_t b = a * state.GlobalVolume;
  const uint32_t c = b * ch.FadeLevel;
  ch.VolumeOut = static_cast<uint8_t>(c >> 20);

  // Fadeout, after the level above was used.
  if (!ch.KeyHeld) {
    const uint16_t speed = ReadU16(instrument + mxm_instrument::kFadeout);
    ch.FadeLevel = static_cast<uint16_t>(ch.FadeLevel > speed ? ch.FadeLevel - speed : 0);
  }

  const bool held = ch.KeyHeld != 0;
  const int volume_factor =
      EnvelopeStep(instrument + mxm_instrument::kVolumeEnvelope,
                   ch.VolumeEnvelopePoint, ch.VolumeEnvelopeTick, held);
  ch.VolumeOut = static_cast<uint8_t>((volume_factor * ch.VolumeOut) >> 6);

  const int pan_value =
      EnvelopeStep(instrument + mxm_instrument::kPanningEnvelope,
                   ch.PanningEnvelopePoint, ch.PanningEnvelopeTick, held);
  const int pan = ch.PanOut;
  const int room = pan < 128 ? pan : 255 - pan;
  ch.PanOut = static_cast<uint8_t>(pan + FloorDiv((pan_value - 32) * room, 32));

  // Auto-vibrato; a positive wave value raises the pitch.
  const uint8_t waveform = instrument[mxm_instrument::kVibratoWaveform];
  const uint8_t sweep = instrument[mxm_instrument::kVibratoSweep];
  const uint8_t depth = instrument[mxm_instrument::kVibratoDepth];
  const uint8_t rate = instrument[mxm_instrument::kVibratoRate];
  const int w = state.WaveTable[256 * (waveform & 3) + ch.AutoVibratoPosition];
  int delta = (w * depth) >> 4;  // rounds toward minus infinity
  if (ch.SweepCounter < sweep) {
    delta = delta * ch.SweepCounter / sweep;  // truncates toward zero
    ++ch.SweepCounter;
  }
  ch.PeriodOut = ClampPeriod(state, WrapSub(ch.PeriodOut, delta));
  ch.AutoVibratoPosition = static_cast<uint8_t>(ch.AutoVibratoPosition + rate);
}

}  // namespace swirl
