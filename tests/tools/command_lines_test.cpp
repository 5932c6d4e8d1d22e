// The programs' command lines, run as a user runs them: good and bad, each
// with the exit status and the words its messages must hold.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one run left behind; a status of -1 means that no exit status was had.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs `binary args` in `folder`; `args` is given to the shell as it is.
Outcome Start(const fs::path& folder, const char* binary, const std::string& args) {
  // The shell changes folder, so the test's own working directory stays put and relative names in
  // `args` resolve inside `folder`. Input comes from /dev/null, so a program that reads it meets
  // the end at once instead of waiting, and one that hangs is stopped after 120 seconds with
  // timeout's status 124, which no table expects.
  const std::string command = "cd '" + folder.string() + "' && timeout 120 '" + binary + "' " + args +
                              " >stdout.txt 2>stderr.txt </dev/null";
  // system() returns a wait status, not the exit status itself: on Linux an exit with 2 comes back
  // as 512, and WEXITSTATUS takes the 2 out of it.
  const int raw = std::system(command.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(folder / "stdout.txt");
  r.err = Slurp(folder / "stderr.txt");
  // Removed so that a later run cannot be judged by this one's output, and so that the folder
  // holds just the data files and what the programs made.
  fs::remove(folder / "stdout.txt");
  fs::remove(folder / "stderr.txt");
  return r;
}

// One command line and what it must give. The two word fields treat "" differently: for `out` it
// asks nothing, for `err` it demands silence.
struct Line {
  const char* program;
  std::string args;
  int status;
  std::string out;  // words standard output must hold ("" for none asked)
  std::string err;  // words standard error must hold; "" for an empty one
};

// Runs tables of command lines in a folder of the test's own. Googletest makes a new fixture for
// each test, so files do not pass from one test to another, but the lines of one table share the
// folder and run in order, and later lines may rely on what earlier ones wrote.
class CommandLines : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"omena.dat", "tune.dat", "tune.xm"}) {
      fs::copy_file(fs::path(SWIRL_DATA_DIR) / name, dir_.path() / name);
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // program opens it. The file serves as input that is neither a PNG nor a module, and as a name
    // where no folder can be made.
    std::ofstream(dir_.path() / "notes.txt") << "not a module\n";
  }

  // Uses EXPECT throughout, so a line that fails does not stop the ones after it; the trace names
  // the command line in the failure message.
  void Check(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
      const std::string shown = std::string(line.program) + " " + line.args;
      SCOPED_TRACE(shown);
      const Outcome r = Start(dir_.path(), Binary(line.program), line.args);
      EXPECT_EQ(r.status, line.status) << r.err;
      // Searching for "" finds it at position 0, so a line that asks for no words passes here
      // whatever was printed.
      EXPECT_NE(r.out.find(line.out), std::string::npos) << r.out;
      if (line.err.empty()) {
        EXPECT_EQ(r.err, "");
      } else {
        EXPECT_NE(r.err.find(line.err), std::string::npos) << r.err;
      }
      // Usage errors say what to do next, in the program's own name.
      if (line.status == 2) {
        // Status 2 is kept for mistakes in the command line itself; a file that is missing or
        // unfit gives 1 and needs no pointer to the help.
        EXPECT_NE(r.err.find("--help' for more information"), std::string::npos) << r.err;
      }
    }
  }

  // The paths are set when the tests are built. A name other than the first two gives
  // compose-tune, so another program needs its own line here before a table can use it.
  static const char* Binary(const std::string& program) {
    if (program == "swirl-pack") return SWIRL_PACK_BINARY;
    if (program == "swirl-tune") return SWIRL_TUNE_BINARY;
    return COMPOSE_TUNE_BINARY;
  }

  TempDir dir_;
};

