#pragma once
// One run of the production on its own emulated PC, built from the host's
// setup. Building a new one re-reads the data files; with a start tick it
// is brought there by a seek, so that "rebuild with the current data and go
// back to where we were" is one call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/demo.h"
#include "platform/machine.h"

namespace swirl {

struct ShowSetup {
  MachineConfig machine;
  std::vector<std::string> data_folders;  // see DataSearchFolders
  bool verbose = false;                   // say which data files were used
  bool sound = true;                      // a sound card as ULTRASND says
  bool exact_card = false;
  bool console_reports = true;            // see Console::PrintReport
  DemoOptions demo;
};

struct Show {
  std::unique_ptr<Machine> pc;
  std::unique_ptr<Demo> demo;
  bool started = false;  // the startup succeeded
};

// Builds the machine and the production (nothing runs yet).
std::unique_ptr<Show> BuildShow(const ShowSetup& setup);

// Runs the startup with `host` attached and, when `start_tick` is past 0,
// begins a seek there: the next DemoFrame calls bring the show to the start
// without composing. Gives false when the startup failed (the exit status
// is then pc->exit_status()).
bool StartShow(Show& show, FrameHost* host, uint32_t start_tick);

// The first tick of Timeline run `run` (1..41).
uint32_t FirstTickOfRun(int run);

}  // namespace swirl
