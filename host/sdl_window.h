#pragma once
// The window: shows what the display adapter's memory holds, scaled with
// nearest filtering, and turns key events into scan codes for the keyboard
// controller. Closing the window counts as pressing Esc.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard_controller.h"

namespace swirl {

// The keys the host keeps for itself instead of passing them to the
// emulated PC: Space and M in every window, the rest in dev mode.
enum class HostKey {
  kPause,
  kMute,
  kPreviousRun,
  kNextRun,
  kBackTenSeconds,
  kForwardTenSeconds,
  kSaveFrameBuffer,
  kLoopRun
};

struct WindowSettings {
  int width = 0, height = 0;    // the window's size; 0: 960x720 (960x600 without aspect correction)
  bool fullscreen = false;
  bool aspect = true;           // show 320x200 at 4:3, as a CRT did
  bool integer_scaling = false;
  bool vsync = true;            // wait for the display's refresh when presenting
};

class SdlWindow {
 public:
  // Opens the window, or gives nullptr with `error` saying why.
  static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows one 320x200 RGB picture (red, green, blue bytes), and over it the
  // overlay's lines.
  void Show(const uint8_t* rgb);
  // Text drawn over the picture at the window's own resolution, in a size
  // that reads at any window size, each line broken to the window's width:
  // `top` from the top edge down, `bottom` up from the bottom edge. Kept
  // until replaced; screenshots never hold it.
  void SetOverlay(std::vector<std::string> top, std::vector<std::string> bottom);
  // Handles pending events: keys go to `keyboard` as scan codes, the window's
  // own keys (full screen, screenshot) are acted on here; with `host_keys`,
  // pause and mute are added there instead of reaching the PC, and with
  // `dev_keys` the dev mode's keys too.
  void PumpEvents(KeyboardController& keyboard, std::vector<HostKey>* host_keys = nullptr, bool dev_keys = true);

 private:
  SdlWindow() = default;
  void ToggleFullscreen();
  void SaveScreenshot();
  SDL_Rect Destination() const;
  void DrawOverlay();
  void DrawTextBlock(const std::vector<std::string>& lines, int scale, int out_w, int y, bool from_bottom);

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* text_texture_ = nullptr;  // the overlay's lines, drawn 1:1 and scaled up
  int text_w_ = 0, text_h_ = 0;
  std::vector<std::string> overlay_top_, overlay_bottom_;
  uint8_t last_[320 * 200 * 3] = {};
};

// Writes an aspect-correct screenshot of a 320x200 RGB picture under
// capture/, numbered so that no file is ever overwritten. Gives the path, or
// an empty string with `error` set.
std::string SaveCaptureScreenshot(const uint8_t* rgb, bool aspect, std::string* error);

}  // namespace swirl
