// Runs the swirl program as a user would and checks what it leaves behind.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

struct RunResult {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs swirl in `dir` with `args` (no shell-sensitive characters in them),
// after the shell commands `before` (such as a file size limit). A run that
// does not end within two minutes fails.
RunResult RunSwirl(const TempDir& dir, const std::string& args, const std::string& before = "") {
  std::string command = "cd '" + dir.path().string() + "' && " + before +
                        " /usr/bin/timeout -s KILL 120 /usr/bin/env -u ULTRASND -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" SWIRL_BINARY "' " + args +
                        " >stdout.txt 2>stderr.txt </dev/null";
  int raw = std::system(command.c_str());
  RunResult run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = Slurp(dir.File("stdout.txt"));
  run.err = Slurp(dir.File("stderr.txt"));
  return run;
}

const std::string kData = std::string("--data-dir '") + SWIRL_DATA_DIR + "' ";

TEST(EndToEnd, DeterministicHeadlessRunReportsWritesTurkRawAndExitsZero) {
  TempDir dir;
  RunResult run = RunSwirl(dir, kData + "--headless --ticks-per-frame 64");
  EXPECT_EQ(run.status, 0) << run.err;
  // Standard output stays clean; the mode report and the secondary
  // display's lines go to standard error.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("\nVESA mode 10fh (320x200 24 bits per pixel) found.\n\n", 0), 0u) << run.err;
  EXPECT_EQ(std::filesystem::file_size(dir.File("turk.raw")), 192000u);
  EXPECT_NE(run.err.find("    FFFFFFFB\n    FFFFFFF9\n"), std::string::npos) << run.err;
}

TEST(EndToEnd, VesaOfferChoosesTheModeAndItsReport) {
  struct Case {
    const char* offer;
    const char* report;
  } cases[] = {
      {"15", "\nVESA mode 10dh (320x200 15 bits per pixel) found.\n\n"},
      {"none", "\nUsing normal mode 13h (320x200 8 bits per pixel).\n\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult run = RunSwirl(dir, kData + "--headless --ticks-per-frame 500 --vesa " + c.offer);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.rfind(c.report, 0), 0u) << run.err;
    // --quiet keeps back the report and the secondary display's lines.
    RunResult quiet = RunSwirl(dir, kData + "--headless --ticks-per-frame 500 --quiet --vesa " + c.offer);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out + quiet.err, "");
  }
}

TEST(EndToEnd, SameCommandGivesTheSameBytes) {
  TempDir a, b;
  std::string args = kData + "--headless --ticks-per-frame 700 --quiet --frames frames";
  ASSERT_EQ(RunSwirl(a, args).status, 0);
  ASSERT_EQ(RunSwirl(b, args).status, 0);
  EXPECT_EQ(Slurp(a.File("turk.raw")), Slurp(b.File("turk.raw")));
  int frames = 0;
  for (const auto& entry : std::filesystem::directory_iterator(a.path() / "frames")) {
    std::string name = entry.path().filename().string();
    EXPECT_EQ(Slurp(entry.path().string()), Slurp((b.path() / "frames" / name).string())) << name;
    ++frames;
  }
  // 14,097 ticks at 700 a frame: frames 0..20 (frame 20 sees tick 14,000 and goes on), 21 stops.
  EXPECT_EQ(frames, 22);
  EXPECT_TRUE(std::filesystem::exists(a.path() / "frames" / "000000.png"));
}

TEST(EndToEnd, WavHoldsTheSoundOfTheRunAndIsTheSameEveryTime) {
  TempDir a, b;
  // 2,000 ticks at 100 a frame: the last interrupt before the final frame is
  // the 2,000th, one 65,536-count interval and 1,999 ticks of 23,868 counts
  // after the timer's install at time 0 (the tune plays at tempo 125).
  std::string args = kData + "--headless --ticks-per-frame 100 --end-tick 2000 --quiet --wav out.wav";
  RunResult first = RunSwirl(a, args);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(RunSwirl(b, args).status, 0);
  std::string wav = Slurp(a.File("out.wav"));
  EXPECT_EQ(wav, Slurp(b.File("out.wav")));
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  uint64_t counts = 65536 + 1999ull * 23868;
  uint64_t frames = counts * 48000 / 1193182;
  EXPECT_EQ(wav.size(), 44 + frames * 4);
  // The music is heard: not all silence.
  bool sound = false;
  for (size_t i = 44; i + 1 < wav.size() && !sound; i += 2) sound = wav[i] != 0 || wav[i + 1] != 0;
  EXPECT_TRUE(sound);
}

TEST(EndToEnd, AnOutputThatExistsIsKeptUnlessOverwriteIsGiven) {
  TempDir dir;
  std::ofstream(dir.File("out.wav")) << "mine";
  const std::string args = kData + "--headless --ticks-per-frame 500 --end-tick 1000 --quiet --wav out.wav";
  RunResult kept = RunSwirl(dir, args);
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.err.find("swirl: \"out.wav\" already exists; add --overwrite (or -y) to replace it"), std::string::npos)
      << kept.err;
  EXPECT_EQ(Slurp(dir.File("out.wav")), "mine");
  for (const char* flag : {" -y", " --overwrite"}) {
    RunResult replaced = RunSwirl(dir, args + flag);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(Slurp(dir.File("out.wav")).substr(0, 4), "RIFF") << flag;
  }
}

