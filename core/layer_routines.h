#pragma once
// The routines a handler can install as the LayerRoutine, bound to the work
// buffers, and the binding the composers call.
#include "core/demo.h"
#include "gfx/layer_routine.h"

namespace swirl {

// The picture, less LayerFade, added onto the luminance layer.
void AddPictureToLuma(Demo& demo);
// The same through the coordinate maps.
void WarpAddPictureToLuma(Demo& demo);
// "none": a routine that does nothing.
void NoLayerRoutine(Demo& demo);

// What the composers call: the LayerRoutine installed at the moment of the call.
LayerRoutine InstalledLayerRoutine(Demo& demo);

}  // namespace swirl
