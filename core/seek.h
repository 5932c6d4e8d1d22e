#pragma once
// Starting the show anywhere. A seek runs passes of the frame loop that
// compose nothing: the host's clock still moves between them, the handlers,
// the music and the card run as they would, and each pass applies what its
// scene routine changes besides pixels. When a pass reaches the start tick,
// the frames it builds on are composed from copies of the state they saw,
// so that every frame from there on is byte-identical to the same frame of
// a run from tick 0 on the same schedule.
#include <cstdint>
#include <vector>

#include "core/scene_state.h"
#include "core/timeline.h"
#include "gfx/grid_animation.h"
#include "warp/warp_parameters.h"

namespace swirl {

struct Demo;

// The state a scene routine composes from, taken whole.
struct SceneSnapshot {
  SceneState scene;
  WarpParameters warp;
  GridAnimationState grid;
  FrameState frame;
  uint32_t tick = 0;
  uint32_t step_counter = 0;
  uint8_t step_fraction = 0;
  DrawRoutine scene_routine = nullptr;
  LayerRoutineFn layer_routine = nullptr;
};

struct SeekState {
  bool active = false;
  uint32_t tick = 0;                  // the first tick a composed frame may show
  std::vector<SceneSnapshot> chain;   // skipped passes the next frame builds on
};

SceneSnapshot TakeSceneSnapshot(Demo& demo);
void RestoreSceneSnapshot(Demo& demo, const SceneSnapshot& snapshot);

// What `routine` changes besides pixels when it composes a frame: the flags
// and warp settings it writes for later frames and handlers. Kept in step
// with the scene routines; the seeking test compares every Timeline run.
void ApplySceneEffects(Demo& demo, DrawRoutine routine);

// Whether frames of `routine` add onto the frame before, so that a frame
// depends on every earlier frame of its stretch, not only on the last one.
bool BuildsOnEarlierFrames(DrawRoutine routine);

// From the next pass on, compose nothing until a pass reaches `tick`.
void BeginSeek(Demo& demo, uint32_t tick);

// Called by DemoFrame after the host's BeforeFrame while a seek is active.
// Gives true when this pass is skipped; false when it reached the start
// tick (the frames it builds on have then been composed, and it composes).
bool SeekSkipsPass(Demo& demo);

}  // namespace swirl
