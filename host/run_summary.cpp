/*
 * Builds the closing line of a capture run: it collects a phrase for each output path that is set,
 * joins them, then adds the frame count, the time shown, the time taken and the speed.
 */
#include "host/run_summary.h"

#include <cstdio>
#include <vector>

#include "host/run_list.h"
#include "host/video_render.h"

namespace swirl {

std::string Thousands(uint64_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so that an insertion never shifts a position still to come: 1234567 gets
  // a comma at 4, then at 1. Stopping at 0 keeps 123 free of a leading comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string RunSummary(const HostOptions& o, uint64_t frames, double shown_seconds, double wall_seconds) {
  std::vector<std::string> written;
  if (!o.render_path.empty()) {
    written.push_back(o.render_path + " (" + std::to_string(o.render_width) + "x" + std::to_string(o.render_height) +
                      ", " + EncoderWords(o.render_path, o.codec, o.preset) + ")");
  }
  if (!o.frames_dir.empty()) written.push_back(Thousands(frames) + " PNG frames in " + o.frames_dir);
  if (!o.wav_path.empty()) written.push_back(o.wav_path);
  if (written.empty()) return "";
  std::string what;
  for (size_t i = 0; i < written.size(); ++i) {
    what += (i == 0 ? "" : i + 1 == written.size() ? " and " : ", ") + written[i];
  }
  char speed[64] = "";
  // Without a positive wall time the speed stays empty, so nothing is divided by zero.
  if (wall_seconds > 0) std::snprintf(speed, sizeof speed, " (%.1fx real time)", shown_seconds / wall_seconds);
  return "swirl: wrote " + what + ": " + Thousands(frames) + " frames, " + MinutesSeconds(shown_seconds) +
         " of the show, in " + MinutesSeconds(wall_seconds) + speed;
}

}  // namespace swirl
