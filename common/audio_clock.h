#pragma once
// The audio device as the machine's clock: each buffer the device asks for
// advances emulated time by exactly that buffer's duration, and is filled
// with what the sound card mixed over that time. Picture and sound share the
// one clock and cannot drift. SDL is reached through a table of its
// functions (common/sdl_audio.h), linked or loaded at run time.
#include <atomic>
#include <cstdint>
#include <string>

#include "common/sdl_audio.h"
#include "platform/audio_buffer.h"
#include "platform/machine.h"

namespace swirl {

class AudioClock {
 public:
  AudioClock(Machine& machine, const SdlAudio& sdl) : machine_(machine), sdl_(sdl) {}
  ~AudioClock() { Close(); }
  AudioClock(const AudioClock&) = delete;
  AudioClock& operator=(const AudioClock&) = delete;

  // Opens the device at the machine's audio rate, stereo 16-bit, with a
  // buffer of `buffer_frames`. Gives false with `error` set when it cannot;
  // the caller then clocks the machine some other way.
  bool Open(int buffer_frames, std::string* error);
  void Start();
  // Holds the device (and with it the machine's clock) still, or lets it go
  // on.
  void Pause(bool paused);
  // Plays silence while the machine goes on as before (the mute key).
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  void Close();
  bool is_open() const { return device_ != 0; }
  // What the device plays: attached to the machine while the device runs.
  AudioBuffer& buffer() { return buffer_; }
  // The open device has stopped (it went away).
  bool device_stopped() const;

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  void Fill(int16_t* out, int frames);

  Machine& machine_;
  const SdlAudio& sdl_;
  AudioBuffer buffer_;
  SDL_AudioDeviceID device_ = 0;
  uint64_t frames_played_ = 0;  // host frames handed to the device so far
  uint64_t base_time_ = 0;      // emulated time when the device started
  uint64_t base_frames_ = 0;    // the machine's mixed frames then
  std::atomic<bool> muted_{false};
};

}  // namespace swirl
