#pragma once
// The two compositors: fill the luminance and colour-offset Planes from a
// coarse source, call the layer routine, and combine the Planes into the
// FrameBuffer.
#include <cstdint>

#include "gfx/colour_tables.h"
#include "gfx/layer_buffers.h"
#include "gfx/layer_routine.h"

namespace swirl {

// The inputs every composed frame shares: the tone curve state, the colour
// phase as read once for this frame, and the blend table.
struct ComposeInputs {
  ColourState* colour = nullptr;
  int32_t colour_phase = 64;
  const uint8_t* lerp_cube = nullptr;  // 64 x 64 x 64 bytes
};

// From a GridSet (6,000 bytes): the luminance grid upscaled into LumaPlane,
// then the layer routine, then the two colour grids into RedPlane and
// BluePlane, then CombineLayers. `grid_set` is read in both grid steps; the
// caller keeps it from changing in between (for instance by passing a copy).
void ComposeGridFrame(const LayerBuffers& buffers, const uint8_t* grid_set,
                      const LayerRoutine& layer, const ComposeInputs& inputs);

// From the colour picture in PictureBuffer (18,000 bytes): the luminance
// doubled through WidenScratch into LumaPlane, the two colour grids into
// RedPlane and BluePlane, then the layer routine, then CombineLayers.
void ComposePictureFrame(const LayerBuffers& buffers, const LayerRoutine& layer,
                         const ComposeInputs& inputs);

}  // namespace swirl
