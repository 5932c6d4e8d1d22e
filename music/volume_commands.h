#pragma once
// The volume column of a pattern cell, as the replay engine reads it.
//
// A volume byte is a command in its high nibble and a value n in its low
// one. Bytes 0x10..0x50 set the volume to byte - 0x10; 0x51..0x5F read as
// volume 64. Command 0 does nothing.
#include <cstdint>

namespace swirl::vol {

inline constexpr uint8_t kNone = 0x0;
inline constexpr uint8_t kSetVolume = 0x1;      // commands 1..5: volume 16 (command - 1) + n
inline constexpr uint8_t kSetVolumeLast = 0x5;  // volume 64, whatever n
inline constexpr uint8_t kSlideDown = 0x6;
inline constexpr uint8_t kSlideUp = 0x7;
inline constexpr uint8_t kFineSlideDown = 0x8;
inline constexpr uint8_t kFineSlideUp = 0x9;
inline constexpr uint8_t kVibratoSpeed = 0xA;
inline constexpr uint8_t kVibrato = 0xB;  // with depth n
inline constexpr uint8_t kSetPan = 0xC;
inline constexpr uint8_t kPanSlideLeft = 0xD;
inline constexpr uint8_t kPanSlideRight = 0xE;
inline constexpr uint8_t kTonePortamento = 0xF;

inline constexpr uint8_t kMaxVolume = 64;

constexpr uint8_t Command(uint8_t byte) { return static_cast<uint8_t>(byte >> 4); }
constexpr uint8_t Value(uint8_t byte) { return static_cast<uint8_t>(byte & 15); }
// The byte of `command` with value n (0..15).
constexpr uint8_t Byte(uint8_t command, uint8_t n) { return static_cast<uint8_t>(command << 4 | n); }
// The byte that sets volume v, 0..64.
constexpr uint8_t SetVolumeByte(uint8_t v) { return static_cast<uint8_t>(Byte(kSetVolume, 0) + v); }
// True for the bytes that set a volume 0..64 as written (0x10..0x50).
constexpr bool SetsVolume(uint8_t byte) { return byte >= SetVolumeByte(0) && byte <= SetVolumeByte(kMaxVolume); }

}  // namespace swirl::vol
