#pragma once
// The benchmark mode's measurements: the time each frame takes to compose
// and present, by scene routine (named, and said in words), and the whole
// run's speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "core/frame_host.h"
#include "core/timeline.h"

namespace swirl {

struct Demo;

class BenchmarkRecorder final : public FrameHost {
 public:
  // Wraps `inner` (which runs the clock): times what lies between its
  // BeforeFrame and FramePresented, which is the frame loop's own work.
  // `program_start`: when the program began, for the time to the first frame.
  BenchmarkRecorder(Demo& demo, FrameHost& inner, std::chrono::steady_clock::time_point program_start)
      : demo_(demo), inner_(inner), program_start_(program_start) {}

  void BeforeFrame(uint64_t pass) override;
  void FramePresented(uint64_t pass) override;

  // Prints the table (or comma-separated values with `csv`): `wall_seconds`
  // for the whole run, `emulated_seconds` of show it covered.
  void Print(std::FILE* out, bool csv, double wall_seconds, double emulated_seconds) const;

  struct Scene {
    std::string words;  // what the routine shows, for the reader
    uint64_t frames = 0;
    double seconds = 0;
    double slowest = 0;
  };
  const std::map<std::string, Scene>& scenes() const { return scenes_; }

 private:
  using Clock = std::chrono::steady_clock;
  Demo& demo_;
  FrameHost& inner_;
  Clock::time_point program_start_;
  double first_frame_seconds_ = -1;  // from the program's start to the first frame presented
  Clock::time_point started_;
  DrawRoutine scene_ = nullptr;
  uint32_t tick_ = 0;
  std::map<std::string, Scene> scenes_;
  uint64_t frames_ = 0;
  double seconds_ = 0;
  double slowest_ = 0;
  uint32_t slowest_tick_ = 0;
  DrawRoutine slowest_scene_ = nullptr;
};

}  // namespace swirl
