#include "host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swirl {
namespace {

ParseResult Parse(std::vector<std::string> args, HostOptions& o) {
  args.insert(args.begin(), "swirl");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(Options, ReadsTheSharedContract) {
  HostOptions o;
  ASSERT_EQ(Parse({"--headless", "--ticks-per-frame", "64", "--end-tick", "500", "--vesa", "none", "--data-dir", "d",
                   "--frames", "f", "--no-sound", "--aspect", "off"},
                  o),
            ParseResult::kRun);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.ticks_per_frame.value(), 64u);
  EXPECT_EQ(o.end_tick.value(), 500u);
  EXPECT_EQ(o.vesa, VesaOffer::kNone);
  EXPECT_EQ(o.data_dir, "d");
  EXPECT_EQ(o.frames_dir, "f");
  EXPECT_TRUE(o.no_sound);
  EXPECT_FALSE(o.aspect);
  EXPECT_TRUE(o.deterministic());
}

TEST(Options, RefusesBadValues) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--ticks-per-frame", "x"}, {"--ticks-per-frame", "-3"}, {"--fps", "0"}, {"--memory"},
           {"--fps", "30", "--ticks-per-frame", "2"}, {"--wav", "a.wav"}, {"--samplerate", "12"}, {"extra"}}) {
    HostOptions o;
    EXPECT_EQ(Parse(args, o), ParseResult::kExitError) << args[0];
  }
}

}  // namespace
}  // namespace swirl
