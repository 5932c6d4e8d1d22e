#pragma once
// The host's side of the frame loop: runs the deterministic clock between
// frames, writes captured frames, and shows frames in the window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/frame_host.h"
#include "platform/machine.h"

namespace swirl {

class SdlWindow;
class HostClock;

struct HostLoopSettings {
  std::optional<uint32_t> ticks_per_frame;
  std::optional<double> fps;
  std::string frames_dir;  // empty: no capture
};

class HostLoop final : public FrameHost {
 public:
  HostLoop(Machine& machine, const HostLoopSettings& settings, SdlWindow* window, HostClock* clock = nullptr)
      : machine_(machine), settings_(settings), window_(window), clock_(clock), rgb_(320 * 200 * 3) {}

  void BeforeFrame(uint64_t pass) override;
  void FramePresented(uint64_t pass) override;

  // The first capture error, if any (the run goes on; the exit status says so).
  const std::string& error() const { return error_; }

  // The emulated time at which pass `pass` composes its frame at `fps`.
  static uint64_t FrameTime(uint64_t pass, double fps);

 private:
  Machine& machine_;
  HostLoopSettings settings_;
  SdlWindow* window_;
  HostClock* clock_;
  std::vector<uint8_t> rgb_;
  std::string error_;
};

}  // namespace swirl
