/*
 * Puts a 320x200 picture on the screen through an SDL renderer, and turns SDL's events into scan
 * codes or host keys. Show uploads the picture to a texture, draws it scaled and centred, lays the
 * overlay text over it and presents. It also keeps a copy of the picture, from which screenshots
 * are made, so that the window's size has no effect on them. SetOverlay just stores its lines;
 * they appear at the next Show.
 */
#include "host/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "common/bitmap_font.h"
#include "common/png_file.h"
#include "host/scan_codes.h"
#include "host/text_wrap.h"
#include "host/window_scaling.h"

namespace swirl {

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 200;
}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; unless the
  // user asked for one by name, that is no window at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    if (error) *error = "no display found";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // From here on the object answers for the video subsystem: an early return destroys it, and its
  // destructor frees what was created so far and balances SDL_InitSubSystem. The return above had
  // to do that by hand.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->settings_ = settings;
  // SDL reads this hint when a texture is created, so it has to be set before the first one is.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: keep the pixels crisp
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int width = settings.width > 0 ? settings.width : 960;
  // Width and height are filled in separately: a width of 1280 with no height gives 1280x720 with
  // aspect correction.
  const int height = settings.height > 0 ? settings.height : settings.aspect ? 720 : 600;
  w->window_ = SDL_CreateWindow("swirl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (w->window_ == nullptr) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  Uint32 renderer_flags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, renderer_flags);
  // Without accelerated rendering there is still a window; the software renderer is asked for
  // without the vsync flag.
  if (w->renderer_ == nullptr) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (w->renderer_ == nullptr) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (w->texture_ == nullptr) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  return w;
}

// Textures go before the renderer that made them, and the renderer before its window. The null
// checks are needed because Open can fail halfway.
SdlWindow::~SdlWindow() {
  if (text_texture_) SDL_DestroyTexture(text_texture_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Works in output pixels, which on a high-DPI display can outnumber the window's own units. The
// largest fit is centred: at 1920x1080 with aspect correction the scale is min(480, 360) = 360, so
// the picture is 1440x1080 with 240 pixels free on each side.
SDL_Rect SdlWindow::Destination() const {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  // The picture's shape on screen: 4:3 with aspect correction, 16:10 without.
  double shape_w = settings_.aspect ? 4.0 : 320.0, shape_h = settings_.aspect ? 3.0 : 200.0;
  double scale = std::min(out_w / shape_w, out_h / shape_h);
  int w = static_cast<int>(shape_w * scale), h = static_cast<int>(shape_h * scale);
  if (settings_.integer_scaling) {
    // Whole factors on both axes, so that every emulated pixel is the same size.
    const IntegerScale n = ChooseIntegerScale(out_w, out_h, settings_.aspect);
    w = kWidth * n.x;
    h = kHeight * n.y;
  }
  return SDL_Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// `rgb` must hold 320 * 200 * 3 = 192,000 bytes, since the whole of last_ is copied from it.
void SdlWindow::Show(const uint8_t* rgb) {
  std::memcpy(last_, rgb, sizeof(last_));
  SDL_UpdateTexture(texture_, nullptr, rgb, kWidth * 3);
  // Clearing to black paints the bars around the picture and wipes overlay text an earlier frame
  // left there.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect dst = Destination();
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  DrawOverlay();
  SDL_RenderPresent(renderer_);
}

void SdlWindow::SetOverlay(std::vector<std::string> top, std::vector<std::string> bottom) {
  overlay_top_ = std::move(top);
  overlay_bottom_ = std::move(bottom);
}

// Sizes the text from the output's height, not from the picture: 1080 pixels give a scale of 3,
// anything below 900 gives 2.
void SdlWindow::DrawOverlay() {
  if (overlay_top_.empty() && overlay_bottom_.empty()) return;
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  // Glyphs about a fortieth of the window's height, never below 2x.
  const int scale = std::max(2, out_h / 300);
  DrawTextBlock(overlay_top_, scale, out_w, 0, false);
  DrawTextBlock(overlay_bottom_, scale, out_w, out_h, true);
}

// Wraps the lines, draws them into a buffer at one pixel per glyph pixel and has the renderer
// enlarge it by `scale`. `y` is the block's top edge, or its bottom edge with `from_bottom`.
void SdlWindow::DrawTextBlock(const std::vector<std::string>& lines, int scale, int out_w, int y, bool from_bottom) {
  // The 4 covers the 2-pixel inset on the left and as much on the right. At least one column is
  // kept, however narrow the window.
  const int columns = std::max(1, (out_w / scale - 4) / kGlyphAdvance);
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    for (std::string& part : WrapText(line, columns)) wrapped.push_back(std::move(part));
  }
  if (wrapped.empty()) return;
  // The lines on a dark band, drawn at 1:1 into a picture of their own and
  // scaled up whole, so that the glyphs stay crisp.
  const int line_h = kGlyphHeight + 3;
  const int w = std::max(1, out_w / scale), h = static_cast<int>(wrapped.size()) * line_h + 1;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 16);
  static const uint8_t kWhite[3] = {255, 255, 255};
  for (size_t i = 0; i < wrapped.size(); ++i) DrawText(rgb.data(), w, h, 2, 2 + static_cast<int>(i) * line_h, wrapped[i], kWhite);
  // One texture serves both blocks and only grows: a 300x40 block after a 200x60 one makes it
  // 300x60. A smaller block uses its top left corner, hence the `source` rectangle below.
  if (text_texture_ == nullptr || text_w_ < w || text_h_ < h) {
    if (text_texture_ != nullptr) SDL_DestroyTexture(text_texture_);
    text_w_ = std::max(text_w_, w);
    text_h_ = std::max(text_h_, h);
    text_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, text_w_, text_h_);
    // The pointer is null after a failure, so the next call tries to create the texture again.
    if (text_texture_ == nullptr) return;
    SDL_SetTextureBlendMode(text_texture_, SDL_BLENDMODE_BLEND);
    // The RGB texture has no alpha of its own, so this one value fades band and glyphs alike, to
    // 200/255 or about 78 percent.
    SDL_SetTextureAlphaMod(text_texture_, 200);
  }
  SDL_Rect source{0, 0, w, h};
  SDL_UpdateTexture(text_texture_, &source, rgb.data(), w * 3);
  SDL_Rect target{0, from_bottom ? y - h * scale : y, w * scale, h * scale};
  SDL_RenderCopy(renderer_, text_texture_, &source, &target);
}

