/*
 * Measures how long frames take and prints the figures as a table or as comma-separated values.
 * BeforeFrame notes the scene, the tick and the time, and FramePresented charges the time since
 * then to that scene, so the two must be called in turn. Both pass the call on to the wrapped
 * host. Print works from the sums and changes nothing.
 */
#include "host/benchmark_report.h"

#include "core/demo.h"
#include "core/scene_name.h"
#include "host/scene_words.h"

namespace swirl {

void BenchmarkRecorder::BeforeFrame(uint64_t pass) {
  inner_.BeforeFrame(pass);
  scene_ = demo_.timeline.SceneRoutine.load(std::memory_order_acquire);
  tick_ = demo_.timeline.TickCounter.load(std::memory_order_acquire);
  // Read last, so that waiting done by the inner host is not counted as frame time.
  started_ = Clock::now();
}

void BenchmarkRecorder::FramePresented(uint64_t pass) {
  // Read before any bookkeeping, and the inner host is called after it, for the same reason.
  const Clock::time_point now = Clock::now();
  const double took = std::chrono::duration<double>(now - started_).count();
  // Negative means no frame has been presented yet, so this is set once.
  if (first_frame_seconds_ < 0) first_frame_seconds_ = std::chrono::duration<double>(now - program_start_).count();
  // Scenes are keyed by name, so routines that share a name share a row and keep the words of the
  // first.
  Scene& s = scenes_[SceneName(scene_)];
  if (s.frames == 0) s.words = SceneDescription(scene_);
  ++s.frames;
  s.seconds += took;
  if (took > s.slowest) s.slowest = took;
  ++frames_;
  seconds_ += took;
  if (took > slowest_) {
    slowest_ = took;
    slowest_tick_ = tick_;
    slowest_scene_ = scene_;
  }
  inner_.FramePresented(pass);
}

void BenchmarkRecorder::Print(std::FILE* out, bool csv, double wall_seconds, double emulated_seconds) const {
  // No time measured gives 0 rather than a division by zero.
  auto fps = [](uint64_t frames, double seconds) { return seconds > 0 ? static_cast<double>(frames) / seconds : 0.0; };
  const double speed = wall_seconds > 0 ? emulated_seconds / wall_seconds : 0.0;
  if (csv) {
    // The words hold commas, so they are quoted (they hold no quotes).
    std::fprintf(out, "scene,frames,frames_per_second,mean_ms,slowest_ms,shows\n");
    for (const auto& [name, s] : scenes_) {
      std::fprintf(out, "%s,%llu,%.1f,%.3f,%.3f,\"%s\"\n", name.c_str(), static_cast<unsigned long long>(s.frames),
                   fps(s.frames, s.seconds), s.frames ? 1000.0 * s.seconds / s.frames : 0.0, 1000.0 * s.slowest,
                   s.words.c_str());
    }
    std::fprintf(out, "all,%llu,%.1f,%.3f,%.3f,\"all scenes\"\n", static_cast<unsigned long long>(frames_),
                 fps(frames_, seconds_), frames_ ? 1000.0 * seconds_ / frames_ : 0.0, 1000.0 * slowest_);
    std::fprintf(out, "slowest_frame_tick,%u\nslowest_frame_scene,%s\n", slowest_tick_, SceneName(slowest_scene_).c_str());
    std::fprintf(out, "run_seconds,%.3f\nshow_seconds,%.3f\nx_real_time,%.2f\nstart_to_first_frame_ms,%.1f\n",
                 wall_seconds, emulated_seconds, speed, 1000.0 * first_frame_seconds_);
    return;
  }
  std::fprintf(out, "%-8s %8s %10s %9s %10s  %s\n", "scene", "frames", "frames/s", "mean ms", "slowest ms", "shows");
  for (const auto& [name, s] : scenes_) {
    std::fprintf(out, "%-8s %8llu %10.1f %9.3f %10.3f  %s\n", name.c_str(), static_cast<unsigned long long>(s.frames),
                 fps(s.frames, s.seconds), s.frames ? 1000.0 * s.seconds / s.frames : 0.0, 1000.0 * s.slowest,
                 s.words.c_str());
  }
  std::fprintf(out, "%-8s %8llu %10.1f %9.3f %10.3f  %s\n", "all", static_cast<unsigned long long>(frames_),
               fps(frames_, seconds_), frames_ ? 1000.0 * seconds_ / frames_ : 0.0, 1000.0 * slowest_,
               "all scenes");
  // A tick in no run gives a negative number, and the run is then left out of the line; otherwise
  // runs are printed counting from 1.
  const int run = TimelineRunOf(slowest_tick_);
  std::fprintf(out, "\nslowest frame: %.3f ms at tick %u%s%s (%s)\n", 1000.0 * slowest_, slowest_tick_,
               run >= 0 ? ", run " : "", run >= 0 ? std::to_string(run + 1).c_str() : "",
               SceneWords(slowest_scene_).c_str());
  std::fprintf(out, "start to first frame: %.1f ms\n", 1000.0 * first_frame_seconds_);
  // This rate divides by the whole run's time, the table's by the time spent in frames: 100 frames
  // taking 0.5 s of a 2 s run are 200 a second in the table and 50 here.
  std::fprintf(out, "whole run: %.1f s of show in %.2f s, %.1fx real time (%.1f frames per second with the clock)\n",
               emulated_seconds, wall_seconds, speed, fps(frames_, wall_seconds));
}

}  // namespace swirl
