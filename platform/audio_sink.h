#pragma once
// Where the machine's mixed sound goes. The machine mixes the sound card up
// to every moment time reaches and hands each stretch of frames, in order, to
// the attached sink (a card that catches up by itself hands its frames on at
// the end of each advance of the clock, and whenever it holds as many as it
// can); with no sink the frames are dropped (the card is mixed either way, so
// that its ramps and positions move).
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
