#pragma once
// The work buffers and the resource block, all taken once at startup.
#include <array>
#include <cstdint>

#include "core/resource_layout.h"
#include "gfx/plane.h"

namespace swirl {

inline constexpr uint32_t kWorkBlockSize = 896000;
inline constexpr uint32_t kWorkBlockCleared = 768000;
inline constexpr uint32_t kWarpSpareSize = 65536;
inline constexpr uint32_t kModuleBufferSize = 700000;

struct WorkBuffers {
  // The resource block and its table made absolute: entry n points at its
  // resource, which has ResourceSlotSize(n) bytes of room.
  uint8_t* ResourceBlock = nullptr;
  std::array<const uint8_t*, kResourceCount> ResourceTable{};
  std::array<uint32_t, 200> RowOffsets{};

  // The work block, carved in this order with no gaps. RedPlane, the middle
  // third and BluePlane form the Backdrop, one frame in FrameBuffer layout.
  uint8_t* FrameBuffer = nullptr;   // 192,000
  uint8_t* SparePlane = nullptr;    // 64,000
  uint8_t* RedPlane = nullptr;      // 64,000, first third of the Backdrop
  uint8_t* Backdrop = nullptr;      // 192,000 from RedPlane
  uint8_t* BluePlane = nullptr;     // 64,000, last third of the Backdrop
  uint8_t* LumaPlane = nullptr;     // 64,000
  uint8_t* WidenScratch = nullptr;  // 64,000
  uint8_t* PictureBuffer = nullptr; // 64,000
  uint8_t* SpareBlock = nullptr;    // 128,000
  uint8_t* PicturePlane = nullptr;  // 128,000

  int32_t* CoordMaps = nullptr;     // x map, then the y map 64,000 entries later
  uint8_t* WarpSpare = nullptr;     // 65,536, read by no scene
  uint8_t* LerpCube = nullptr;      // 262,144
  uint8_t* ModuleBuffer = nullptr;  // 700,000
};

}  // namespace swirl
