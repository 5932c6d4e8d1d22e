#include "platform/audio_buffer.h"

#include <algorithm>
#include <cstring>

namespace swirl {

void AudioBuffer::Consume(const int16_t* stereo, size_t frames) {
  std::lock_guard lock(lock_);
  kept_.insert(kept_.end(), stereo, stereo + frames * 2);
}

size_t AudioBuffer::Take(int16_t* out, size_t frames) {
  std::lock_guard lock(lock_);
  size_t n = std::min(frames, (kept_.size() - read_) / 2);
  std::memcpy(out, kept_.data() + read_, n * 2 * sizeof(int16_t));
  read_ += n * 2;
  // Taken frames are dropped once they are the larger part, so the buffer
  // stays near what is waiting.
  if (read_ > (1u << 16) && read_ * 2 > kept_.size()) {
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<long>(read_));
    read_ = 0;
  }
  return n;
}

void AudioBuffer::Clear() {
  std::lock_guard lock(lock_);
  kept_.clear();
  read_ = 0;
}

size_t AudioBuffer::available() const {
  std::lock_guard lock(lock_);
  return (kept_.size() - read_) / 2;
}

}  // namespace swirl
