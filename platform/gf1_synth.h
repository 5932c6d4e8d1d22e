#pragma once
// The sound card's wavetable synthesizer: 32 voices playing samples from 1 MB
// of card memory, each with its own position, loop, frequency, logarithmic
// volume with ramps, and pan position, mixed into one stereo output.
//
// The processor reaches it through its ports (offsets from the card's base
// port; the register map is drawn in gf1_registers.h): a voice select, a
// register select, the data ports of the selected register, and a memory
// data port for the byte at the card address in the memory address
// registers. The card's only idea of time is
// "mix the next n host frames": whoever owns the emulated clock mixes up to
// the present before each port access, or tells the card how many frames
// have passed (Catch, below), so that every register write takes effect at
// the exact frame where it happens.
//
// The reset register: while its running bit is clear the chip is held in
// reset and nothing moves; with it set the voices and ramps run, and they are
// heard only while the output bit is set too. Registers and card memory stay
// reachable in every state. The power-on state is held in reset, every voice
// stopped at volume 0 with its ramp stopped, 14 active voices.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gf1_registers.h"
#include "platform/gf1_voice.h"
#include "platform/sound_card_device.h"

namespace swirl {

class Gf1Synth final : public SoundCardDevice {
 public:
  // MixStereo16 gives the voices' sum shifted right by this (a quarter).
  static constexpr int kOutputShift = 2;

  // `memory_bytes` of card memory answer on the memory data port (a multiple
  // of 256 KB, at most 1 MB); addresses above read 0xFF and ignore writes.
  explicit Gf1Synth(uint32_t memory_bytes = synth::kMemoryBytes);

  // The power-on state; card memory is cleared.
  void Reset();

  // Where the card changes a voice's volume or pan at once, the emulated
  // card glides the voice's gains there over 1 ms (kGlidesPerSecond), so a
  // step does not click; the registers and everything else keep the card's
  // own timing. An exact card changes the gains at once, as the chip does.
  static constexpr int kGlidesPerSecond = 1000;
  // A volume written again within 50 ms of the last write, as the program
  // does at every tick of a slide, an envelope or a fade, glides over the
  // time since that write instead, so that the steps become one line and
  // do not buzz; the heard volume then reaches each value as the next
  // arrives.
  static constexpr int kFollowedWritesPerSecond = 20;
  // Rising gains, the card's own volume ramps and its glides, are heard no
  // faster than one unit of gain in 4 ms (synth::GainLimit), so that notes
  // started at the fastest ramp do not click. The chip's ramps run once per
  // card frame, so they slow down as more voices are active (at 32 voices a
  // fade takes 2.3 times as long as at 14); the emulated card runs them on
  // four times the 14-voice frame clock whatever the number of voices
  // (kRampPace): a fade before a new note ends in 0.34 ms, and the voice
  // update, which waits for every voice's fade before it starts any note,
  // starts its notes within a fraction of a millisecond of the tick, not up
  // to 1.4 ms later depending on whether another voice fades at that tick
  // (a timing wobble that blurs short drum hits). An exact card keeps the
  // chip's timing and heard gains.
  static constexpr int kRampPace = 4;
  // A note stopped while it plays, as the program stops one before it starts
  // the next in the same voice, fades out over 4 ms under whatever the voice
  // does next, the way a tracker replaces a note, instead of being cut by the
  // fade (which leaves a hole before the new note). The tail is what is
  // heard only: the voice's registers and timing are the chip's.
  static constexpr int kTailsPerSecond = 250;
  void SetExactCard(bool exact);
  bool exact_card() const { return exact_card_; }

