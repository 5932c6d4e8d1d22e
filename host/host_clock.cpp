/*
 * Drives the machine's time from the audio device or else from the wall clock, one at a time, with
 * two running flags that tell Poll and Stop which of them to end.
 */
#include "host/host_clock.h"

#include <cstdio>

namespace swirl {

void HostClock::Start(bool with_audio, int buffer_frames) {
  if (with_audio) {
    std::string error;
    if (audio_.Open(buffer_frames, &error)) {
      audio_.Start();
      audio_running_ = true;
      return;
    }
    std::fprintf(stderr, "swirl: cannot open the audio device (%s); the production runs without sound\n",
                 error.c_str());
  }
  wall_.Start();
  wall_running_ = true;
}

void HostClock::Poll() {
  if (!audio_running_ || !audio_.device_stopped()) return;
  std::fprintf(stderr, "swirl: the audio device went away; the production goes on without sound\n");
  // The device is closed first, so that both clocks do not drive the machine at once.
  audio_.Close();
  audio_running_ = false;
  wall_.Start();  // from the machine's present moment
  wall_running_ = true;
}

void HostClock::Stop() {
  if (audio_running_) audio_.Close();
  audio_running_ = false;
  if (wall_running_) wall_.Stop();
  wall_running_ = false;
}

}  // namespace swirl
