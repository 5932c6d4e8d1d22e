// swirl: plays the production in a window, headless, or captured to files.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/cli_style.h"
#include "common/setup_policy.h"
#include "common/terminal_line.h"
#include "core/demo.h"
#include "core/demo_main.h"
#include "host/benchmark_report.h"
#include "host/contact_sheet.h"
#include "host/dev_mode.h"
#include "host/host_clock.h"
#include "host/host_loop.h"
#include "host/live_data.h"
#include "host/options.h"
#include "host/run_list.h"
#include "host/run_measures.h"
#include "host/run_outputs.h"
#include "host/run_summary.h"
#include "host/sdl_window.h"
#include "host/show.h"
#include "host/stop_signals.h"
#include "host/video_render.h"

using namespace swirl;

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& what) { return cli::Fail("swirl", what); }

std::unique_ptr<SdlWindow> OpenWindow(const HostOptions& o, std::string* error) {
  WindowSettings ws;
  ws.fullscreen = o.fullscreen;
  ws.width = o.window_width;
  ws.height = o.window_height;
  ws.aspect = o.aspect;
  ws.integer_scaling = o.integer_scaling;
  ws.vsync = !o.unpaced;
  std::string why;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(ws, &why);
  if (!window) {
    *error = "cannot open a window (" + why +
             "); to run without a display, use for example swirl --headless --fps 60 --frames DIR";
  }
  return window;
}

ShowSetup SetupFor(const HostOptions& o) {
  ShowSetup setup;
  if (o.memory != 0) setup.machine.memory = o.memory;
  setup.machine.vesa = o.vesa;
  setup.machine.audio_rate = o.sample_rate;
  setup.data_folders = DataSearchFolders(o.data_dir);
  setup.verbose = o.verbose;
  setup.sound = !o.no_sound;
  setup.exact_card = o.exact_card;
  if (o.end_tick) setup.demo.end_tick = *o.end_tick;
  if (!o.contact_sheet.empty()) setup.demo.end_tick = ContactSheetHost::EndTick();
  return setup;
}

// In development mode the show reads checked copies of the data files, and
// the files themselves are watched for edits.
std::unique_ptr<LiveData> OpenLiveData(const HostOptions& o, ShowSetup& setup, std::string* error) {
  std::unique_ptr<LiveData> live = LiveData::Open(setup, error);
  if (!live) return nullptr;
  if (o.verbose) {
    for (const std::string& path : live->watched()) std::fprintf(stderr, "swirl: watching %s\n", path.c_str());
  }
  setup.data_folders = {live->folder()};
  return live;
}

// The emulated time a deterministic run covers, for the progress line.
double ShowSeconds(const HostOptions& o, uint32_t start_tick) {
  // The comparison below guards the unsigned subtraction: a start at or past the end gives 0
  // instead of a huge number. With the default end, a start at 0 gives 282 seconds and a start
  // halfway gives about 141.
  const uint32_t end = o.end_tick.value_or(kEndTick);
  const double per_tick = 282.0 / kEndTick;  // the script ticks about 50 times a second
  return end > start_tick ? (end - start_tick) * per_tick : 0.0;
}

// What a run of the program holds across the shows it builds: a show is
// built anew when the dev mode reloads the data or --loop starts over.
struct Run {
  const HostOptions& options;
  const ShowSetup& setup;
  SdlWindow* window;
  RunOutputs& outputs;
  DevSession& session;
  Clock::time_point program_start;
  Clock::time_point run_started = Clock::now();
  bool deterministic = options.deterministic() || !options.contact_sheet.empty();
  bool progress = deterministic && !options.quiet && !options.benchmark && TerminalLine::StandardErrorIsTerminal();
};

// How one show ended: with the program's exit status and the first output
// failure, or with a tick to build a new show and start it from.
struct Ending {
  int status = 0;
  std::string output_error;
  std::optional<uint32_t> again_from;
};

// What the contact sheet and the benchmark report after a finished show:
// the sheet only when the show and its outputs succeeded.
void Report(const Run& run, const ContactSheetHost& sheet, const BenchmarkRecorder& bench, const Machine& pc,
            const HostLoop& loop, Ending& ending) {
  const HostOptions& o = run.options;
  if (!o.contact_sheet.empty() && ending.status == 0 && ending.output_error.empty()) {
    std::string error;
    if (!sheet.Write(o.contact_sheet, o.png_level, &error)) {
      ending.output_error = error;
    } else if (!o.quiet) {
      std::fprintf(stderr, "swirl: contact sheet written to %s\n", o.contact_sheet.c_str());
    }
    std::fputs(MeasuresTable(sheet.measures()).c_str(), stdout);
  }
  if (o.benchmark) {
    const double wall = std::chrono::duration<double>(Clock::now() - run.run_started).count();
    const double shown = static_cast<double>(pc.Now() - loop.first_frame_time()) / Machine::kTimerHz;
    bench.Print(stdout, o.csv, wall, shown);
  }
}