// A frame of a million interrupts stops at the end tick: the sound ends at
// the 100th interrupt, as it would at one interrupt a frame.
TEST(EndToEnd, AFrameOfManyInterruptsEndsAtTheEndTick) {
  TempDir dir;
  RunResult run =
      RunSwirl(dir, kData + "--headless --ticks-per-frame 1000000 --end-tick 100 --quiet --wav out.wav");
  ASSERT_EQ(run.status, 0) << run.err;
  const uint64_t counts = 65536 + 99ull * 23868;
  EXPECT_EQ(std::filesystem::file_size(dir.File("out.wav")), 44 + counts * 48000 / 1193182 * 4);
}

TEST(EndToEnd, BadInputGivesOneClearLineAndAnErrorStatus) {
  struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"--headless --ticks-per-frame 64 --data-dir nowhere", "omena.dat"},
      {"--bogus", "swirl: unknown option --bogus"},
      {"--fps abc", "swirl: --fps: takes a number from 1 to 10000, not \"abc\""},
      // Not a number, which a range check alone lets through, and the
      // spellings of numbers other than plain decimals.
      {"--fps NaN", "swirl: --fps: takes a number from 1 to 10000, not \"NaN\""},
      {"--fps nan", "swirl: --fps: takes a number from 1 to 10000, not \"nan\""},
      {"--fps -nan", "swirl: --fps: takes a number from 1 to 10000, not \"-nan\""},
      {"--fps NAN", "swirl: --fps: takes a number from 1 to 10000, not \"NAN\""},
      {"--fps inf", "swirl: --fps: takes a number from 1 to 10000, not \"inf\""},
      {"--fps 0x10", "swirl: --fps: takes a number from 1 to 10000, not \"0x10\""},
      {"--fps 1e3", "swirl: --fps: takes a number from 1 to 10000, not \"1e3\""},
      {"--ticks-per-frame", "swirl: --ticks-per-frame:"},
      {"--ticks-per-frame 0", "swirl: --ticks-per-frame: takes a number from 1 to 1048576, not \"0\""},
      {"--vesa 16", "--vesa"},
      {kData + "--headless --ticks-per-frame 64 --memory 100000", "Not enough memory !"},
      {kData + "--end-tick 10", "cannot open a window (no display found)"},  // no display, no --headless
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult run = RunSwirl(dir, c.args);
    EXPECT_NE(run.status, 0) << c.args;
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << c.args << "\n" << run.out << run.err;
  }
}

