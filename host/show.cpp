/*
 * Puts a show together in two steps: BuildShow makes the machine, sets up its files and sound and
 * creates the demo on it; StartShow attaches the host and runs the startup.
 */
#include "host/show.h"

#include "common/setup_policy.h"
#include "core/demo_main.h"
#include "host/stop_signals.h"

namespace swirl {

std::unique_ptr<Show> BuildShow(const ShowSetup& setup) {
  auto show = std::make_unique<Show>();
  show->pc = std::make_unique<Machine>(setup.machine);
  show->pc->console().ShowReports(setup.console_reports);
  show->pc->files().SetResolver(DataResolver(setup.data_folders, setup.verbose));
  // turk.raw as a FIFO that nothing reads: a stop signal ends the wait.
  show->pc->files().SetGiveUp(&StopRequested);
  if (setup.sound) SetUpSoundCard(*show->pc, setup.exact_card);
  show->demo = std::make_unique<Demo>(*show->pc, setup.demo);
  return show;
}

bool StartShow(Show& show, FrameHost* host, uint32_t start_tick) {
  show.demo->host = host;
  show.started = DemoStart(*show.demo);
  if (show.started && start_tick > 0) BeginSeek(*show.demo, start_tick);
  return show.started;
}

// Runs count from 1, the table from 0. `at` throws for a run outside it, including 0, whose index
// wraps to a huge value.
uint32_t FirstTickOfRun(int run) { return kTimelineRuns.at(static_cast<size_t>(run - 1)).first_tick; }

}  // namespace swirl
