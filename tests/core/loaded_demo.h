#pragma once
// A Demo with the build's resource file loaded and its tables built, ready
// for handlers and scene routines to run on, without a display or a clock.
#include <cstdlib>
#include <memory>
#include <string>

#include "core/demo.h"
#include "core/layer_routines.h"
#include "core/resources.h"
#include "core/scenes.h"

namespace swirl {

#ifndef SWIRL_DEFAULT_BUILD_DIR
#define SWIRL_DEFAULT_BUILD_DIR "."
#endif

// The build's data folder: from SWIRL_BUILD_DIR (set by CTest), or the build
// folder the program was configured in.
inline std::string BuildDataDir() {
  const char* build = std::getenv("SWIRL_BUILD_DIR");
  return std::string(build ? build : SWIRL_DEFAULT_BUILD_DIR) + "/data";
}

struct LoadedDemo {
  std::unique_ptr<Machine> pc = std::make_unique<Machine>();
  std::unique_ptr<Demo> demo = std::make_unique<Demo>(*pc);
  bool ok = false;

  LoadedDemo() {
    pc->console().CaptureOutput(true);
    std::string dir = BuildDataDir();
    pc->files().SetResolver([dir](const std::string& name) { return dir + "/" + name; });
    ok = LoadResources(*demo) && AllocateWarpBuffers(*demo) && BuildTables(*demo);
    demo->timeline.SceneRoutine.store(&Draw01);
    demo->timeline.LayerRoutine.store(static_cast<LayerRoutineFn>(&AddPictureToLuma));
  }

  Demo& operator*() { return *demo; }
  Demo* operator->() { return demo.get(); }

  // Runs the handlers of ticks TickCounter .. tick - 1.
  void RunTo(uint32_t tick) {
    while (demo->timeline.TickCounter.load() < tick) RunTimelineTick(*demo);
  }
  void DrawFrame() { demo->timeline.SceneRoutine.load()(*demo); }
};

}  // namespace swirl
