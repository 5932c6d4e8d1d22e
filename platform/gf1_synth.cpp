#include "platform/gf1_synth.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "platform/gf1_mixer.h"

namespace swirl {

using namespace synth;

// Card memory comes zeroed from the system, so that the pages no sample
// uses are never touched.
Gf1Synth::Gf1Synth(uint32_t memory_bytes)
    : memory_(static_cast<uint8_t*>(std::calloc(kMemoryBytes, 1))),
      memory_bytes_(std::min(memory_bytes, kMemoryBytes)),
      window_ticks_(kCatchFrames, 0),
      window_sums_(2 * kCatchFrames, 0),
      unheard_sums_(2 * kCatchFrames, 0) {
  if (memory_ == nullptr) throw std::bad_alloc();
  ResetState();
}

void Gf1Synth::Reset() {
  ResetState();
  std::fill(memory_.get(), memory_.get() + kMemoryBytes, uint8_t{0});
}

void Gf1Synth::ResetState() {
  caught_ = 0;
  frames_handed_on_ = 0;
  ticked_ = 0;
  all_mixed_ = 0;
  std::fill(std::begin(mixed_), std::end(mixed_), 0);
  inert_ = 0;
  tailing_ = 0;
  std::fill(window_sums_.begin(), window_sums_.end(), 0);
  std::fill(unheard_sums_.begin(), unheard_sums_.end(), 0);
  unheard_used_ = false;
  for (Voice& voice : voices_) voice = Voice{};
  mix_control_ = 0;
  voice_select_ = 0;
  register_select_ = 0;
  memory_address_ = 0;
  reset_ = 0;
  SetActiveVoices(ActiveVoicesValue(kMinActiveVoices));
  card_phase_ = 0;
}

namespace {

// Looked up on every data port access.
constexpr auto kWideRegisters = [] {
  std::array<bool, 256> wide{};
  for (int reg = 0; reg < 256; ++reg) wide[static_cast<size_t>(reg)] = IsWideRegister(static_cast<uint8_t>(reg));
  return wide;
}();

}  // namespace

inline bool Gf1Synth::IsWide(uint8_t reg) { return kWideRegisters[reg]; }

uint8_t Gf1Synth::ReadDataHigh() {
  const uint8_t reg = register_select_;
  // The controls the voice update reads of every voice at each tick, read
  // as ReadRegister reads them (the plain catch-up takes that path).
  if ((reg == kReadOffset + kRegRampControl || reg == kReadOffset + kRegVoiceControl) && !plain_catch_up_) {
    const int index = voice_select_ & (kVoices - 1);
    CatchUpVoice(index);
    const Voice& voice = voices_[index];
    return reg == kReadOffset + kRegRampControl ? voice.ramp.control : voice.control;
  }
  // A voice register read gives the state mixing moves: the voice is mixed
  // up to the present first.
  if (reg >= kReadOffset) CatchUpVoice(voice_select_ & (kVoices - 1));
  const uint16_t value = ReadRegister(reg);
  return static_cast<uint8_t>(IsWide(reg) ? value >> 8 : value);
}

uint8_t Gf1Synth::ReadOther8(uint16_t offset) {
  // A voice register read through the low data port, as through the high.
  if (offset == kPortDataLow && register_select_ >= kReadOffset) CatchUpVoice(voice_select_ & (kVoices - 1));
  switch (offset) {
    case kPortVoiceSelect:
      return voice_select_;
    case kPortRegisterSelect:
      return register_select_;
    case kPortDataLow:
      return IsWide(register_select_) ? static_cast<uint8_t>(ReadRegister(register_select_)) : 0;
    default:
      return kNothingAnswers;
  }
}

// Every frame before a write is mixed with the state before it.
void Gf1Synth::CatchUpForWrite() {
  switch (register_select_) {
    case kRegMemoryAddressLow:
    case kRegMemoryAddressHigh:
      break;
    case kRegActiveVoices:
    case kRegReset:
      CatchUpAll();
      break;
    default:
      CatchUpVoice(voice_select_ & (kVoices - 1));
      break;
  }
}

// The two bytes land at the same frame: the low byte's write mixes what is
// due and the high byte's finds nothing more. A 16-bit register takes the
// word (its low half replaced, then its high half); an 8-bit one takes the
// high byte and ignores the low.
void Gf1Synth::WriteData16(uint16_t value) {
  CatchUpForWrite();
  const uint8_t reg = register_select_;
  WriteRegister(reg, IsWide(reg) ? value : static_cast<uint16_t>(value >> 8));
}

// The low byte reads the low half of a 16-bit register and 0 of an 8-bit
// one; the high byte the high half, or the 8-bit register.
uint16_t Gf1Synth::ReadData16() {
  const uint8_t reg = register_select_;
  if (reg >= kReadOffset) CatchUpVoice(voice_select_ & (kVoices - 1));
  const uint16_t value = ReadRegister(reg);
  return IsWide(reg) ? value : static_cast<uint16_t>((value & 0xFF) << 8);
}

void Gf1Synth::MixThenWriteMemory(uint32_t address, uint8_t value) {
  CatchUpAll();
  memory_[address] = value;
}

// The ramp's registers, which the voice update writes for every voice at
// each tick, written as WriteRegister writes them (the plain catch-up takes
// that path).
void Gf1Synth::WriteDataHigh(uint8_t value) {
  const uint8_t reg = register_select_;
  if (IsRampRegister(reg) && !plain_catch_up_) {
    const int index = voice_select_ & (kVoices - 1);
    CatchUpVoice(index);
    inert_ &= ~(1u << index);
    WriteRamp(voices_[index].ramp, reg, value);
    return;
  }
  CatchUpForWrite();
  WriteDataByte(true, value);
}

void Gf1Synth::WriteOther8(uint16_t offset, uint8_t value) {
  switch (offset) {
    case kPortMixControl:
      mix_control_ = value;
      break;
    case kPortDataLow:
    case kPortDataHigh:
      CatchUpForWrite();
      WriteDataByte(offset == kPortDataHigh, value);
      break;
    default:
      break;
  }
}

void Gf1Synth::WriteBytes16(uint16_t offset, uint16_t value) {
  Write8(offset, static_cast<uint8_t>(value));
  Write8(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

// A byte written to a 16-bit register replaces its half of the register at
// once; an 8-bit register takes the byte of the high data port.
void Gf1Synth::WriteDataByte(bool high, uint8_t value) {
  const uint8_t reg = register_select_;
  if (!IsWide(reg)) {
    if (high) WriteRegister(reg, value);
    return;
  }
  const uint16_t old = ReadRegister(ReadNumber(reg));
  const uint16_t merged = high ? static_cast<uint16_t>((old & 0x00FF) | (value << 8))
                               : static_cast<uint16_t>((old & 0xFF00) | value);
  WriteRegister(reg, merged);
}

uint16_t Gf1Synth::ReadRegister(uint8_t reg) {
  Voice& voice = selected();
  switch (reg) {
    case kReadOffset + kRegVoiceControl:
      return voice.control;
    case kReadOffset + kRegFrequency:
      return voice.frequency;
    case kReadOffset + kRegLoopStartHigh:
      return HighWordOf(voice.loop_start_registers);
    case kReadOffset + kRegLoopStartLow:
      return LowWordOf(voice.loop_start_registers);
    case kReadOffset + kRegEndHigh:
      return HighWordOf(voice.end_registers);
    case kReadOffset + kRegEndLow:
      return LowWordOf(voice.end_registers);
    case kReadOffset + kRegRampRate:
      return voice.ramp.rate;
    case kReadOffset + kRegRampStart:
      return voice.ramp.start;
    case kReadOffset + kRegRampEnd:
      return voice.ramp.end;
    case kReadOffset + kRegVolume:
      return voice.ramp.volume;
    case kReadOffset + kRegPositionHigh:
      return HighWordOf(voice.PositionRegisters());
    case kReadOffset + kRegPositionLow:
      return LowWordOf(voice.PositionRegisters());
    case kReadOffset + kRegPan:
      return voice.pan;
    case kReadOffset + kRegRampControl:
      return voice.ramp.control;
    case kReadOffset + kRegActiveVoices:
      return active_voices_register_;
    case kRegMemoryAddressLow:
      return MemoryAddressLowWord(memory_address_);
    case kRegMemoryAddressHigh:
      return MemoryAddressHighByte(memory_address_);
    case kRegReset:
      return reset_;
    default:
      // Write-only and unknown registers read as 0.
      return 0;
  }
}

void Gf1Synth::WriteRegister(uint8_t reg, uint16_t value) {
  Voice& voice = selected();
  // Whatever the write changes, mixing looks at the voice again.
  inert_ &= ~(1u << (voice_select_ & (kVoices - 1)));
  switch (reg) {
    case kRegVoiceControl: {
      const Voice before = voice;
      voice.WriteControl(static_cast<uint8_t>(value), memory_.get());
      if (before.running() && !voice.running()) StartTail(voice_select_ & (kVoices - 1), before);
      break;
    }
    case kRegFrequency:
      voice.frequency = value;
      UpdateStep(voice);
      break;
    case kRegLoopStartHigh:
      voice.loop_start_registers = PairWithHighWord(voice.loop_start_registers, value);
      break;
    case kRegLoopStartLow:
      voice.loop_start_registers = PairWithLowWord(voice.loop_start_registers, value);
      break;
    case kRegEndHigh:
      voice.end_registers = PairWithHighWord(voice.end_registers, value);
      break;
    case kRegEndLow:
      voice.end_registers = PairWithLowWord(voice.end_registers, value);
      break;
    case kRegRampRate:
    case kRegRampStart:
    case kRegRampEnd:
    case kRegRampControl:
      WriteRamp(voice.ramp, reg, static_cast<uint8_t>(value));
      break;
    case kRegVolume: {
      const SideGains before = GainsOf(voice.ramp.volume, voice.pan);
      voice.ramp.volume = value;
      const SideGains after = GainsOf(voice.ramp.volume, voice.pan);
      // The two bytes of one write arrive at the same frame: the glide's
      // length is set by the first.
      const int64_t now = frames_handed_on_ + caught_;
      if (now != voice.volume_written) {
        voice.glide.length = GlideLength(now - voice.volume_written);
        voice.volume_written = now;
      }
      voice.glide.Jump(before.left, before.right, after.left, after.right);
      break;
    }
    case kRegPositionHigh:
      voice.WritePositionRegisters(PairWithHighWord(voice.PositionRegisters(), value));
      break;
    case kRegPositionLow:
      voice.WritePositionRegisters(PairWithLowWord(voice.PositionRegisters(), value));
      break;
    case kRegPan: {
      const SideGains before = GainsOf(voice.ramp.volume, voice.pan);
      voice.pan = static_cast<uint8_t>(value & kPanMask);
      const SideGains after = GainsOf(voice.ramp.volume, voice.pan);
      voice.glide.length = GlideLength(0);
      voice.glide.Jump(before.left, before.right, after.left, after.right);
      break;
    }
    case kRegActiveVoices:
      SetActiveVoices(static_cast<uint8_t>(value));
      break;
    case kRegMemoryAddressLow:
      memory_address_ = WithMemoryAddressLow(memory_address_, value);
      break;
    case kRegMemoryAddressHigh:
      memory_address_ = WithMemoryAddressHigh(memory_address_, static_cast<uint8_t>(value));
      break;
    case kRegReset:
      reset_ = static_cast<uint8_t>(value);
      inert_ = 0;
      break;
    default:
      break;
  }
}

// The chip mixes at least 14 voices; fewer asked for count as 14.
void Gf1Synth::SetActiveVoices(uint8_t value) {
  inert_ = 0;
  active_voices_register_ = value;
  active_voices_ = ActiveVoicesOf(value);
  for (Voice& voice : voices_) UpdateStep(voice);
}

void Gf1Synth::SetHostRate(int host_rate) {
  if (host_rate == host_rate_) return;
  host_rate_ = host_rate;
  card_phase_ = 0;
  inert_ = 0;
  tailing_ = 0;
  for (Voice& voice : voices_) UpdateStep(voice);
}

void Gf1Synth::UpdateStep(Voice& voice) const {
  voice.step = host_rate_ > 0 ? StepPerHostFrame(voice.frequency, active_voices_, host_rate_) : 0;
  voice.limit.per_frame =
      exact_card_ || host_rate_ <= 0 ? 0 : GainLimit::kUnit * GainLimit::kUnitsPerSecond / host_rate_;
}

int32_t Gf1Synth::GlideLength(int64_t since_last_write) const {
  if (exact_card_) return 0;
  const int32_t glide = host_rate_ / kGlidesPerSecond;
  if (since_last_write > glide && since_last_write <= host_rate_ / kFollowedWritesPerSecond) {
    return static_cast<int32_t>(since_last_write);
  }
  return glide;
}

void Gf1Synth::SetExactCard(bool exact) {
  CatchUpAll();
  exact_card_ = exact;
  inert_ = 0;
  tailing_ = 0;
  for (Voice& voice : voices_) UpdateStep(voice);
}

void Gf1Synth::Catch(int frames, int host_rate) {
  if (host_rate < kMinHostRate || host_rate > kMaxHostRate) return;
  if (caught_ == 0) SetHostRate(host_rate);
  caught_ = std::clamp(frames, caught_, kCatchFrames);
}

void Gf1Synth::TickTo(int frames, int from) {
  if (ticked_ >= frames) return;
  // Card frames that begin at each host frame.
  const uint64_t card_frame = static_cast<uint64_t>(RampClockVoices()) * static_cast<uint64_t>(host_rate_);
  // Only a voice whose volume ramps reads them, from where it is mixed up
  // to: before the first such frame the clock may move on at once (every
  // host frame adds RampClockStep() to the phase, and each card frame takes
  // card_frame from it). That costs a look at every voice and a division,
  // and pays over a long stretch only.
  if (from > ticked_ && frames - ticked_ > kTicksWalkedAnyway) {
    int needed = from;
    for (int v = 0; v < active_voices_; ++v) {
      if (voices_[v].ramp.running()) needed = std::min(needed, mixed_[v]);
    }
    if (needed > ticked_) {
      card_phase_ = (card_phase_ + static_cast<uint64_t>(needed - ticked_) * RampClockStep()) % card_frame;
      ticked_ = needed;
    }
  }
  const uint64_t step = RampClockStep();
  if (card_frame >= step && card_phase_ < card_frame) {
    // At most one card frame begins at each host frame.
    uint64_t phase = card_phase_;
    for (int f = ticked_; f < frames; ++f) {
      phase += step;
      const bool begins = phase >= card_frame;
      phase -= begins ? card_frame : 0;
      window_ticks_[static_cast<size_t>(f)] = static_cast<uint8_t>(begins);
    }
    card_phase_ = phase;
  } else if (ticked_ < frames && card_frame != 0 && !plain_catch_up_) {
    // Several card frames may begin at a host frame, as on the smoother
    // card: a host frame adds step / card_frame of them whole and the
    // remainder to the phase, and one more where the phase passes a card
    // frame. The first frame also takes what the phase held over, as the
    // walk below (the plain catch-up's) counts it.
    const uint64_t whole = step / card_frame;
    const uint64_t rest = step % card_frame;
    uint64_t phase = card_phase_ + step;
    window_ticks_[static_cast<size_t>(ticked_)] = static_cast<uint8_t>(phase / card_frame);
    phase %= card_frame;
    for (int f = ticked_ + 1; f < frames; ++f) {
      phase += rest;
      const bool over = phase >= card_frame;
      phase -= over ? card_frame : 0;
      window_ticks_[static_cast<size_t>(f)] = static_cast<uint8_t>(whole + over);
    }
    card_phase_ = phase;
  } else {
    for (int f = ticked_; f < frames; ++f) {
      card_phase_ += step;
      uint8_t count = 0;
      while (card_phase_ >= card_frame) {
        card_phase_ -= card_frame;
        ++count;
      }
      window_ticks_[static_cast<size_t>(f)] = count;
    }
  }
  ticked_ = std::max(ticked_, frames);
}

int64_t Gf1Synth::HostFramesFor(int64_t card_frames) const {
  if (card_frames < 0) return kCatchFrames;
  // Each host frame moves the card frame clock by RampClockStep(), and a card
  // frame takes RampClockVoices() x host rate of it: so many card frames
  // have begun within this many host frames.
  const uint64_t card_frame = static_cast<uint64_t>(RampClockVoices()) * static_cast<uint64_t>(host_rate_);
  const uint64_t step = RampClockStep();
  return static_cast<int64_t>((static_cast<uint64_t>(card_frames) * card_frame + step - 1) / step);
}

void Gf1Synth::MixOneVoice(int index) {
  int& from = mixed_[index];
  const int to = caught_;
  if ((reset_ & kResetRunning) == 0) {
    // Held in reset: nothing moves and nothing sounds, the card frames too.
    from = to;
    ticked_ = std::max(ticked_, to);
    return;
  }
  // Voices past the active ones are not mixed.
  if (index >= active_voices_) {
    from = to;
    return;
  }
  Voice& voice = voices_[index];
  // The card frames are worked out for a ramp, as far as it may run (a
  // gliding voice whose ramp stands reads them but is not moved by them).
  if (voice.ramp.running()) {
    int until = to;
    if (to - from > kTicksWalkedAnyway) {
      until = static_cast<int>(std::min<int64_t>(to, from + HostFramesFor(voice.ramp.MostFramesToRun())));
    }
    TickTo(until, from);
  }
  const int start = from;
  from = to;
  // A stopped voice whose volume and gains stand still and that sounds
  // nothing changes in no way while it is mixed: it is left out.
  if (!voice.running() && !voice.ramp.running() && voice.glide.remaining == 0) {
    const SideGains gains = GainsOf(voice.ramp.volume, voice.pan);
    if (voice.held == 0) {
      // Silent at any gain: the heard gains may as well be there already.
      voice.limit.Set(gains);
      if (!plain_catch_up_) inert_ |= 1u << index;
      return;
    }
    if (gains.left == 0 && gains.right == 0 && voice.limit.At(gains)) {
      if (!plain_catch_up_) inert_ |= 1u << index;
      return;
    }
  }
  // Nor does a stopped voice heard at zero gains whose ramp takes its volume
  // down (the note handling's fade of a voice it has let go): its gains stay
  // at zero, and only the ramp moves, at each card frame begun, until it
  // stops.
  if (!voice.running() && voice.ramp.running() && (voice.ramp.control & kRampDownward) != 0 &&
      voice.glide.remaining == 0) {
    const SideGains gains = GainsOf(voice.ramp.volume, voice.pan);
    if (gains.left == 0 && gains.right == 0 && voice.limit.At(gains)) {
      for (int f = start; f < to && voice.ramp.running(); ++f) {
        for (int t = window_ticks_[static_cast<size_t>(f)]; t > 0; --t) voice.ramp.Tick();
      }
      return;
    }
  }
  // Running but not heard: the voices move, their sound goes nowhere.
  int32_t* sums = window_sums_.data();
  if ((reset_ & kResetOutputOn) == 0) {
    sums = unheard_sums_.data();
    unheard_used_ = true;
  }
  MixVoice(voice, memory_.get(), window_ticks_.data() + start, to - start, sums + 2 * start);
}

void Gf1Synth::StartTail(int index, const Voice& before) {
  if (exact_card_ || host_rate_ <= 0) return;
  const int32_t frames = host_rate_ / kTailsPerSecond;
  if (frames <= 1) return;
  // The note goes on as it was, its ramp stopped and its gains gliding from
  // where the card had them to nothing; the stopped voice itself, which
  // the chip would hold at its last value, is silent meanwhile.
  Voice& tail = tails_[index];
  tail = before;
  const SideGains from = GainsOf(tail.ramp.volume, tail.pan);
  tail.ramp.control = kRampStopped;
  tail.ramp.volume = 0;
  tail.limit.per_frame = 0;
  tail.glide.remaining = 0;
  tail.glide.length = frames;
  tail.glide.Jump(from.left, from.right, 0, 0);
  voices_[index].held = 0;
  if (tail.glide.remaining > 0) tailing_ |= 1u << index;
}

void Gf1Synth::MixTail(int index) {
  const int from = mixed_[index], to = caught_;
  Voice& tail = tails_[index];
  if ((reset_ & kResetRunning) == 0 || index >= active_voices_) {
    tailing_ &= ~(1u << index);
    return;
  }
  int32_t* sums = window_sums_.data();
  if ((reset_ & kResetOutputOn) == 0) {
    sums = unheard_sums_.data();
    unheard_used_ = true;
  }
  MixVoice(tail, memory_.get(), window_ticks_.data() + from, to - from, sums + 2 * from);
  if (tail.glide.remaining == 0) tailing_ &= ~(1u << index);
}

void Gf1Synth::MixEveryVoice() {
  all_mixed_ = caught_;
  for (int v = 0; v < kVoices; ++v) CatchUpVoice(v);
  if ((reset_ & kResetRunning) != 0) {
    TickTo(caught_, caught_);
  } else {
    ticked_ = std::max(ticked_, caught_);
  }
}

void Gf1Synth::Settle(int frames) {
  caught_ = std::max(caught_, frames);
  CatchUpAll();
}

void Gf1Synth::Drop(int frames) {
  const auto n = static_cast<size_t>(frames);
  const auto left = static_cast<size_t>(caught_ - frames);
  // The first n frames' sums were cleared as they were handed out: only
  // what moved to the front leaves sums behind to clear.
  std::copy(window_sums_.begin() + static_cast<std::ptrdiff_t>(2 * n),
            window_sums_.begin() + static_cast<std::ptrdiff_t>(2 * (n + left)), window_sums_.begin());
  std::fill(window_sums_.begin() + static_cast<std::ptrdiff_t>(2 * std::max(left, n)),
            window_sums_.begin() + static_cast<std::ptrdiff_t>(2 * (n + left)), 0);
  if (unheard_used_) {
    std::fill(unheard_sums_.begin(), unheard_sums_.end(), 0);
    unheard_used_ = false;
  }
  std::copy(window_ticks_.begin() + static_cast<std::ptrdiff_t>(n),
            window_ticks_.begin() + static_cast<std::ptrdiff_t>(n + left), window_ticks_.begin());
  caught_ -= frames;
  frames_handed_on_ += frames;
  ticked_ -= frames;
  all_mixed_ -= frames;
  for (int& m : mixed_) m -= frames;
}

void Gf1Synth::MixInto(int32_t* stereo, int frames, int host_rate) {
  if (frames <= 0 || host_rate < kMinHostRate || host_rate > kMaxHostRate) return;
  if (caught_ == 0) SetHostRate(host_rate);
  while (frames > 0) {
    const int n = std::min(frames, kCatchFrames);
    Settle(n);
    for (int i = 0; i < 2 * n; ++i) {
      stereo[i] += RoundSum(window_sums_[static_cast<size_t>(i)]);
      window_sums_[static_cast<size_t>(i)] = 0;
    }
    Drop(n);
    stereo += 2 * n;
    frames -= n;
  }
}

void Gf1Synth::MixStereo16(int16_t* stereo, int frames, int host_rate) {
  if (frames > 0 && host_rate >= kMinHostRate && host_rate <= kMaxHostRate) {
    if (caught_ == 0) SetHostRate(host_rate);
    while (frames > 0) {
      const int n = std::min(frames, kCatchFrames);
      Settle(n);
      // The card's output stage: the voices' sum at a quarter (-12 dB), so
      // that several voices at full volume sum without clipping.
      HandOutSums(window_sums_.data(), stereo, 2 * n, kOutputShift);
      Drop(n);
      stereo += 2 * n;
      frames -= n;
    }
    return;
  }
  std::fill(stereo, stereo + 2 * std::max(frames, 0), int16_t{0});
}

}  // namespace swirl
