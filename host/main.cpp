// swirl: plays the production in a window, headless, or captured to files.
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

#include "core/demo.h"
#include "core/demo_main.h"
#include "host/contact_sheet.h"
#include "host/host_clock.h"
#include "host/host_loop.h"
#include "host/options.h"
#include "host/sdl_window.h"
#include "host/wav_file.h"
#include "music/ultrasnd_setting.h"
#include "platform/gf1_synth.h"
#include "platform/machine.h"

using namespace swirl;

namespace {

// The data files are read from the data folder; everything else (the
// screenshot "turk.raw") lives in the working directory.
FileService::Resolver DataResolver(const std::string& data_dir) {
  return [data_dir](const std::string& name) -> std::string {
    if (!data_dir.empty() && (name == "omena.dat" || name == "tune.dat")) {
      return (std::filesystem::path(data_dir) / name).string();
    }
    return name;
  };
}

// The base ports a card can be set to: 210h, 220h, ..., 260h.
bool IsCardBasePort(uint16_t port) { return port >= 0x210 && port <= 0x260 && (port & 0xF0F) == 0x200; }

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  switch (ParseOptions(argc, argv, options)) {
    case ParseResult::kExitOk: return 0;
    case ParseResult::kExitError: return 2;
    case ParseResult::kRun: break;
  }

  if (!options.frames_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.frames_dir, ec);
    if (ec || !std::filesystem::is_directory(options.frames_dir)) {
      std::fprintf(stderr, "swirl: cannot create the frames folder \"%s\"%s%s\n", options.frames_dir.c_str(),
                   ec ? ": " : "", ec ? ec.message().c_str() : "");
      return 1;
    }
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
      std::fprintf(stderr,
                   "swirl: cannot open a window (%s); to run without a display, use for example "
                   "swirl --headless --ticks-per-frame 1 --frames DIR\n",
                   error.c_str());
      return 1;
    }
  }

  MachineConfig config;
  if (options.memory != 0) config.memory = options.memory;
  config.vesa = options.vesa;
  config.audio_rate = options.sample_rate;
  config.keep_audio = options.deterministic() && !options.wav_path.empty();
  Machine pc(config);
  pc.files().SetResolver(DataResolver(options.data_dir));

  // The emulated PC has a sound card unless told otherwise: at the place the
  // host's ULTRASND names, or at the usual one. A card's base port is set to
  // one of 210h..260h; a setting that names any other port finds no card
  // there, as on the PC (a card put at, say, port 2 would also cover the
  // timer's and the interrupt controller's ports and stop the clock).
  if (!options.no_sound) {
    const char* host_setting = std::getenv("ULTRASND");
    pc.environment().Set("ULTRASND", host_setting != nullptr ? host_setting : "220,1,1,5,5");
    CardSetting card;
    if (ReadUltrasndSetting(pc.environment().strings(), card) && IsCardBasePort(card.CardPort)) {
      pc.AttachSoundCard(card.CardPort, std::make_unique<Gf1Synth>());
    }
  }

  DemoOptions demo_options;
  if (options.end_tick) demo_options.end_tick = *options.end_tick;
  const bool contact_sheet = !options.contact_sheet.empty();
  if (contact_sheet) demo_options.end_tick = ContactSheetHost::EndTick();
  Demo demo(pc, demo_options);

  HostLoopSettings loop_settings;
  loop_settings.ticks_per_frame = options.ticks_per_frame;
  loop_settings.fps = options.fps;
  loop_settings.frames_dir = options.frames_dir;
  HostClock clock(pc);
  HostLoop loop(pc, loop_settings, window.get(), &clock);
  ContactSheetHost sheet(pc, demo.timeline, options.frames_per_run);
  demo.host = contact_sheet ? static_cast<FrameHost*>(&sheet) : &loop;

  if (!options.deterministic() && !contact_sheet) clock.Start(/*with_audio=*/pc.sound_card() != nullptr, options.audio_buffer);
  int status = DemoMain(demo);
  clock.Stop();

  if (!options.wav_path.empty()) {
    // The sound of the emulated time the frames covered: from the timer's
    // install at time 0 to the last interrupt before the final frame.
    uint64_t frames = pc.last_timer_interrupt() * static_cast<uint64_t>(pc.audio_rate()) / Machine::kTimerHz;
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    size_t got = pc.TakeAudio(samples.data(), static_cast<size_t>(frames));
    std::string error;
    if (!WriteWavStereo16(options.wav_path, samples.data(), got, pc.audio_rate(), &error)) {
      std::fprintf(stderr, "swirl: %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }

  // The DOS program wrote two lines on a secondary monochrome display; with
  // no such display here, its non-blank rows go to standard error.
  if (!options.quiet) {
    for (const auto& [row, text] : pc.mono_text().NonBlankRows()) std::fprintf(stderr, "%s\n", text.c_str());
  }
  if (status == 0 && !loop.error().empty()) status = 1;
  if (contact_sheet && status == 0) {
    std::string error;
    if (!sheet.Write(options.contact_sheet, &error)) {
      std::fprintf(stderr, "swirl: %s\n", error.c_str());
      status = 1;
    } else if (!options.quiet) {
      std::fprintf(stderr, "swirl: contact sheet written to %s\n", options.contact_sheet.c_str());
    }
    std::fputs(MeasuresTable(sheet.measures()).c_str(), stdout);
  }
  return status;
}
