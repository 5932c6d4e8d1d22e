/*
 * Runs command lines through ParseOptions and checks the settings that come out, including those
 * that one option implies for another. The video cases go a step further: they copy the parsed
 * values into RenderSettings and look for them in the argument list that FfmpegArguments builds,
 * so a value lost at either stage shows up. Command lines with bad values or options that do not
 * go together must end in kExitError. No video is rendered and ffmpeg is not started.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/video_render.h"

namespace swirl {
namespace {

// Takes the arguments by value because argv needs pointers to writable characters; the copies live
// until ParseOptions has returned. The program name is put in front, where a real argv has it.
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

TEST(Options, TakesEqualsSignsAndTheNewOptions) {
  HostOptions o;
  // Both spellings are mixed on purpose: a value after an equals sign and a value as the next
  // argument.
  ASSERT_EQ(Parse({"--start-scene=9", "--render=show.mkv", "--size", "640x480", "--crf=20", "--exact-card"}, o),
            ParseResult::kRun);
  EXPECT_EQ(o.start_scene.value(), 9);
  EXPECT_EQ(o.render_path, "show.mkv");
  EXPECT_EQ(o.render_width, 640);
  EXPECT_EQ(o.render_height, 480);
  EXPECT_EQ(o.crf.value(), 20);
  EXPECT_TRUE(o.exact_card);
  // A video is deterministic at 60 frames a second unless told otherwise,
  // and needs no window.
  EXPECT_EQ(o.fps.value(), 60.0);
  EXPECT_TRUE(o.headless);

  // The script's last run lies past the production's end: a start there
  // plays on to the end of the table, unless an end is given.
  HostOptions late;
  // 41 is the last scene accepted, and 14288 is the end of the table: further down, scene 42 and a
  // start at tick 14288 are both refused.
  EXPECT_EQ(Parse({"--start-scene", "41"}, late), ParseResult::kRun);
  EXPECT_EQ(late.end_tick.value(), 14288u);
  HostOptions late_end;
  EXPECT_EQ(Parse({"--start-tick", "14100", "--end-tick", "14200"}, late_end), ParseResult::kRun);
  EXPECT_EQ(late_end.end_tick.value(), 14200u);

  // Times wherever ticks are taken.
  HostOptions timed;
  EXPECT_EQ(Parse({"--start-tick", "1:09.2", "--end-tick=80s"}, timed), ParseResult::kRun);
  // 1:09.2 is 69.2 seconds. The ticks run at slightly under 50 a second, so the results are 3457
  // and 3997, where a flat 50 would give 3460 and 4000.
  EXPECT_EQ(timed.start_tick.value(), 3457u);
  EXPECT_EQ(timed.end_tick.value(), 3997u);

  HostOptions b;
  // Like --render, --benchmark brings 60 frames a second and no window without being asked.
  ASSERT_EQ(Parse({"--benchmark", "--csv"}, b), ParseResult::kRun);
  EXPECT_EQ(b.fps.value(), 60.0);
  EXPECT_TRUE(b.headless);
}

TEST(Options, PresetReachesTheEncoderAndItsAbsenceKeepsTheCodecsDefault) {
  struct Case {
    std::vector<std::string> args;
    std::string preset;
  } cases[] = {
      {{"--render", "a.mp4"}, "veryfast"},
      {{"--render", "a.mp4", "--preset", "ultrafast"}, "ultrafast"},
      {{"--render", "a.mkv", "--codec", "h265"}, "fast"},
      {{"--render", "a.mkv", "--codec", "h265", "--preset=veryslow"}, "veryslow"},
  };
  for (const Case& c : cases) {
    HostOptions o;
    ASSERT_EQ(Parse(c.args, o), ParseResult::kRun) << c.preset;
    // The preset is copied as parsed, so the rows without --preset show which one the codec gets
    // by itself: veryfast for h264 and fast for h265.
    RenderSettings rs;
    rs.path = o.render_path;
    rs.codec = o.codec;
    rs.preset = o.preset;
    const std::vector<std::string> a = FfmpegArguments(rs, "out.part");
    // The arguments are a flat list in which a flag's value is the element right after it.
    const auto at = std::find(a.begin(), a.end(), "-preset");
    ASSERT_NE(at, a.end());
    EXPECT_EQ(*(at + 1), c.preset);
  }
  HostOptions frames;
  // Level 0 is a valid setting and must come through as 0, not be taken for a level that was not
  // given.
  ASSERT_EQ(Parse({"--headless", "--fps", "60", "--frames", "f", "--png-level", "0"}, frames), ParseResult::kRun);
  EXPECT_EQ(frames.png_level, 0);
}

TEST(Options, EachVideoSettingReachesFfmpegAndAFileTakesOnlyTheCodecsItHolds) {
  // The container by the name, the encoder by --codec (vp9 by default for
  // .webm), the quality by --crf and the size by --size, as ffmpeg is told
  // them; a .webm file holds no h264 or h265 video.
  struct Case {
    std::vector<std::string> args;
    const char* encoder;  // null: refused
    const char* container;
    const char* crf;
    const char* scale;
  } cases[] = {
      {{"--render", "a.mp4"}, "libx264", "mp4", "18", "scale=1440:1080:flags=neighbor,setsar=1"},
      {{"--render", "a.MKV", "--codec", "h265", "--crf", "0"}, "libx265", "matroska", "0",
       "scale=1440:1080:flags=neighbor,setsar=1"},
      {{"--render", "a.webm"}, "libvpx-vp9", "webm", "30", "scale=1440:1080:flags=neighbor,setsar=1"},
      {{"--render", "a.webm", "--codec", "av1", "--crf", "63", "--size", "7680x4320"}, "libsvtav1", "webm", "63",
       "scale=7680:4320:flags=neighbor,setsar=1"},
      {{"--render", "a.mp4", "--codec", "vp9", "--size", "16x16"}, "libvpx-vp9", "mp4", "30",
       "scale=16:16:flags=neighbor,setsar=1"},
      {{"--render", "a.mkv", "--aspect", "off"}, "libx264", "matroska", "18", "scale=1280:800:flags=neighbor,setsar=1"},
      {{"--render", "a.webm", "--codec", "h264"}, nullptr, "", "", ""},
      {{"--render", "a.webm", "--codec", "h265"}, nullptr, "", "", ""},
  };
  // The table also covers the edges: an extension in capitals, crf 0 and 63, and sizes from 16x16
  // to 7680x4320. Without --size the picture is 1440 by 1080, which is 4:3; with --aspect off it
  // is 1280 by 800, four times 320 by 200 in both directions.
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    HostOptions o;
    const ParseResult parsed = Parse(c.args, o);
    // A refused command line leaves no settings worth checking, so the row ends here.
    if (c.encoder == nullptr) {
      EXPECT_EQ(parsed, ParseResult::kExitError);
      continue;
    }
    ASSERT_EQ(parsed, ParseResult::kRun);
    RenderSettings rs;
    rs.path = o.render_path;
    rs.codec = o.codec;
    rs.crf = o.crf;
    rs.width = o.render_width;
    rs.height = o.render_height;
    const std::vector<std::string> a = FfmpegArguments(rs, "out.part");
    // Gives an empty string when the flag is missing or is the last argument, so the comparison
    // below fails with a readable message instead of reading past the end.
    auto after = [&](const std::string& flag) {
      const auto at = std::find(a.begin(), a.end(), flag);
      return at == a.end() || at + 1 == a.end() ? std::string() : *(at + 1);
    };
    EXPECT_EQ(after("-c:v"), c.encoder);
    EXPECT_EQ(after("-crf"), c.crf);
    EXPECT_EQ(after("-vf"), c.scale);
    // ffmpeg applies options to the output file that follows them, so -f and the container must
    // come before the last argument. They are needed because the name out.part has no extension
    // that tells the format.
    EXPECT_EQ(a.end()[-3], "-f");
    EXPECT_EQ(a.end()[-2], c.container);
    EXPECT_EQ(a.back(), "out.part");
  }
}

TEST(Options, RefusesBadValues) {
  // Several rows sit just outside a limit: 67108865 is one more than 2 to the power of 26, and
  // 4294967296 would wrap to 0 in 32 bits. 1:60 is refused although 80s is accepted, since seconds
  // after a colon stop at 59. 4:46 is 286 seconds, which at just under 50 ticks a second comes out
  // at the end of the table. Others are valid options without the one they depend on, such as
  // --size without --render.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--ticks-per-frame", "x"}, {"--ticks-per-frame", "-3"}, {"--fps", "0"}, {"--memory"},
           {"--fps", "30", "--ticks-per-frame", "2"}, {"--wav", "a.wav"}, {"--samplerate", "12"}, {"extra"},
           // a pool far past what the production uses is refused, not cleared
           {"--memory", "4294967296"}, {"--memory=67108865"},
           {"--start-scene", "0"}, {"--start-scene", "42"}, {"--start-tick", "5", "--start-scene", "2"},
           {"--render", "show.avi"}, {"--render", "a.mp4", "--ticks-per-frame", "2"},
           {"--render", "a.mp4", "--size", "641x480"}, {"--size", "640x480"}, {"--csv"},
           {"--benchmark", "--frames", "f"}, {"--loop", "--fps", "60", "--frames", "f"}, {"--overwrite"},
           {"--dev", "--headless"}, {"--start-scene", "41", "--end-tick", "14000"},
           {"--start-tick", "600", "--end-tick", "500"}, {"--start-tick", "14288"}, {"--start-tick", "4:46"},
           {"--start-tick", "1:60"}, {"--end-tick", "soon"}, {"--contact-sheet", "s.png", "--start-scene", "3"},
           {"--frames", "f", "--png-level", "13"}, {"--png-level", "3"}, {"--preset", "fast"},
           {"--render", "a.mp4", "--preset", "placebo"}, {"--render", "a.webm", "--preset", "fast"},
           {"--render", "a.mkv", "--codec", "av1", "--preset", "slow"}}) {
    // Fresh options for each row, so that nothing set by an earlier row can cause the refusal.
    HostOptions o;
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    EXPECT_EQ(Parse(args, o), ParseResult::kExitError) << joined;
  }
}

}  // namespace
}  // namespace swirl
