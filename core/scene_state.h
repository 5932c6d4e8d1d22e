#pragma once
// The scene state the handlers move and the scene routines read.
//
// All of it is guarded by Demo::scene_lock: a handler call holds it as a
// whole, and the frame side takes it for each read or write it makes, copying
// what it needs and working on the copy.
#include <array>
#include <cstdint>

namespace swirl {

inline constexpr int kNoResource = -1;

struct SceneState {
  uint8_t FadeFraction = 0;
  uint8_t LayerFade = 63;
  uint32_t CycleCounter = 0;
  // The half-size picture of Draw04 and the image of Draw24, as resource
  // entry numbers (the program as designed kept pointers into the resource block).
  int ScenePicture = kNoResource;
  int WarpSourceImage = kNoResource;
  uint8_t BackdropPointPhase = 0;
  uint8_t BackdropRowPhase = 0;
  uint8_t OverlayPointPhase = 0;
  uint8_t OverlayRowPhase = 0;
  int32_t ColourPhase = 64;
  // First-entry flags, indexed by handler number (1..37).
  std::array<bool, 38> FirstEntryDone{};
};

// State that only the frame side touches.
struct FrameState {
  uint8_t OverlayShift = 0;
  bool Draw02FirstRunDone = false;
};

}  // namespace swirl
