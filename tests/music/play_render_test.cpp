// swirl-tune play and render, and the song's end they stop at.
#include <gtest/gtest.h>
#include <unistd.h>

#include "music/effect_commands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "music/music_timer.h"
#include "platform/machine.h"
#include "tests/music/music_test_support.h"
#include "tools/swirl_tune/emulated_player.h"
#include "tools/swirl_tune/render.h"
#include "tools/swirl_tune/song_end.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/terminal.h"

namespace swirl::test {
namespace {

constexpr uint64_t kTempo125 = 23868;
constexpr uint64_t kTenMinutes = 600ull * Machine::kTimerHz;

// A path of this test process's own under the temporary folder, so that
// test runs side by side (two build folders, say) never share a file.
std::string TestPath(const std::string& name) {
  return testing::TempDir() + "swirl-" + std::to_string(::getpid()) + "-" + name;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TestPath(name);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

CommandRun RunCommand(int (*command)(const tune::Args&, std::ostream&, std::ostream&), const tune::Args& args) {
  std::ostringstream out, err;
  const int status = command(args, out, err);
  return {status, out.str(), err.str()};
}

// Orders {0, 1} of two 4-row patterns at speed 2, one note on row 0.
mxm::Module TwoPatternSong() {
  mxm::Module m = SmallModule(2, 4);
  m.InitialSpeed = 2;
  m.Patterns.emplace_back(4, 2);
  m.Orders = {0, 1};
  Put(m, 0, 0, 0, 49, 1);
  return m;
}

TEST(SongEnd, WhereTheSongComesBack) {
  struct Case {
    const char* name;
    mxm::Module module;
    uint32_t start;
    uint64_t rows;  // rows played before the song comes back
    uint32_t order, row;
  };
  std::vector<Case> cases;
  cases.push_back({"past the last order to order 0", TwoPatternSong(), 0, 8, 0, 0});
  {
    mxm::Module m = TwoPatternSong();
    m.RestartPosition = 1;
    cases.push_back({"to the restart position", m, 0, 8, 1, 0});
    cases.push_back({"from a later start", TwoPatternSong(), 1, 8, 1, 0});
  }
  {
    mxm::Module m = TwoPatternSong();
    m.Orders = {0, 1, 0};
    Put(m, 1, 1, 1, 0, 0, 0, fx::kPositionJump, 0x01);  // jump to order 1 from its own row 1: a hold
    cases.push_back({"a jump to the current order", m, 0, 6, 1, 0});
  }
  {
    mxm::Module m = TwoPatternSong();
    m.Orders = {0, 1, 1};
    Put(m, 1, 2, 1, 0, 0, 0, fx::kPatternBreak, 0x01);  // break to row 1 of the next order
    // Orders 0 (rows 0..3), 1 (rows 0..2), 2 from row 1 (rows 1..2), then
    // order 0 from row 1, as the break asks: that row came before.
    cases.push_back({"a break into a row", m, 0, 4 + 3 + 2, 0, 1});
  }
  {
    mxm::Module m = TwoPatternSong();
    Put(m, 0, 1, 1, 0, 0, 0, fx::kPatternLoop, 0x00);  // loop start at row 1
    Put(m, 0, 2, 1, 0, 0, 0, fx::kPatternLoop, 0x02);  // back to row 1 twice: not the song's end
    cases.push_back({"a pattern loop", m, 0, 4 + 2 * 2 + 4, 0, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tune::SongEnd end = tune::FindSongEnd(Write(c.module), c.start, kTenMinutes);
    ASSERT_TRUE(end.found);
    EXPECT_EQ(end.ticks, 2 * c.rows + 1);
    EXPECT_EQ(end.counts, kMaxTimerPeriod + end.ticks * kTempo125);
    EXPECT_EQ(end.order, c.order);
    EXPECT_EQ(end.row, c.row);
  }

  // Tick lengths count as they were in force: tempo 250 from the first row on.
  mxm::Module fast = TwoPatternSong();
  Put(fast, 0, 0, 1, 0, 0, 0, fx::kSpeedTempo, 250);
  const tune::SongEnd end = tune::FindSongEnd(Write(fast), 0, kTenMinutes);
  EXPECT_EQ(end.counts, kMaxTimerPeriod + kTempo125 + (end.ticks - 1) * (kTickLengthTempoOne / 250));

  // A song longer than the limit is cut there.
  const tune::SongEnd cut = tune::FindSongEnd(Write(TwoPatternSong()), 0, 5 * kTempo125);
  EXPECT_FALSE(cut.found);
  EXPECT_EQ(cut.counts, 5 * kTempo125);
}

TEST(SwirlTuneRender, WritesTheSongOnceTheSameEveryRun) {
  const std::vector<uint8_t> module = Write(TwoPatternSong());
  const std::string path = WriteFile("render.mxm", module);
  const std::string wav = TestPath("render.wav");
  const CommandRun run = RunCommand(tune::RunRender, {path, "-o", wav, "--samplerate", "22050", "--overwrite"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty());
  EXPECT_NE(run.out.find("the song comes back to order 0, row 0"), std::string::npos) << run.out;
  const std::vector<uint8_t> first = ReadFile(wav);

  // The frames from the timer's install to the song's end.
  const tune::SongEnd end = tune::FindSongEnd(module, 0, kTenMinutes);
  const uint64_t frames = end.counts * 22050 / Machine::kTimerHz;
  ASSERT_EQ(first.size(), 44 + 4 * frames);
  EXPECT_EQ(first[24] | first[25] << 8 | first[26] << 16, 22050);
  bool sounds = false;
  for (size_t i = 44; i < first.size(); i += 2) sounds = sounds || (first[i] | first[i + 1]) != 0;
  EXPECT_TRUE(sounds);

  // An existing file is kept unless --overwrite (or -y) is given.
  const CommandRun refused = RunCommand(tune::RunRender, {path, "-o", wav, "--samplerate", "22050"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("already exists; add --overwrite (or -y) to replace it"), std::string::npos) << refused.err;
  ASSERT_EQ(RunCommand(tune::RunRender, {path, "-o", wav, "--samplerate", "22050", "-y"}).status, 0);
  EXPECT_EQ(ReadFile(wav), first);

  // The exact card changes volume at once: another sound of the same length,
  // the same on every run.
  ASSERT_EQ(RunCommand(tune::RunRender, {path, "-o", wav, "--samplerate", "22050", "--exact-card", "-y"}).status, 0);
  const std::vector<uint8_t> exact = ReadFile(wav);
  EXPECT_EQ(exact.size(), first.size());
  EXPECT_NE(exact, first);
  ASSERT_EQ(RunCommand(tune::RunRender, {path, "-o", wav, "--samplerate", "22050", "--exact-card", "-y"}).status, 0);
  EXPECT_EQ(ReadFile(wav), exact);

  // A length asked for: exactly that many frames, starting where the song
  // itself does; the sound of the start order.
  ASSERT_EQ(RunCommand(tune::RunRender, {path, "-o", wav, "--samplerate", "22050", "--seconds", "0.25", "-y"}).status, 0);
  const std::vector<uint8_t> quarter = ReadFile(wav);
  ASSERT_EQ(quarter.size(), 44 + 4 * 5513u);
  EXPECT_TRUE(std::equal(quarter.begin() + 44, quarter.end(), first.begin() + 44));

  tune::RenderSettings later;
  later.start_order = 1;
  later.seconds = 0.2;  // before order 0 comes round again
  tune::Rendering from_order_1;
  std::string message;
  ASSERT_TRUE(tune::RenderModule(module, later, from_order_1, message)) << message;
  for (int16_t v : from_order_1.samples) ASSERT_EQ(v, 0);  // order 1 has no note
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    had_ = old != nullptr;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(SwirlTuneRender, PlaysAModuleLargerThanTheModuleBuffer) {
  // The song with an instrument it never plays whose sample takes the
  // module past the production's buffer: the tool plays it as the song
  // without it sounds, and says the production will refuse it.
  const std::string wav = TestPath("large.wav");
  const tune::Args small_args = {WriteFile("small.mxm", Write(TwoPatternSong())), "-o", wav, "--samplerate", "22050"};
  ASSERT_EQ(RunCommand(tune::RunRender, small_args).status, 0);
  const std::vector<uint8_t> expected = ReadFile(wav);
  mxm::Module large = TwoPatternSong();
  large.Instruments.push_back(OneSampleInstrument());
  large.Instruments.back().Samples[0].Data.assign(720000, 0);
  const std::vector<uint8_t> bytes = Write(large);
  ASSERT_GT(bytes.size(), kModuleBufferBytes);
  const std::string path = WriteFile("large.mxm", bytes);
  const CommandRun run = RunCommand(tune::RunRender, {path, "-o", wav, "--samplerate", "22050", "--overwrite"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("the production will refuse it"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(wav), expected);
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  EXPECT_EQ(RunCommand(tune::RunPlay, {path, "--seconds", "0.1"}).status, 0);
}

TEST(SwirlTuneRender, CommandLineAndModuleErrors) {
  const std::string good = WriteFile("render_good.mxm", Write(TwoPatternSong()));
  std::vector<uint8_t> bad_bytes = Write(TwoPatternSong());
  bad_bytes[0] = 'X';
  const std::string bad = WriteFile("render_bad.mxm", bad_bytes);
  const std::string wav = TestPath("render_errors.wav");
  struct Case {
    tune::Args args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{}, 2, "swirl-tune render: MODULE is required"},
      {{good}, 2, "--output is required"},
      {{good, "-o"}, 2, "--output: 1 required FILE.wav missing"},
      {{good, "-o", wav, "--seconds", "0"}, 2, "--seconds: takes a length in seconds above 0 and at most 3600"},
      {{good, "-o", wav, "--seconds", "1e3"}, 2, "--seconds: takes a length"},
      {{good, "-o", wav, "--seconds=3600.5"}, 2, "--seconds: takes a length"},
      {{good, "-o", wav, "--samplerate", "7999"}, 2, "--samplerate: takes a rate in Hz from 8000 to 192000"},
      {{good, "-o", wav, "--start", "2"}, 2, "--start 2 is not below the song length 2"},
      {{good, "-o", wav, "--loud"}, 2, "unknown option --loud"},
      {{good, good, "-o", wav}, 2, "unexpected argument \""},
      {{"/nonexistent/tune.dat", "-o", wav}, 1, "cannot open"},
      {{bad, "-o", wav}, 1, "not an MXM module"},
      {{good, "-o", "/nonexistent/dir/out.wav"}, 1, "/nonexistent/dir/out.wav"},
  };
  for (const Case& c : cases) {
    const CommandRun run = RunCommand(tune::RunRender, c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_TRUE(run.out.empty()) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(RunCommand(tune::RunRender, {"--help"}).status, 0);
  EXPECT_NE(RunCommand(tune::RunRender, {"--help"}).out.find("Usage: swirl-tune render [OPTIONS] MODULE"),
            std::string::npos);
}

// The card is attached as ULTRASND says, as in the program: another base
// port plays the same; a port no card can have is refused.
TEST(SwirlTuneRender, PlaysOnTheCardUltrasndNames) {
  const std::string path = WriteFile("card.mxm", Write(TwoPatternSong()));
  const std::string wav = TestPath("card.wav");
  const tune::Args args = {path, "-o", wav, "--samplerate", "22050", "-y"};
  std::vector<uint8_t> usual;
  {
    ScopedEnv card("ULTRASND", "220,1,1,5,5");
    ASSERT_EQ(RunCommand(tune::RunRender, args).status, 0);
    usual = ReadFile(wav);
  }
  {
    ScopedEnv card("ULTRASND", "240,1,1,7,7");
    ASSERT_EQ(RunCommand(tune::RunRender, args).status, 0);
    EXPECT_EQ(ReadFile(wav), usual);
  }
  {
    ScopedEnv card("ULTRASND", "21,1,1,5,5");
    const CommandRun run = RunCommand(tune::RunRender, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no sound card: ULTRASND=21,1,1,5,5 names no card port"), std::string::npos) << run.err;
  }
}

TEST(SwirlTunePlay, PlaysThroughTheAudioDeviceUntilTheSongEndsOrTheTimeIsUp) {
  // The audio driver that needs no sound hardware but keeps real time.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const std::string path = WriteFile("play.mxm", Write(TwoPatternSong()));
  // The song lasts 17 ticks after the first interrupt: about 0.4 s.
  const CommandRun song = RunCommand(tune::RunPlay, {path, "--audio-buffer", "256"});
  EXPECT_EQ(song.status, 0) << song.err;
  EXPECT_TRUE(song.out.empty());  // no position line when the output is not a terminal
  const CommandRun limited = RunCommand(tune::RunPlay, {path, "--loop", "--seconds", "0.2", "--samplerate", "44100"});
  EXPECT_EQ(limited.status, 0) << limited.err;
}

TEST(SwirlTunePlay, Errors) {
  const std::string good = WriteFile("play_good.mxm", Write(TwoPatternSong()));
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    const CommandRun run = RunCommand(tune::RunPlay, {good, "--seconds", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("swirl-tune play: cannot open the audio device"), std::string::npos) << run.err;
  }
  struct Case {
    tune::Args args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{}, 2, "swirl-tune play: MODULE is required"},
      {{good, "--audio-buffer", "63"}, 2, "--audio-buffer: takes a number of frames from 64 to 32768"},
      {{good, "--samplerate", "x"}, 2, "--samplerate: takes a rate"},
      {{good, "--start", "9"}, 2, "--start 9 is not below the song length 2"},
      {{good, "--seconds"}, 2, "--seconds: 1 required"},
      {{"/nonexistent/tune.dat"}, 1, "cannot open"},
  };
  for (const Case& c : cases) {
    const CommandRun run = RunCommand(tune::RunPlay, c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_NE(RunCommand(tune::RunPlay, {"-h"}).out.find("Usage: swirl-tune play [OPTIONS] MODULE"), std::string::npos);
}

TEST(SwirlTunePlay, StopKeys) {
  struct Case {
    const char* bytes;
    bool stops;
  };
  const Case cases[] = {
      {"q", true},         {"Q", true},          {"\x1b", true},      {"x\x1b", true},
      {"\x1b[A", false},   {"\x1bOP", false},    {"\x1b[15~", false}, {"\x1b[Aq", true},
      {"abc", false},      {"\x1bx", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tune::HasStopKey(c.bytes, std::strlen(c.bytes)), c.stops) << testing::PrintToString(c.bytes);
  }
}

TEST(SwirlTunePlay, KeysAndTheStatusLine) {
  using K = tune::PlayKey;
  struct Case {
    const char* bytes;
    std::vector<K> keys;
  };
  const Case cases[] = {
      {" ", {K::kPause}},
      {"\x1b[D\x1b[C", {K::kBack, K::kForward}},
      {"\x1bOD\x1bOC", {K::kBack, K::kForward}},  // the arrows in application mode
      {"+=-_", {K::kLouder, K::kLouder, K::kSofter, K::kSofter}},
      {"\x1b[A\x1b[15~x", {}},  // up, F5, a letter: nothing
      {"\x1b[1;5Dq", {K::kBack, K::kQuit}},
      {"\x1b", {K::kQuit}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tune::DecodeKeys(c.bytes, std::strlen(c.bytes)), c.keys) << testing::PrintToString(c.bytes);
  }
  tune::PlaybackSnapshot s;
  s.order = 2;
  s.song_length = 9;
  s.pattern = 4;
  s.row = 17;
  s.rows = 64;
  s.tempo = 125;
  s.speed = 6;
  s.volume = 48;
  EXPECT_EQ(tune::PositionLine("Song", s, 75.25, 181.5, true),
            "Song  1:15.2 / 3:01.5  order   2/9    pattern   4  row  17/64   tempo 125  speed  6  vol 48  (paused)");
}

}  // namespace
}  // namespace swirl::test
