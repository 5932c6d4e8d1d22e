#pragma once
// What the machine needs of a sound card on its bus: register access at
// offsets from the card's base port, and "mix the next n frames". The card
// knows nothing of time; the machine mixes it up to the present moment before
// every access, so each register write takes effect at its exact sample.
//
// A card that keeps time per voice may instead be told, before each access,
// how many frames have passed since it last handed sound out (Catch); it then
// mixes only what the access needs (a voice up to the present before a write
// that changes it), and MixStereo16 hands out the frames caught so far. The
// sound is the same as if every frame had been mixed before every access.
#include <cstdint>

namespace swirl {

class SoundCardDevice {
 public:
  virtual ~SoundCardDevice() = default;
  // Port range the card answers, from its base.
  virtual uint16_t PortSpan() const = 0;
  virtual uint8_t Read8(uint16_t offset) = 0;
  virtual void Write8(uint16_t offset, uint8_t value) = 0;
  virtual uint16_t Read16(uint16_t offset) = 0;
  virtual void Write16(uint16_t offset, uint16_t value) = 0;
  // Renders the next `frames` stereo frames at `host_rate` into `out`
  // (interleaved left, right), replacing what was there.
  virtual void MixStereo16(int16_t* out, int frames, int host_rate) = 0;

  // Whether the card takes Catch(); the most frames it can hold caught.
  virtual int CatchFrames() const { return 0; }
  // `frames` host frames at `host_rate` have passed since the last
  // MixStereo16 (at most CatchFrames(), never fewer than the last Catch).
  virtual void Catch(int /*frames*/, int /*host_rate*/) {}
};

}  // namespace swirl
