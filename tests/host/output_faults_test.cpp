// Outputs under hostile conditions (docs/bad_input.md, "Outputs when
// things go wrong"): an ffmpeg that stops reading, fails or is killed, two
// runs writing the same output, links and FIFOs in an output's place, full
// disks. Each run is bounded by a timeout, so a hang fails rather than
// stalls the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/frame_capture.h"
#include "host/video_render.h"
#include "platform/display_adapter.h"
#include "tests/core/temp_dir.h"
#include "tests/support/read_file.h"

namespace swirl {
namespace {

using test::PngRgb;
using test::Slurp;

namespace fs = std::filesystem;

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
  const std::string full = "cd '" + dir.path().string() + "' && export SWIRL='" SWIRL_BINARY "' && " + command +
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
    if (c.never_says) {
      EXPECT_EQ(r.err.find(c.never_says), std::string::npos) << r.err;
    }
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"bin", "stderr.txt", "stdout.txt", "turk.raw"}));
  }
}

// Keeps the frames and the sound it is given (video.raw, audio.raw), then
// goes on as the rest of its body says.
const std::string kKeepingFfmpeg =
    "for a; do out=$a; done\n"
    "cat <&3 >audio.raw & cat >video.raw; wait\n";

TEST(OutputFaults, FfmpegsEndDecidesTheExitStatusAndWhatIsLeft) {
  // After ffmpeg has taken everything, or none of it: the video is there
  // only when ffmpeg made it and exited 0, and a video of the user's that
  // --overwrite would have replaced is kept otherwise.
  struct Case {
    const char* name;
    std::string ffmpeg;
    bool before;  // the user's own v.mp4 is there
    int status;
    const char* video;  // what v.mp4 holds afterwards; null: it is not there
  } cases[] = {
      {"makes it", kKeepingFfmpeg + "printf 'the video' >\"$out\"", false, 0, "the video"},
      {"makes it over the user's", kKeepingFfmpeg + "printf 'the video' >\"$out\"", true, 0, "the video"},
      {"fails at the end", kKeepingFfmpeg + "printf 'half a vid' >\"$out\"; exit 1", false, 1, nullptr},
      {"fails at the end over the user's", kKeepingFfmpeg + "printf 'half a vid' >\"$out\"; exit 1", true, 1,
       "mine"},
      {"is killed at the end over the user's", kKeepingFfmpeg + "printf 'half a vid' >\"$out\"; kill -KILL $$",
       true, 1, "mine"},
      {"exits 0 at once, taking nothing", "exit 0", false, 1, nullptr},
      {"exits 0 at once over the user's", "exit 0", true, 1, "mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.before) std::ofstream(dir.File("v.mp4")) << "mine";
    const RunResult r = Shell(dir, StubFfmpeg(dir, c.ffmpeg) + "timeout -s KILL 60 $SWIRL " + kData +
                                       "--render v.mp4 --fps 10 --end-tick 100 --overwrite");
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.video != nullptr) {
      EXPECT_EQ(Slurp(dir.path() / "v.mp4"), c.video);
    } else {
      EXPECT_FALSE(fs::exists(dir.path() / "v.mp4"));
    }
    if (c.status != 0) {
      EXPECT_NE(r.err.find("ffmpeg"), std::string::npos) << r.err;
    }
    std::set<std::string> left = Names(dir.path());
    for (const char* ours : {"bin", "stdout.txt", "stderr.txt", "video.raw", "audio.raw", "turk.raw", "v.mp4"}) {
      left.erase(ours);
    }
    EXPECT_TRUE(left.empty()) << "left behind: " << *left.begin();
  }
}

TEST(OutputFaults, AReplacedFileKeepsItsPermissions) {
  // A file swirl replaces keeps the permissions the user gave it (a file
  // kept private stays private), whichever output it is.
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
    TempDir dir;
    for (const char* name : {"a.wav", "turk.raw"}) {
      std::ofstream(dir.path() / name) << "mine";
      fs::permissions(dir.path() / name, mode);
    }
    const RunResult r = Shell(dir, "$SWIRL " + kData + "--headless --ticks-per-frame 100 --end-tick 300 --wav a.wav -y");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"a.wav", "turk.raw"}) {
      EXPECT_NE(Slurp(dir.path() / name), "mine") << name;
      EXPECT_EQ(fs::status(dir.path() / name).permissions(), mode) << name;
    }
  }
}

