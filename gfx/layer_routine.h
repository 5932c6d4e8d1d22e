#pragma once
// The routine a scene installs to change the luminance layer (and, in the
// picture compositor, the colour layers) before the colours are formed.
namespace swirl {

struct LayerRoutine {
  void (*run)(void* context) = nullptr;  // none installed: nothing is done
  void* context = nullptr;

  void operator()() const {
    if (run != nullptr) run(context);
  }
};

}  // namespace swirl
