// The scene routines: each composes one complete frame into the FrameBuffer
// from the scene state the handlers move.
//
// Every read of that shared state, and the few writes (Draw02's flag,
// Draw13's and Draw16's wobble settings, Draw24's zoom), take the scene lock
// for just that access; the heavy work runs on copies.
#include "core/scenes.h"

#include <array>
#include <mutex>
#include <optional>

#include "core/entry_use.h"
#include "core/layer_routines.h"
#include "gfx/additive_blends.h"
#include "gfx/compose_frame.h"
#include "gfx/layer_buffers.h"
#include "gfx/upscalers.h"
#include "warp/coord_maps.h"
#include "warp/mesh_generators.h"
#include "warp/remappers.h"

namespace swirl {

namespace {

LayerBuffers Layers(const Demo& d) {
  const WorkBuffers& b = d.buffers;
  LayerBuffers l;
  l.FrameBuffer = b.FrameBuffer;
  l.RedPlane = b.RedPlane;
  l.BluePlane = b.BluePlane;
  l.LumaPlane = b.LumaPlane;
  l.WidenScratch = b.WidenScratch;
  l.PictureBuffer = b.PictureBuffer;
  l.PicturePlane = b.PicturePlane;
  return l;
}

CoordMaps Maps(const Demo& d) { return CoordMapsInBlock(reinterpret_cast<uint8_t*>(d.buffers.CoordMaps)); }

WarpParameters WarpSnapshot(Demo& d) {
  std::lock_guard lock(d.scene_lock);
  return d.warp;
}

// CycleCounter as the step that picks a picture reads it.
int Cycle(Demo& d) {
  std::lock_guard lock(d.scene_lock);
  return static_cast<int>(d.scene.CycleCounter);
}

// ---- the operations

void Unpack(Demo& d, int entry) {
  if (entry < 0 || entry >= kResourceCount) return;  // no such resource: the buffer keeps what it held
  NoteEntryShown(d, entry);
  const WorkBuffers& b = d.buffers;
  // Bounded by the resource's slot and by the PictureBuffer; a damaged stream
  // was reported at startup and gives what could be decoded.
  UnpackPicture(d.codec, b.ResourceTable[entry], ResourceSlotSize(entry), b.PictureBuffer, kPlaneBytes);
}


void UpscaleHalf(Demo& d) {
  const WorkBuffers& b = d.buffers;
  UpscaleHalfPlane(b.PictureBuffer, b.WidenScratch, b.PicturePlane);
}

ComposeInputs Inputs(Demo& d) {
  ComposeInputs in;
  in.colour = &d.colour;
  in.lerp_cube = d.buffers.LerpCube;
  std::lock_guard lock(d.scene_lock);
  in.colour_phase = d.scene.ColourPhase;
  return in;
}

void ComposeGrid(Demo& d) {
  // The GridSet is seen whole: a step is applied entirely before or after the copy.
  std::array<uint8_t, kGridSetBytes> grid;
  {
    std::lock_guard lock(d.scene_lock);
    grid = d.grid.GridSet;
  }
  ComposeGridFrame(Layers(d), grid.data(), InstalledLayerRoutine(d), Inputs(d));
}

void ComposePicture(Demo& d) { ComposePictureFrame(Layers(d), InstalledLayerRoutine(d), Inputs(d)); }

void FillWobble(Demo& d) { FillWobbleMesh(WarpSnapshot(d), d.mesh); }
void FillSwirl(Demo& d) { FillSwirlMesh(WarpSnapshot(d), d.mesh); }
void FillSwirlZoom(Demo& d) { FillSwirlZoomMesh(WarpSnapshot(d), d.mesh); }
void Expand(Demo& d) { ExpandMesh(d.mesh, Maps(d), d.mesh_rows); }

void FrameToBackdrop(Demo& d) {
  WarpFrameToBackdrop(d.buffers.FrameBuffer, d.buffers.Backdrop, Maps(d), d.buffers.RowOffsets.data());
}

void PicturePlaneToBuffer(Demo& d) {
  WarpPicturePlane(d.buffers.PicturePlane, d.buffers.PictureBuffer, Maps(d), d.buffers.RowOffsets.data());
}

void ImageToFrame(Demo& d) {
  int entry;
  {
    std::lock_guard lock(d.scene_lock);
    entry = d.scene.WarpSourceImage;
  }
  if (entry < 0 || entry >= kResourceCount) return;
  NoteEntryShown(d, entry);
  WarpImageToFrame(d.buffers.ResourceTable[entry], d.buffers.FrameBuffer, Maps(d), d.buffers.RowOffsets.data());
}

void OverBackdrop(Demo& d, const uint8_t* plane) {
  AddPlaneOverBackdrop(plane, d.buffers.Backdrop, d.frame.OverlayShift, d.buffers.FrameBuffer);
}

void IntoFrame(Demo& d, const uint8_t* plane) { AddPlaneIntoFrame(plane, d.buffers.FrameBuffer); }

// One of the six overlay pictures, added at half strength.
void OverlayStep(Demo& d) {
  Unpack(d, entry::kOverlayFirstFrame + Cycle(d));
  UpscaleHalf(d);
  IntoFrame(d, d.buffers.PicturePlane);
}

void SetWobble(Demo& d, double zoom) {
  std::lock_guard lock(d.scene_lock);
  d.warp.WobbleZoom = zoom;
}

// ---- the shapes the routines share

// A picture doubled into the PicturePlane, then the grid composed with the
// layer routine adding it to the luminance.
void GridScene(Demo& d, int entry) {
  Unpack(d, entry);
  UpscaleHalf(d);
  ComposeGrid(d);
}

// As GridScene, with the mesh filled and expanded for a warping layer routine;
// a scene that sets its own wobble zoom does so right before the fill.
void WobbledGridScene(Demo& d, int entry, std::optional<double> zoom = std::nullopt) {
  Unpack(d, entry);
  UpscaleHalf(d);
  if (zoom) SetWobble(d, *zoom);
  FillWobble(d);
  Expand(d);
  ComposeGrid(d);
}

// A colour picture composed, swirled or wobbled into the Backdrop, a
// full-size picture added over it, and the overlay.
void PictureScene(Demo& d, int colour_entry, bool swirl, int full_entry) {
  Unpack(d, colour_entry);
  ComposePicture(d);
  if (swirl) {
    FillSwirl(d);
  } else {
    FillWobble(d);
  }
  Expand(d);
  FrameToBackdrop(d);
  Unpack(d, full_entry);
  OverBackdrop(d, d.buffers.PictureBuffer);
  OverlayStep(d);
}

// A grid composed through a wobble, its frame warped into the Backdrop and
// a picture's light added over it at a quarter strength.
void GlideScene(Demo& d, int entry) {
  WobbledGridScene(d, entry, 1.2);
  FrameToBackdrop(d);
  d.frame.OverlayShift = 2;
  OverBackdrop(d, d.buffers.PicturePlane);
}

}  // namespace

void Draw01(Demo& d) { GridScene(d, entry::kTitle); }

void Draw02(Demo& d) {
  if (!d.frame.Draw02FirstRunDone) {
    {
      std::lock_guard lock(d.scene_lock);
      d.scene.FirstEntryDone[1] = false;
    }
    d.frame.Draw02FirstRunDone = true;
  }
  GridScene(d, entry::kObjectPair + Cycle(d));
}

void Draw03(Demo& d) { GridScene(d, entry::kObjectFirstFrame + Cycle(d)); }

void Draw04(Demo& d) {
  int picture;
  {
    std::lock_guard lock(d.scene_lock);
    picture = d.scene.ScenePicture;
  }
  WobbledGridScene(d, picture);
}

void Draw05(Demo& d) {
  ComposeGrid(d);
  FillSwirl(d);
  Expand(d);
  FrameToBackdrop(d);
  Unpack(d, entry::kOverlayFirstFrame + Cycle(d));
  UpscaleHalf(d);
  OverBackdrop(d, d.buffers.PicturePlane);
}

void Draw06(Demo& d) { PictureScene(d, entry::kLightColour, /*swirl=*/true, entry::kLightWord); }
void Draw07(Demo& d) { PictureScene(d, entry::kMotionColour, /*swirl=*/true, entry::kMotionWord); }
void Draw08(Demo& d) { PictureScene(d, entry::kDepthColour, /*swirl=*/false, entry::kDepthWord); }
void Draw09(Demo& d) { PictureScene(d, entry::kGridColour, /*swirl=*/false, entry::kGridWord); }
void Draw10(Demo& d) { PictureScene(d, entry::kGlowColour, /*swirl=*/false, entry::kGlowWord); }
void Draw11(Demo& d) { WobbledGridScene(d, entry::kObjectEmblem); }
void Draw12(Demo& d) { WobbledGridScene(d, entry::kObjectEmblem); }

void Draw13(Demo& d) {
  Unpack(d, entry::kObjectEmblem);
  UpscaleHalf(d);
  {
    std::lock_guard lock(d.scene_lock);
    d.warp.WobbleZoom = 1.2;
    d.warp.WobblePointPhase = d.scene.BackdropPointPhase;
    d.warp.WobbleRowPhase = d.scene.BackdropRowPhase;
  }
  FillWobble(d);
  Expand(d);
  ComposeGrid(d);
  FrameToBackdrop(d);
  {
    std::lock_guard lock(d.scene_lock);
    d.warp.WobbleZoom = 5.0;
    d.warp.WobblePointPhase = d.scene.OverlayPointPhase;
    d.warp.WobbleRowPhase = d.scene.OverlayRowPhase;
  }
  FillWobble(d);
  Expand(d);
  PicturePlaneToBuffer(d);
  OverBackdrop(d, d.buffers.PictureBuffer);
}

void Draw14(Demo& d) { WobbledGridScene(d, entry::kSpiralEmblem); }
void Draw15(Demo& d) { WobbledGridScene(d, entry::kRosetteEmblem); }

void Draw16(Demo& d) { WobbledGridScene(d, entry::kPrismEmblem, 2.5); }
void Draw17(Demo& d) { WobbledGridScene(d, entry::kOrbitsEmblem, 1.2); }

void Draw18(Demo& d) { GlideScene(d, entry::kGlowColour); }
void Draw19(Demo& d) { GlideScene(d, entry::kObjectReturn + 2); }
void Draw20(Demo& d) { GridScene(d, entry::kObjectReturn + 1); }

void Draw21(Demo& d) { GridScene(d, entry::kObjectReturn + Cycle(d)); }

void Draw22(Demo& d) { GlideScene(d, entry::kObjectReturn); }

void Draw23(Demo& d) {
  Unpack(d, entry::kGridColour);
  UpscaleHalf(d);
  FillSwirlZoom(d);
  Expand(d);
  ComposeGrid(d);
  FrameToBackdrop(d);
  d.frame.OverlayShift = 3;
  OverBackdrop(d, d.buffers.PicturePlane);
  OverlayStep(d);
}

void Draw24(Demo& d) {
  {
    std::lock_guard lock(d.scene_lock);
    d.warp.SwirlZoom = 190.0;
  }
  FillSwirlZoom(d);
  Expand(d);
  ImageToFrame(d);
  OverlayStep(d);
}

void Draw25(Demo& d) {
  Unpack(d, entry::kEndScreen);
  ComposePicture(d);
  OverlayStep(d);
}

void Draw26(Demo& d) { OverlayStep(d); }

}  // namespace swirl