TEST(EndToEnd, TurkRawThatCannotBeWrittenFailsAfterTheShow) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "turk.raw");
  RunResult run = RunSwirl(dir, kData + "--headless --ticks-per-frame 1000 --quiet");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("turk.raw"), std::string::npos) << run.err;
}

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(EndToEnd, AFullDiskStopsTheRunAndKeepsWhatWasThere) {
  // A file size limit of 100 KB stands in for a full disk: the WAV's first
  // stretch and the 192,000-byte turk.raw cannot be written. Both old files
  // stay as they were, and no temporary is left.
  TempDir dir;
  { std::ofstream(dir.File("turk.raw")) << "the previous screenshot"; }
  { std::ofstream(dir.File("out.wav")) << "the previous sound"; }
  RunResult run = RunSwirl(
      dir, kData + "--headless --ticks-per-frame 100 --end-tick 3000 --quiet --wav out.wav --overwrite",
      "ulimit -f 200 &&");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write \"out.wav\": File too large"), std::string::npos) << run.err;
  EXPECT_EQ(Slurp(dir.File("out.wav")), "the previous sound");
  EXPECT_EQ(Slurp(dir.File("turk.raw")), "the previous screenshot");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"out.wav", "stderr.txt", "stdout.txt", "turk.raw"}));
}

TEST(EndToEnd, OutputsAreCheckedBeforeTheRunAndFramesAreNeverMixed) {
  struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"--contact-sheet nowhere/sheet.png", "cannot write \"nowhere/sheet.png\": No such file or directory"},
      {"--ticks-per-frame 50 --wav nowhere/a.wav", "cannot create \"nowhere/a.wav\": No such file or directory"},
      {"--render nowhere/v.mp4", "cannot write \"nowhere/v.mp4\": No such file or directory"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult run = RunSwirl(dir, kData + "--headless " + c.args);
    EXPECT_EQ(run.status, 1) << c.args << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("turk.raw"))) << c.args;  // the show never started
  }
  // A second capture into the same folder would leave old frames among the
  // new ones: refused, unless --overwrite replaces them.
  TempDir dir;
  const std::string capture = kData + "--headless --ticks-per-frame 2000 --quiet --frames f";
  ASSERT_EQ(RunSwirl(dir, capture).status, 0);
  RunResult again = RunSwirl(dir, capture);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("--overwrite"), std::string::npos) << again.err;
  EXPECT_EQ(RunSwirl(dir, capture + " --overwrite").status, 0);
}

TEST(EndToEnd, StopSignalEndsARealTimeRunAsEscDoes) {
  // Headless in real time with an audio device (SDL's dummy one): the
  // signal ends the show, the last frame is saved and the lines are written.
  TempDir dir;
  std::string command = "cd '" + dir.path().string() + "' && (SDL_AUDIODRIVER=dummy ULTRASND=220,1,1,5,5 '" SWIRL_BINARY
                        "' --data-dir '" SWIRL_DATA_DIR "' --headless >stdout.txt 2>stderr.txt </dev/null & pid=$!; "
                        "sleep 1.5; kill -TERM $pid; wait $pid; echo $? >status.txt)";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Slurp(dir.File("status.txt")), "0\n") << Slurp(dir.File("stderr.txt"));
  EXPECT_EQ(std::filesystem::file_size(dir.File("turk.raw")), 192000u);
  EXPECT_NE(Slurp(dir.File("stderr.txt")).find("FFFFFFFB"), std::string::npos);
}

TEST(EndToEnd, RenderWithoutFfmpegSaysWhatToInstallBeforeAnyWork) {
  TempDir dir;
  RunResult run = RunSwirl(dir, kData + "--render v.mp4", "PATH=/nonexistent");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("\"ffmpeg\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--frames DIR and --wav FILE"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("turk.raw")));
}

