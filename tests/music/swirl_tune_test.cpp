// The swirl-tune subcommands, run in-process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/music/music_test_support.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/trace.h"

namespace swirl::test {
namespace {

// A path of this test process's own under the temporary folder, so that
// test runs side by side (two build folders, say) never share a file.
std::string TestPath(const std::string& name) {
  return testing::TempDir() + "swirl-" + std::to_string(::getpid()) + "-" + name;
}

// Binary mode keeps the module's bytes as they are. The stream closes when the function returns,
// so the file is complete before a subcommand opens it. A second call with the same name replaces
// the file.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TestPath(name);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The two streams are kept apart so that a test can require that a failed run prints nothing on
// the normal output.
struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

// Takes the arguments that follow the subcommand's name and collects both streams in memory.
CommandRun Trace(const tune::Args& args) {
  std::ostringstream out, err;
  const int status = tune::RunTrace(args, out, err);
  return {status, out.str(), err.str()};
}

CommandRun Info(const tune::Args& args) {
  std::ostringstream out, err;
  const int status = tune::RunInfo(args, out, err);
  return {status, out.str(), err.str()};
}

size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The expected line starts with a newline and so cannot match in the middle of another line. It is
// not the first line of the output, because channel 0 of the same tick comes before it.
TEST(SwirlTune, TracePrintsOneLinePerChannelAndTick) {
  mxm::Module m = SmallModule(3, 4);
  Put(m, 0, 0, 1, 49, 1);
  const std::vector<uint8_t> bytes = Write(m);
  const std::string path = WriteFile("trace.mxm", bytes);
  const CommandRun run = Trace({path, "--ticks", "7"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty());
  // 7 ticks of 3 channels make 21 lines, so neither a heading nor a closing line may be printed.
  EXPECT_EQ(Lines(run.out), 21u);
  // Tick 0, channel 1: order 0, row 0, period 0 (note 49, linear), volume
  // 128, pan 128, frequency 6848 x 14 / 494, card volume 0xEFFF, pan 8.
  EXPECT_NE(run.out.find("\n0\t1\t0\t0\t0\t128\t128\t194\t61439\t8\n"), std::string::npos) << run.out;
  // The same lines as the trace routine gives.
  auto player = StartPlayer(bytes);
  // This player has not run a tick yet, so its trace begins at tick 0 like the command's and the
  // two texts can be compared whole.
  std::ostringstream direct;
  tune::WriteTrace(*player->state, 7, direct);
  EXPECT_EQ(run.out, direct.str());
  EXPECT_EQ(Lines(Trace({path}).out), 3000u);  // 1,000 ticks by default
}

TEST(SwirlTune, CommandLineAndModuleErrors) {
  std::vector<uint8_t> bad = Write(SmallModule());
  // Changing the fourth byte alone is enough for the file to be refused as not an MXM module.
  bad[3] = 1;
  const std::string bad_path = WriteFile("bad.mxm", bad);
  std::vector<uint8_t> huge = Write(SmallModule());
  // The added bytes are zeros after a complete module. The file is one byte over the 700,000-byte
  // limit, which gives the "1 more than" in the message checked below.
  huge.resize(700001);
  const std::string huge_path = WriteFile("huge.mxm", huge);
  const std::string good_path = WriteFile("good.mxm", Write(SmallModule()));
  // Status 2 stands for a mistake on the command line, status 1 for a file that cannot be opened
  // or is not a module.
  struct Case {
    tune::Args args;
    int status;
    const char* message;
  };
  // The "-3" must be taken as the value of --ticks, not as an option, and the joined form
  // --ticks=12x must meet the same number check. The message about the second path stops at its
  // opening quote because the path differs from one process to the next.
  const Case cases[] = {
      {{}, 2, "swirl-tune trace: MODULE is required"},
      {{good_path, "--ticks"}, 2, "--ticks: 1 required"},
      {{good_path, "--ticks", "-3"}, 2, "--ticks: takes a number of ticks"},
      {{good_path, "--ticks", "12x"}, 2, "--ticks: takes a number of ticks"},
      {{good_path, "--ticks=12x"}, 2, "--ticks: takes a number of ticks"},
      {{good_path, "--loud"}, 2, "unknown option --loud"},
      {{good_path, good_path}, 2, "unexpected argument \""},
      {{"/nonexistent/tune.dat"}, 1, "cannot open"},
      {{bad_path}, 1, "not an MXM module"},
  };
  // Messages are searched for, not compared whole, so text around them may change freely.
  for (const Case& c : cases) {
    const CommandRun run = Trace(c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_TRUE(run.out.empty()) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Beyond the production's module buffer the tool still reads a module,
  // saying that the production will refuse it.
  const CommandRun huge_run = Trace({huge_path, "--ticks", "1"});
  EXPECT_EQ(huge_run.status, 0) << huge_run.err;
  EXPECT_NE(huge_run.err.find("1 more than the production's 700000-byte module buffer"), std::string::npos)
      << huge_run.err;
  // The info subcommand uses the same statuses: 1 for a bad module, 2 when no module is named.
  EXPECT_EQ(Info({bad_path}).status, 1);
  EXPECT_NE(Info({bad_path}).err.find("not an MXM module"), std::string::npos);
  EXPECT_EQ(Info({}).status, 2);
}

TEST(SwirlTune, HelpAndInfo) {
  // Help succeeds without a module, which is otherwise required, and goes to the normal output.
  EXPECT_EQ(Trace({"--help"}).status, 0);
  EXPECT_NE(Trace({"--help"}).out.find("Usage: swirl-tune trace [OPTIONS] MODULE"), std::string::npos);
  EXPECT_EQ(Info({"-h"}).status, 0);

  mxm::Module m = SmallModule(2, 12);
  // The second pattern differs from the first in its number of rows, 5 against 12, so the full
  // listing shows whether each length stands with its own pattern. Three orders over two patterns
  // likewise tell the two counts apart.
  m.Patterns.emplace_back(5, 2);
  m.Orders = {1, 0, 1};
  Put(m, 1, 0, 0, 49, 1);
  const std::string path = WriteFile("info.mxm", Write(m));
  // A summary by default: the song, the instruments and their samples' sizes.
  const CommandRun summary = Info({path});
  ASSERT_EQ(summary.status, 0) << summary.err;
  // The column spacing is part of these texts, so a change to the layout of the summary breaks the
  // test.
  for (const char* text : {"orders          3, speed 6, tempo 125", "channels        2", "instruments     1, 1 played",
                           "      sample 0  64 values (64 bytes), 8-bit, forward loop"}) {
    EXPECT_NE(summary.out.find(text), std::string::npos) << text << "\n" << summary.out;
  }
  // The patterns are listed only with --full, as the next run shows.
  EXPECT_EQ(summary.out.find("pattern 0"), std::string::npos) << summary.out;
  const CommandRun run = Info({path, "--full"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* text : {"song length     3", "channels        2", "orders          1 0 1",
                           "pattern 0       12 rows", "pattern 1       5 rows",
                           "instrument 1    1 samples", "8-bit, forward loop"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

}  // namespace
}  // namespace swirl::test
