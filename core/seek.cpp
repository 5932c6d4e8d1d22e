/*
 * Carries the show to a start tick by recording passes, then replaying the few that matter.
 * BeginSeek arms the seek; each SeekSkipsPass before the tick stores a snapshot and applies the
 * routine's lasting effects, and the first one at or past it draws the stored passes and puts the
 * present state back. The helpers and the scene routines take scene_lock themselves, so
 * SeekSkipsPass holds no lock across its calls.
 */
#include "core/seek.h"

#include <mutex>

#include "core/demo.h"
#include "core/scenes.h"

namespace swirl {

SceneSnapshot TakeSceneSnapshot(Demo& demo) {
  SceneSnapshot s;
  // One lock spans all the copies, so a handler call, which holds it as a whole, is seen complete
  // or not at all.
  std::lock_guard lock(demo.scene_lock);
  s.scene = demo.scene;
  s.warp = demo.warp;
  s.grid = demo.grid;
  s.frame = demo.frame;
  s.tick = demo.timeline.TickCounter.load(std::memory_order_acquire);
  s.step_counter = demo.timeline.StepCounter;
  s.step_fraction = demo.timeline.StepFraction;
  s.scene_routine = demo.timeline.SceneRoutine.load(std::memory_order_acquire);
  s.layer_routine = demo.timeline.LayerRoutine.load(std::memory_order_acquire);
  return s;
}

void RestoreSceneSnapshot(Demo& demo, const SceneSnapshot& s) {
  std::lock_guard lock(demo.scene_lock);
  demo.scene = s.scene;
  demo.warp = s.warp;
  demo.grid = s.grid;
  demo.frame = s.frame;
  demo.timeline.TickCounter.store(s.tick, std::memory_order_release);
  demo.timeline.StepCounter = s.step_counter;
  demo.timeline.StepFraction = s.step_fraction;
  demo.timeline.SceneRoutine.store(s.scene_routine, std::memory_order_release);
  demo.timeline.LayerRoutine.store(s.layer_routine, std::memory_order_release);
}

void ApplySceneEffects(Demo& demo, DrawRoutine routine) {
  std::lock_guard lock(demo.scene_lock);
  WarpParameters& warp = demo.warp;
  FrameState& frame = demo.frame;
  if (routine == &Draw02) {
    if (!frame.Draw02FirstRunDone) demo.scene.FirstEntryDone[1] = false;
    frame.Draw02FirstRunDone = true;
  } else if (routine == &Draw13) {
    // Draw13 sets its wobble twice in a frame; only the second set outlives it, so the first is
    // left out.
    warp.WobbleZoom = 5.0;
    warp.WobblePointPhase = demo.scene.OverlayPointPhase;
    warp.WobbleRowPhase = demo.scene.OverlayRowPhase;
  } else if (routine == &Draw16) {
    warp.WobbleZoom = 2.5;
  } else if (routine == &Draw17) {
    warp.WobbleZoom = 1.2;
  } else if (routine == &Draw18 || routine == &Draw19 || routine == &Draw22) {
    warp.WobbleZoom = 1.2;
    frame.OverlayShift = 2;
  } else if (routine == &Draw23) {
    frame.OverlayShift = 3;
  } else if (routine == &Draw24) {
    warp.SwirlZoom = 190.0;
  }
}

// Draw26 only adds the overlay to the FrameBuffer and never redraws what lies beneath.
bool BuildsOnEarlierFrames(DrawRoutine routine) { return routine == &Draw26; }

void BeginSeek(Demo& demo, uint32_t tick) {
  demo.seek.active = true;
  demo.seek.tick = tick;
  demo.seek.chain.clear();
}

bool SeekSkipsPass(Demo& demo) {
  SeekState& seek = demo.seek;
  if (demo.timeline.TickCounter.load(std::memory_order_acquire) < seek.tick) {
    // Taken before the effects are applied, because the replay must start from what the routine
    // would have read.
    SceneSnapshot now = TakeSceneSnapshot(demo);
    // A frame reads what the frame before left in the work buffers; a frame
    // that adds onto the one before needs its whole stretch. Two frames are
    // kept at least, so that what the last one read is right too.
    if (!BuildsOnEarlierFrames(now.scene_routine)) {
      while (seek.chain.size() > 1) seek.chain.erase(seek.chain.begin());
    }
    const DrawRoutine routine = now.scene_routine;
    seek.chain.push_back(std::move(now));
    ApplySceneEffects(demo, routine);
    return true;
  }
  // The replay overwrites the live state, clock included, so that state is kept here and restored
  // afterwards; the pixels stay, as snapshots hold none.
  SceneSnapshot now = TakeSceneSnapshot(demo);
  for (const SceneSnapshot& s : seek.chain) {
    RestoreSceneSnapshot(demo, s);
    if (s.scene_routine != nullptr) s.scene_routine(demo);
  }
  RestoreSceneSnapshot(demo, now);
  seek.chain.clear();
  seek.chain.shrink_to_fit();
  seek.active = false;
  return false;
}

}  // namespace swirl
