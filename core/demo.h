#pragma once
// The production's state: one instance of each subsystem's state, the
// emulated PC it runs on, and the host that shows it.
#include <cstdint>
#include <mutex>
#include <string>

#include "core/frame_host.h"
#include "core/scene_state.h"
#include "core/seek.h"
#include "core/timeline.h"
#include "core/work_buffers.h"
#include "display/video_output.h"
#include "gfx/colour_tables.h"
#include "gfx/grid_animation.h"
#include "gfx/picture_codec.h"
#include "music/music_timer.h"
#include "music/player_state.h"
#include "platform/machine.h"
#include "warp/mesh_interpolation.h"
#include "warp/warp_mesh.h"
#include "warp/warp_parameters.h"

namespace swirl {

struct EntryUse;

struct DemoOptions {
  uint32_t end_tick = kEndTick;
};

struct Demo {
  explicit Demo(Machine& machine, const DemoOptions& opts = {}) : pc(machine), options(opts) {}
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;

  Machine& pc;
  DemoOptions options;
  FrameHost* host = nullptr;

  VideoOutput video;
  TimelineState timeline;
  WorkBuffers buffers;

  // Held for each handler call, and by the frame side for each read or write
  // of the state below that the handlers share (copying what must be seen
  // whole, such as the GridSet while a step is applied).
  std::mutex scene_lock;
  SceneState scene;
  WarpParameters warp;
  GridAnimationState grid;

  // The frame side's own state.
  FrameState frame;
  PictureCodecState codec;
  ColourState colour;
  WarpMesh mesh;
  MeshRows mesh_rows;

  uint16_t CardPort = 0;
  uint8_t CardIrq = 0;
  PlayerState player{};
  bool music_on = false;  // a module is loaded and the card is ready
  MusicTimer music_timer;
  int damaged_resources = 0;  // entries the startup check found damaged
  uint64_t frames_presented = 0;  // passes of the frame loop, skipped ones included
  SeekState seek;
  EntryUse* entry_use = nullptr;  // see core/entry_use.h
};

}  // namespace swirl