  // Port access; `offset` is the port minus the card's base port. Ports the
  // card does not decode read 0xFF and ignore writes. A 16-bit access at the
  // data low port moves the low byte there and the high byte at data high.
  // The short paths (the memory data port and the selects, most of the
  // sample upload and of the voice update's accesses) are defined here, so
  // that the machine inlines them; the rest is out of line.
  uint16_t PortSpan() const override { return synth::kPortSpan; }
  uint8_t Read8(uint16_t offset) override {
    // The memory data port first: the driver's short waits read it; then the
    // high data port, which its polls of a voice's ramp read.
    if (offset == synth::kPortMemoryData) {
      const uint32_t address = memory_address();
      return address < memory_bytes_ ? memory_[address] : synth::kNothingAnswers;
    }
    if (offset == synth::kPortDataHigh) return ReadDataHigh();
    return ReadOther8(offset);
  }
  void Write8(uint16_t offset, uint8_t value) override {
    switch (offset) {
      case synth::kPortMemoryData: {
        const uint32_t address = memory_address();
        if (address >= memory_bytes_) return;
        // A playing voice may read the byte: it is mixed up to now first.
        if (all_mixed_ != caught_) return MixThenWriteMemory(address, value);
        memory_[address] = value;
        return;
      }
      case synth::kPortRegisterSelect:
        register_select_ = value;
        return;
      case synth::kPortVoiceSelect:
        voice_select_ = value;
        return;
      case synth::kPortDataHigh:
        WriteDataHigh(value);
        return;
      default:
        WriteOther8(offset, value);
        return;
    }
  }
  uint16_t Read16(uint16_t offset) override {
    if (offset == synth::kPortDataLow) return ReadData16();
    return static_cast<uint16_t>(Read8(offset) | (Read8(static_cast<uint16_t>(offset + 1)) << 8));
  }
  void Write16(uint16_t offset, uint16_t value) override {
    if (offset == synth::kPortDataLow) {
      if (register_select_ == synth::kRegMemoryAddressLow) {
        // Both halves of the memory address at once, as the two byte writes do.
        memory_address_ = synth::WithMemoryAddressLow(memory_address_, value);
        return;
      }
      return WriteData16(value);
    }
    WriteBytes16(offset, value);
  }

  // Mixes the next `frames` host frames at `host_rate` frames per second
  // (1,000 to 1,000,000) and adds them to `stereo`, interleaved left/right.
  // The scale is that of 16-bit samples: one voice at unity gain playing a
  // full-scale 16-bit value on one side adds 32,767.
  void MixInto(int32_t* stereo, int frames, int host_rate);
  // The same, written to `out` as 16-bit values, saturated.
  void MixStereo16(int16_t* out, int frames, int host_rate) override;

  // Frames caught but not yet handed out are mixed lazily, voice by voice:
  // an access mixes only the voices whose state it reads or changes up to
  // the present (a write to the selected voice's registers mixes that voice;
  // the reset, active-voice and memory writes mix every voice; selects, the
  // memory address and memory reads mix nothing). MixInto and MixStereo16
  // mix the rest and hand the caught frames out first. The host rate is
  // taken when nothing is caught.
  static constexpr int kCatchFrames = 4096;
  // The plain form of catching up, for tests: every voice caught up is
  // mixed, even one that mixing would leave as it is.
  void SetPlainCatchUp(bool plain) {
    plain_catch_up_ = plain;
    inert_ = 0;
  }
  int CatchFrames() const override { return kCatchFrames; }
  void Catch(int frames, int host_rate) override;

  // Inspection, for tests and the machine.
  int active_voices() const { return active_voices_; }
  // Card output frames per second: 617,400 / active voices.
  double output_rate() const { return static_cast<double>(synth::kVoiceClock) / active_voices_; }
  uint8_t mix_control() const { return mix_control_; }
  uint8_t reset_register() const { return reset_; }
  const synth::Voice& voice(int index) const { return voices_[index & (synth::kVoices - 1)]; }
  const uint8_t* memory() const { return memory_.get(); }
  uint32_t memory_bytes() const { return memory_bytes_; }

  static constexpr int kMinHostRate = 1000;
  static constexpr int kMaxHostRate = 1000000;

