/*
 * Fills a table of SDL audio functions at run time: LoadSdlAudio has Load open the library and
 * Resolve look up each name, then answers from the stored outcome, a failure included, for the
 * rest of the run.
 */
#include "common/sdl_audio.h"

#include <dlfcn.h>

#include <string>

namespace swirl {

namespace {

struct LoadedSdl {
  SdlAudio table{};
  bool loaded = false;
  std::string error;
};

// The table's field gives Function its type, so the field must be declared with the signature the
// library's symbol really has.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& error) {
  void* address = dlsym(library, name);
  if (address == nullptr) {
    error = std::string(kSdlLibraryName) + " has no " + name;
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

LoadedSdl Load() {
  LoadedSdl sdl;
  // The library stays loaded for the rest of the run: its audio thread may
  // outlive any one caller.
  void* library = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    sdl.error = reason != nullptr ? reason : std::string(kSdlLibraryName) + " could not be loaded";
    return sdl;
  }
  SdlAudio& t = sdl.table;
  // The chain stops at the first name not found: error then names it, and the fields after it stay
  // null.
  sdl.loaded = Resolve(library, "SDL_InitSubSystem", t.InitSubSystem, sdl.error) &&
               Resolve(library, "SDL_QuitSubSystem", t.QuitSubSystem, sdl.error) &&
               Resolve(library, "SDL_GetError", t.GetError, sdl.error) &&
               Resolve(library, "SDL_OpenAudioDevice", t.OpenAudioDevice, sdl.error) &&
               Resolve(library, "SDL_PauseAudioDevice", t.PauseAudioDevice, sdl.error) &&
               Resolve(library, "SDL_CloseAudioDevice", t.CloseAudioDevice, sdl.error) &&
               Resolve(library, "SDL_GetAudioDeviceStatus", t.GetAudioDeviceStatus, sdl.error);
  return sdl;
}

}  // namespace

const SdlAudio* LoadSdlAudio(std::string* error) {
  // Initialised once, even when several threads make the first call together.
  static const LoadedSdl sdl = Load();
  if (!sdl.loaded) {
    if (error != nullptr) *error = sdl.error;
    return nullptr;
  }
  return &sdl.table;
}

}  // namespace swirl
