#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/picture_codec.h"
#include "gfx/upscalers.h"
#include "tests/core/loaded_demo.h"

namespace swirl {
namespace {

std::vector<uint8_t> Frame(Demo& d) {
  return std::vector<uint8_t>(d.buffers.FrameBuffer, d.buffers.FrameBuffer + kFrameBufferBytes);
}

TEST(Scenes, Draw01BeforeTheFirstTickComposesABlackFrameThatHidesTheTitle) {
  // An all-zero GridSet gives no light, and LayerFade 63 takes away more
  // than the brightest doubled picture value (60): every pixel is black.
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  std::memset(d->buffers.FrameBuffer, 0x2A, kFrameBufferBytes);  // every pixel must be written
  d.DrawFrame();
  EXPECT_EQ(Frame(*d), std::vector<uint8_t>(kFrameBufferBytes, 0));
  // Under it lies entry 17, doubled: with no fade a pixel is lit exactly
  // where that picture is.
  std::vector<uint8_t> half(kPlaneBytes), scratch(kPlaneBytes), title(kPlaneBytes);
  UnpackPicture(d->codec, d->buffers.ResourceTable[17], ResourceSlotSize(17), half.data(), kPlaneBytes);
  UpscaleHalfPlane(half.data(), scratch.data(), title.data());
  d->scene.LayerFade = 0;
  d.DrawFrame();
  const std::vector<uint8_t> frame = Frame(*d);
  int lit = 0;
  for (size_t p = 0; p < kPlaneBytes; ++p) {
    const bool shown = frame[3 * p] != 0 || frame[3 * p + 1] != 0 || frame[3 * p + 2] != 0;
    ASSERT_EQ(shown, title[p] != 0) << p;
    lit += shown;
  }
  EXPECT_GT(lit, 1000);
}

TEST(Scenes, Draw26AddsHalfTheOverlayEachFrameUpTo63) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(13900);
  std::memset(d->buffers.FrameBuffer, 0, kFrameBufferBytes);
  d->scene.CycleCounter = 2;
  Draw26(*d);
  // The overlay of this frame, as doubled into the PicturePlane.
  std::vector<uint8_t> overlay(d->buffers.PicturePlane, d->buffers.PicturePlane + kPlaneBytes);
  std::vector<uint8_t> first = Frame(*d);
  for (int frame = 2; frame <= 3; ++frame) {
    d->scene.CycleCounter = 2;
    Draw26(*d);
  }
  std::vector<uint8_t> third = Frame(*d);
  int checked = 0;
  for (size_t p = 0; p < kPlaneBytes; ++p) {
    unsigned gain = overlay[p] / 2;
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(first[3 * p + c], std::min(63u, gain)) << p;
      ASSERT_EQ(third[3 * p + c], std::min(63u, 3 * gain)) << p;
    }
    checked += overlay[p] != 0;
  }
  EXPECT_GT(checked, 1000);  // the overlay is not empty
}

TEST(Scenes, Draw10UnderCue15AddsThePreviousFramesPicture) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(4700);
  ASSERT_EQ(d->timeline.LayerRoutine.load(), static_cast<LayerRoutineFn>(&WarpAddPictureToLuma));
  Draw10(*d);
  // What the routine leaves for the next frame's layer routine:
  std::vector<uint8_t> plane(d->buffers.PicturePlane, d->buffers.PicturePlane + kPlaneBytes);
  std::vector<uint8_t> second_frame_input = plane;
  Draw10(*d);
  std::vector<uint8_t> with_previous = Frame(*d);
  // Replace the PicturePlane left over with zeros: the frame changes, so the
  // layer routine did use what the previous frame left.
  std::memset(d->buffers.PicturePlane, 0, kPlaneBytes);
  Draw10(*d);
  EXPECT_NE(Frame(*d), with_previous);
  EXPECT_NE(second_frame_input, std::vector<uint8_t>(kPlaneBytes, 0));
}

TEST(Scenes, Draw13LeavesTheOverlayWobbleSettings) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(5000);
  Draw13(*d);
  EXPECT_EQ(d->warp.WobbleZoom, 5.0);
  EXPECT_EQ(d->warp.WobblePointPhase, d->scene.OverlayPointPhase);
  EXPECT_EQ(d->warp.WobbleRowPhase, d->scene.OverlayRowPhase);
}

TEST(Scenes, Draw24SetsTheLensZoom) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(12400);
  Draw24(*d);
  EXPECT_EQ(d->warp.SwirlZoom, 190.0);
}

}  // namespace
}  // namespace swirl
