#pragma once
// The work buffers the layer pipeline reads and writes, as carved from the
// work block at startup. The kernels take plain pointers; the compositors and
// the scene routines take this struct and hand its members on.
#include <cstdint>

namespace swirl {

struct LayerBuffers {
  uint8_t* FrameBuffer = nullptr;    // 192,000 bytes, blue, green, red per pixel
  uint8_t* RedPlane = nullptr;       // 64,000; also the start of the 192,000-byte Backdrop
  uint8_t* BluePlane = nullptr;      // 64,000; 128,000 bytes after RedPlane
  uint8_t* LumaPlane = nullptr;      // 64,000
  uint8_t* WidenScratch = nullptr;   // 64,000, of which 320 x 100 are used
  uint8_t* PictureBuffer = nullptr;  // 64,000: unpacked pictures
  uint8_t* PicturePlane = nullptr;   // 128,000, of which the first 64,000 form a Plane

  // The Backdrop spans RedPlane, the Plane after it and BluePlane.
  uint8_t* Backdrop() const { return RedPlane; }
};

}  // namespace swirl
