// Outputs under hostile conditions (docs/bad_input.md, "Outputs when
// things go wrong"): an ffmpeg that stops reading, fails or is killed, two
// runs writing the same output, links and FIFOs in an output's place, full
// disks. Each run is bounded by a timeout, so a hang fails rather than
// stalls the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/video_render.h"
#include "platform/display_adapter.h"
#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct RunResult {
  int status = -1;
  std::string err;
};

const std::string kData = std::string("--data-dir '") + SWIRL_DATA_DIR + "' --quiet ";

// A stand-in for ffmpeg in `dir`/bin, doing what `body` says (sh); gives
// the shell command that puts it first on the PATH.
std::string StubFfmpeg(const TempDir& dir, const std::string& body) {
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  { std::ofstream(bin / "ffmpeg") << "#!/bin/sh\n" << body << "\n"; }
  fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
  return "export PATH='" + bin.string() + "':\"$PATH\"; ";
}

// Reads both of its inputs to the end, then writes its name for the video
// into the output it was given (its last argument).
const char* kDrainingFfmpeg =
    "for a; do out=$a; done\n"
    "exec 4<&0\n"
    "cat <&4 >/dev/null & cat <&3 >/dev/null; wait\n"
    "echo \"video of $$\" >\"$out\"";

// Runs `command` (sh) in `dir` with swirl as $SWIRL; standard error in
// stderr.txt.
RunResult Shell(const TempDir& dir, const std::string& command) {
  const std::string full = "cd '" + dir.path().string() + "' && SWIRL='" SWIRL_BINARY "' && " + command +
                           " 2>stderr.txt </dev/null >stdout.txt";
  const int raw = std::system(full.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir.File("stderr.txt"))};
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST(OutputFaults, RenderEndsWhateverFfmpegDoes) {
  struct Case {
    const char* name;
    const char* ffmpeg;
    const char* swirl;  // how swirl is run: a stop signal after a second, or not
    const char* says;
    const char* never_says;
  } cases[] = {
      {"stops reading, then a single stop signal", "exec sleep 1000",
       "(timeout --foreground -s KILL 60 $SWIRL ARGS & pid=$!; sleep 1; kill -TERM $pid; wait $pid)",
       "ffmpeg took no frame and wrote nothing of \"v.mp4\" for 3 s; it was ended", nullptr},
      {"fails at once", "echo 'stub: no such codec' >&2; exit 1", "timeout -s KILL 60 $SWIRL ARGS",
       "ffmpeg could not make \"v.mp4\": it exited with status 1 (its message above says why)", nullptr},
      {"is killed", "kill -KILL $$", "timeout -s KILL 60 $SWIRL ARGS",
       "ffmpeg was ended by signal 9 (Killed) before it made \"v.mp4\"", "message above"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string run = c.swirl;
    run.replace(run.find("ARGS"), 4, kData + "--render v.mp4 --fps 10 --end-tick 14000");
    const RunResult r = Shell(dir, StubFfmpeg(dir, c.ffmpeg) + run);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.never_says) EXPECT_EQ(r.err.find(c.never_says), std::string::npos) << r.err;
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"bin", "stderr.txt", "stdout.txt", "turk.raw"}));
  }
}

// Without a stop request, a stuck ffmpeg is ended after the render's limit
// (here a fifth of a second) and the frame loop told at once.
TEST(OutputFaults, StuckFfmpegIsEndedWithoutAStopRequest) {
  TempDir dir;
  const std::string path_before = std::getenv("PATH");
  StubFfmpeg(dir, "exec sleep 1000");
  setenv("PATH", ((dir.path() / "bin").string() + ":" + path_before).c_str(), 1);
  RenderSettings settings;
  settings.path = dir.File("v.mkv");
  settings.stall_seconds = 0.2;
  std::string error;
  std::unique_ptr<VideoRender> render = VideoRender::Start(settings, &error);
  setenv("PATH", path_before.c_str(), 1);
  ASSERT_TRUE(render) << error;
  DisplayAdapter display;
  bool taken = true;
  for (int frame = 0; frame < 1000 && taken; ++frame) taken = render->TakeFrame(display, frame);
  EXPECT_FALSE(taken);  // the pipe filled, and the writer gave up
  EXPECT_FALSE(render->Finish(1000, 0, &error));
  EXPECT_NE(error.find("for 0.2 s; it was ended"), std::string::npos) << error;
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"bin"});
}

TEST(OutputFaults, TwoRendersOfOneVideoEachMakeAWholeOne) {
  TempDir dir;
  const RunResult r = Shell(dir, StubFfmpeg(dir, kDrainingFfmpeg) + "(for i in 1 2; do timeout -s KILL 60 $SWIRL " +
                                     kData + "--render v.mp4 -y --fps 10 --end-tick 1500 & p=\"$p $!\"; done; "
                                             "s=0; for q in $p; do wait $q || s=1; done; exit $s)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Slurp(dir.File("v.mp4")).rfind("video of ", 0), 0u);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"bin", "stderr.txt", "stdout.txt", "turk.raw", "v.mp4"}));
}

}  // namespace
}  // namespace swirl
