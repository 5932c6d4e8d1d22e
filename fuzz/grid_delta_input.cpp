// The grid delta decoder and the grid animation step alone.
//
// The whole input is decoded as one delta stream into an exact 6,000-byte
// heap block and compared with a plain decoder; then the same bytes are read
// as a grid animation record: checked once, and stepped through its first
// steps, a repeated step and a forced restart.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_inputs.h"
#include "gfx/grid_animation.h"

namespace swirl::fuzz {
namespace {

// One code byte at a time, one output byte at a time.
GridDeltaResult PlainDecode(const uint8_t* s, size_t size, uint8_t* out) {
  GridDeltaResult r;
  size_t at = 0, pos = 0;
  while (at < kGridSetBytes) {
    if (pos == size) {
      r.error = DecodeError::kSourceTruncated;
      break;
    }
    const uint8_t code = s[pos++];
    const int form = code >> 6;
    const size_t length = form == 3 ? (code & 31) + 1 : (code & 3) + 1;
    const uint8_t value = form == 3   ? (code >> 5) & 1
                          : form == 1 ? static_cast<uint8_t>(240 + ((code >> 2) & 15))
                                      : (code >> 2) & 15;
    for (size_t i = 0; i < length; ++i) {
      if (at == kGridSetBytes) {
        r.error = DecodeError::kRunPastEnd;
        break;
      }
      out[at++] = value;
    }
  }
  r.bytes_written = at;
  r.stream_used = pos;
  return r;
}

uint32_t ReadU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

void RunGridDeltaInput(const uint8_t* data, size_t size) {
  {
    std::vector<uint8_t> out(kGridSetBytes, 0xAA);
    std::vector<uint8_t> plain(kGridSetBytes, 0xAA);
    const GridDeltaResult got = DecodeGridDelta(data, size, out.data());
    const GridDeltaResult want = PlainDecode(data, size, plain.data());
    FUZZ_CHECK(got.bytes_written == want.bytes_written);
    FUZZ_CHECK(got.stream_used == want.stream_used);
    FUZZ_CHECK(got.error == want.error);
    FUZZ_CHECK(out == plain);
  }

  const GridStepResult checked = CheckGridAnimation(data, size);
  const uint32_t steps = size >= 4 ? ReadU32(data) : 0;
  const bool usable = checked.error == DecodeError::kNone ||
                      (checked.error != DecodeError::kNoSteps && checked.error != DecodeError::kStepTableOutside);
  if (checked.error == DecodeError::kNone) FUZZ_CHECK(steps >= 1 && steps <= (size - 4) / 4);

  auto state = std::make_unique<GridAnimationState>();
  // The counter as the handlers move it: the first steps in order, the last
  // one again, then a value past the end, which restarts the animation.
  const uint32_t counters[] = {0, 1, 2, 2, 3, 21450};
  for (uint32_t wanted : counters) {
    uint32_t counter = wanted;
    const GridStepResult r = StepGridAnimation(*state, counter, data, size);
    if (!usable) {
      // A record without a usable table restarts on every call.
      FUZZ_CHECK(counter == 0);
      FUZZ_CHECK(state->LastAppliedStep == kLastAppliedStepAfterRestart);
      FUZZ_CHECK(r.error != DecodeError::kNone);
      continue;
    }
    FUZZ_CHECK(counter < steps);
    FUZZ_CHECK(state->LastAppliedStep == counter);
    FUZZ_CHECK(counter == (wanted < steps ? wanted : 0));
  }
}

}  // namespace swirl::fuzz