 private:
  // The power-on state of everything but card memory.
  void ResetState();
  // The less frequent halves of the port writes, out of the short paths.
  [[gnu::noinline]] void MixThenWriteMemory(uint32_t address, uint8_t value);
  [[gnu::noinline]] void WriteOther8(uint16_t offset, uint8_t value);
  [[gnu::noinline]] void WriteBytes16(uint16_t offset, uint16_t value);
  [[gnu::noinline]] uint8_t ReadOther8(uint16_t offset);
  [[gnu::noinline]] uint8_t ReadDataHigh();
  [[gnu::noinline]] void WriteDataHigh(uint8_t value);
  // A word at the data port: what its two byte accesses, low then high, do.
  [[gnu::noinline]] uint16_t ReadData16();
  [[gnu::noinline]] void WriteData16(uint16_t value);
  // The 8-bit registers of a voice's ramp, and a write of one.
  static bool IsRampRegister(uint8_t reg) {
    return reg == synth::kRegRampRate || reg == synth::kRegRampStart || reg == synth::kRegRampEnd ||
           reg == synth::kRegRampControl;
  }
  static void WriteRamp(synth::VolumeRamp& ramp, uint8_t reg, uint8_t value) {
    switch (reg) {
      case synth::kRegRampRate:
        ramp.rate = value;
        break;
      case synth::kRegRampStart:
        ramp.start = value;
        break;
      case synth::kRegRampEnd:
        ramp.end = value;
        break;
      default:
        ramp.WriteControl(value);
        break;
    }
  }
  // Mixes what a write of the selected register must find mixed.
  void CatchUpForWrite();
  static bool IsWide(uint8_t reg);
  synth::Voice& selected() { return voices_[voice_select_ & (synth::kVoices - 1)]; }
  uint16_t ReadRegister(uint8_t reg);
  void WriteRegister(uint8_t reg, uint16_t value);
  void WriteDataByte(bool high, uint8_t value);
  void SetActiveVoices(uint8_t value);
  void SetHostRate(int host_rate);
  // Every voice, or the selected one, mixed up to the frames caught; most
  // accesses find nothing to mix.
  void CatchUpAll() {
    if (all_mixed_ != caught_) MixEveryVoice();
  }
  void CatchUpVoice(int index) {
    if (mixed_[index] >= caught_) return;
    if ((tailing_ >> index) & 1u) MixTail(index);
    if ((inert_ >> index) & 1u) {
      mixed_[index] = caught_;
      return;
    }
    MixOneVoice(index);
  }
  void MixEveryVoice();
  void MixOneVoice(int index);
  // A note the program stops while it plays (to start another in its voice)
  // sounds on in a tail of its own: a copy of the voice as it was, which
  // moves on and fades out over 1 / kTailsPerSecond.
  void StartTail(int index, const synth::Voice& before);
  void MixTail(int index);
  synth::Voice tails_[synth::kVoices];
  uint32_t tailing_ = 0;  // the voices whose tails still sound
  // Card frames that begin at each caught frame, worked out up to `frames`
  // where a running ramp reads them (for a voice mixed from `from`: none
  // before it); elsewhere the card frame clock is only moved on.
  void TickTo(int frames, int from);
  // The glide of a write that comes `since_last_write` host frames after
  // the voice's last volume write (0 for a pan write); set at every write,
  // just before the glide starts.
  int32_t GlideLength(int64_t since_last_write) const;
  // Stretches this short are worked out frame by frame whoever reads them.
  static constexpr int kTicksWalkedAnyway = 64;
  // Host frames within which `card_frames` card frames have begun, at the
  // least (a ramp that never stops: the whole window).
  int64_t HostFramesFor(int64_t card_frames) const;
  // The first `frames` frames, mixed, at the front of window_sums_; then
  // dropped from the window.
  void Settle(int frames);
  void Drop(int frames);
  void UpdateStep(synth::Voice& voice) const;
  uint32_t memory_address() const { return memory_address_ & synth::kMemoryAddressMask; }

  struct FreeMemory {
    void operator()(uint8_t* memory) const { std::free(memory); }
  };
  std::unique_ptr<uint8_t[], FreeMemory> memory_;
  uint32_t memory_bytes_;
  synth::Voice voices_[synth::kVoices];
  uint8_t mix_control_ = 0;
  uint8_t voice_select_ = 0;
  uint8_t register_select_ = 0;
  uint32_t memory_address_ = 0;
  uint8_t reset_ = 0;
  uint8_t active_voices_register_ = 0;
  int active_voices_ = synth::kMinActiveVoices;
  // The voice count whose card frames clock the volume ramps.
  int RampClockVoices() const { return exact_card_ ? active_voices_ : synth::kMinActiveVoices; }
  // How far a host frame moves the ramps' card frame clock: the voice clock,
  // or kRampPace times it on the smoother card.
  uint64_t RampClockStep() const {
    return exact_card_ ? synth::kVoiceClock : synth::kVoiceClock * static_cast<uint64_t>(kRampPace);
  }

  int host_rate_ = 0;
  bool exact_card_ = false;
  // Card frame clock against the host clock: grows by kVoiceClock per host
  // frame, and each active_voices x host_rate in it is one card frame.
  uint64_t card_phase_ = 0;
  // The caught frames: how many, how far the card frames are worked out, and
  // how far each voice is mixed; the card frames beginning at each, and the
  // voices' sums (those mixed while the output is off go to unheard_sums_).
  int caught_ = 0;
  int ticked_ = 0;
  int all_mixed_ = 0;  // every voice is mixed this far
  int64_t frames_handed_on_ = 0;  // frames dropped from the window since the reset
  int mixed_[synth::kVoices] = {};
  // Voices that mixing leaves as they are (stopped, ramp stopped, no glide,
  // silent or heard at the card's zero gains), one bit each: until a write
  // to the voice or to the card's state, catching one up only moves its
  // place in the window. With the plain catch-up none is marked.
  uint32_t inert_ = 0;
  bool plain_catch_up_ = false;
  std::vector<uint8_t> window_ticks_;
  std::vector<int32_t> window_sums_;
  std::vector<int32_t> unheard_sums_;
  bool unheard_used_ = false;
};

}  // namespace swirl