TEST(EndToEnd, RenderedVideoHoldsEveryFrameAndSoundOfTheSameLength) {
  if (std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") != 0) {
    GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
  }
  TempDir dir;
  RunResult run = RunSwirl(dir, kData + "--render v.mp4 --fps 30 --end-tick 600 --size 640x480 --frames f --quiet");
  ASSERT_EQ(run.status, 0) << run.err;
  const long frames = std::distance(std::filesystem::directory_iterator(dir.path() / "f"),
                                    std::filesystem::directory_iterator());
  // Per stream: type, size, frames counted by decoding, and duration.
  std::string probe = "cd '" + dir.path().string() +
                      "' && ffprobe -v error -count_frames -show_entries "
                      "stream=codec_type,width,height,nb_read_frames,duration -of csv=p=0 v.mp4 >probe.txt 2>&1";
  ASSERT_EQ(std::system(probe.c_str()), 0) << Slurp(dir.File("probe.txt"));
  const std::string info = Slurp(dir.File("probe.txt"));
  char type_v[16] = {}, type_a[16] = {};
  int width = 0, height = 0;
  long video_frames = 0, audio_packets = 0;
  double video_seconds = 0, audio_seconds = 0;
  ASSERT_EQ(std::sscanf(info.c_str(), "%15[a-z],%d,%d,%lf,%ld %15[a-z],%lf,%ld", type_v, &width, &height,
                        &video_seconds, &video_frames, type_a, &audio_seconds, &audio_packets),
            8)
      << info;
  EXPECT_STREQ(type_v, "video");
  EXPECT_STREQ(type_a, "audio");
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(video_frames, frames);  // every captured frame is in the video
  EXPECT_NEAR(video_seconds, frames / 30.0, 1e-6);
  EXPECT_NEAR(audio_seconds, video_seconds, 1.0 / 30.0);  // the same length, to a frame
  EXPECT_FALSE(std::filesystem::exists(dir.File("v.mp4.part")));
}

// An ffmpeg of the test's own, first on PATH: it keeps the frames and the
// sound it is given (video.raw, audio.raw) and then does what SWIRL_STUB
// says: "made" writes the video and exits 0; "fails" writes part of it
// and exits 1; "killed" is ended by a signal once it has read everything;
// "stops" exits 1 at once, reading nothing; "quits" exits 0 at once,
// reading and writing nothing.
std::string StubFfmpeg(const TempDir& dir) {
  std::filesystem::create_directories(dir.path() / "bin");
  const std::string stub = dir.File("bin/ffmpeg");
  std::ofstream(stub) << "#!/bin/sh\n"
                         "for out; do :; done\n"
                         "case $SWIRL_STUB in stops) exit 1;; quits) exit 0;; esac\n"
                         "cat <&3 >audio.raw & cat >video.raw; wait\n"
                         "case $SWIRL_STUB in\n"
                         "  made) printf 'the video' >\"$out\"; exit 0;;\n"
                         "  fails) printf 'half a vid' >\"$out\"; echo 'stub: no space left' >&2; exit 1;;\n"
                         "  killed) printf 'half a vid' >\"$out\"; kill -KILL $$;;\n"
                         "esac\n";
  std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
  return "PATH='" + dir.File("bin") + "':\"$PATH\"";
}

