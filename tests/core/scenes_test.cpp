#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/core/loaded_demo.h"

namespace swirl {
namespace {

std::vector<uint8_t> Frame(Demo& d) {
  return std::vector<uint8_t>(d.buffers.FrameBuffer, d.buffers.FrameBuffer + kFrameBufferBytes);
}

TEST(Scenes, Draw01BeforeTheFirstTickComposesTheEmptyGridAtFullFade) {
  LoadedDemo a, b;
  ASSERT_TRUE(a.ok && b.ok);
  a.DrawFrame();
  // The same frame from an explicitly zeroed GridSet and LayerFade 63.
  b->grid.GridSet.fill(0);
  b->scene.LayerFade = 63;
  Draw01(*b);
  EXPECT_EQ(Frame(*a), Frame(*b));
}

TEST(Scenes, Draw11AndDraw12GiveTheSameFrameForTheSameState) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(4900);
  Draw11(*d);
  std::vector<uint8_t> eleven = Frame(*d);
  std::memset(d->buffers.FrameBuffer, 0, kFrameBufferBytes);
  Draw12(*d);
  EXPECT_EQ(Frame(*d), eleven);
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
