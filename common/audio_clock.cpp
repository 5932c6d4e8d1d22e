#include "common/audio_clock.h"

#include <cstring>

namespace swirl {

bool AudioClock::Open(int buffer_frames, std::string* error) {
  if (sdl_.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = sdl_.GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = machine_.audio_rate();
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(buffer_frames);
  want.callback = &AudioClock::Callback;
  want.userdata = this;
  // The device must take our rate and format: the mixer renders at the
  // machine's rate, and the clock counts its frames.
  device_ = sdl_.OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    if (error) *error = sdl_.GetError();
    sdl_.QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void AudioClock::Start() {
  if (device_ == 0) return;
  buffer_.Clear();  // what was mixed before the device started is not heard
  machine_.SetAudioSink(&buffer_);
  base_time_ = machine_.Now();
  base_frames_ = machine_.audio_frames();
  frames_played_ = 0;
  sdl_.PauseAudioDevice(device_, 0);
}

void AudioClock::Pause(bool paused) {
  if (device_ != 0) sdl_.PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioClock::Close() {
  if (device_ == 0) return;
  sdl_.CloseAudioDevice(device_);  // waits for a callback in progress
  machine_.SetAudioSink(nullptr);
  device_ = 0;
  sdl_.QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioClock::device_stopped() const {
  return device_ != 0 && sdl_.GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void AudioClock::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioClock*>(self)->Fill(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

void AudioClock::Fill(int16_t* out, int frames) {
  // Emulated time at which the machine has mixed frames_played_ + frames
  // frames since the start: the smallest t with floor(t * rate / H) reaching
  // that count.
  const uint64_t rate = static_cast<uint64_t>(machine_.audio_rate());
  frames_played_ += static_cast<uint64_t>(frames);
  uint64_t target_frames = base_frames_ + frames_played_;
  uint64_t until = (target_frames * Machine::kTimerHz + rate - 1) / rate;
  if (until < base_time_) until = base_time_;
  machine_.AdvanceTo(until);
  size_t got = buffer_.Take(out, static_cast<size_t>(frames));
  if (got < static_cast<size_t>(frames)) std::memset(out + 2 * got, 0, (static_cast<size_t>(frames) - got) * 4);
  if (muted_.load(std::memory_order_relaxed)) std::memset(out, 0, static_cast<size_t>(frames) * 4);
}

}  // namespace swirl
