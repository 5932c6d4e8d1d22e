/*
 * Turns the command line into the settings a run works from. A parser is built whose options write
 * straight into one HostOptions, partly by binding its fields and partly through small functions
 * that translate text such as a size or a tick. Each option checks its own value while it is read.
 * Once they have all been read, a final callback fills in the defaults that depend on other
 * options and refuses combinations that make no run. Both kinds of error are thrown as the
 * parser's own validation errors, so a single parse call meets them all, and its status becomes
 * the caller's choice between running and exiting.
 */
#include "host/options.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "common/cli_app.h"
#include "common/cli_options.h"
#include "core/timeline.h"
#include "host/run_list.h"
#include "host/tick_time.h"
#include "host/video_render.h"

namespace swirl {

namespace {

constexpr const char* kDescription =
    "Plays the production: pictures in a window, music through the audio device;\n"
    "or, deterministically, into PNG frames, a WAV file or a video.";

// The raw string opens with a line break, which sets the keys apart from the options above them.
// The tick count is written out by hand here, while the option texts below build theirs from
// kTimelineLength and kEndTick, so a change in the script's length has to be made here too.
constexpr const char* kFooter = R"(
Keys: Esc ends the production; Space pauses and resumes; M turns the sound
off and on; Alt+Enter or F11 toggles full screen; PrintScreen or Ctrl+F5
saves a screenshot under capture/.
With --dev also: Left and Right jump to the previous and
next run of the script; PgUp and PgDn jump ten seconds; L loops the current run
(L again ends the loop); F12 saves the composed frame as
capture/frame-TICK.raw (turk.raw's form) and .png.
Ticks: the script has 14288, about 50 a second; --start-tick and --end-tick
also take times (1:23.5, 83.5s). swirl --list-runs lists the runs.
)";

// "WxH" with both sides even (the encoders' chroma needs it) and sensible.
bool ParseSize(const std::string& text, int& width, int& height) {
  // The fourth conversion is there to fail: "960x720" fills three fields and passes, while
  // "960x720p" fills a fourth and is refused. A missing height stops the count at two or fewer.
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (w < 16 || h < 16 || w > 7680 || h > 4320 || (w & 1) || (h & 1)) return false;
  // Written after every test has passed, so a refused text leaves the caller's size as it was.
  width = w;
  height = h;
  return true;
}

// Options that map directly onto a field are bound to it. The others go through a function that
// the parser calls after the option's check has accepted the text. The parser keeps references
// into `o` in both cases.
void AddDisplayOptions(CLI::App& app, HostOptions& o) {
  const std::string group = "Display";
  app.add_flag("--fullscreen", o.fullscreen, "Start full screen (Alt+Enter or F11 toggles)")->group(group);
  // The check lets through "on" and "off" alone, so comparing with "on" settles both cases.
  // default_str changes the help text and nothing else: the real default is the field's initial
  // value in HostOptions, and the two must be kept in step.
  app.add_option_function<std::string>(
         "--aspect", [&o](const std::string& v) { o.aspect = v == "on"; },
         "4:3 aspect correction of the 320x200 picture")
      ->check(CLI::IsMember({"on", "off"}))
      ->default_str("on")
      ->group(group);
  app.add_option_function<std::string>(
         "--window-size",
         [&o](const std::string& size) {
           // A throw from inside the function ends the parse with this message, just as a failed
           // check would.
           if (!ParseSize(size, o.window_width, o.window_height)) {
             throw CLI::ValidationError("--window-size", "needs WIDTH x HEIGHT, both even, from 16x16 to 7680x4320, not " +
                                                             cli::Quoted(size));
           }
         },
         "The window's size (default 960x720; 960x600 with --aspect off)")
      ->type_name("WxH")
      ->group(group);
  app.add_flag("--integer-scaling", o.integer_scaling, "Scale both axes by whole numbers only")->group(group);
  // Reaches the window turned round, as its vsync setting, so it has no effect on a headless run.
  app.add_flag("--unpaced", o.unpaced,
               "Compose frames as fast as the machine allows instead of at most one per display refresh")
      ->group(group);
  app.add_option_function<std::string>(
         "--vesa",
         [&o](const std::string& v) {
           // The last branch stands for "none": the check below has already refused any word other
           // than the three.
           o.vesa = v == "all" ? VesaOffer::kAll : v == "15" ? VesaOffer::kOnly15 : VesaOffer::kNone;
         },
         "Which VESA modes the emulated display adapter offers: 24-bit and 15-bit, 15-bit only, or none "
         "(mode 13h)")
      ->check(CLI::IsMember({"all", "15", "none"}))
      ->default_str("all")
      ->group(group);
  app.add_flag("--dev", o.dev,
               "Development mode: pause, seek and an overlay line with the tick, run, scene and music position")
      ->group(group);
}

void AddWhereOptions(CLI::App& app, HostOptions& o) {
  const std::string group = "Where the show begins and ends";
  app.add_option_function<std::string>(
         "--start-tick",
         [&o](const std::string& text) {
           uint32_t tick = 0;
           std::string why;
           if (!ParseTickOrTime(text, tick, &why)) throw CLI::ValidationError("--start-tick", why);
           // The first tick past the table is refused as well, since a show begun there would have
           // nothing to play. The message gives the last tick both as a number and as a time,
           // because either form may have been typed.
           if (tick >= kTimelineLength) {
             throw CLI::ValidationError("--start-tick", "goes up to tick " + std::to_string(kTimelineLength - 1) +
                                                            " (" + MinutesSeconds(SecondsAtTick(kTimelineLength - 1)) +
                                                            "), not " + text);
           }
           o.start_tick = tick;
         },
         "Begin the show at tick T, or at a time (1:23.5 or 83.5s)")
      ->type_name("T")
      ->group(group);
  // Runs are counted from 1 here and from 0 in kTimelineRuns; the range check is what keeps
  // Settle's index of N - 1 inside the table. Naming "--start-tick" works because that option has
  // already been added: the parser looks the name up at once and throws when it is not found.
  app.add_option("--start-scene", o.start_scene, "Begin at the first tick of the script's run N (swirl --list-runs lists them)")
      ->type_name("N")
      ->check(CLI::Range(1, static_cast<int>(kTimelineRuns.size())))
      ->excludes("--start-tick")
      ->group(group);
  app.add_option_function<std::string>(
         "--end-tick",
         [&o](const std::string& text) {
           uint32_t tick = 0;
           std::string why;
           if (!ParseTickOrTime(text, tick, &why)) throw CLI::ValidationError("--end-tick", why);
           // The end is the first tick not played, so it may equal kTimelineLength, which a start
           // may not. How it stands to the start is judged in Settle, because the two options can
           // come in either order.
           o.end_tick = tick;
         },
         "Stop at tick T, or at a time (4:30 or 270s), instead of " + std::to_string(kEndTick) + " (" +
             std::to_string(kTimelineLength) + " with a start past it)")
      ->type_name("T")
      ->group(group);
  app.add_flag("--list-runs", o.list_runs,
               "List the script's runs, each with its ticks, times, scene and the resource entries it shows, "
               "and exit")
      ->group(group);
  // A repeat begins at tick 0, even when the first show began at a later tick or run.
  cli::AddLoop(app, o.loop, "Start over at the end instead of exiting")->group(group);
}

// Most options here just record what was asked, and Settle judges how they combine. The simple
// pairs are left to the parser through excludes and needs.
void AddCaptureOptions(CLI::App& app, HostOptions& o) {
  const std::string group = "Deterministic runs and capture";
  app.add_flag("--headless", o.headless,
               "No window; real time on the wall clock unless --ticks-per-frame or --fps makes the run "
               "deterministic")
      ->group(group);
  // The returned pointer is kept so that --fps can exclude this option: the two are rival ways of
  // moving the emulated clock between frames.
  auto* tpf =
      app.add_option("--ticks-per-frame", o.ticks_per_frame, "Deterministic: exactly N timer interrupts between frames")
          ->type_name("N")
          ->check(CLI::Range(1u, kMaxTicksPerFrame))
          ->group(group);
  // Frame times are worked out from the frame number rather than added up, so rounding does not
  // build up: at 60, frame 90 shows the state at 1.5 seconds.
  app.add_option("--fps", o.fps, "Deterministic: frame k shows the state at k / F seconds (60 for --render)")
      ->type_name("F")
      ->check(cli::DecimalIn(kMinFps, kMaxFps))
      ->excludes(tpf)
      ->group(group);
  app.add_option("--frames", o.frames_dir, "Write every presented frame as DIR/000000.png upward")
      ->type_name("DIR")
      ->group(group);
  cli::AddOverwrite(app, o.overwrite,
                    "Replace outputs that exist: the --render, --wav and --contact-sheet files, and the frame files "
                    "a --frames folder holds (removed first)")
      ->group(group);
  app.add_option("--threads", o.threads, "PNG encoding threads (default: one per processor swirl may use, at most 32)")
      ->type_name("N")
      ->check(CLI::Range(1, 256))
      ->group(group);
  app.add_option("--png-level", o.png_level,
                 "PNG compression for --frames and --contact-sheet: 0 stores, 1 is the fastest, 12 the smallest")
      ->type_name("N")
      ->check(CLI::Range(kPngLevelStored, kPngLevelSmallest))
      ->group(group);
  app.add_option("--wav", o.wav_path, "Write the sound of a deterministic run (16-bit stereo)")
      ->type_name("FILE")
      ->group(group);
  app.add_option("--render", o.render_path,
                 "Encode the show into a video (mp4, mkv or webm) with ffmpeg, at --fps (default 60)")
      ->type_name("FILE")
      ->group(group);
  app.add_option_function<std::string>(
         "--size",
         [&o](const std::string& size) {
           if (!ParseSize(size, o.render_width, o.render_height)) {
             throw CLI::ValidationError(
                 "--size", "needs WIDTH x HEIGHT, both even, from 16x16 to 7680x4320, not " + cli::Quoted(size));
           }
         },
         "Video size for --render (default 1440x1080; 1280x800 with --aspect off)")
      ->type_name("WxH")
      ->group(group);
  // Left empty when not given, so that VideoCodec can choose by the output file and Settle can
  // still tell that no codec was asked for.
  app.add_option("--codec", o.codec, "Video codec for --render: h264, h265, vp9 or av1 (default h264; vp9 for webm)")
      ->check(CLI::IsMember({"h264", "h265", "vp9", "av1"}))
      ->group(group);
  app.add_option("--crf", o.crf, "Constant quality for --render (lower is better; default the codec's)")
      ->type_name("Q")
      ->check(CLI::Range(0, 63))
      ->group(group);
  // Copied from the shared table, so the names accepted here are the ones in kVideoPresets.
  std::vector<std::string> presets(std::begin(kVideoPresets), std::end(kVideoPresets));
  app.add_option("--preset", o.preset,
                 "Encoder speed for --render with h264 or h265: a faster one makes a larger file (default veryfast "
                 "for h264, fast for h265)")
      ->check(CLI::IsMember(presets))
      ->group(group);
  app.add_option("--contact-sheet", o.contact_sheet,
                 "Write a PNG of frames from the middle of each of the script's " +
                     std::to_string(kTimelineRuns.size()) + " runs (one frame per tick, to tick " +
                     std::to_string(kTimelineLength - 1) + ")")
      ->type_name("FILE")
      ->group(group);
  // The option named in needs has to be added first, as it is just above, because the parser
  // resolves the name at once.
  app.add_option("--frames-per-run", o.frames_per_run,
                 "Frames of each run on the contact sheet, evenly spread, one row per run; the run's figures "
                 "are printed as a table")
      ->type_name("N")
      ->check(CLI::Range(1, 64))
      ->needs("--contact-sheet")
      ->group(group);
  app.add_flag("--benchmark", o.benchmark,
               "Run the whole show deterministically without a window and print frames per second overall and per "
               "scene routine")
      ->group(group);
  app.add_flag("--csv", o.csv, "--benchmark prints comma-separated values")->group(group);
}

void AddSoundOptions(CLI::App& app, HostOptions& o) {
  const std::string group = "Sound";
  // Also decides the clock of a real-time run: without a sound card the audio device is not
  // started, and the wall clock drives the show.
  app.add_flag("--no-sound", o.no_sound, "The emulated PC has no sound card")->group(group);
  cli::AddExactCard(app, o.exact_card)->group(group);
  cli::AddSampleRate(app, o.sample_rate)->group(group);
  cli::AddAudioBuffer(app, o.audio_buffer)->group(group);
}

void AddOtherOptions(CLI::App& app, HostOptions& o) {
  const std::string group = "Other";
  app.add_option("--data-dir", o.data_dir,
                 "Where omena.dat and tune.dat are read (default: the working directory, then the build's and the "
                 "installed data folder)")
      ->type_name("DIR")
      ->group(group);
  app.add_flag("--verbose", o.verbose, "Say which data files were used")->group(group);
  // The range starts at 1 because a size of 0 means "not given" to the code that sets up the
  // machine, which then keeps its own default.
  app.add_option("--memory", o.memory, "Size of the emulated PC's memory pool (at most 64 MiB; default 8 MiB)")
      ->type_name("BYTES")
      ->check(CLI::Range(uint64_t{1}, kMaxMemoryPool))
      ->group(group);
  cli::AddQuiet(app, o.quiet, "Print neither the display mode found, the secondary display's lines at exit nor progress")->group(group);
}

// What the options say together, once each has been read: the defaults
// that follow from others, and the combinations that make no run.
void Settle(HostOptions& o, bool size_given, bool png_level_given) {
  // Without aspect correction a video keeps square pixels: 4x the picture.
  if (!size_given && !o.aspect) {
    // A size that was typed wins even when it equals the default: --size 1440x1080 with --aspect
    // off stays 1440x1080.
    o.render_width = 1280;
    o.render_height = 800;
  }
  const bool render = !o.render_path.empty();
  if ((size_given || !o.codec.empty() || o.crf || !o.preset.empty()) && !render) {
    throw CLI::ValidationError("--size, --codec, --crf and --preset", "go with --render");
  }
  // Asks about the codec that will really be used, not just the one typed: a .webm file with no
  // --codec resolves to vp9, so --preset is refused there too.
  if (!o.preset.empty() && !CodecTakesPreset(VideoCodec(o.render_path, o.codec))) {
    throw CLI::ValidationError("--preset", "goes with the h264 and h265 codecs; " +
                                               VideoCodec(o.render_path, o.codec) + " has no such speeds");
  }
  if (render && o.ticks_per_frame)
    throw CLI::ValidationError("--render", "runs at --fps; it takes no --ticks-per-frame");
  if (render && ContainerFor(o.render_path) == "webm" && (o.codec == "h264" || o.codec == "h265")) {
    // ffmpeg would stall on it after its message rather than end.
    throw CLI::ValidationError("--codec", "a .webm file holds vp9 or av1 video, not " + o.codec +
                                              "; choose --codec vp9 or av1, or an .mp4 or .mkv file");
  }
  // An empty container means the file's extension is not one that can be written.
  if (render && ContainerFor(o.render_path).empty()) {
    throw CLI::ValidationError("--render", "makes .mp4, .mkv or .webm files, not " + cli::Quoted(o.render_path));
  }
  // Has to come before the checks on --wav, --loop and --dev, which ask whether the run is
  // deterministic. With --render and --wav but no --fps, the 60 set here is what lets --wav
  // through.
  if (render && !o.deterministic()) o.fps = 60.0;
  if (o.benchmark) {
    if (render || !o.frames_dir.empty() || !o.wav_path.empty() || !o.contact_sheet.empty() || o.dev || o.loop) {
      throw CLI::ValidationError("--benchmark", "measures the show alone; it takes no capture, --dev or --loop");
    }
    if (!o.deterministic()) o.fps = 60.0;
  }
  if (o.csv && !o.benchmark) throw CLI::ValidationError("--csv", "goes with --benchmark");
  // The sheet has its own pace of one frame per tick, so no frame rate is set for it. The options
  // therefore still count as not deterministic, and --wav beside a sheet is refused by the next
  // check.
  if (!o.contact_sheet.empty()) {
    if (o.deterministic() || render || o.start_tick || o.start_scene || o.loop || o.dev) {
      throw CLI::ValidationError("--contact-sheet",
                                 "runs one frame per tick of the whole show; it takes no --ticks-per-frame, --fps, "
                                 "--render, --start-tick, --start-scene, --loop or --dev");
    }
  }
  if (!o.deterministic() && !o.wav_path.empty()) {
    throw CLI::ValidationError("--wav", "needs a deterministic run (--ticks-per-frame or --fps)");
  }
  if (o.loop && (o.deterministic() || o.benchmark) && (render || !o.frames_dir.empty() || !o.wav_path.empty())) {
    throw CLI::ValidationError("--loop", "would capture for ever; it takes no --frames, --wav or --render");
  }
  // At this point headless still holds just what the user typed, as the modes that imply it set it
  // at the end.
  if (o.dev && (o.headless || o.deterministic())) {
    throw CLI::ValidationError("--dev", "needs the window and the real-time clock");
  }
  if (o.start_tick || o.start_scene) {
    // The parser lets at most one of the two be given, so the order of this choice hides nothing.
    // Run 1 is entry 0 of the table.
    const uint32_t start =
        o.start_scene ? kTimelineRuns[static_cast<size_t>(*o.start_scene - 1)].first_tick : *o.start_tick;
    // A start at or past the show's end plays the script's last runs to the
    // end of its table; an end given is kept, and must come after the start.
    if (!o.end_tick && start >= kEndTick) o.end_tick = kTimelineLength;
    // Read after the line above may have moved the end. A start tick given alone therefore passes:
    // it lies either before kEndTick or within a table now played to its end. Equal values are
    // refused, as --start-tick 100 with --end-tick 100 would play no tick.
    const uint32_t end = o.end_tick.value_or(kEndTick);
    if (start >= end) {
      throw CLI::ValidationError(o.start_scene ? "--start-scene" : "--start-tick",
                                 "begins at tick " + std::to_string(start) + ", after the end that --end-tick sets (tick " +
                                     std::to_string(end) + "); give an --end-tick past " + std::to_string(start));
    }
  }
  if (o.overwrite && o.frames_dir.empty() && !render && o.wav_path.empty() && o.contact_sheet.empty()) {
    throw CLI::ValidationError("--overwrite", "goes with an output: --frames, --wav, --render or --contact-sheet");
  }
  if (png_level_given && o.frames_dir.empty() && o.contact_sheet.empty()) {
    throw CLI::ValidationError("--png-level", "goes with --frames or --contact-sheet");
  }
  // Set last so that the --dev check above does not take it for the user's own --headless. --dev
  // with --list-runs thus gets through and simply prints the list.
  if (o.benchmark || render || !o.contact_sheet.empty() || o.list_runs) o.headless = true;
}

}  // namespace

// The parser holds references to `o`, which must outlive it and stay in place. The order of the
// calls below is the order of the groups in the help.
std::unique_ptr<CLI::App> MakeSwirlApp(HostOptions& o) {
  auto app = std::make_unique<CLI::App>(kDescription);
  cli::ApplyStyle(*app, "swirl");
  app->footer(kFooter);
  AddDisplayOptions(*app, o);
  AddWhereOptions(*app, o);
  AddCaptureOptions(*app, o);
  AddSoundOptions(*app, o);
  AddOtherOptions(*app, o);
  // The callback is stored inside the parser it needs, so it takes a plain pointer. The local
  // unique_ptr is emptied on return, but the object it owned keeps its address.
  CLI::App* self = app.get();
  // Runs once the options are read and their excludes and needs are met; --help ends the parse
  // before it. The counts tell a value typed by the user from a field still at its default.
  app->callback([self, &o] { Settle(o, self->count("--size") > 0, self->count("--png-level") > 0); });
  return app;
}

// kExitOk from the parse means that the request has been dealt with, such as printing the help,
// and the program should leave with success; it does not mean "go on". Any status other than the
// two tested starts the run. After an error `o` may be partly filled, so it is of use for kRun
// alone.
ParseResult ParseOptions(int argc, char** argv, HostOptions& o) {
  const std::unique_ptr<CLI::App> app = MakeSwirlApp(o);
  const int status = cli::Parse(*app, argc, argv);
  if (status == cli::kExitOk) return ParseResult::kExitOk;
  if (status == cli::kExitUsage) return ParseResult::kExitError;
  return ParseResult::kRun;
}

}  // namespace swirl