TEST(OutputFaults, TheVideoHasTheColoursOnTheScreenInEveryModeAndTheRunsSound) {
  // The frames ffmpeg is given (320x200, blue, green, red) against the
  // frames captured as pictures, which hold what the screen showed, in a
  // stretch of strong colours; and the sound it is given against the WAV.
  for (const char* vesa : {"all", "15", "none"}) {
    SCOPED_TRACE(testing::Message() << "--vesa " << vesa);
    TempDir dir;
    const RunResult r =
        Shell(dir, StubFfmpeg(dir, kKeepingFfmpeg + "printf 'the video' >\"$out\"") + "timeout -s KILL 60 $SWIRL " +
                       kData + "--render v.mp4 --frames f --wav a.wav --fps 10 --start-tick 3457 --end-tick 3557 "
                               "--vesa " + vesa);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string video = Slurp(dir.path() / "video.raw");
    constexpr size_t kFrame = 320 * 200 * 3;
    ASSERT_EQ(video.size() % kFrame, 0u);
    const size_t frames = video.size() / kFrame;
    ASSERT_GT(frames, 5u);
    bool coloured = false;
    for (size_t n = 0; n < frames; ++n) {
      char name[32];
      std::snprintf(name, sizeof(name), "%06zu.png", n);
      const std::vector<uint8_t> rgb = PngRgb(dir.path() / "f" / name);
      ASSERT_EQ(rgb.size(), kFrame) << name;
      for (size_t p = 0; p < kFrame; p += 3) {
        const uint8_t* bgr = reinterpret_cast<const uint8_t*>(video.data()) + n * kFrame + p;
        ASSERT_TRUE(bgr[0] == rgb[p + 2] && bgr[1] == rgb[p + 1] && bgr[2] == rgb[p]) << name << ", pixel " << p / 3;
        coloured = coloured || rgb[p] != rgb[p + 2];
      }
    }
    EXPECT_TRUE(coloured) << "every pixel grey: a mix-up of red and blue would not show";
    // The video's sound is the run's to the sample, made as long as its
    // frames last (at 10 frames a second) with silence after what was mixed.
    const std::string wav = Slurp(dir.path() / "a.wav");
    const std::string audio = Slurp(dir.path() / "audio.raw");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(audio.size(), 4 * 48000 * frames / 10);
    const size_t shared = std::min(wav.size() - 44, audio.size());
    EXPECT_GT(shared, 4 * 48000 * (frames - 2) / 10);
    EXPECT_TRUE(audio.compare(0, shared, wav, 44, shared) == 0) << "the video's sound is not the run's";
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

std::set<std::string> FrameNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const std::string& name : Names(dir)) {
    if (IsFrameFileName(name)) names.insert(name);
  }
  return names;
}

std::set<std::string> FramesUpTo(int count) {
  std::set<std::string> names;
  char name[16];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "%06d.png", i);
    names.insert(name);
  }
  return names;
}

// Frame 5 cannot be written (a folder holds its name) while four workers
// write the frames around it: what is left is frames 0 to 4, and the
// message names frame 5.
TEST(OutputFaults, FramesLeftAfterAFailureAreAnUnbrokenSequence) {
  TempDir dir;
  std::string error;
  auto capture = FrameCapture::Open(dir.File("f"), false, 4, kPngLevelDefault, &error);
  ASSERT_TRUE(capture) << error;
  fs::create_directories(dir.path() / "f" / "000005.png" / "in the way");
  DisplayAdapter display;
  display.VesaSetMode(DisplayAdapter::kMode24);
  for (int frame = 0; frame < 40; ++frame) {
    uint8_t* memory = const_cast<uint8_t*>(display.memory().data());
    memory[0] = static_cast<uint8_t>(frame);  // every frame a picture of its own
    if (!capture->TakeFrame(display, frame)) break;
  }
  EXPECT_FALSE(capture->Finish(&error));
  EXPECT_NE(error.find("cannot write \"" + dir.File("f") + "/000005.png\": Is a directory"), std::string::npos)
      << error;
  fs::remove_all(dir.path() / "f" / "000005.png");
  EXPECT_EQ(FrameNames(dir.path() / "f"), FramesUpTo(5));
}