std::set<std::string> FilesIn(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(EndToEnd, FfmpegsEndDecidesTheExitStatusAndWhatIsLeft) {
  // What ffmpeg did, against what swirl says and leaves: the video only
  // when ffmpeg made it and said so, a file that was there before kept
  // otherwise, and no unfinished video under any name.
  struct Case {
    const char* stub;
    bool before;  // a video of the user's own is there (and --overwrite given)
    int status;
    const char* video;  // what v.mp4 holds afterwards; null: it is not there
  } cases[] = {
      {"made", false, 0, "the video"},   {"made", true, 0, "the video"},    {"fails", false, 1, nullptr},
      {"fails", true, 1, "mine"},        {"killed", false, 1, nullptr},     {"killed", true, 1, "mine"},
      {"stops", false, 1, nullptr},      {"quits", false, 1, nullptr},      {"quits", true, 1, "mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ffmpeg " << c.stub << (c.before ? ", over a video of the user's" : ""));
    TempDir dir;
    const std::string path = StubFfmpeg(dir);
    if (c.before) std::ofstream(dir.File("v.mp4")) << "mine";
    RunResult run = RunSwirl(dir, kData + "--render v.mp4 --fps 10 --end-tick 100 --quiet" +
                                      (c.before ? " --overwrite" : ""),
                             "SWIRL_STUB=" + std::string(c.stub) + " " + path);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.video != nullptr) {
      EXPECT_EQ(Slurp(dir.File("v.mp4")), c.video);
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.File("v.mp4")));
    }
    if (c.status != 0) {
      EXPECT_NE(run.err.find("ffmpeg"), std::string::npos) << run.err;
    }
    std::set<std::string> left = FilesIn(dir);
    for (const char* ours : {"bin", "stdout.txt", "stderr.txt", "video.raw", "audio.raw", "turk.raw", "v.mp4"}) {
      left.erase(ours);
    }
    EXPECT_TRUE(left.empty()) << "left behind: " << *left.begin();
  }
}

std::vector<uint8_t> PngRgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

TEST(EndToEnd, TheVideoHasTheColoursOnTheScreenInEveryMode) {
  // The frames ffmpeg is given (320x200, blue, green, red) against the
  // frames captured as pictures, which hold what the screen showed, in a
  // stretch of strong colours; and the sound it is given is the WAV's.
  for (const char* vesa : {"all", "15", "none"}) {
    SCOPED_TRACE(testing::Message() << "--vesa " << vesa);
    TempDir dir;
    const std::string path = StubFfmpeg(dir);
    RunResult run = RunSwirl(dir,
                             kData + "--render v.mp4 --frames f --wav a.wav --fps 10 --start-tick 3457 "
                                     "--end-tick 3557 --quiet --vesa " + vesa,
                             "SWIRL_STUB=made " + path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string video = Slurp(dir.File("video.raw"));
    constexpr size_t kFrame = 320 * 200 * 3;
    ASSERT_EQ(video.size() % kFrame, 0u);
    const size_t frames = video.size() / kFrame;
    ASSERT_GT(frames, 5u);
    bool coloured = false;
    for (size_t n = 0; n < frames; ++n) {
      char name[32];
      std::snprintf(name, sizeof(name), "f/%06zu.png", n);
      const std::vector<uint8_t> rgb = PngRgb(dir.File(name));
      ASSERT_EQ(rgb.size(), kFrame) << name;
      for (size_t p = 0; p < kFrame; p += 3) {
        const uint8_t* bgr = reinterpret_cast<const uint8_t*>(video.data()) + n * kFrame + p;
        ASSERT_TRUE(bgr[0] == rgb[p + 2] && bgr[1] == rgb[p + 1] && bgr[2] == rgb[p])
            << name << ", pixel " << p / 3;
        coloured = coloured || rgb[p] != rgb[p + 2];
      }
    }
    EXPECT_TRUE(coloured) << "every pixel grey: a mix-up of red and blue would not show";
    const std::string wav = Slurp(dir.File("a.wav"));
    const std::string audio = Slurp(dir.File("audio.raw"));
    ASSERT_GT(wav.size(), 44u);
    // The video's sound is the run's to the sample, made as long as its
    // frames last (at 10 frames a second) with silence after what was mixed.
    EXPECT_EQ(audio.size(), 4 * 48000 * frames / 10);
    const size_t shared = std::min(wav.size() - 44, audio.size());
    EXPECT_GT(shared, 4 * 48000 * (frames - 2) / 10);
    EXPECT_TRUE(audio.compare(0, shared, wav, 44, shared) == 0) << "the video's sound is not the run's";
  }
}

}  // namespace
}  // namespace swirl
