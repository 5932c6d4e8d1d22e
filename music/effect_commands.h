/*
 * Gives names to effect numbers in one flat range, so that a single number identifies both plain
 * and extended commands. Plain commands take their tracker digit or letter's value, while the
 * extended ones are built from kExtendedBase and fill the sixteen numbers after Z. The values are
 * tied to the numbering of the cells, so they cannot be renumbered freely.
 */
#pragma once
// The effect numbers of a pattern cell, as the replay engine reads them.
//
// Numbers 0x00..0x23 follow the tracker letters (0..9, then A = 0x0A ...
// Z = 0x23); the extended commands Exy are kExtendedBase + x with parameter
// y. Numbers from kFirstIgnoredEffect on do nothing.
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

// One past Z (0x23), so extended numbers cannot collide with the letters. E93, for instance,
// becomes 0x24 + 9 = 0x2D, kRetrigger, with parameter 3.
inline constexpr uint8_t kExtendedBase = 0x24;
inline constexpr uint8_t kFilter = kExtendedBase + 0x0;
inline constexpr uint8_t kFinePortamentoUp = kExtendedBase + 0x1;
inline constexpr uint8_t kFinePortamentoDown = kExtendedBase + 0x2;
inline constexpr uint8_t kGlissando = kExtendedBase + 0x3;
inline constexpr uint8_t kVibratoWaveform = kExtendedBase + 0x4;
inline constexpr uint8_t kFineTune = kExtendedBase + 0x5;
inline constexpr uint8_t kPatternLoop = kExtendedBase + 0x6;
inline constexpr uint8_t kTremoloWaveform = kExtendedBase + 0x7;
// Numbered 0x2C, apart from kSetPan at 0x08; its parameter is the single digit y.
inline constexpr uint8_t kSetPanCoarse = kExtendedBase + 0x8;
inline constexpr uint8_t kRetrigger = kExtendedBase + 0x9;
inline constexpr uint8_t kFineVolumeUp = kExtendedBase + 0xA;
inline constexpr uint8_t kFineVolumeDown = kExtendedBase + 0xB;
inline constexpr uint8_t kNoteCut = kExtendedBase + 0xC;
inline constexpr uint8_t kNoteDelay = kExtendedBase + 0xD;
inline constexpr uint8_t kPatternDelay = kExtendedBase + 0xE;
inline constexpr uint8_t kExtendedSync = kExtendedBase + 0xF;

// Directly follows kExtendedSync, 0x24 + 0xF = 0x33; a new effect number added after that one
// would have to move this limit.
inline constexpr uint8_t kFirstIgnoredEffect = 0x34;

}  // namespace swirl::fx
