/*
 * Goes over the resource table, picks a check by each entry's kind and hands it the entry's start
 * and slot size. A failed check leaves a text that is counted and printed after the switch, so an
 * entry counts at most once. ResourceTable must be filled beforehand, as LoadResources does.
 */
#include "core/resource_check.h"

#include <string>

#include "gfx/grid_animation.h"
#include "gfx/picture_codec.h"

namespace swirl {

int CheckResources(Demo& demo) {
  const WorkBuffers& b = demo.buffers;
  int damaged = 0;
  for (int n = 0; n < kResourceCount; ++n) {
    const uint8_t* data = b.ResourceTable[n];
    // The slot is the room up to the next entry: entry 3 gets 420165 - 417222 = 2943 bytes.
    uint32_t slot = ResourceSlotSize(n);
    std::string problem;
    switch (kResourceLayout[n].kind) {
      case ResourceKind::kGridAnimation: {
        GridStepResult r = CheckGridAnimation(data, slot);
        if (r.error != DecodeError::kNone) {
          problem = std::string(DescribeDecodeError(r.error)) + " (step " + std::to_string(r.step) + ")";
        }
        break;
      }
      case ResourceKind::kHalfPicture:
      case ResourceKind::kColourPicture:
      case ResourceKind::kFullPicture: {
        size_t expected = kResourceLayout[n].kind == ResourceKind::kHalfPicture     ? kHalfPictureBytes
                          : kResourceLayout[n].kind == ResourceKind::kColourPicture ? kHalfPictureBytes + 2000
                                                                                     : kPlaneBytes;
        DecodeError e = CheckPicture(data, slot, expected);
        if (e != DecodeError::kNone) problem = DescribeDecodeError(e);
        break;
      }
      // Entry 49 lands here too, so damage in the bytes it shares with entry 0 is not counted
      // twice.
      default:
        break;  // images and colour maps are plain bytes inside their slots
    }
    if (!problem.empty()) {
      ++damaged;
      demo.pc.console().Error("omena.dat entry " + std::to_string(n) + ": " + problem +
                              "; the production goes on with what can be decoded");
    }
  }
  return damaged;
}

}  // namespace swirl
