// swirl-tune's command line: one CLI11 app with a subcommand per tool.
#include "tools/swirl_tune/subcommands.h"

#include <functional>
#include <iostream>
#include <memory>

#include "common/cli_app.h"
#include "common/cli_options.h"
#include "tools/swirl_tune/render.h"

namespace swirl::tune {
namespace {

constexpr const char* kProgram = "swirl-tune";

// The module every subcommand but convert reads.
void AddModule(CLI::App& c, std::string& module) {
  // The path is only stored. No check for an existing file is attached, so a missing file is
  // reported by the command when it opens it, not as a wrong command line.
  c.add_option("MODULE", module, "The module: an MXM file, or an XM file converted on the way")->required();
}

// Like the other Add functions, this binds each option to a field of `o` by reference. Parsing
// writes straight into those fields, so `o` must stay in place as long as the app is used.
CLI::App* AddTrace(CLI::App& app, TraceOptions& o) {
  CLI::App* c = app.add_subcommand("trace", "Print every channel's values after each music tick");
  c->footer(
      "Loads MODULE, starts it at order position 0 and, after each of N music\n"
      "ticks, prints one line per channel, tab-separated:\n"
      "  tick channel order row period_out volume_out pan_out\n"
      "  card_frequency card_volume card_pan\n"
      "(order and row as they stand after the tick). The voices are those of\n"
      "a card with max(channels, 14) voices.");
  AddModule(*c, o.module);
  c->add_option("--ticks", o.ticks, "Music ticks to trace")->type_name("N")->check(cli::WholeIn(0, 999999999999, "a number of ticks"));
  return c;
}

CLI::App* AddInfo(CLI::App& app, InfoOptions& o) {
  CLI::App* c = app.add_subcommand("info", "Print a module's title, instruments, samples, channels and length");
  c->footer(
      "Checks MODULE as the player does and prints a summary: its title, channel\n"
      "count, the song's length in time and in orders, and its instruments and\n"
      "samples with their names and sizes (names come from an XM file; MXM keeps\n"
      "none). --full adds the header fields, the order list, the row counts of the\n"
      "patterns it plays, the envelopes and the samples' addresses.");
  AddModule(*c, o.module);
  c->add_flag("--full", o.full, "Print every header field, pattern, envelope and sample address too");
  return c;
}

// The options not given keep the values that PlayOptions starts with. --loop and --seconds may be
// combined: --loop only takes away the song's end, and Play still stops after S seconds.
CLI::App* AddPlay(CLI::App& app, PlayOptions& o) {
  CLI::App* c = app.add_subcommand("play", "Play a module through the audio device, showing the song position");
  c->footer(
      "Plays MODULE on the emulated PC and its sound card through the audio\n"
      "device, whose sample clock drives the emulated machine. On a terminal a\n"
      "line shows the song position (order, pattern, row, tempo, speed, time),\n"
      "and Esc or q stops. Playback also stops at the song's end, the moment the\n"
      "song comes back to a row it has played (from the restart position or by a\n"
      "jump back), unless --loop is given; and after S seconds with --seconds.\n"
      "\n"
      "Exit status 0 when playback ended or was stopped with Esc or q, 1 when the\n"
      "module or the audio device fails, 2 for a wrong command line, 128 + the\n"
      "signal's number when a signal (Ctrl-C) stopped it.");
  AddModule(*c, o.module);
  cli::AddSampleRate(*c, o.sample_rate);
  cli::AddAudioBuffer(*c, o.buffer_frames);
  cli::AddStartOrder(*c, o.start_order);
  cli::AddSeconds(*c, o.seconds, 86400, "Stop after S seconds");
  cli::AddLoop(*c, o.loop, "Play on past the song's end, as the production does");
  cli::AddExactCard(*c, o.exact_card);
  return c;
}

// `seconds` is a plain number beside `o`, because `o.seconds` is optional and its being empty has
// a meaning: Render then runs to the song's end. The parser fills the number, and the callback
// below copies it over only when the option was on the command line.
CLI::App* AddRender(CLI::App& app, RenderOptions& o, double& seconds) {
  CLI::App* c = app.add_subcommand("render", "Render a module to a WAV file");
  c->footer(
      "Plays MODULE on the emulated PC and its sound card as fast as it can and\n"
      "writes the card's output to FILE.wav (16-bit stereo PCM). The sound starts\n"
      "when the music timer is installed; the first notes follow about 75 ms\n"
      "later. It lasts S seconds, or, without --seconds, until the song's end:\n"
      "the moment the song comes back to a row it has played (from the restart\n"
      "position or by a jump back), and at most 10 minutes. The same module and\n"
      "options give the same file on every run. On a terminal, a progress bar\n"
      "goes to standard error.");
  AddModule(*c, o.module);
  cli::AddOutput(*c, o.output, "FILE.wav", "The WAV file to write")->required();
  cli::AddOverwrite(*c, o.overwrite, "Replace FILE.wav when it exists");
  cli::AddSeconds(*c, seconds, 3600, "Length of the sound");
  cli::AddSampleRate(*c, o.sample_rate);
  cli::AddStartOrder(*c, o.start_order);
  cli::AddExactCard(*c, o.exact_card);
  // The length only when it is given: the song's end otherwise.
  c->callback([c, &o, &seconds] {
    // CLI11 runs the callback after this subcommand has been parsed, so the count and the value
    // are final. The lambda outlives this function: `c` is therefore copied, and the two
    // references lead to the caller's objects, which must still exist then.
    if (c->count("--seconds") > 0) o.seconds = seconds;
  });
  return c;
}

CLI::App* AddConvert(CLI::App& app, ConvertOptions& o) {
  CLI::App* c = app.add_subcommand("convert", "Convert an XM module into an MXM module");
  c->footer(
      "Converts an XM module (version 0x0104) into an MXM module for the player.\n"
      "What the player cannot express is reported as a warning naming its\n"
      "pattern, row and channel, or its instrument and sample; a damaged XM is\n"
      "refused. Samples that play low are resampled (by 2 or 4) so that the\n"
      "card holds their notes in tune, and the module is given 32 channels\n"
      "(--voices), so that the card runs all its voices and its frequency steps\n"
      "are at their finest. The same input always gives the same output bytes.");
  // Convert names its own positional argument instead of using AddModule, since only an XM file
  // makes sense here.
  c->add_option("IN.xm", o.input, "The XM module to convert")->required();
  cli::AddOutput(*c, o.output, "OUT.dat", "Where the module is written")->required();
  c->add_flag("--delta", o.delta, "Store the sample data as differences");
  c->add_flag("--check-production", o.check_production,
              "Accepted for old scripts: the module buffer is always checked now");
  c->add_flag("--pitch-report", o.pitch_report,
              "Print, per sample the song plays, its resampling factor and the cents error of its notes "
              "before and after");
  // The default shown in the help is read from `o.voices` at this moment, so the struct must
  // already hold it when the app is built. The range includes both ends: 14 and 32 pass, while 13
  // and 33 are refused during parsing, before any file is read.
  c->add_option("--voices", o.voices,
                 "Card voices the module runs on: more voices hold notes closer to their pitch; "
                 "never fewer than the XM's channels")
      ->capture_default_str()
      ->check(CLI::Range(14u, 32u))
      ->type_name("N");
  c->add_flag("--fit", o.fit,
              "Make a module too large for the production fit: the pitch raises are given back first, then "
              "the largest samples are stored at half their rate until it fits (the cost in pitch and "
              "bandwidth is printed)");
  cli::AddForce(*c, o.force,
                "Write a module larger than the production's 700,000-byte module buffer (it will not play there)");
  return c;
}

}  // namespace

// Builds the parser without running anything. The app keeps references into `o`, so `o` must
// outlive it and must not be moved; each subcommand writes to its own part of `o`.
std::unique_ptr<CLI::App> MakeSwirlTuneApp(TuneOptions& o) {
  auto app = std::make_unique<CLI::App>(
      "Tools for the production's music modules: trace, inspect, play, render and convert them.");
  // Comes before the subcommands are added: CLI11 hands settings such as the help formatter to a
  // subcommand when it is created, so a later change to the parent would not reach them.
  cli::ApplyStyle(*app, kProgram);
  // Exactly one subcommand has to be given; a command line without one fails in parsing, so Main
  // has a command to run once parsing succeeds.
  app->require_subcommand(1);
  app->footer("'swirl-tune COMMAND --help' describes a command.");
  AddTrace(*app, o.trace);
  AddInfo(*app, o.info);
  AddPlay(*app, o.play);
  AddRender(*app, o.render, o.render_seconds);
  AddConvert(*app, o.convert);
  // Must stay after the last Add call, as it can reach only subcommands that exist by then. A new
  // subcommand belongs above it.
  cli::AddVersionToSubcommands(*app);
  return app;
}

// Parses into fresh options and passes the chosen command its part of them. The options live in
// this call, which keeps the app's references valid until the command returns, and nothing carries
// over from one call to the next.
int Main(const Args& args, std::ostream& out, std::ostream& err) {
  TuneOptions o;
  const std::unique_ptr<CLI::App> app = MakeSwirlTuneApp(o);
  const int parsed = cli::Parse(*app, args, out, err);
  // A negative result means go on and run the command. Anything from 0 up is already the exit
  // status, and no command is run.
  if (parsed >= 0) return parsed;
  // These names must match the ones given to add_subcommand above. A new tool needs both its Add
  // call and a line here.
  if (app->got_subcommand("trace")) return Trace(o.trace, out, err);
  if (app->got_subcommand("info")) return Info(o.info, out, err);
  if (app->got_subcommand("play")) return Play(o.play, out, err);
  if (app->got_subcommand("render")) return Render(o.render, out, err);
  if (app->got_subcommand("convert")) return Convert(o.convert, out, err);
  // Reached only when a subcommand has been added to the app but has no line above.
  return cli::kExitUsage;
}

namespace {

// Puts the command's name in front, as if it had been typed: {"--full", "a.xm"} for info becomes
// {"info", "--full", "a.xm"}. The program's own name is not part of Args; main leaves it out too.
Args With(const char* command, const Args& args) {
  Args all{command};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

}  // namespace

// The Run functions take the way through Main instead of calling the command directly, so a caller
// in code gets the same parsing, checks, defaults and exit status as a user at the command line.
int RunTrace(const Args& args, std::ostream& out, std::ostream& err) { return Main(With("trace", args), out, err); }
int RunInfo(const Args& args, std::ostream& out, std::ostream& err) { return Main(With("info", args), out, err); }
int RunPlay(const Args& args, std::ostream& out, std::ostream& err) { return Main(With("play", args), out, err); }
int RunRender(const Args& args, std::ostream& out, std::ostream& err) { return Main(With("render", args), out, err); }
int RunConvert(const Args& args, std::ostream& out, std::ostream& err) {
  return Main(With("convert", args), out, err);
}

}  // namespace swirl::tune
