// XM cells as MXM cells: notes, instruments, the volume column and the
// effect letters.
#include <cstdarg>
#include <cstdio>

#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {

std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return text;
}

namespace {

// Player effect numbers that differ from the XM numbering or need care.
constexpr uint8_t kExtendedBase = 0x24;  // Exy is 0x24 + x with parameter y
constexpr uint8_t kPanningSlide = 0x19;  // P
constexpr uint8_t kExtraFine = 0x21;     // X

// The XM letters the player carries under the same number and parameter.
bool CarriedAsIs(uint8_t effect) {
  switch (effect) {
    case 0x00: case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06:
    case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x0F:
    case 0x10:  // G global volume
    case 0x11:  // H global volume slide
    case 0x14:  // K key off
    case 0x15:  // L set envelope position
    case 0x1B:  // R multi retrigger
    case 0x1C:  // S sync value (a marker; XM players ignore it)
    case 0x1D:  // T tremor
      return true;
    default:
      return false;
  }
}

void MapEffect(uint8_t effect, uint8_t parameter, mxm::Cell& out, const std::string& where,
               WarningLog& log) {
  out.Effect = 0;
  out.Parameter = 0;
  if (effect == 0 && parameter == 0) return;
  const uint8_t x = parameter >> 4;
  const uint8_t y = parameter & 15;
  if (CarriedAsIs(effect)) {
    out.Effect = effect;
    out.Parameter = parameter;
    return;
  }
  if (effect == kEffectExtended) {
    if (x == 5) {
      log.Add(where, Format("E5%X (set fine tune) has no counterpart in the player; dropped", y));
      return;
    }
    uint8_t p = y;
    if (x == 4 || x == 7) {
      // Waveform 3 (random) plays as a square wave in XM players. The bit
      // that keeps the wave's position across notes has no counterpart.
      p = y & 3;
      if (p == 3) p = 2;
      if (y & 4) {
        log.Add(where, Format("E%X%X: the %s waveform restarts at every note (its no-restart bit "
                              "is not carried)",
                              x, y, x == 4 ? "vibrato" : "tremolo"));
      }
    }
    out.Effect = static_cast<uint8_t>(kExtendedBase + x);
    out.Parameter = p;
    return;
  }
  if (effect == kPanningSlide) {
    // XM slides right by x, else left by y; the player slides left by x,
    // else right by the whole parameter.
    out.Effect = kPanningSlide;
    out.Parameter = x ? x : static_cast<uint8_t>(y << 4);
    return;
  }
  if (effect == kExtraFine) {
    if (x == 1 || x == 2) {
      out.Effect = effect;
      out.Parameter = parameter;
      return;
    }
    log.Add(where, Format("X%X%X has no counterpart in the player (only X1y and X2y); dropped",
                          x, y));
    return;
  }
  if (effect < 36) {
    log.Add(where, Format("effect %c%02X has no counterpart in the player; dropped",
                          EffectLetter(effect), parameter));
  } else {
    log.Add(where, Format("effect number %u is not an XM effect; dropped", effect));
  }
}

}  // namespace

bool VolumeCommandHasTickPart(uint8_t volume) {
  switch (volume >> 4) {
    case 0x6: case 0x7:  // volume slides
    case 0xB:            // vibrato
    case 0xD: case 0xE:  // panning slides
    case 0xF:            // tone portamento
      return true;
    default:
      return false;
  }
}

mxm::Cell MapCell(const Cell& cell, uint32_t instrument_limit, const std::string& where,
                  WarningLog& log) {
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
  if (v >= 0x10 && !(v > 0x50 && v < 0x60)) out.Volume = v;
  MapEffect(cell.Effect, cell.Parameter, out, where, log);
  return out;
}

}  // namespace swirl::xm