// The order matters from the extracts on. The first extract to `pictures` succeeds and the second
// is refused because the first filled the folder. In the same way `init mine` fails on a missing
// source, then succeeds, then is refused because its files exist, and at last overwrites them with
// --force. Moving or removing one of these lines changes what the next must report.
TEST_F(CommandLines, SwirlPack) {
  Check({
      {"swirl-pack", "--help", 0, "Usage: swirl-pack [OPTIONS] SUBCOMMAND", ""},
      // The entries a user can name, as `replace` takes them.
      {"swirl-pack", "--help", 0, "49 resources, entries 0 to 48", ""},
      {"swirl-pack", "--version", 0, "swirl-pack 0.", ""},
      {"swirl-pack", "list --version", 0, "swirl-pack 0.", ""},
      {"swirl-pack", "", 2, "", "swirl-pack: A subcommand is required"},
      {"swirl-pack", "--bogus", 2, "", "swirl-pack: unknown option --bogus"},
      {"swirl-pack", "frob", 2, "", "swirl-pack: unknown command \"frob\""},
      {"swirl-pack", "build --help", 0, "Usage: swirl-pack build [OPTIONS]", ""},
      {"swirl-pack", "build", 2, "", "swirl-pack build: --output is required"},
      {"swirl-pack", "build -o", 2, "", "swirl-pack build: --output"},
      {"swirl-pack", "build --jobs=0 -o x.dat", 2, "", "--jobs: takes a number of threads from 1 to 256, not 0"},
      {"swirl-pack", "list omena.dat --bogus", 2, "", "swirl-pack list: unknown option --bogus"},
      {"swirl-pack", "list missing.dat", 1, "", "swirl-pack: cannot open \"missing.dat\": No such file or directory"},
      {"swirl-pack", "list -- omena.dat", 0, "entry  kind", ""},
      {"swirl-pack", "replace --help", 0, "entry ENTRY (0 to 48)", ""},
      {"swirl-pack", "replace omena.dat 50 a.png", 2, "", "ENTRY: takes an entry number from 0 to 48, not 50"},
      {"swirl-pack", "replace omena.dat 49 a.png", 2, "", "entry 49 is read by no scene and shares entry 0's bytes"},
      {"swirl-pack", "replace omena.dat 3 missing.png", 1, "",
       "cannot open \"missing.png\": No such file or directory; \"omena.dat\" is unchanged"},
      {"swirl-pack", "replace omena.dat 3 notes.txt", 1, "", "\"notes.txt\" is not a PNG file"},
      {"swirl-pack", "extract omena.dat", 2, "", "swirl-pack extract: DIR is required"},
      {"swirl-pack", "extract omena.dat out --view-phase=300", 2, "", "--view-phase: takes a phase from 0 to 255"},
      {"swirl-pack", "extract omena.dat notes.txt", 1, "", "cannot make the folder \"notes.txt\""},
      {"swirl-pack", "extract omena.dat pictures", 0, "and contact_sheet.png to pictures", ""},
      {"swirl-pack", "extract omena.dat pictures", 1, "",
       "\"pictures\" already holds entry_00_grid_animation and 49 more from an extract; nothing written"},
      {"swirl-pack", "init", 2, "", "swirl-pack init: DIR is required"},
      {"swirl-pack", "init mine --from=nowhere", 1, "", "no data files in \"nowhere\""},
      {"swirl-pack", "init mine --from .", 0, "swirl --data-dir mine", ""},
      {"swirl-pack", "init mine --from .", 1, "", "\"mine\" already holds omena.dat, tune.dat, tune.xm; nothing copied"},
      {"swirl-pack", "init mine --from . --force", 0, "copied 3 data files", ""},
  });
  // The forced copy is the file whole. Its source is the test folder's own omena.dat, which
  // `--from .` names.
  EXPECT_EQ(Slurp(dir_.path() / "mine" / "omena.dat"), Slurp(dir_.path() / "omena.dat"));
}

