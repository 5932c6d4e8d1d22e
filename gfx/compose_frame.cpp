#include "gfx/compose_frame.h"

#include "gfx/combine_layers.h"
#include "gfx/grid_animation.h"
#include "gfx/plane.h"
#include "gfx/upscalers.h"

namespace swirl {

void ComposeGridFrame(const LayerBuffers& buffers, const uint8_t* grid_set,
                      const LayerRoutine& layer, const ComposeInputs& inputs) {
  UpscaleGrid80(grid_set, buffers.LumaPlane);
  // Only the luminance holds this frame's content yet; the colour Planes are
  // written after the routine, so what it puts there does not show.
  layer();
  UpscaleGrid40(grid_set + kGridSetRedOffset, buffers.RedPlane);
  UpscaleGrid40(grid_set + kGridSetBlueOffset, buffers.BluePlane);
  CombineLayers(*inputs.colour, inputs.colour_phase, inputs.lerp_cube, buffers.LumaPlane,
                buffers.RedPlane, buffers.BluePlane, buffers.FrameBuffer);
}

void ComposePictureFrame(const LayerBuffers& buffers, const LayerRoutine& layer,
                         const ComposeInputs& inputs) {
  UpscaleHalfPlane(buffers.PictureBuffer, buffers.WidenScratch, buffers.LumaPlane);
  UpscaleGrid40(buffers.PictureBuffer + kHalfPictureBytes, buffers.RedPlane);
  UpscaleGrid40(buffers.PictureBuffer + kHalfPictureBytes + kGrid40Bytes, buffers.BluePlane);
  layer();
  CombineLayers(*inputs.colour, inputs.colour_phase, inputs.lerp_cube, buffers.LumaPlane,
                buffers.RedPlane, buffers.BluePlane, buffers.FrameBuffer);
}

}  // namespace swirl
