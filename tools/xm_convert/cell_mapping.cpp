// XM cells as MXM cells: notes, instruments, the volume column and the
// effect letters.
#include <cstdio>
#include <cstdlib>

#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {

uint8_t MapPan(uint8_t xm_pan) {
  // The card position of a pan value is its top four bits, with the centre at
  // position 7. XM's 0..128 (centre) spreads over positions 0..7, 129..255
  // over 8..15, each value landing mid-way in its position.
  const uint32_t p = xm_pan;
  if (p <= 128) return static_cast<uint8_t>(8 + (7 * p + 4) / 8);
  return static_cast<uint8_t>(120 + ((p - 128) * 128 + 63) / 127);
}

uint8_t MapPanNibble(uint8_t x) {
  // The player sets 17 x, XM 16 x: the player's nibble whose card position is
  // nearest to that of the mapped XM pan.
  const int want = MapPan(static_cast<uint8_t>(16 * (x & 15))) >> 4;
  uint8_t best = 0;
  int best_distance = 99;
  for (uint8_t n = 0; n < 16; ++n) {
    const int d = std::abs((17 * n >> 4) - want);
    if (d < best_distance) {
      best = n;
      best_distance = d;
    }
  }
  return best;
}

namespace {

// The XM letters the player carries under the same number and parameter
// (XM's letters and the player's effect numbers count alike up to Z).
bool CarriedAsIs(uint8_t effect) {
  switch (effect) {
    case fx::kArpeggio:
    case fx::kPortamentoUp:
    case fx::kPortamentoDown:
    case fx::kTonePortamento:
    case fx::kVibrato:
    case fx::kTonePortamentoVolumeSlide:
    case fx::kVibratoVolumeSlide:
    case fx::kTremolo:
    case fx::kSampleOffset:
    case fx::kVolumeSlide:
    case fx::kPositionJump:
    case fx::kSetVolume:
    case fx::kPatternBreak:
    case fx::kSpeedTempo:
    case fx::kGlobalVolume:
    case fx::kGlobalVolumeSlide:
    case fx::kKeyOff:
    case fx::kEnvelopePosition:
    case fx::kMultiRetrigger:
    case fx::kSyncValue:  // a marker; XM players ignore it
    case fx::kTremor: return true;
    default: return false;
  }
}

void MapEffect(uint8_t effect, uint8_t parameter, mxm::Cell& out, const std::string& where, WarningLog& log) {
  out.Effect = 0;
  out.Parameter = 0;
  if (effect == 0 && parameter == 0) return;
  const uint8_t x = parameter >> 4;
  const uint8_t y = parameter & 15;
  if (effect == fx::kSetPan) {
    out.Effect = fx::kSetPan;
    out.Parameter = MapPan(parameter);
    return;
  }
  if (CarriedAsIs(effect)) {
    out.Effect = effect;
    out.Parameter = parameter;
    return;
  }
  if (effect == kEffectExtended) {
    if (x == fx::ext::kFineTune) {
      // Carried by the note's period once the samples' pitch offsets are
      // known (CarryFineTune); the player itself does nothing with it.
      out.Effect = fx::kFineTune;
      out.Parameter = y;
      return;
    }
    uint8_t p = y;
    if (x == fx::ext::kVibratoWaveform || x == fx::ext::kTremoloWaveform) {
      // The random waveform plays as a square wave in XM players. The bit
      // that keeps the wave's position across notes has no counterpart.
      p = y & kWaveformMask;
      if (p == kWaveformRandom) p = fx::wave::kSquare;
      if (y & kWaveformKeepsPosition) {
        log.Add(where, Format("E%X%X: the %s waveform restarts at every note (its no-restart bit "
                              "is not carried)",
                              x, y, x == fx::ext::kVibratoWaveform ? "vibrato" : "tremolo"));
      }
    }
    if (x == fx::ext::kSetPanCoarse) p = MapPanNibble(y);
    out.Effect = fx::Extended(x);
    out.Parameter = p;
    return;
  }
  if (effect == fx::kPanningSlide) {
    // XM slides right by x, else left by y; the player slides left by x,
    // else right by the whole parameter.
    out.Effect = fx::kPanningSlide;
    out.Parameter = x ? x : static_cast<uint8_t>(y << 4);
    return;
  }
  if (effect == fx::kExtraFinePortamento) {
    if (x == fx::extra_fine::kUp || x == fx::extra_fine::kDown) {
      out.Effect = effect;
      out.Parameter = parameter;
      return;
    }
    log.Add(where, Format("X%X%X has no counterpart in the player (only X1y and X2y); dropped", x, y));
    return;
  }
  if (effect < kEffectLetters) {
    log.Add(where, Format("effect %c%02X has no counterpart in the player; dropped", EffectLetter(effect), parameter));
  } else {
    log.Add(where, Format("effect number %u is not an XM effect; dropped", effect));
  }
}

}  // namespace

bool SlidesInPeriodUnits(const Cell& c) {
  switch (c.Effect) {
    case fx::kPortamentoUp:
    case fx::kPortamentoDown:
    case fx::kTonePortamento:
    case fx::kVibrato:
    case fx::kTonePortamentoVolumeSlide:
    case fx::kVibratoVolumeSlide:
    case fx::kExtraFinePortamento: return true;
    case kEffectExtended:
      return ExtendedCommandOf(c.Parameter) == fx::ext::kFinePortamentoUp ||
             ExtendedCommandOf(c.Parameter) == fx::ext::kFinePortamentoDown;
    default: return vol::Command(c.Volume) == vol::kVibrato || vol::Command(c.Volume) == vol::kTonePortamento;
  }
}

bool VolumeCommandHasTickPart(uint8_t volume) {
  switch (vol::Command(volume)) {
    case vol::kSlideDown:
    case vol::kSlideUp:
    case vol::kVibrato:
    case vol::kPanSlideLeft:
    case vol::kPanSlideRight:
    case vol::kTonePortamento: return true;
    default: return false;
  }
}

mxm::Cell MapCell(const Cell& cell, uint32_t instrument_limit, const std::string& where, WarningLog& log) {
  mxm::Cell out;
  if (cell.Note <= kKeyOff) {
    out.Note = cell.Note;
  } else {
    log.Add(where, Format("note value %u is not a note; dropped", cell.Note));
  }
  if (cell.Instrument <= instrument_limit) {
    out.Instrument = cell.Instrument;
  } else {
    log.Add(where, Format("instrument number %u is above 128; dropped", cell.Instrument));
  }
  // Volume bytes below 0x10 and 0x51..0x5F do nothing in XM; the player
  // would read the latter as volume 64, so they are left out.
  const uint8_t v = cell.Volume;
  const uint8_t command = vol::Command(v);
  if (vol::SetsVolume(v) || command > vol::kSetVolumeLast) out.Volume = v;
  if (command == vol::kSetPan) out.Volume = vol::Byte(vol::kSetPan, MapPanNibble(vol::Value(v)));
  MapEffect(cell.Effect, cell.Parameter, out, where, log);
  return out;
}

}  // namespace swirl::xm
