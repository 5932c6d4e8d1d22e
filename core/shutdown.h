#pragma once
#include <cstdint>

#include "core/demo.h"

namespace swirl {

inline constexpr const char* kScreenshotFileName = "turk.raw";

// Writes `value` as 8 upper-case hexadecimal digits into the monochrome text
// memory: digit k (k = 0 the least significant) at byte offset + 16 - 2k,
// each followed by the attribute 0x0F.
void MonoPrintHex(uint8_t* mono_text, uint32_t value, uint32_t offset);

// Writes the FrameBuffer, each channel times 4, to "turk.raw". Gives false
// (and says why) when the file cannot be written.
bool SaveScreenshot(Demo& demo);

// The two diagnostic lines: -47 / 8 truncated toward zero, quotient at byte
// offset 6 and remainder at byte offset 166.
void WriteDiagnostics(Demo& demo);

}  // namespace swirl
