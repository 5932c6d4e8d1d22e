#pragma once
// SDL key positions to the PC keyboard's scan codes (set 1): what the
// keyboard controller would report for the same key.
#include <SDL.h>

#include <cstdint>

namespace swirl {

// The make code of a key, or 0 for a key the PC keyboard has no code for.
uint8_t ScanCodeOf(SDL_Scancode key);

}  // namespace swirl
