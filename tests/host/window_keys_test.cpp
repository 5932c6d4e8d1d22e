// The window's keys: pause and mute are the host's in every window, the
// dev mode's keys only with --dev; every other key reaches the emulated PC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/sdl_window.h"
#include "platform/keyboard_controller.h"

namespace swirl {
namespace {

void Press(SDL_Scancode code) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&event);
}

TEST(WindowKeys, PauseAndMuteInEveryWindowTheRestWithDevMode) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // a window that shows nothing, asked for by name
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(WindowSettings{}, &error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  const struct {
    SDL_Scancode key;
    bool dev;
    std::vector<HostKey> host;
    uint8_t pc;  // the scan code the PC sees; 0: none
  } cases[] = {
      {SDL_SCANCODE_SPACE, false, {HostKey::kPause}, 0},
      {SDL_SCANCODE_M, false, {HostKey::kMute}, 0},
      {SDL_SCANCODE_RIGHT, false, {}, 0x4D},  // seeking is the dev mode's
      {SDL_SCANCODE_L, false, {}, 0x26},
      {SDL_SCANCODE_SPACE, true, {HostKey::kPause}, 0},
      {SDL_SCANCODE_RIGHT, true, {HostKey::kNextRun}, 0},
      {SDL_SCANCODE_L, true, {HostKey::kLoopRun}, 0},
      {SDL_SCANCODE_ESCAPE, false, {}, KeyboardController::kEscPress},
  };
  for (const auto& c : cases) {
    KeyboardController keyboard;
    std::vector<HostKey> host;
    Press(c.key);
    window->PumpEvents(keyboard, &host, c.dev);
    EXPECT_EQ(host, c.host) << SDL_GetScancodeName(c.key) << (c.dev ? " in dev mode" : "");
    EXPECT_EQ(keyboard.ReadData(), c.pc) << SDL_GetScancodeName(c.key) << (c.dev ? " in dev mode" : "");
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace swirl
