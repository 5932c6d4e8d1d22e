#pragma once
// The SDL audio functions the audio clock calls, as a table, so that a
// program can either link SDL or load it only when it plays sound: the
// program links it (its window needs it anyway); swirl-tune loads it at run
// time for `play` alone, so that its other subcommands start without the
// audio libraries.
#include <SDL.h>

#include <string>

namespace swirl {

struct SdlAudio {
  int (*InitSubSystem)(Uint32 flags);
  void (*QuitSubSystem)(Uint32 flags);
  const char* (*GetError)();
  SDL_AudioDeviceID (*OpenAudioDevice)(const char* device, int is_capture, const SDL_AudioSpec* desired,
                                       SDL_AudioSpec* obtained, int allowed_changes);
  void (*PauseAudioDevice)(SDL_AudioDeviceID device, int pause_on);
  void (*CloseAudioDevice)(SDL_AudioDeviceID device);
  SDL_AudioStatus (*GetAudioDeviceStatus)(SDL_AudioDeviceID device);
};

// The functions of the SDL the program is linked with.
const SdlAudio& LinkedSdlAudio();

// The shared library loaded at run time.
inline constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";
// Loads it on the first call and keeps it loaded. Gives null, with `error`
// saying why, when the library or one of its functions cannot be found.
const SdlAudio* LoadSdlAudio(std::string* error);

}  // namespace swirl