// Builds a show and runs it from `start_tick` to its end.
Ending RunShow(Run& run, uint32_t start_tick, bool first) {
  const HostOptions& o = run.options;
  // The production's console reports are said by the first show alone.
  ShowSetup setup = run.setup;
  setup.console_reports = first && !o.quiet;
  std::unique_ptr<Show> show = BuildShow(setup);
  Machine& pc = *show->pc;
  Demo& demo = *show->demo;
  HostLoopSettings loop_settings;
  loop_settings.ticks_per_frame = o.ticks_per_frame;
  loop_settings.fps = o.fps;
  loop_settings.progress = run.progress && first;
  loop_settings.total_seconds = ShowSeconds(o, start_tick);
  HostClock clock(pc);
  HostLoop loop(pc, demo, loop_settings, run.window, &clock);
  std::string error;
  if (!run.outputs.Attach(loop, &error)) return {Fail(error), "", std::nullopt};
  ContactSheetHost sheet(pc, demo.timeline, o.frames_per_run);
  BenchmarkRecorder bench(demo, loop, run.program_start);
  FrameHost* host = &loop;
  if (!o.contact_sheet.empty()) host = &sheet;
  if (o.benchmark) host = &bench;
  if (!StartShow(*show, host, start_tick)) return {pc.exit_status(), "", std::nullopt};

  const bool sound = pc.sound_card() != nullptr;
  DevMode dev(*show, loop, clock, run.window, o.dev, sound, o.audio_buffer, &run.session);
  bool go_on = true;
  if (!run.deterministic) {
    // A real-time run seeks with the clock stopped, then starts it.
    while (go_on && demo.seek.active) go_on = DemoFrame(demo);
    clock.Start(/*with_audio=*/sound, o.audio_buffer);
  }
  // Pause and mute in every window; the dev mode's keys with --dev.
  const bool keys = o.dev || run.window != nullptr;
  while (go_on) go_on = DemoFrame(demo) && (!keys || dev.AfterFrame());
  clock.Stop();
  if (o.dev && !dev.restart_tick()) dev.LoopsAtEnd();
  // Rebuilt from the data files, and brought to the same place.
  if (o.dev && dev.restart_tick()) return {0, "", *dev.restart_tick()};
  const bool ended_by_user = pc.In8(KeyboardController::kDataPort) == KeyboardController::kEscPress || StopRequested();
  if (o.loop && !ended_by_user && loop.error().empty()) return {0, "", 0u};

  Ending ending;
  loop.EndProgress();
  ending.status = DemoFinish(demo);
  if (!o.quiet) PrintSecondaryDisplay(pc);
  ending.output_error = run.outputs.Finish(pc, loop);
  Report(run, sheet, bench, pc, loop, ending);
  if (!o.quiet && ending.status == 0 && ending.output_error.empty()) {
    const double wall = std::chrono::duration<double>(Clock::now() - run.run_started).count();
    const double shown = static_cast<double>(pc.Now() - loop.first_frame_time()) / Machine::kTimerHz;
    const std::string summary = RunSummary(o, loop.frames_taken(), shown, wall);
    if (!summary.empty()) std::fprintf(stderr, "%s\n", summary.c_str());
  }
  return ending;
}

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point program_start = Clock::now();
  HostOptions options;
  switch (ParseOptions(argc, argv, options)) {
    case ParseResult::kExitOk: return cli::kExitOk;
    case ParseResult::kExitError: return cli::kExitUsage;
    case ParseResult::kRun: break;
  }
  if (options.list_runs) return PrintRunList(SetupFor(options));
  InstallStopSignals();

  // ffmpeg first: without it nothing else is worth doing.
  std::string error;
  if (!options.render_path.empty() && !VideoRender::Available(&error)) {
    std::fprintf(stderr, "swirl: %s\n", error.c_str());
    return cli::kExitUsage;
  }
  // Every output is checked before the run starts.
  std::unique_ptr<RunOutputs> outputs = RunOutputs::Open(options, &error);
  if (!outputs) return Fail(error);
  std::unique_ptr<SdlWindow> window;
  if (!options.headless && !(window = OpenWindow(options, &error))) return Fail(error);
  ShowSetup setup = SetupFor(options);
  std::unique_ptr<LiveData> live;
  DevSession session;
  if (options.dev && !(live = OpenLiveData(options, setup, &error))) return Fail(error);
  session.live = live.get();

  Run run{options, setup, window.get(), *outputs, session, program_start};
  uint32_t start_tick = options.start_scene ? FirstTickOfRun(*options.start_scene) : options.start_tick.value_or(0);
  Ending ending = RunShow(run, start_tick, /*first=*/true);
  while (ending.again_from) ending = RunShow(run, *ending.again_from, /*first=*/false);
  if (!ending.output_error.empty()) {
    // Said once here, with the path and the reason, whatever said it first.
    std::fprintf(stderr, "swirl: %s\n", ending.output_error.c_str());
    if (ending.status == 0) ending.status = cli::kExitFailure;
  }
  return ending.status;
}
