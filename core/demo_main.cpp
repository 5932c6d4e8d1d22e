/*
 * Runs the program from startup through the frame loop to shutdown. Startup prepares the video
 * mode, resources, tables and music, then starts the timer, whose hook runs the timeline; from
 * then on the handlers change the scene while DemoFrame draws with whatever routine is installed.
 * The two sides meet in atomic routine pointers and in state under scene_lock.
 */
#include "core/demo_main.h"

#include "core/layer_routines.h"
#include "core/music_module.h"
#include "core/resource_check.h"
#include "core/resources.h"
#include "core/scenes.h"
#include "core/shutdown.h"
#include "music/music_timer.h"
#include "music/ultrasnd_setting.h"

namespace swirl {

bool ShouldStop(Demo& demo) {
  if (demo.pc.In8(KeyboardController::kDataPort) == KeyboardController::kEscPress) return true;
  return demo.timeline.TickCounter.load(std::memory_order_acquire) >= demo.options.end_tick;
}

namespace {

bool Startup(Demo& demo) {
  Machine& pc = demo.pc;
  pc.EnableInterrupts();
  DetectVideoMode(demo.video, pc);
  CardSetting card;
  // A setting that cannot be read counts as the default CardSetting, whatever the call left in
  // card.
  if (!ReadUltrasndSetting(pc.environment().strings(), card)) card = CardSetting{};
  demo.CardPort = card.CardPort;
  demo.CardIrq = card.CardIrq;
  if (!LoadResources(demo)) return false;
  demo.damaged_resources = CheckResources(demo);
  if (!AllocateWarpBuffers(demo)) return false;
  if (!BuildTables(demo)) return false;
  demo.buffers.ModuleBuffer = pc.arena().AllocateBlock(kModuleBufferSize);
  if (demo.buffers.ModuleBuffer == nullptr) {
    pc.console().Error("not enough memory for the music module (see --memory)");
    pc.ExitProgram(1);
    return false;
  }
  // The result is not tested: without music the program still runs, and music_on tells the timer
  // which case it is.
  LoadMusic(demo);
  SetVideoMode(demo.video, pc);
  MusicTimer& timer = demo.music_timer;
  timer.pc = &pc;
  timer.state = &demo.player;
  timer.music = demo.music_on;
  timer.hook = TimelineHook{[](void* d) { RunTimelineTick(*static_cast<Demo*>(d)); }, &demo};
  StartPlayback(timer, 0);
  {
    // Ticks may already be running handlers that change StepCounter, hence the lock.
    std::lock_guard lock(demo.scene_lock);
    demo.timeline.StepCounter = 0;
  }
  return true;
}

}  // namespace

bool DemoStart(Demo& demo) {
  // Stored before Startup starts the timer; afterwards these stores could overwrite what a handler
  // had installed.
  demo.timeline.SceneRoutine.store(&Draw01, std::memory_order_release);
  demo.timeline.LayerRoutine.store(static_cast<LayerRoutineFn>(&AddPictureToLuma), std::memory_order_release);
  return Startup(demo);
}

bool DemoFrame(Demo& demo) {
  const uint64_t pass = demo.frames_presented;
  if (demo.host) demo.host->BeforeFrame(pass);
  if (demo.seek.active && SeekSkipsPass(demo)) {
    ++demo.frames_presented;
    return !ShouldStop(demo);
  }
  // Loaded once, so a routine installed during the pass is drawn from the next one.
  DrawRoutine scene = demo.timeline.SceneRoutine.load(std::memory_order_acquire);
  if (scene != nullptr) scene(demo);
  PresentFrame(demo.video, demo.pc, demo.buffers.FrameBuffer);
  ++demo.frames_presented;
  if (demo.host) demo.host->FramePresented(pass);
  return !ShouldStop(demo);
}

int DemoFinish(Demo& demo) {
  Machine& pc = demo.pc;
  StopPlayback(demo.music_timer);
  pc.display().BiosSetMode(DisplayAdapter::kTextMode);
  bool saved = SaveScreenshot(demo);
  WriteDiagnostics(demo);
  int status = saved ? 0 : 1;
  pc.ExitProgram(status);
  return status;
}

int DemoMain(Demo& demo) {
  if (!DemoStart(demo)) return demo.pc.exit_status();
  while (DemoFrame(demo)) {
  }
  return DemoFinish(demo);
}

}  // namespace swirl
