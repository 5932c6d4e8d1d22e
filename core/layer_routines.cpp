/*
 * Binds the blend and remap routines to the Demo's work buffers and gives the composers a callback
 * that reaches whichever one is installed.
 */
#include "core/layer_routines.h"

#include "gfx/additive_blends.h"
#include "warp/coord_maps.h"
#include "warp/remappers.h"

namespace swirl {

namespace {

uint8_t ReadLayerFade(Demo& demo) {
  // Held for the copy only, so handlers are not kept waiting while the blend runs.
  std::lock_guard lock(demo.scene_lock);
  return demo.scene.LayerFade;
}

void CallInstalled(void* context) {
  Demo& demo = *static_cast<Demo*>(context);
  // Loaded at each call, so a newly installed routine takes effect at the next one; null does
  // nothing.
  if (LayerRoutineFn routine = demo.timeline.LayerRoutine.load(std::memory_order_acquire)) routine(demo);
}

}  // namespace

void AddPictureToLuma(Demo& demo) {
  const WorkBuffers& b = demo.buffers;
  AddPictureToLuma(b.PicturePlane, ReadLayerFade(demo), b.LumaPlane);
}

void WarpAddPictureToLuma(Demo& demo) {
  const WorkBuffers& b = demo.buffers;
  WarpAddPictureToLuma(b.PicturePlane, b.LumaPlane, CoordMapsInBlock(reinterpret_cast<uint8_t*>(b.CoordMaps)),
                       b.RowOffsets.data(), ReadLayerFade(demo));
}

void NoLayerRoutine(Demo&) {}

LayerRoutine InstalledLayerRoutine(Demo& demo) { return LayerRoutine{&CallInstalled, &demo}; }

}  // namespace swirl