// Asks SDL for the current state instead of trusting settings_, which holds only what the window
// was opened with.
void SdlWindow::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::SaveScreenshot() {
  std::string error;
  std::string path = SaveCaptureScreenshot(last_, settings_.aspect, &error);
  if (path.empty()) {
    std::fprintf(stderr, "swirl: screenshot not saved: %s\n", error.c_str());
  } else {
    std::fprintf(stderr, "swirl: screenshot saved as %s\n", path.c_str());
  }
}

namespace {

// The keys the host can take for itself; nullopt lets a key go on to the emulated keyboard.
std::optional<HostKey> DevKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_SPACE: return HostKey::kPause;
    case SDL_SCANCODE_M: return HostKey::kMute;
    case SDL_SCANCODE_LEFT: return HostKey::kPreviousRun;
    case SDL_SCANCODE_RIGHT: return HostKey::kNextRun;
    case SDL_SCANCODE_PAGEUP: return HostKey::kBackTenSeconds;
    case SDL_SCANCODE_PAGEDOWN: return HostKey::kForwardTenSeconds;
    case SDL_SCANCODE_F12: return HostKey::kSaveFrameBuffer;
    case SDL_SCANCODE_L: return HostKey::kLoopRun;
    default: return std::nullopt;
  }
}

}  // namespace

// Drains SDL's queue. A key press is offered to the window's shortcuts first, then to the host
// keys if a list was given, and last to the emulated keyboard; a press taken on the way does not
// reach the PC.
void SdlWindow::PumpEvents(KeyboardController& keyboard, std::vector<HostKey>* host_keys, bool dev_keys) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        keyboard.KeyEvent(KeyboardController::kEscPress);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Keysym& key = event.key.keysym;
        bool down = event.type == SDL_KEYDOWN;
        // Repeats are left out, so that holding F11 does not flip the window back and forth.
        if (down && !event.key.repeat) {
          if ((key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT)) || key.scancode == SDL_SCANCODE_F11) {
            ToggleFullscreen();
            break;
          }
          if (key.scancode == SDL_SCANCODE_PRINTSCREEN || (key.scancode == SDL_SCANCODE_F5 && (key.mod & KMOD_CTRL))) {
            SaveScreenshot();
            break;
          }
        }
        if (host_keys != nullptr) {
          std::optional<HostKey> dev = DevKey(key.scancode);
          // Outside dev mode the arrows, L and the others lose their host meaning and go on as
          // scan codes.
          if (dev && !dev_keys && *dev != HostKey::kPause && *dev != HostKey::kMute) dev.reset();
          if (dev) {
            // A held arrow or page key repeats, so that seeking goes on.
            const bool repeats = *dev != HostKey::kPause && *dev != HostKey::kMute &&
                                 *dev != HostKey::kSaveFrameBuffer && *dev != HostKey::kLoopRun;
            if (down && (!event.key.repeat || repeats)) host_keys->push_back(*dev);
            // Releases and unwanted repeats of a host key end here too, as the PC was not sent the
            // press.
            break;
          }
        }
        if (event.key.repeat) break;  // the PC's typematic repeat is not part of what the program reads
        uint8_t code = ScanCodeOf(key.scancode);
        // A release is the make code with bit 7 set: 0x1E pressed becomes 0x9E released.
        if (code != 0) keyboard.KeyEvent(down ? code : static_cast<uint8_t>(code | 0x80));
        break;
      }
      default:
        break;
    }
  }
}

std::string SaveCaptureScreenshot(const uint8_t* rgb, bool aspect, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories("capture", ec);
  if (ec) {
    if (error) *error = "cannot create the folder capture/: " + ec.message();
    return {};
  }
  // 4:3 at exact whole factors: each pixel 5 wide and 6 tall (1600x1200);
  // square pixels at 3x (960x600).
  int sx = aspect ? 5 : 3, sy = aspect ? 6 : 3;
  int w = kWidth * sx, h = kHeight * sy;
  std::vector<uint8_t> big(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    // Integer division repeats the source pixels: with aspect correction, output rows 0 to 5 come
    // from row 0 and columns 0 to 4 from column 0.
    const uint8_t* src = rgb + (y / sy) * kWidth * 3;
    uint8_t* dst = big.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x) std::memcpy(dst + x * 3, src + (x / sx) * 3, 3);
  }
  // Takes the lowest free number, so a gap left by a deleted file is filled again. The four digits
  // are a minimum width; 10000 is written in full.
  for (int n = 1; n < 100000; ++n) {
    char name[64];
    std::snprintf(name, sizeof(name), "capture/swirl-%04d.png", n);
    if (std::filesystem::exists(name)) continue;
    std::string why;
    if (WritePngRgb(name, w, h, big.data(), &why, /*exclusive=*/true)) return name;
    if (std::filesystem::exists(name)) continue;  // taken meanwhile: try the next number
    if (error) *error = why;
    return {};
  }
  if (error) *error = "capture/ is full";
  return {};
}

}  // namespace swirl
