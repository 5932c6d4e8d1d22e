// swirl-pack's command line: one CLI11 app with a subcommand per command.
#include "tools/swirl_pack/pack_commands.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "common/cli_app.h"
#include "common/cli_options.h"
#include "core/resource_layout.h"
#include "tools/swirl_pack/png_io.h"

namespace swirl {

// The command reads its pictures from PNG files with libpng.
int Replace(const ReplaceOptions& options) { return Replace(options, ReadPng); }

// Only describes the command line; nothing is run here. CLI11 keeps references to the fields of o
// and writes to them while parsing, so o must outlive the returned app. A CLI::App cannot be
// copied, which is why it is handed back by pointer.
std::unique_ptr<CLI::App> MakeSwirlPackApp(PackOptions& o) {
  // The counts and the size in bytes are plain text here and in the footers below, not taken from
  // the constants of the resource layout. When the layout changes, they must be changed by hand.
  auto app_holder = std::make_unique<CLI::App>(
      "Builds and edits the resource file (\"omena.dat\"): 49 resources, entries 0 to 48, each at its\n"
      "fixed offset in a block of 1,939,887 bytes (entry 49 shares entry 0's bytes).");
  CLI::App& app = *app_holder;
  cli::ApplyStyle(app, "swirl-pack");
  // Exactly one subcommand must be given, otherwise parsing fails. RunSwirlPack relies on this
  // when it looks for the one to run.
  app.require_subcommand(1);
  app.footer(
      "To edit the production's pictures without losing the edits to the next build:\n"
      "  swirl-pack init my-data              copy the built data files into my-data\n"
      "  swirl-pack extract my-data/omena.dat pictures\n"
      "  (edit pictures/entry_03_half_size_picture.png)\n"
      "  swirl-pack replace my-data/omena.dat 3 pictures/entry_03_half_size_picture.png\n"
      "  swirl --data-dir my-data\n"
      "\n"
      "'swirl-pack COMMAND --help' describes a command.");

  BuildOptions& build = o.build;
  CLI::App* build_app = app.add_subcommand("build", "Encode the production's content into a resource file");
  build_app->footer(
      "Encodes the production's content into a resource file of 1,939,887 bytes,\n"
      "each resource at its fixed offset with zeros after it, and checks every\n"
      "entry through the production's decoders. Fails, writing nothing, when an\n"
      "entry does not fit its slot (naming the entry, its size and its slot).");
  cli::AddOutput(*build_app, build.output, "FILE", "The file to write")->required();
  build_app->add_flag("--synthetic", build.synthetic, "Use the simple synthetic content instead (shapes, plasma)");
  // The empty default_str changes only the help, which then shows no default value beside the one
  // named in the description. Without the option, jobs keeps the value that BuildOptions gives it.
  build_app->add_option("--jobs", build.jobs, "Encode on N threads (default: up to 4); the bytes are the same")
      ->check(cli::WholeIn(1, 256, "a number of threads"))
      ->type_name("N")
      ->default_str("");
  cli::AddQuiet(*build_app, build.quiet, "Print only problems, not the table of entries");

  ListOptions& list = o.list;
  CLI::App* list_app = app.add_subcommand("list", "Show every entry with its kind, bytes used and slot");
  list_app->footer(
      "Prints every entry of the resource file: its kind, the bytes it uses of its\n"
      "slot, and what it holds. Entries that do not decode soundly are marked, and\n"
      "the command then exits with status 1.");
  list_app->add_option("FILE", list.file, "The resource file")->required();

  ExtractOptions& extract = o.extract;
  CLI::App* extract_app = app.add_subcommand("extract", "Write every entry as PNG, and a contact sheet");
  extract_app->footer(
      "Writes every entry of the resource file into DIR (made if missing) as PNG,\n"
      "in the form 'replace' reads back exactly: half-size pictures doubled to\n"
      "320x200, full-size pictures as the overlay adds them onto black, colour\n"
      "pictures in true colours, grid animations as one 320x200 picture per step\n"
      "in a folder of their own (entry_NN_grid_animation/step_NNNN.png), the\n"
      "256-colour images and colour maps as palette PNGs; and contact_sheet.png,\n"
      "all 50 side by side. Replacing an entry with its unedited files gives back\n"
      "the same picture or the same animation steps, pixel for pixel. Pictures\n"
      "already in DIR are kept, and nothing is written, unless --force is given.\n"
      "\n"
      "The colour pictures and animation steps also carry their stored values in\n"
      "the lowest two bits of each channel, where they do not show; pixels an\n"
      "editor leaves alone come back exactly, edited ones as close as the format\n"
      "allows.");
  // Names without dashes are positional in CLI11 and are filled in the order they are added, so
  // FILE must be added before DIR.
  extract_app->add_option("FILE", extract.file, "The resource file")->required();
  extract_app->add_option("DIR", extract.folder, "The folder to write into")->required();
  extract_app
      ->add_option("--view-phase", extract.view_phase,
                   "Draw the colour pictures and animations at tone-curve phase N, tinted as the "
                   "scenes show them (64 is the scenes' value); such files are for viewing, "
                   "'replace' reads true colours")
      ->check(cli::WholeIn(0, 255, "a phase"))
      ->type_name("N");
  cli::AddForce(*extract_app, extract.force, "Overwrite the pictures an earlier extract wrote into DIR");

  ReplaceOptions& replace = o.replace;
  CLI::App* replace_app = app.add_subcommand("replace", "Encode pictures into one entry of a resource file");
  // The sizes listed here repeat those that image_import.cpp accepts and must be changed along
  // with them.
  replace_app->footer(
      "Encodes pictures into entry ENTRY (0 to 48) of the resource file, quantised\n"
      "to the range of its kind, and rewrites the file (through a symbolic link to\n"
      "its target, keeping its mode); on any failure the file is left as it was.\n"
      "What each kind takes:\n"
      "  half-size picture   one PNG, 160x100 or 320x200 (grey g gives level g/16, 0..15)\n"
      "  full-size picture   one PNG, 320x200 (grey g gives level g/8, 0..31)\n"
      "  colour picture      one PNG, 160x100 or 320x200, in true colours\n"
      "  grid animation      one PNG per step, 80x50 or 320x200, in play order, or the\n"
      "                      folder that 'extract' wrote; fitted to the slot\n"
      "  256-colour image    one PNG, 320x200 (a palette PNG keeps its colours)\n"
      "  colour map          one palette PNG, 32x1024, its indices the table (0..222)\n"
      "A picture whose stream does not fit the slot is refused, naming the overflow.\n"
      "A picture that cannot be stored exactly is stored as close as the format\n"
      "allows, and the largest difference per pixel is reported.");
  replace_app->add_option("FILE", replace.file, "The resource file")->required();
  // A CLI11 validator returns an empty string to accept the text and a message to refuse it, so a
  // wrong entry number is turned down during parsing, before the file is opened.
  replace_app->add_option("ENTRY", replace.entry, "The entry to replace")
      ->required()
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // The last entry, 49, gets a message of its own that points to entry 0. The range
            // check below ends at 48 and would refuse it too, but without saying what to do
            // instead.
            if (text == std::to_string(kResourceCount - 1)) {
              return "entry " + text + " is read by no scene and shares entry 0's bytes; replace entry 0";
            }
            return cli::WholeIn(0, kResourceCount - 2, "an entry number")(text);
          },
          "", ""));
  // Must stay the last positional, since it takes all the words that remain: "replace FILE 7 a.png
  // b.png" gives entry 7 and two pictures. The order of the words is kept, and for an animation it
  // is the play order.
  replace_app->add_option("PNG", replace.pictures, "The pictures, or a folder of them")->required();
  replace_app->add_flag("--fit", replace.fit,
                        "Scale a picture of another size to cover the entry's size and crop it to it, centred "
                        "(saying what was done)");

  InitOptions& init = o.init;
  CLI::App* init_app = app.add_subcommand("init", "Copy the built data files into a folder of your own to edit");
  init_app->footer(
      "Copies omena.dat, tune.dat and tune.xm from the build's data folder (or the\n"
      "installed one) into DIR, made if missing, so that edits live where no build\n"
      "writes. Play the result with 'swirl --data-dir DIR'. A file already in DIR is\n"
      "kept unless --force is given.");
  init_app->add_option("DIR", init.folder, "The folder to copy into")->required();
  init_app->add_option("--from", init.from, "Copy from this data folder instead")->type_name("DATA_DIR");
  cli::AddForce(*init_app, init.force, "Overwrite files already in DIR");

  // Has to follow the last add_subcommand, because it can reach only the subcommands that app
  // holds by then.
  cli::AddVersionToSubcommands(app);
  return app_holder;
}

// Parses the arguments, then hands the options of the chosen subcommand to its function and
// returns that function's result as the exit status.
int RunSwirlPack(const Arguments& args) {
  // Declared before app, and so destroyed after it, because the app refers to these fields.
  PackOptions o;
  const std::unique_ptr<CLI::App> app = MakeSwirlPackApp(o);
  // A result of 0 or more is a status to leave with at once, without running a command; a negative
  // one means that parsing is done and a command should run.
  const int parsed = cli::Parse(*app, args, std::cout, std::cerr);
  // Flushed before any command runs, so that text written through std::cout comes out ahead of
  // what the commands print with printf.
  std::cout.flush();
  if (parsed >= 0) return parsed;
  // The names must be spelled as in MakeSwirlPackApp. A new subcommand needs a branch here as
  // well; without one, it would parse correctly and then end at the usage status below.
  if (app->got_subcommand("build")) return Build(o.build);
  if (app->got_subcommand("list")) return List(o.list);
  if (app->got_subcommand("extract")) return Extract(o.extract);
  if (app->got_subcommand("replace")) return Replace(o.replace);
  if (app->got_subcommand("init")) return Init(o.init);
  return cli::kExitUsage;
}

}  // namespace swirl
