// swirl: plays the production in a window, headless, or captured to files.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/cli_style.h"
#include "common/progress_line.h"
#include "common/setup_policy.h"
#include "common/wav_stream.h"
#include "core/demo.h"
#include "core/demo_main.h"
#include "host/benchmark_report.h"
#include "host/contact_sheet.h"
#include "host/dev_mode.h"
#include "host/frame_capture.h"
#include "host/host_clock.h"
#include "host/host_loop.h"
#include "host/live_data.h"
#include "host/options.h"
#include "host/output_check.h"
#include "host/run_measures.h"
#include "host/sdl_window.h"
#include "host/show.h"
#include "host/stop_signals.h"
#include "host/video_render.h"

using namespace swirl;

namespace {

// The sound to two sinks: the WAV file and the video.
class BothSinks final : public AudioSink {
 public:
  BothSinks(AudioSink& a, AudioSink& b) : a_(a), b_(b) {}
  void Consume(const int16_t* stereo, size_t frames) override {
    a_.Consume(stereo, frames);
    b_.Consume(stereo, frames);
  }

 private:
  AudioSink& a_;
  AudioSink& b_;
};

int Fail(const std::string& what) { return cli::Fail("swirl", what); }

// The emulated time a deterministic run covers, for the progress line.
double ShowSeconds(const HostOptions& o, uint32_t start_tick) {
  const uint32_t end = o.end_tick.value_or(kEndTick);
  const double per_tick = 282.0 / kEndTick;  // the script ticks about 50 times a second
  return end > start_tick ? (end - start_tick) * per_tick : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto program_start = std::chrono::steady_clock::now();
  HostOptions options;
  switch (ParseOptions(argc, argv, options)) {
    case ParseResult::kExitOk: return cli::kExitOk;
    case ParseResult::kExitError: return cli::kExitUsage;
    case ParseResult::kRun: break;
  }
  InstallStopSignals();

  // ffmpeg first: without it nothing else is worth doing.
  if (!options.render_path.empty()) {
    std::string why;
    if (!VideoRender::Available(&why)) {
      std::fprintf(stderr, "swirl: %s\n", why.c_str());
      return cli::kExitUsage;
    }
  }

  uint32_t start_tick = options.start_tick.value_or(0);
  if (options.start_scene) start_tick = FirstTickOfRun(*options.start_scene);

  // Every output is checked before the run starts.
  std::unique_ptr<FrameCapture> capture;
  if (!options.frames_dir.empty()) {
    std::string error;
    capture = FrameCapture::Open(options.frames_dir, options.overwrite, options.threads, &error);
    if (!capture) return Fail(error);
  }
  for (const std::string* path : {&options.contact_sheet, &options.render_path}) {
    std::string error;
    if (!path->empty() && !CheckCanCreateFile(*path, &error)) return Fail(error);
  }
  std::unique_ptr<WavStream> wav;
  if (!options.wav_path.empty()) {
    std::string error;
    wav = WavStream::Open(options.wav_path, options.sample_rate, &error);
    if (!wav) return Fail(error);
  }

  std::unique_ptr<SdlWindow> window;
  if (!options.headless) {
    WindowSettings ws;
    ws.fullscreen = options.fullscreen;
    ws.aspect = options.aspect;
    ws.integer_scaling = options.integer_scaling;
    ws.vsync = !options.unpaced;
    std::string error;
    window = SdlWindow::Open(ws, &error);
    if (!window) {
      return Fail("cannot open a window (" + error +
                  "); to run without a display, use for example swirl --headless --fps 60 --frames DIR");
    }
  }

  ShowSetup setup;
  if (options.memory != 0) setup.machine.memory = options.memory;
  setup.machine.vesa = options.vesa;
  setup.machine.audio_rate = options.sample_rate;
  setup.data_folders = DataSearchFolders(options.data_dir);
  setup.verbose = options.verbose;
  setup.sound = !options.no_sound;
  setup.exact_card = options.exact_card;
  const bool contact_sheet = !options.contact_sheet.empty();
  if (options.end_tick) setup.demo.end_tick = *options.end_tick;
  if (contact_sheet) setup.demo.end_tick = ContactSheetHost::EndTick();

  // In development mode the show reads checked copies of the data files,
  // and the files themselves are watched for edits.
  std::unique_ptr<LiveData> live;
  DevSession session;
  if (options.dev) {
    std::string error;
    live = LiveData::Open(setup, &error);
    if (!live) return Fail(error);
    if (options.verbose) {
      for (const std::string& path : live->watched()) std::fprintf(stderr, "swirl: watching %s\n", path.c_str());
    }
    setup.data_folders = {live->folder()};
    session.live = live.get();
  }

  const bool deterministic = options.deterministic() || contact_sheet;
  const bool show_progress =
      deterministic && !options.quiet && !options.benchmark && ProgressLine::StandardErrorIsTerminal();
  const auto run_started = std::chrono::steady_clock::now();

  int status = 0;
  std::string output_error;
  for (bool first = true;; first = false) {
    std::unique_ptr<Show> show = BuildShow(setup);
    Machine& pc = *show->pc;
    Demo& demo = *show->demo;

    HostLoopSettings loop_settings;
    loop_settings.ticks_per_frame = options.ticks_per_frame;
    loop_settings.fps = options.fps;
    loop_settings.progress = show_progress && first;
    loop_settings.total_seconds = ShowSeconds(options, start_tick);
    HostClock clock(pc);
    HostLoop loop(pc, demo, loop_settings, window.get(), &clock);
    if (capture) loop.AddOutput(capture.get());
    std::unique_ptr<VideoRender> render;
    if (!options.render_path.empty()) {
      RenderSettings rs;
      rs.path = options.render_path;
      rs.fps = *options.fps;
      rs.width = options.render_width;
      rs.height = options.render_height;
      rs.codec = options.codec;
      rs.crf = options.crf;
      rs.audio_rate = options.sample_rate;
      rs.sound = !options.no_sound;
      std::string error;
      render = VideoRender::Start(rs, &error);
      if (!render) return Fail(error);
      loop.AddOutput(render.get());
      VideoRender* r = render.get();
      loop.SetSoundSink(r->sound(), [r] { return r->failure(); });
    }
    std::unique_ptr<BothSinks> both;
    if (wav && render) {
      WavStream* w = wav.get();
      VideoRender* r = render.get();
      both = std::make_unique<BothSinks>(*w, *r->sound());
      loop.SetSoundSink(both.get(), [w, r] { return !w->error().empty() ? w->error() : r->failure(); });
    } else if (wav) {
      WavStream* w = wav.get();
      loop.SetSoundSink(w, [w] { return w->error(); });
    }
    ContactSheetHost sheet(pc, demo.timeline, options.frames_per_run);
    BenchmarkRecorder bench(demo, loop, program_start);
    FrameHost* host = &loop;
    if (contact_sheet) host = &sheet;
    if (options.benchmark) host = &bench;

    if (!StartShow(*show, host, start_tick)) {
      status = pc.exit_status();
      break;
    }
    DevMode dev(*show, loop, clock, window.get(), options.dev, pc.sound_card() != nullptr, options.audio_buffer,
                &session);
    bool go_on = true;
    if (!deterministic) {
      // A real-time run seeks with the clock stopped, then starts it.
      while (go_on && demo.seek.active) go_on = DemoFrame(demo);
      clock.Start(/*with_audio=*/pc.sound_card() != nullptr, options.audio_buffer);
    }
    while (go_on) {
      go_on = DemoFrame(demo);
      if (options.dev && go_on) go_on = dev.AfterFrame();
    }
    clock.Stop();
    if (options.dev && !dev.restart_tick()) dev.LoopsAtEnd();
    if (options.dev && dev.restart_tick()) {
      start_tick = *dev.restart_tick();
      continue;  // rebuilt from the data files, and brought to the same place
    }
    const bool ended_by_user =
        pc.In8(KeyboardController::kDataPort) == KeyboardController::kEscPress || StopRequested();
    if (options.loop && !ended_by_user && loop.error().empty()) {
      start_tick = 0;
      continue;
    }
    status = DemoFinish(demo);
    if (!options.quiet) PrintSecondaryDisplay(pc);
    output_error = loop.error();

    // The sound of the emulated time the frames covered: from the first
    // frame's moment to the last interrupt before the final frame.
    auto sound_frames = [&]() -> uint64_t {
      const uint64_t rate = static_cast<uint64_t>(pc.audio_rate());
      const uint64_t last = pc.last_timer_interrupt();
      const uint64_t first_time = loop.first_frame_time();
      const uint64_t end = last > first_time ? last : first_time;
      return end * rate / Machine::kTimerHz - first_time * rate / Machine::kTimerHz;
    };
    if (wav) {
      pc.SetAudioSink(nullptr);
      std::string error;
      if (!wav->Finish(sound_frames(), &error) && output_error.empty()) output_error = error;
    }
    if (capture) {
      std::string error;
      if (!capture->Finish(&error) && output_error.empty()) output_error = error;
    }
    if (render) {
      pc.SetAudioSink(nullptr);
      std::string error;
      if (!render->Finish(loop.frames_taken(), sound_frames(), &error) && output_error.empty()) output_error = error;
    }
    if (contact_sheet && status == 0 && output_error.empty()) {
      std::string error;
      if (!sheet.Write(options.contact_sheet, &error)) {
        output_error = error;
      } else if (!options.quiet) {
        std::fprintf(stderr, "swirl: contact sheet written to %s\n", options.contact_sheet.c_str());
      }
      std::fputs(MeasuresTable(sheet.measures()).c_str(), stdout);
    }
    if (options.benchmark) {
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_started).count();
      const double shown = static_cast<double>(pc.Now() - loop.first_frame_time()) / Machine::kTimerHz;
      bench.Print(stdout, options.csv, wall, shown);
    }
    break;
  }
  if (!output_error.empty()) {
    // Said once here, with the path and the reason, whatever said it first.
    std::fprintf(stderr, "swirl: %s\n", output_error.c_str());
    if (status == 0) status = cli::kExitFailure;
  }
  return status;
}
