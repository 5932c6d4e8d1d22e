#pragma once
// What the frame loop tells the host that shows it. As designed, the program had no
// such calls: its display scanned memory out by itself and its clock ran by
// interrupt. Here the host draws the window, captures frames and, in the
// deterministic mode, runs the clock between frames.
#include <cstdint>

namespace swirl {

class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // Before pass `pass` of the frame loop composes its frame (0 is the first).
  virtual void BeforeFrame(uint64_t pass) { (void)pass; }
  // After the frame of pass `pass` has been presented to display memory.
  virtual void FramePresented(uint64_t pass) { (void)pass; }
};

}  // namespace swirl
