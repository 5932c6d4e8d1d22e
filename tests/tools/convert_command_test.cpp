// swirl-tune convert: files in, files out, exit statuses and messages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/core/temp_dir.h"
#include "tests/tools/xm_test_support.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/xm/xm_writer.h"
#include "tools/xm_convert/fit_module.h"
#include "music/module_format.h"

namespace swirl {
namespace {

using xmtest::At;

// A missing file gives an empty vector, so two missing files would compare equal; the tests assert
// a zero status before they compare outputs.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so a command can read the whole file
// straight afterwards.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Outcome {
  int status;
  std::string out, err;
};

// Calls the command inside the test process with string streams for its two outputs. `args` holds
// what follows the word `convert`, without the program's name.
Outcome Convert(const tune::Args& args) {
  std::ostringstream out, err;
  const int status = tune::RunConvert(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(ConvertCommand, WritesTheSameBytesOnEveryRunAndWarnsWithPlaces) {
  TempDir dir;
  xm::Module m = xmtest::SmallXm(2, 8);
  At(m, 0, 3, 1) = {49, 1, 0, 0x22, 0x11};  // Y: not carried
  // Effects above 9 are named by letters, with A for 10: 0x12 is 18, eight letters on, so I, and
  // 0x22 is 34, so Y. Row 3 is left out because it holds the Y.
  for (uint32_t r : {1, 2, 4, 5, 6, 7}) At(m, 0, r, 0) = {49, 1, 0, 0x12, 0x01};  // I, six times
  m.Instruments[0].Samples.push_back(xmtest::ToneSample(true, 500, xm::kLoopPingPong, 10, 400));
  WriteFile(dir.File("in.xm"), xm::WriteXm(m));
  const Outcome a = Convert({dir.File("in.xm"), "-o", dir.File("a.dat")});
  // The same input with --check-production added: the check may refuse or report, but the bytes
  // written must stay the same.
  const Outcome b = Convert({dir.File("in.xm"), "-o", dir.File("b.dat"), "--check-production"});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(ReadFile(dir.File("a.dat")), ReadFile(dir.File("b.dat")));
  EXPECT_NE(a.err.find("warning: pattern 0 row 3 channel 1: effect Y11 has no counterpart"),
            std::string::npos)
      << a.err;
  // Repeats of one warning are folded: of the six places with I01, four are named and the other
  // two are counted in this line.
  EXPECT_NE(a.err.find("... and 2 more places where effect I01"), std::string::npos) << a.err;
  EXPECT_NE(a.out.find("7 warnings"), std::string::npos) << a.out;
  const std::vector<uint8_t> plain = ReadFile(dir.File("a.dat"));
  // The pitch report: one line per played sample, then the summary line.
  const Outcome report = Convert({dir.File("in.xm"), "-o", dir.File("r.dat"), "--pitch-report"});
  ASSERT_EQ(report.status, 0) << report.err;
  // Position 0, not merely found: the report has to open with the first sample's line.
  EXPECT_EQ(report.out.find("instrument 1 sample 0: factor "), 0u) << report.out;
  EXPECT_NE(report.out.find("cents before"), std::string::npos) << report.out;
  EXPECT_EQ(ReadFile(dir.File("r.dat")), plain);
  // --delta stores the module in another form of the same length, so the size must match the plain
  // file and the bytes must differ.
  const Outcome delta = Convert({dir.File("in.xm"), "-o", dir.File("d.dat"), "--delta"});
  ASSERT_EQ(delta.status, 0) << delta.err;
  EXPECT_EQ(ReadFile(dir.File("d.dat")).size(), plain.size());
  EXPECT_NE(ReadFile(dir.File("d.dat")), plain);
}

TEST(ConvertCommand, RefusesWithAMessageAndAnExitStatus) {
  TempDir dir;
  xm::Module m = xmtest::SmallXm(2, 8);
  std::vector<uint8_t> xm_bytes = xm::WriteXm(m);
  // The version is stored low byte first at offset 58, so changing this one byte turns 0x0104 into
  // 0x0103 and leaves the rest a well-formed file.
  xm_bytes[58] = 0x03;  // version 0x0103
  WriteFile(dir.File("old.xm"), xm_bytes);
  m.Instruments[0].Samples[0] = xmtest::ToneSample(false, 720000);
  WriteFile(dir.File("big.xm"), xm::WriteXm(m));
  struct Case {
    tune::Args args;
    int status;
    const char* message;
  };
  // Status 2 is for the arguments and 1 for the files. The usage cases name old.xm, which would be
  // refused for its version, so a 2 there also shows that the arguments are judged before the file
  // is.
  const std::vector<Case> table = {
      {{}, 2, "swirl-tune convert: IN.xm is required"},
      {{dir.File("old.xm")}, 2, "--output is required"},
      {{dir.File("old.xm"), "-o"}, 2, "--output: 1 required OUT.dat missing"},
      {{dir.File("old.xm"), "--fast", "-o", dir.File("x.dat")}, 2, "unknown option --fast"},
      {{dir.File("none.xm"), "-o", dir.File("x.dat")}, 1, "none.xm\": No such file or directory"},
      {{dir.File("old.xm"), "-o", dir.File("x.dat")}, 1, "XM version 0x0103 is not supported"},
      {{dir.File("big.xm"), "-o", dir.File("x.dat")}, 1,
       "more than the production's 700000-byte module buffer; the largest samples: instrument 1 "
       "sample 0"},
  };
  for (const Case& c : table) {
    const Outcome r = Convert(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The refused conversions share the output name x.dat, so this one look shows that none of them
  // left a file behind.
  EXPECT_FALSE(std::ifstream(dir.File("x.dat")).good());
  // --force writes a large module, with a warning.
  const Outcome forced = Convert({dir.File("big.xm"), "-o", dir.File("big.dat"), "--force"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_NE(forced.err.find("warning: the module would be"), std::string::npos) << forced.err;
}

TEST(ConvertCommand, FitLowersTheRateOfTheLargestSamplesUntilTheModuleFits) {
  // 720,000 values of one sample: 20,000-odd bytes over the module buffer.
  TempDir dir;
  xm::Module m = xmtest::SmallXm(2, 8);
  m.Instruments[0].Samples[0] = xmtest::ToneSample(false, 720000);
  m.Instruments[0].Samples[0].RelativeNote = 5;
  WriteFile(dir.File("big.xm"), xm::WriteXm(m));
  const Outcome fitted = Convert({dir.File("big.xm"), "-o", dir.File("fit.dat"), "--fit"});
  ASSERT_EQ(fitted.status, 0) << fitted.err;
  // One halving is enough here. At C-4 an XM sample plays 8363 values a second; five semitones up
  // that is about 11163, which can hold tones up to half of it, 5582 Hz. Half the values leave
  // 2791 Hz.
  EXPECT_NE(fitted.out.find("instrument 1 sample 0: rate divided by 2, 360000 values for 720000; it holds up to "
                            "2791 Hz at C-4, not 5582"),
            std::string::npos)
      << fitted.out;
  const std::vector<uint8_t> bytes = ReadFile(dir.File("fit.dat"));
  EXPECT_LE(bytes.size(), 700000u);
  auto player = xmtest::Load(bytes);
  EXPECT_EQ(player->result.Loaded, 1) << player->result.Message;
  // Stored at half the rate an octave up: the same pitch.
  const uint8_t* h = SampleHeaderOf(player->state->Header.InstrumentOffsets[0], 0);
  // The pitch is kept in 256ths of a semitone: 5 from the sample and 12 for the octave make 17,
  // stored as 4352.
  EXPECT_EQ(ReadS16(h + mxm_sample::kPitchOffset), (5 + 12) * 256);

  // A sample started with a sample offset keeps its rate (its offsets count
  // values): nothing else can give, and the module is refused.
  At(m, 0, 0, 0) = {49, 1, 0, 0x09, 0x10};
  // Effect 9 with 0x10 starts the sample 16 * 256 = 4096 values in. With half the values, the same
  // number would land twice as far into the sound.
  WriteFile(dir.File("offset.xm"), xm::WriteXm(m));
  const Outcome refused = Convert({dir.File("offset.xm"), "-o", dir.File("no.dat"), "--fit"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("no sample is left whose rate can be lowered"), std::string::npos) << refused.err;
}

TEST(FitModule, HalvingASampleKeepsItsShapeLoopAndPitch) {
  xm::Sample s;
  s.Data = {0, 4, 8, 12, 16, 20, 24};
  s.LoopType = xm::kLoopForward;
  s.LoopStart = 2;
  s.LoopLength = 4;  // values 2..5
  s.RelativeNote = -3;
  xm::HalveSampleRate(s);
  // Every second value is kept, blended with its neighbours: at old index 2, (4 + 2 * 8 + 12) / 4
  // = 8. At the ends the missing neighbour is the end value itself, so the first is (0 + 0 + 4) /
  // 4 = 1 and the last (20 + 48 + 24) / 4 = 23. Seven values become four.
  EXPECT_EQ(s.Data, (std::vector<int16_t>{1, 8, 16, 23}));  // 1, 2, 1 weights, the ends held
  EXPECT_EQ(s.LoopStart, 1u);
  EXPECT_EQ(s.LoopLength, 2u);  // values 1..2: the loop's old values 2..5
  // Half the values at the same speed would sound an octave higher in half the time, so the note
  // has to change by 12: -3 becomes 9.
  EXPECT_EQ(s.RelativeNote, 9);
}

// As Convert, for a command passed in by the caller; play, render and info share one signature.
Outcome Tune(int (*command)(const tune::Args&, std::ostream&, std::ostream&), const tune::Args& args) {
  std::ostringstream out, err;
  const int status = command(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(XmInput, PlayRenderAndInfoTakeAnXmAsItsConvertedModule) {
  TempDir dir;
  xm::Module m = xmtest::SmallXm(2, 8);
  m.Name = "little tune";
  m.Instruments[0].Name = "square lead";
  m.Instruments[0].Samples[0].Name = "sq";
  At(m, 0, 0, 0) = {49, 1, 0, 0, 0};
  At(m, 0, 4, 1) = {61, 1, 0, 0x22, 0x11};  // Y: not carried, so a warning
  WriteFile(dir.File("in.xm"), xm::WriteXm(m));
  // Makes the module the old way first, so that the render from the XM can be held against the
  // render from its converted file.
  ASSERT_EQ(Convert({dir.File("in.xm"), "-o", dir.File("in.dat")}).status, 0);

  const Outcome from_xm = Tune(tune::RunRender, {dir.File("in.xm"), "-o", dir.File("xm.wav"), "--seconds", "0.5"});
  const Outcome from_dat = Tune(tune::RunRender, {dir.File("in.dat"), "-o", dir.File("dat.wav"), "--seconds", "0.5"});
  ASSERT_EQ(from_xm.status, 0) << from_xm.err;
  ASSERT_EQ(from_dat.status, 0) << from_dat.err;
  const std::vector<uint8_t> wav = ReadFile(dir.File("xm.wav"));
  // Half a second at 48000 Hz is 24000 frames of 4 bytes, after a 44-byte header; the 8 bytes
  // taken off leave a little slack in the length.
  EXPECT_GT(wav.size(), 44u + 4 * 24000 - 8);
  EXPECT_EQ(wav, ReadFile(dir.File("dat.wav")));
  // The conversion's warning goes to the error stream with the file's name before it, so the user
  // of render sees what the tune lost.
  EXPECT_NE(from_xm.err.find("in.xm\": warning: pattern 0 row 4 channel 1: effect Y11"), std::string::npos)
      << from_xm.err;

  const Outcome info = Tune(tune::RunInfo, {dir.File("in.xm")});
  ASSERT_EQ(info.status, 0) << info.err;
  // The runs of spaces are part of what is checked, so a change to the column widths of info has
  // to be made here as well.
  for (const char* text : {"title           \"little tune\"", "channels        2", "length          0:",
                           "  1  \"square lead\"", "      sample 0  \"sq\"  "}) {
    EXPECT_NE(info.out.find(text), std::string::npos) << text << "\n" << info.out;
  }
  // A damaged XM is refused with the reader's message; an MXM that fails to
  // load names what is wrong as before.
  std::vector<uint8_t> cut = xm::WriteXm(m);
  // Taking 40 bytes off the end leaves the file's header whole, so the reader accepts it as an XM
  // and finds the data short later on.
  cut.resize(cut.size() - 40);
  WriteFile(dir.File("cut.xm"), cut);
  const Outcome damaged = Tune(tune::RunPlay, {dir.File("cut.xm")});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.err.find("swirl-tune play: \"" + dir.File("cut.xm") + "\": truncated"), std::string::npos)
      << damaged.err;
}

}  // namespace
}  // namespace swirl
