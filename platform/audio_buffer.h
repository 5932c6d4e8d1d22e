#pragma once
// A sink that keeps the mixed frames until a reader takes them: the audio
// device's callback, or a tool that renders a tune to memory. Safe to fill
// on one thread while another takes.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio_sink.h"

namespace swirl {

class AudioBuffer final : public AudioSink {
 public:
  void Consume(const int16_t* stereo, size_t frames) override;
  // Moves up to `frames` kept frames into `out`; gives the count moved.
  size_t Take(int16_t* out, size_t frames);
  // Drops the kept frames not yet taken.
  void Clear();
  size_t available() const;

 private:
  mutable std::mutex lock_;
  std::vector<int16_t> kept_;
  size_t read_ = 0;  // samples of kept_ already taken
};

}  // namespace swirl
