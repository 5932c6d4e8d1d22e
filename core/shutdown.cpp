#include "core/shutdown.h"

#include <cstring>
#include <string>
#include <vector>

namespace swirl {

void MonoPrintHex(uint8_t* mono_text, uint32_t value, uint32_t offset) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (uint32_t k = 0; k < 8; ++k) {
    uint32_t at = offset + 16 - 2 * k;
    mono_text[at] = static_cast<uint8_t>(kDigits[(value >> (4 * k)) & 15]);
    mono_text[at + 1] = 0x0F;
  }
}

bool SaveScreenshot(Demo& demo) {
  std::vector<uint8_t> widened(kFrameBufferBytes);
  const uint8_t* frame = demo.buffers.FrameBuffer;
  for (uint32_t i = 0; i < kFrameBufferBytes; ++i) widened[i] = static_cast<uint8_t>(frame[i] << 2);
  FileService& files = demo.pc.files();
  uint32_t moved = 0;
  // As designed, the program did not check this; a screenshot that silently fails to
  // appear is reported here instead.
  bool ok = files.FileCreate(kScreenshotFileName) && files.FileWrite(widened.data(), kFrameBufferBytes, &moved) &&
            moved == kFrameBufferBytes;
  ok = files.FileClose() && ok;  // the old file stays unless the new one is whole
  if (!ok) {
    const int e = files.error();
    demo.pc.console().Error(std::string("cannot write \"") + files.Resolve(kScreenshotFileName) +
                            "\" in the working directory: " + (e != 0 ? std::strerror(e) : "the write failed"));
  }
  return ok;
}

void WriteDiagnostics(Demo& demo) {
  int32_t dividend = -47, divisor = 8;
  int32_t quotient = dividend / divisor;   // C++ truncates toward zero: -5
  int32_t remainder = dividend % divisor;  // -7
  uint8_t* mono = demo.pc.mono_text().Window();
  MonoPrintHex(mono, static_cast<uint32_t>(quotient), 6);
  MonoPrintHex(mono, static_cast<uint32_t>(remainder), 166);
}

}  // namespace swirl
