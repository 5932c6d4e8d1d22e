/*
 * Checks the closing report line of a run against exact strings for a video, for frames with sound
 * and for a run that writes nothing, and checks comma grouping of large numbers by itself.
 */
#include "host/run_summary.h"

#include <gtest/gtest.h>

namespace swirl {
namespace {

TEST(RunSummary, SaysWhatWasWrittenHowMuchAndHowFast) {
  HostOptions video;
  video.render_path = "swirl.mp4";
  video.codec = "vp9";
  HostOptions default_video;
  default_video.render_path = "swirl.mp4";
  HostOptions frames_and_sound;
  frames_and_sound.frames_dir = "frames";
  frames_and_sound.wav_path = "sound.wav";
  HostOptions nothing;
  const struct {
    const HostOptions* options;
    uint64_t frames;
    double shown, wall;
    const char* says;
  } cases[] = {
      {&video, 17112, 285.2, 238.1,
       "swirl: wrote swirl.mp4 (1440x1080, vp9): 17,112 frames, 4:45.2 of the show, in 3:58.1 (1.2x real time)"},
      {&default_video, 1204, 20.0, 9.3,
       "swirl: wrote swirl.mp4 (1440x1080, h264, preset veryfast): 1,204 frames, 0:20.0 of the show, in 0:09.3 (2.2x "
       "real time)"},
      {&frames_and_sound, 600, 10.0, 0.0, "swirl: wrote 600 PNG frames in frames and sound.wav: 600 frames, 0:10.0 of the show, in 0:00.0"},
      {&nothing, 600, 10.0, 1.0, ""},
  };
  // The speed is show time over wall time: 285.2 / 238.1 is about 1.198, printed as 1.2x. With a
  // wall time of 0 the speed is left out, and with no output named the text is empty.
  for (const auto& c : cases) EXPECT_EQ(RunSummary(*c.options, c.frames, c.shown, c.wall), c.says);
  EXPECT_EQ(Thousands(0), "0");
  EXPECT_EQ(Thousands(1234567), "1,234,567");
}

}  // namespace
}  // namespace swirl
