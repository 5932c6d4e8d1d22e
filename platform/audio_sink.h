#pragma once
// Where the machine's mixed sound goes. The machine mixes the sound card up
// to every moment time reaches and hands each stretch of frames, in order, to
// the attached sink; with no sink the frames are dropped (the card is mixed
// either way, so that its ramps and positions move).
#include <cstddef>
#include <cstdint>

namespace swirl {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // `frames` interleaved stereo frames (left, right). Called on the thread
  // that drives the clock, under the machine's bus lock: keep it short, and
  // do not call back into the machine.
  virtual void Consume(const int16_t* stereo, size_t frames) = 0;
};

}  // namespace swirl
