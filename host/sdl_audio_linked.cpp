/*
 * Fills a table with the addresses of SDL's audio functions, so that callers reach SDL through
 * pointers.
 */
#include "common/sdl_audio.h"

namespace swirl {

const SdlAudio& LinkedSdlAudio() {
  static const SdlAudio table{&SDL_InitSubSystem,  &SDL_QuitSubSystem,     &SDL_GetError,
                              &SDL_OpenAudioDevice, &SDL_PauseAudioDevice, &SDL_CloseAudioDevice,
                              &SDL_GetAudioDeviceStatus};
  return table;
}

}  // namespace swirl