// The same on a real full disk: a small file system of its own, where the
// test may mount one. The run failed, so the WAV file it made beside the
// frames does not replace the old one.
TEST(OutputFaults, FramesOnAFullDiskWithSeveralThreadsAreAnUnbrokenSequence) {
  TempDir dir;
  fs::create_directories(dir.path() / "disk");
  { std::ofstream(dir.File("out.wav")) << "the previous sound"; }
  const RunResult r = Shell(dir, "unshare -m sh -c 'mount -t tmpfs -o size=400k tmpfs disk || exit 99; "
                                 "timeout -s KILL 60 \"$SWIRL\" " + kData +
                                     "--headless --ticks-per-frame 20 --threads 6 --frames disk/f --wav out.wav -y; "
                                     "echo $? >status.txt; ls disk/f >frames.txt'");
  if (!fs::exists(dir.File("status.txt"))) GTEST_SKIP() << "no file system of its own can be mounted here: " << r.err;
  EXPECT_EQ(Slurp(dir.File("status.txt")), "1\n") << r.err;
  std::set<std::string> frames;
  std::ifstream list(dir.File("frames.txt"));
  for (std::string name; std::getline(list, name);) {
    if (IsFrameFileName(name)) frames.insert(name);
  }
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames, FramesUpTo(static_cast<int>(frames.size())));
  char next[16];
  std::snprintf(next, sizeof next, "%06zu.png", frames.size());
  EXPECT_NE(r.err.find("cannot write \"disk/f/" + std::string(next) + "\": No space left on device"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Slurp(dir.File("out.wav")), "the previous sound");
}

TEST(OutputFaults, AFramesFolderIsOneRunsAtATime) {
  TempDir dir;
  std::string error;
  auto first = FrameCapture::Open(dir.File("f"), false, 1, kPngLevelDefault, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(FrameCapture::Open(dir.File("f"), true, 1, kPngLevelDefault, &error));
  EXPECT_NE(error.find("is being written by another run of swirl"), std::string::npos) << error;
  // Another process, with --overwrite even: refused before the show, and
  // nothing of the folder touched.
  { std::ofstream(dir.File("f/000000.png")) << "a frame of the first run"; }
  const RunResult r = Shell(dir, "timeout -s KILL 60 $SWIRL " + kData + "--headless --ticks-per-frame 500 --frames f -y");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("swirl: the frames folder \"f\" is being written by another run of swirl"), std::string::npos)
      << r.err;
  EXPECT_EQ(Slurp(dir.File("f/000000.png")), "a frame of the first run");
  EXPECT_FALSE(fs::exists(dir.File("turk.raw")));
  first.reset();
  EXPECT_TRUE(FrameCapture::Open(dir.File("f"), true, 1, kPngLevelDefault, &error)) << error;
}

// --overwrite removes every old frame or none: a folder named like a frame
// is found first.
TEST(OutputFaults, OverwriteOfFramesIsAllOrNothing) {
  TempDir dir;
  fs::create_directories(dir.path() / "f" / "000004.png" / "kept");
  for (const std::string& name : FramesUpTo(4)) std::ofstream(dir.path() / "f" / name) << "old";
  std::string error;
  EXPECT_FALSE(FrameCapture::Open(dir.File("f"), true, 1, kPngLevelDefault, &error));
  EXPECT_NE(error.find("000004.png\" is a folder; nothing was removed"), std::string::npos) << error;
  EXPECT_EQ(FrameNames(dir.path() / "f"), FramesUpTo(5));
}

// ---- the files written whole

// Runs `command` (sh: $SWIRL, $TUNE, $DATA) in `dir`.
RunResult Tool(const TempDir& dir, const std::string& command) {
  return Shell(dir, "export TUNE='" SWIRL_TUNE_BINARY "' DATA='" SWIRL_DATA_DIR "'; " + command);
}

// Every program's file outputs, each with a command that writes OUT.
struct FileOutput {
  const char* name;
  const char* command;
};
const FileOutput kFileOutputs[] = {
    {"swirl-tune convert", "$TUNE convert tune.xm -o OUT"},
    {"swirl-tune render", "$TUNE render tune.dat -o OUT -y --seconds 2"},
    {"swirl --wav", "$SWIRL --data-dir \"$DATA\" --quiet --headless --ticks-per-frame 100 --end-tick 200 --wav OUT -y"},
    {"swirl's turk.raw", "ln -sf OUT turk.raw && $SWIRL --data-dir \"$DATA\" --quiet --headless --ticks-per-frame 500 --end-tick 500"},
};

std::string With(const char* command, const std::string& out) {
  std::string c = command;
  for (size_t at; (at = c.find("OUT")) != std::string::npos;) c.replace(at, 3, out);
  return "timeout -s KILL 60 sh -c '" + c + "'";
}

