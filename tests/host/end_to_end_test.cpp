// Runs the swirl program as a user would and checks what it leaves behind.
#include <gtest/gtest.h>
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

#include "core/timeline.h"
#include "tests/core/temp_dir.h"
#include "tests/support/read_file.h"

namespace swirl {
namespace {

using test::PngRgb;
using test::Slurp;

struct RunResult {
  int status = -1;
  std::string out, err;
};

// Runs swirl in `dir` with `args` (no shell-sensitive characters in them),
// after the shell commands `before` (such as a file size limit), with the
// variables `environment` ("NAME=value ...") and no others of the sound
// card's or the display's. A run that does not end within two minutes fails.
RunResult RunSwirl(const TempDir& dir, const std::string& args, const std::string& before = "",
                   const std::string& environment = "") {
  std::string command = "cd '" + dir.path().string() + "' && " + before +
                        " /usr/bin/timeout -s KILL 120 /usr/bin/env -u ULTRASND -u DISPLAY -u WAYLAND_DISPLAY "
                        "-u SDL_VIDEODRIVER " + environment + " '" SWIRL_BINARY "' " + args +
                        " >stdout.txt 2>stderr.txt </dev/null";
  int raw = std::system(command.c_str());
  RunResult run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = Slurp(dir.File("stdout.txt"));
  run.err = Slurp(dir.File("stderr.txt"));
  return run;
}

const std::string kData = std::string("--data-dir '") + SWIRL_DATA_DIR + "' ";

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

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

TEST(EndToEnd, EverySoundSettingReachesTheCardAndTheSound) {
  // The sound of the same stretch under each sound setting, against the
  // usual card's: at the ends of the sample rates, the card's base port
  // at the ends of its range, the exact card, no card, and ports no card
  // can have. The WAV's header says the rate, and its length follows it.
  struct Case {
    const char* what;
    std::string args;
    const char* ultrasnd;
    int rate;
    enum { kSame, kOther, kSilent } heard;
  } cases[] = {
      {"the usual card", "", "220,1,1,5,5", 48000, Case::kSame},
      {"the lowest base port", "", "210,1,1,5,5", 48000, Case::kSame},
      {"the highest base port", "", "260,3,3,11,11", 48000, Case::kSame},
      {"the exact card", "--exact-card", "220,1,1,5,5", 48000, Case::kOther},
      {"the lowest rate", "--samplerate 8000", "220,1,1,5,5", 8000, Case::kOther},
      {"the highest rate", "--samplerate 192000", "220,1,1,5,5", 192000, Case::kOther},
      {"no card", "--no-sound", "220,1,1,5,5", 48000, Case::kSilent},
      {"below the base ports", "", "200,1,1,5,5", 48000, Case::kSilent},
      {"above the base ports", "", "270,1,1,5,5", 48000, Case::kSilent},
      {"between the base ports", "", "228,1,1,5,5", 48000, Case::kSilent},
  };
  const std::string args = kData + "--headless --ticks-per-frame 50 --end-tick 400 --quiet --wav a.wav ";
  std::string usual;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RunResult run = RunSwirl(dir, args + c.args, "", std::string("ULTRASND=") + c.ultrasnd);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string wav = Slurp(dir.File("a.wav"));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(Le32(wav, 24), static_cast<uint32_t>(c.rate));
    // 400 ticks after the first interval: as in the test of the WAV above.
    const uint64_t counts = 65536 + 399ull * 23868;
    EXPECT_EQ(wav.size(), 44 + counts * static_cast<uint64_t>(c.rate) / 1193182 * 4);
    const std::string samples = wav.substr(44);
    if (usual.empty()) usual = samples;
    const bool silent = samples.find_first_not_of('\0') == std::string::npos;
    EXPECT_EQ(silent, c.heard == Case::kSilent);
    if (c.heard == Case::kSame) {
      EXPECT_TRUE(samples == usual) << "not the usual card's sound";
    } else if (c.heard == Case::kOther) {
      EXPECT_FALSE(samples == usual) << "the setting made no difference";
    }
  }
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

TEST(EndToEnd, ListRunsGivesEachRunItsTicks) {
  // A line per run of the script after the heads: its number, its first
  // and last tick, and a note on the runs that begin after the show's end.
  TempDir dir;
  RunResult run = RunSwirl(dir, kData + "--list-runs");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = run.out.find('\n', at)) != std::string::npos; at = nl + 1) {
    lines.push_back(run.out.substr(at, nl - at));
  }
  ASSERT_EQ(lines.size(), kTimelineRuns.size() + 1) << run.out;
  for (size_t r = 0; r < kTimelineRuns.size(); ++r) {
    const std::string& line = lines[r + 1];
    unsigned number = 0, first = 0, last = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%u %u-%u", &number, &first, &last), 3) << line;
    EXPECT_EQ(number, r + 1) << line;
    EXPECT_EQ(first, kTimelineRuns[r].first_tick) << line;
    EXPECT_EQ(last, kTimelineRuns[r].first_tick + kTimelineRuns[r].ticks - 1) << line;
    EXPECT_EQ(line.find("(after the end, see --end-tick)") != std::string::npos, kTimelineRuns[r].first_tick >= kEndTick)
        << line;
  }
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
      // A codec the container cannot hold, which ffmpeg stalls on.
      {"--render s.webm --codec h264", "swirl: --codec: a .webm file holds vp9 or av1 video, not h264"},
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

TEST(EndToEnd, AFailedWriteOfTheLastFrameFailsTheRun) {
  // At 100 ticks a frame up to tick 2,700, frames 0 to 26 are small
  // pictures and the last, 27, a large one: under a file size limit of
  // 40 KB only it (and turk.raw) cannot be written. Its write fails after
  // the show has ended, while the capture finishes; the run says so and
  // fails, and the frames before it are all there, whole.
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    TempDir dir;
    RunResult run = RunSwirl(dir, kData + "--headless --ticks-per-frame 100 --end-tick 2700 --quiet --frames f "
                                          "--threads " + threads, "ulimit -f 80 &&");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("000027.png\": File too large"), std::string::npos) << run.err;
    std::set<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "f")) {
      frames.insert(entry.path().filename().string());
    }
    std::set<std::string> expected;
    for (int n = 0; n < 27; ++n) {
      char name[32];
      std::snprintf(name, sizeof(name), "%06d.png", n);
      expected.insert(name);
      EXPECT_EQ(PngRgb(dir.File("f/") + name).size(), 320u * 200 * 3) << name;
    }
    EXPECT_EQ(frames, expected);
  }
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

}  // namespace
}  // namespace swirl
