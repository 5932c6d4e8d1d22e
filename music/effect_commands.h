#pragma once
// The effect numbers of a pattern cell, as the replay engine reads them.
//
// Numbers 0x00..0x23 follow the tracker letters (0..9, then A = 0x0A ...
// Z = 0x23); the extended commands Exy are kExtendedBase + x with parameter
// y. Numbers from kFirstIgnoredEffect on do nothing. The volume column has
// its own commands (music/volume_commands.h).
#include <cstdint>

namespace swirl::fx {

inline constexpr uint8_t kArpeggio = 0x00;
inline constexpr uint8_t kPortamentoUp = 0x01;
inline constexpr uint8_t kPortamentoDown = 0x02;
inline constexpr uint8_t kTonePortamento = 0x03;
inline constexpr uint8_t kVibrato = 0x04;
inline constexpr uint8_t kTonePortamentoVolumeSlide = 0x05;
inline constexpr uint8_t kVibratoVolumeSlide = 0x06;
inline constexpr uint8_t kTremolo = 0x07;
inline constexpr uint8_t kSetPan = 0x08;
inline constexpr uint8_t kSampleOffset = 0x09;
inline constexpr uint8_t kVolumeSlide = 0x0A;
inline constexpr uint8_t kPositionJump = 0x0B;
inline constexpr uint8_t kSetVolume = 0x0C;
inline constexpr uint8_t kPatternBreak = 0x0D;
// 0x0E, the letter E, has no name here because its commands are numbered from kExtendedBase.
inline constexpr uint8_t kSpeedTempo = 0x0F;
inline constexpr uint8_t kGlobalVolume = 0x10;
inline constexpr uint8_t kGlobalVolumeSlide = 0x11;
// Letters count on from A = 10, so K is 10 + 10 = 20 = 0x14.
inline constexpr uint8_t kKeyOff = 0x14;
inline constexpr uint8_t kEnvelopePosition = 0x15;
inline constexpr uint8_t kPanningSlide = 0x19;
inline constexpr uint8_t kMultiRetrigger = 0x1B;
inline constexpr uint8_t kSyncValue = 0x1C;
inline constexpr uint8_t kTremor = 0x1D;
inline constexpr uint8_t kExtraFinePortamento = 0x21;

// The sub-commands of the extended commands: x of Exy.
namespace ext {
inline constexpr uint8_t kFilter = 0x0;
inline constexpr uint8_t kFinePortamentoUp = 0x1;
inline constexpr uint8_t kFinePortamentoDown = 0x2;
inline constexpr uint8_t kGlissando = 0x3;
inline constexpr uint8_t kVibratoWaveform = 0x4;
inline constexpr uint8_t kFineTune = 0x5;
inline constexpr uint8_t kPatternLoop = 0x6;
inline constexpr uint8_t kTremoloWaveform = 0x7;
inline constexpr uint8_t kSetPanCoarse = 0x8;
inline constexpr uint8_t kRetrigger = 0x9;
inline constexpr uint8_t kFineVolumeUp = 0xA;
inline constexpr uint8_t kFineVolumeDown = 0xB;
inline constexpr uint8_t kNoteCut = 0xC;
inline constexpr uint8_t kNoteDelay = 0xD;
inline constexpr uint8_t kPatternDelay = 0xE;
inline constexpr uint8_t kExtendedSync = 0xF;
inline constexpr uint8_t kCount = 0x10;
}  // namespace ext

// The sub-commands of the extra fine portamento: x of Xxy. Other values of
// x do nothing.
namespace extra_fine {
inline constexpr uint8_t kUp = 0x1;
inline constexpr uint8_t kDown = 0x2;
}  // namespace extra_fine

// The vibrato and tremolo waveforms (E4y, E7y): y & wave::kMask. Other bits
// of y do nothing.
namespace wave {
inline constexpr uint8_t kSine = 0;
inline constexpr uint8_t kRampUp = 1;
inline constexpr uint8_t kSquare = 2;
inline constexpr uint8_t kRampDown = 3;
inline constexpr uint8_t kMask = 3;
}  // namespace wave

// A parameter of sub-command or value x and value y (xy).
constexpr uint8_t Parameter(uint8_t x, uint8_t y) { return static_cast<uint8_t>(x << 4 | y); }

// The effect number of extended command x.
inline constexpr uint8_t kExtendedBase = 0x24;
constexpr uint8_t Extended(uint8_t command) { return static_cast<uint8_t>(kExtendedBase + command); }
constexpr bool IsExtended(uint8_t effect) { return effect >= kExtendedBase && effect < kExtendedBase + ext::kCount; }

inline constexpr uint8_t kFilter = Extended(ext::kFilter);
inline constexpr uint8_t kFinePortamentoUp = Extended(ext::kFinePortamentoUp);
inline constexpr uint8_t kFinePortamentoDown = Extended(ext::kFinePortamentoDown);
inline constexpr uint8_t kGlissando = Extended(ext::kGlissando);
inline constexpr uint8_t kVibratoWaveform = Extended(ext::kVibratoWaveform);
inline constexpr uint8_t kFineTune = Extended(ext::kFineTune);
inline constexpr uint8_t kPatternLoop = Extended(ext::kPatternLoop);
inline constexpr uint8_t kTremoloWaveform = Extended(ext::kTremoloWaveform);
inline constexpr uint8_t kSetPanCoarse = Extended(ext::kSetPanCoarse);
inline constexpr uint8_t kRetrigger = Extended(ext::kRetrigger);
inline constexpr uint8_t kFineVolumeUp = Extended(ext::kFineVolumeUp);
inline constexpr uint8_t kFineVolumeDown = Extended(ext::kFineVolumeDown);
inline constexpr uint8_t kNoteCut = Extended(ext::kNoteCut);
inline constexpr uint8_t kNoteDelay = Extended(ext::kNoteDelay);
inline constexpr uint8_t kPatternDelay = Extended(ext::kPatternDelay);
inline constexpr uint8_t kExtendedSync = Extended(ext::kExtendedSync);

inline constexpr uint8_t kFirstIgnoredEffect = kExtendedBase + ext::kCount;

}  // namespace swirl::fx
