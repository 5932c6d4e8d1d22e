/*
 * Writes the tune's notes, drum hits and phrases into the cells of one long sheet. Phrase text is
 * first parsed into notes with start rows, then placed on a channel; drum lanes go straight from
 * characters to notes. Both end in the same cell writers, which drop rows past the sheet's end.
 * Writing a note or a key-off clears the whole cell, so an effect or volume byte for that row has
 * to be written afterwards, and of two notes on one cell the later call wins.
 */
#include "tools/compose_tune/score.h"

#include <cstdio>
#include <cstdlib>

namespace swirl::compose {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "compose-tune: %s\n", what.c_str());
  std::abort();
}

}  // namespace

// Adds the accidental to the letter's pitch class, then 12 per octave, plus 1: "C#5" gives 60 + 1
// + 1 = 62. A flat may cross the octave, so "Cb4" gives 48, the same as "B-3". The octave is one
// digit, and the 1..96 range is checked only when the note is written.
int ParseNote(const std::string& name) {
  if (name.size() < 2) Fail("bad note '" + name + "'");
  static constexpr int kLetters[7] = {A, B, C, D, E, F, G};
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') Fail("bad note '" + name + "'");
  int pc = kLetters[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++pc;
    ++i;
  } else if (name[i] == 'b') {
    --pc;
    ++i;
  } else if (name[i] == '-') {
    ++i;
  }
  if (i >= name.size() || name[i] < '0' || name[i] > '9') Fail("bad note '" + name + "'");
  const int octave = name[i] - '0';
  return 12 * octave + pc + 1;
}

void Score::Note(uint32_t row, uint32_t channel, int note, uint8_t instrument, int volume) {
  if (row >= rows_) return;
  xm::Cell& cell = At(row, channel);
  if (note < 1 || note > 96) Fail("note out of range at row " + std::to_string(row));
  // A new note replaces whatever the cell held, effect included.
  cell = xm::Cell{};
  cell.Note = static_cast<uint8_t>(note);
  cell.Instrument = instrument;
  cell.Volume = volume < 0 ? 0 : SetVolume(volume);
}

void Score::Effect(uint32_t row, uint32_t channel, uint8_t effect, uint8_t parameter) {
  if (row >= rows_) return;
  xm::Cell& cell = At(row, channel);
  if (fx::IsExtended(effect)) {
    cell.Effect = xm::kEffectExtended;
    cell.Parameter = xm::ExtendedParameter(static_cast<uint8_t>(effect - fx::kExtendedBase), parameter);
    return;
  }
  cell.Effect = effect;
  cell.Parameter = parameter;
}

void Score::Volume(uint32_t row, uint32_t channel, uint8_t volume_byte) {
  if (row >= rows_) return;
  At(row, channel).Volume = volume_byte;
}

void Score::KeyOff(uint32_t row, uint32_t channel) {
  if (row >= rows_) return;
  xm::Cell& cell = At(row, channel);
  cell = xm::Cell{};
  cell.Note = xm::kKeyOff;
}

// The lane is indexed from the first row of the call, not from the bar, and must not be empty
// because its size is the divisor. Fractions round down: at volume 14, 'x' gives 10 and 'g' gives
// 3. A '.' leaves the cell as it was.
void DrumLane(Score& score, uint32_t row, uint32_t rows, uint32_t channel, uint8_t instrument, int note, int volume,
              const std::string& lane) {
  for (uint32_t r = 0; r < rows; ++r) {
    const char ch = lane[r % lane.size()];
    int v = -1;
    switch (ch) {
      case 'X': v = volume; break;
      case 'x': v = volume * 3 / 4; break;
      case 'o': v = volume / 2; break;
      case 'g': v = volume / 4; break;
      case '.': break;
      default: Fail(std::string("bad drum lane character '") + ch + "'");
    }
    if (v >= 0) score.Note(row + r, channel, note, instrument, v);
  }
}

// Peels each token from the outside in: '^', then '@', then ':'. "^E5:2@40" becomes a slide to
// note 65, volume 40, 2 rows. Rests advance the start row too.
std::vector<PhraseNote> ParsePhrase(const std::string& text) {
  std::vector<PhraseNote> out;
  uint32_t at = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string token = text.substr(i, end - i);
    i = end;
    PhraseNote n{at, 0, 0, -1, false};
    if (token[0] == '^') {
      n.Slide = true;
      token = token.substr(1);
    }
    const size_t at_sign = token.find('@');
    if (at_sign != std::string::npos) {
      n.Volume = std::atoi(token.c_str() + at_sign + 1);
      token.resize(at_sign);
    }
    const size_t colon = token.find(':');
    if (colon == std::string::npos) Fail("phrase token without length: '" + token + "'");
    const std::string pitch = token.substr(0, colon);
    n.Length = static_cast<uint32_t>(std::atoi(token.c_str() + colon + 1));
    // Also catches a length without digits, which atoi reads as 0.
    if (n.Length == 0) Fail("phrase token of no length: '" + token + "'");
    n.Note = pitch == "r" ? 0 : ParseNote(pitch);
    at += n.Length;
    out.push_back(n);
  }
  return out;
}

uint32_t PhraseRows(const std::vector<PhraseNote>& phrase) {
  return phrase.empty() ? 0 : phrase.back().Start + phrase.back().Length;
}

void PlacePhrase(Score& score, uint32_t row, uint32_t channel, const std::vector<PhraseNote>& phrase,
                 const PhraseStyle& style) {
  for (size_t k = 0; k < phrase.size(); ++k) {
    const PhraseNote& n = phrase[k];
    const uint32_t r = row + n.Start;
    if (n.Note == 0) {
      // Only the first rest after a note releases it; a leading rest leaves the channel sounding.
      if (k > 0 && phrase[k - 1].Note != 0) score.KeyOff(r, channel);
      continue;
    }
    // A note's own volume is a share of the style's: 40 under a style of 38 gives 23.
    const int volume = n.Volume >= 0 ? n.Volume * style.Volume / 64 : style.Volume;
    // A slide names no instrument, so the sound glides on without its
    // envelopes starting again.
    score.Note(r, channel, n.Note + style.Transpose, n.Slide ? 0 : style.Instrument, volume);
    if (n.Slide) {
      score.Effect(r, channel, fx::kTonePortamento, 0x28);
    } else if (style.Pan >= 0) {
      score.Effect(r, channel, fx::kSetPan, static_cast<uint8_t>(style.Pan));
    }
  }
  // The release falls on the row just after the phrase, so a phrase that follows directly must be
  // placed later to keep its first note.
  if (style.ReleaseAtEnd && !phrase.empty() && phrase.back().Note != 0) {
    score.KeyOff(row + PhraseRows(phrase), channel);
  }
}

}  // namespace swirl::compose