// The last line leaves out.dat behind for the comparison after the table; the earlier lines that
// name an output called out.dat end in an error.
TEST_F(CommandLines, SwirlTune) {
  Check({
      {"swirl-tune", "--help", 0, "Usage: swirl-tune [OPTIONS] SUBCOMMAND", ""},
      // The range once, where the help gives every option's range.
      {"swirl-tune", "convert --help", 0, "runs on: more voices hold notes", ""},
      {"swirl-tune", "--version", 0, "swirl-tune 0.", ""},
      {"swirl-tune", "render --version", 0, "swirl-tune 0.", ""},
      {"swirl-tune", "", 2, "", "swirl-tune: A subcommand is required"},
      {"swirl-tune", "info --help", 0, "Usage: swirl-tune info [OPTIONS] MODULE", ""},
      {"swirl-tune", "info", 2, "", "swirl-tune info: MODULE is required"},
      {"swirl-tune", "info notes.txt", 1, "", "swirl-tune info: \"notes.txt\": not an MXM module"},
      {"swirl-tune", "info missing.dat", 1, "", "swirl-tune info: cannot open \"missing.dat\": No such file or directory"},
      {"swirl-tune", "info tune.dat", 0, "length          4:", ""},
      {"swirl-tune", "trace tune.dat --ticks=2", 0, "1\t15\t0\t0\t", ""},
      {"swirl-tune", "trace tune.dat --ticks=-2", 2, "", "swirl-tune trace: --ticks: takes a number of ticks"},
      {"swirl-tune", "render tune.dat", 2, "", "swirl-tune render: --output is required"},
      {"swirl-tune", "render tune.dat --output=x.wav --seconds=0.1", 0, "x.wav: 0:00.1 of sound at 48000 Hz", ""},
      {"swirl-tune", "render tune.dat -o x.wav --seconds 0", 2, "", "--seconds: takes a length in seconds above 0"},
      {"swirl-tune", "render tune.dat -o no/such/x.wav --seconds 0.1", 1, "", "no/such/x.wav"},
      {"swirl-tune", "play tune.dat --start 300", 2, "", "--start: takes an order position from 0 to 255, not 300"},
      {"swirl-tune", "play tune.dat --exact-card --bogus", 2, "", "swirl-tune play: unknown option --bogus"},
      {"swirl-tune", "--bogus", 2, "", "swirl-tune: unknown option --bogus"},
      {"swirl-tune", "render --bogus=3", 2, "", "swirl-tune render: unknown option --bogus"},
      {"swirl-tune", "convert tune.xm", 2, "", "swirl-tune convert: --output is required"},
      {"swirl-tune", "convert missing.xm -o out.dat", 1, "", "swirl-tune convert: cannot open \"missing.xm\": No such file or directory"},
      {"swirl-tune", "convert tune.xm -o no/such/out.dat", 1, "",
       "swirl-tune convert: cannot write \"no/such/out.dat\": No such file or directory"},
      {"swirl-tune", "convert --pitch-report --force tune.xm -o out.dat", 0, "tune.xm -> out.dat", ""},
  });
  // The stored tune.dat has to be what convert makes of the stored tune.xm, byte for byte, with
  // the pitch report and --force changing nothing in it. A change to the tune or to the
  // converter's output therefore needs a new tune.dat too.
  EXPECT_EQ(Slurp(dir_.path() / "out.dat"), Slurp(dir_.path() / "tune.dat"));
}

// The line that composes a tune names no words, but its empty `err` still requires that nothing is
// written to standard error.
TEST_F(CommandLines, ComposeTune) {
  Check({
      {"compose-tune", "--help", 0, "Usage: compose-tune [OPTIONS] OUT.xm", ""},
      {"compose-tune", "--version", 0, "compose-tune 0.", ""},
      {"compose-tune", "", 2, "", "compose-tune: OUT.xm is required"},
      {"compose-tune", "a.xm b.xm", 2, "", "compose-tune: unexpected argument \"b.xm\""},
      {"compose-tune", "--loud a.xm", 2, "", "compose-tune: unknown option --loud"},
      {"compose-tune", "--loud", 2, "", "compose-tune: unknown option --loud"},
      {"compose-tune", "no/such/a.xm", 1, "", "compose-tune: cannot create \"no/such/a.xm\": No such file or directory"},
      {"compose-tune", "-- -tune.xm", 0, "", ""},
  });
  // Help writes nothing; the tune after -- is the file named.
  EXPECT_FALSE(fs::exists(dir_.path() / "--help"));
  // The stored tune.xm has to be exactly what compose-tune writes, so a change to the composition
  // needs the stored file made again. The leading dash is harmless here, since this is a path and
  // not an argument.
  EXPECT_EQ(Slurp(dir_.path() / "-tune.xm"), Slurp(dir_.path() / "tune.xm"));
}

}  // namespace
}  // namespace swirl
