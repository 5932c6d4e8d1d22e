#pragma once
// Something that takes every presented frame of a deterministic run: the
// PNG capture, the video encoder.
#include <cstdint>
#include <string>

#include "platform/display_adapter.h"

namespace swirl {

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // Takes what `display` shows as the output's frame `index` (0 upward).
  // Gives false once the output has failed: the run stops.
  virtual bool TakeFrame(const DisplayAdapter& display, uint64_t index) = 0;
  // Why it failed ("cannot write "path": reason"); empty while all is well.
  virtual std::string failure() const = 0;
};

}  // namespace swirl