// A full disk (a file size limit standing in) leaves the old file as it
// was, and no temporary beside it.
TEST(OutputFaults, AFullDiskKeepsTheOldFile) {
  for (const FileOutput& o : kFileOutputs) {
    SCOPED_TRACE(o.name);
    TempDir dir;
    { std::ofstream(dir.File("old.out")) << "what was there"; }
    Tool(dir, "cp \"$DATA/tune.xm\" \"$DATA/tune.dat\" . && touch stderr.txt stdout.txt");
    const std::set<std::string> before = Names(dir.path());
    const RunResult r = Tool(dir, "ulimit -f 40 && " + With(o.command, "old.out"));
    EXPECT_NE(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(dir.File("old.out")), "what was there");
    std::set<std::string> after = Names(dir.path());
    after.erase("turk.raw");
    EXPECT_EQ(after, before);
  }
}

// A link is followed and kept; a FIFO is written straight into.
TEST(OutputFaults, LinksAreFollowedAndFifosWrittenInto) {
  std::vector<FileOutput> outputs(std::begin(kFileOutputs), std::end(kFileOutputs));
  // The video, by a stand-in for ffmpeg that drains its inputs and writes
  // 5,000 bytes where it is told.
  outputs.push_back({"swirl --render", "$SWIRL --data-dir \"$DATA\" --quiet --render OUT -y --fps 10 --end-tick 300"});
  for (const FileOutput& o : outputs) {
    SCOPED_TRACE(o.name);
    TempDir dir;
    fs::create_directories(dir.path() / "real");
    { std::ofstream(dir.path() / "real" / "file") << "old"; }
    fs::create_symlink("real/file", dir.path() / "link.mkv");
    Tool(dir, "cp \"$DATA/tune.xm\" \"$DATA/tune.dat\" .");
    const std::string ffmpeg =
        StubFfmpeg(dir, "for a; do out=$a; done\nexec 4<&0\ncat <&4 >/dev/null & cat <&3 >/dev/null; wait\n"
                        "head -c 5000 /dev/zero >\"$out\"");
    RunResult r = Tool(dir, ffmpeg + With(o.command, "link.mkv"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.mkv"));
    EXPECT_GT(fs::file_size(dir.path() / "real" / "file"), 1000u);
    EXPECT_EQ(Names(dir.path() / "real"), std::set<std::string>{"file"});

    ASSERT_EQ(mkfifo(dir.File("fifo.mkv").c_str(), 0666), 0);
    r = Tool(dir, ffmpeg + "(cat fifo.mkv >got &) && " + With(o.command, "fifo.mkv"));
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat info;
    EXPECT_TRUE(stat(dir.File("fifo.mkv").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    Tool(dir, "sleep 0.2");
    EXPECT_GT(fs::file_size(dir.path() / "got"), 1000u);
  }
}

// A FIFO that nothing reads holds the run before the show, and a single
// stop signal ends the wait.
TEST(OutputFaults, AFifoWithNoReaderWaitsUntilAStopSignal) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0666), 0);
  const RunResult r = Tool(dir, "(timeout --foreground -s KILL 60 $SWIRL --data-dir \"$DATA\" --headless "
                                "--ticks-per-frame 100 --wav fifo & pid=$!; sleep 0.5; kill -TERM $pid; wait $pid)");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("cannot create \"fifo\": the run was stopped while no program read the pipe"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir.File("turk.raw")));  // the show never started
}

// On a real full disk, turk.raw says so.
TEST(OutputFaults, TurkRawOnAFullDiskSaysNoSpace) {
  TempDir dir;
  fs::create_directories(dir.path() / "disk");
  const RunResult r = Shell(dir, "unshare -m sh -c 'mount -t tmpfs -o size=100k tmpfs disk || exit 99; cd disk && "
                                 "timeout -s KILL 60 \"$SWIRL\" " + kData +
                                     "--headless --ticks-per-frame 500 --end-tick 500; echo $? >../status.txt'");
  if (!fs::exists(dir.File("status.txt"))) GTEST_SKIP() << "no file system of its own can be mounted here: " << r.err;
  EXPECT_EQ(Slurp(dir.File("status.txt")), "1\n") << r.err;
  EXPECT_NE(r.err.find("cannot write \"turk.raw\" in the working directory: No space left on device"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace swirl
