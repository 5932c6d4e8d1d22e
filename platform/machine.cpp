#include "platform/machine.h"

#include <algorithm>
#include <cstring>


namespace swirl {

namespace {

// What the BIOS leaves on every line: acknowledge and return.
void BiosInterruptRoutine(void* context) {
  static_cast<Machine*>(context)->Out8(InterruptController::kCommandPort, InterruptController::kEndOfInterrupt);
}

}  // namespace

Machine::Machine(const MachineConfig& config)
    : config_(config),
      arena_(config.memory),
      display_(config.vesa),
      port_cost_whole_(config.card_port_cost_millicounts / 1000),
      port_cost_thousandths_(config.card_port_cost_millicounts % 1000) {
  frame_rate_ = static_cast<uint64_t>(config_.audio_rate > 0 ? config_.audio_rate : 1);
  frame_whole_ = kTimerHz / frame_rate_;
  frame_fraction_ = kTimerHz % frame_rate_;
  SetFrameClock();
  for (auto& h : bios_handlers_) h = IrqHandler{&BiosInterruptRoutine, this};
  for (int line = 0; line < 8; ++line) handlers_[line] = bios_handlers_[line];
}

Machine::~Machine() = default;

void Machine::ExitProgram(int status) {
  // Put back what the program took: the interrupt vectors and the timer rate.
  std::lock_guard lock(bus_);
  for (int line = 0; line < 8; ++line) {
    handlers_[line] = bios_handlers_[line];
    real_mode_hooked_[line] = false;
  }
  exited_ = true;
  exit_status_ = status;
}

IrqHandler Machine::GetIrqHandler(int line) {
  std::lock_guard lock(bus_);
  return handlers_[line & 7];
}

void Machine::SetIrqHandler(int line, IrqHandler handler) {
  std::lock_guard lock(bus_);  // interrupts are held off during the change
  handlers_[line & 7] = handler;
}

uint32_t Machine::HookRealModeIrq(int line, IrqHandler) {
  // No real-mode code runs on this machine; the hook is recorded so that
  // tests can see it, and the vector returned names the BIOS routine.
  std::lock_guard lock(bus_);
  real_mode_hooked_[line & 7] = true;
  return 0xF000FEA5u;
}

void Machine::RestoreRealModeIrq(int line, uint32_t) {
  std::lock_guard lock(bus_);
  real_mode_hooked_[line & 7] = false;
}

void Machine::AttachSoundCard(uint16_t base, std::unique_ptr<SoundCardDevice> card) {
  std::lock_guard lock(bus_);
  Settle();
  PullCard();
  card_ = std::move(card);
  synth_ = dynamic_cast<Gf1Synth*>(card_.get());
  card_base_ = base;
  card_span_ = card_ ? card_->PortSpan() : 0;
  card_catch_limit_ = card_ ? card_->CatchFrames() : 0;
  card_caught_ = 0;
  card_told_ = 0;
}

bool Machine::in_interrupt() const { return tl_interrupt_depth > 0; }

uint64_t Machine::NextTimerExpiry() {
  std::lock_guard lock(bus_);
  return timer_.next_expiry();
}

// ---- port bus

// Time passes to `until` inside an interrupt routine, a timer interrupt
// that falls due meanwhile delivered, and the card mixed up to it.
void Machine::CardTimePasses(uint64_t until) {
  if (until < timer_.next_expiry()) {
    MixCardTo(until);
    now_.store(until, std::memory_order_release);
  } else {
    RunToLocked(until);  // inside a routine: the lock is held
  }
  TellCard();
}

void Machine::TellCard() {
  MixCardTo(Now());
  if (card_told_ != card_caught_) {
    card_->Catch(card_caught_, config_.audio_rate);
    card_told_ = card_caught_;
  }
}

inline bool Machine::ReachCard(uint16_t port, uint16_t& offset) {
  // Ports below the base wrap to large offsets.
  const uint32_t from_base = static_cast<uint32_t>(port) - card_base_;
  if (from_base >= card_span_) return false;
  offset = static_cast<uint16_t>(from_base);
  // The card is mixed up to the moment the access lands, so that it takes
  // effect at its exact sample; most accesses find no frame due and the card
  // told of every frame passed, and there is nothing to do.
  if (tl_interrupt_depth == 0) {
    // Outside an interrupt routine (the sample upload) an access takes no
    // time.
    if (Now() >= next_mix_time_ || card_told_ != card_caught_) TellCard();
    return true;
  }
  // Inside one the access costs its bus time: the whole counts of the cost,
  // and one more each time its thousandths add up to one (the remainder stays
  // below 1,000). Most accesses move the clock by a count or two with no
  // frame and no timer interrupt falling due meanwhile.
  uint64_t whole = port_cost_whole_;
  port_cost_remainder_ += port_cost_thousandths_;
  if (port_cost_remainder_ >= 1000) {
    port_cost_remainder_ -= 1000;
    ++whole;
  }
  const uint64_t until = now_.load(std::memory_order_relaxed) + whole;
  if (until < next_mix_time_ && until < timer_.next_expiry() && card_told_ == card_caught_) {
    now_.store(until, std::memory_order_release);
    return true;
  }
  CardTimePasses(until);
  return true;
}

// An interrupt routine and a cli section of the frame loop hold the bus
// already and take nothing; any other access takes the bus lock.
inline bool Machine::HoldsBus() const { return tl_interrupt_depth != 0 || tl_cli_machine == this; }

template <typename Access>
[[gnu::noinline]] auto Machine::Locked(Access access) {
  std::lock_guard lock(bus_);
  return access();
}

inline uint8_t Machine::HeldIn8(uint16_t port) {
  uint16_t offset = 0;
  return ReachCard(port, offset) ? card_->Read8(offset) : DeviceIn8(port);
}

inline void Machine::HeldOut8(uint16_t port, uint8_t value) {
  uint16_t offset = 0;
  if (ReachCard(port, offset)) {
    card_->Write8(offset, value);
  } else {
    DeviceOut8(port, value);
  }
}

inline uint16_t Machine::HeldIn16(uint16_t port) {
  uint16_t offset = 0;
  if (ReachCard(port, offset)) return card_->Read16(offset);
  // Two byte accesses, each routed on its own.
  return static_cast<uint16_t>(HeldIn8(port) | (HeldIn8(static_cast<uint16_t>(port + 1)) << 8));
}

inline void Machine::HeldOut16(uint16_t port, uint16_t value) {
  uint16_t offset = 0;
  if (ReachCard(port, offset)) {
    card_->Write16(offset, value);
  } else {
    HeldOut8(port, static_cast<uint8_t>(value));
    HeldOut8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  }
}

void Machine::Grant() {
  if (synth_ == nullptr || card_told_ != card_caught_) return;
  const uint64_t now = now_.load(std::memory_order_relaxed);
  if (tl_interrupt_depth == 0) {
    // A cli section of the frame loop: accesses take no time.
    if (now >= next_mix_time_) return;
    quick_cost_ = 0;
    quick_spent_ = 0;
    quick_limit_ = 1;
    return;
  }
  const uint64_t due = std::min(next_mix_time_, timer_.next_expiry());
  if (due <= now) return;
  // The accesses spend thousandths of a count from the remainder on; every
  // one that leaves the clock before `due` may go.
  constexpr uint64_t kMostCounts = uint64_t{1} << 20;
  if (config_.card_port_cost_millicounts >= kMostCounts * 1000) return;
  quick_cost_ = static_cast<uint32_t>(config_.card_port_cost_millicounts);
  quick_spent_ = static_cast<uint32_t>(port_cost_remainder_);
  quick_limit_ = static_cast<uint32_t>(std::min(due - now, kMostCounts) * 1000);
}

inline void Machine::Settle() {
  if (quick_limit_ == 0) return;
  quick_limit_ = 0;
  if (quick_cost_ == 0) return;
  port_cost_remainder_ = quick_spent_ % 1000;
  now_.store(now_.load(std::memory_order_relaxed) + quick_spent_ / 1000, std::memory_order_release);
}

uint64_t Machine::Now() const {
  const uint64_t now = now_.load(std::memory_order_acquire);
  if (!HoldsBus() || quick_limit_ == 0 || quick_cost_ == 0) return now;
  return now + quick_spent_ / 1000;
}

uint8_t Machine::FullIn8(uint16_t port) {
  if (!HoldsBus()) return Locked([this, port] { return HeldIn8(port); });
  Settle();
  const uint8_t value = HeldIn8(port);
  Grant();
  return value;
}

void Machine::FullOut8(uint16_t port, uint8_t value) {
  if (!HoldsBus()) return Locked([this, port, value] { HeldOut8(port, value); });
  Settle();
  HeldOut8(port, value);
  Grant();
}

uint16_t Machine::FullIn16(uint16_t port) {
  if (!HoldsBus()) return Locked([this, port] { return HeldIn16(port); });
  Settle();
  const uint16_t value = HeldIn16(port);
  Grant();
  return value;
}

void Machine::FullOut16(uint16_t port, uint16_t value) {
  if (!HoldsBus()) return Locked([this, port, value] { HeldOut16(port, value); });
  Settle();
  HeldOut16(port, value);
  Grant();
}

uint8_t Machine::DeviceIn8(uint16_t port) {
  switch (port) {
    case KeyboardController::kDataPort: return keyboard_.ReadData();
    case InterruptController::kCommandPort:
    case InterruptController::kMaskPort: return pic_.ReadPort(port);
    default: return 0xFF;  // nothing answers: the bus floats high
  }
}

void Machine::DeviceOut8(uint16_t port, uint8_t value) {
  switch (port) {
    case InterruptController::kCommandPort:
    case InterruptController::kMaskPort: pic_.WritePort(port, value); break;
    case IntervalTimer::kChannel0Port:
    case IntervalTimer::kControlPort: timer_.WritePort(port, value, Now()); break;
    case DisplayAdapter::kDacWriteIndexPort:
    case DisplayAdapter::kDacDataPort: display_.WritePort(port, value); break;
    default: break;
  }
}

void Machine::DisableInterrupts() {
  if (tl_interrupt_depth > 0) {
    interrupt_flag_ = false;
    return;
  }
  // The frame loop's cli: hold the bus so that no interrupt routine runs.
  // The section's card accesses may take the short path from the first.
  bus_.lock();
  ++foreground_cli_depth_;
  tl_cli_machine = this;
  Grant();
}

void Machine::EnableInterrupts() {
  if (tl_interrupt_depth > 0) {
    Settle();
    interrupt_flag_ = true;
    DeliverPending();  // a request that waited for the flag is taken now
    return;
  }
  if (foreground_cli_depth_ > 0) {
    Settle();
    if (--foreground_cli_depth_ == 0) tl_cli_machine = nullptr;
    bus_.unlock();
  }
}

// ---- the clock

void Machine::DeliverPending() {
  while (interrupt_flag_ && pic_.Pending() >= 0) {
    int line = pic_.Acknowledge();
    IrqHandler handler = handlers_[line];
    bool saved_flag = interrupt_flag_;
    interrupt_flag_ = false;  // the processor enters the routine with interrupts off
    Settle();
    ++interrupt_depth_;
    ++tl_interrupt_depth;
    if (line == 0) {
      timer_interrupts_.fetch_add(1, std::memory_order_acq_rel);
      last_timer_interrupt_.store(Now(), std::memory_order_release);
    }
    if (handler.routine != nullptr) handler.routine(handler.context);
    Settle();  // the routine's accesses, before the clock goes on
    --tl_interrupt_depth;
    --interrupt_depth_;
    interrupt_flag_ = saved_flag;  // iret
  }
}

void Machine::RunToLocked(uint64_t until) {
  for (;;) {
    uint64_t expiry = timer_.next_expiry();
    if (expiry > until) break;
    if (expiry > Now()) {
      MixCardTo(expiry);
      now_.store(expiry, std::memory_order_release);
    }
    timer_.Expire();
    pic_.Request(0);
    DeliverPending();
  }
  if (until > Now()) {
    MixCardTo(until);
    now_.store(until, std::memory_order_release);
  }
}

void Machine::AdvanceTo(uint64_t until) {
  std::lock_guard lock(bus_);
  Settle();
  if (interrupt_depth_ == 0) interrupt_flag_ = true;  // the frame loop runs with interrupts on
  RunToLocked(until);
  if (interrupt_depth_ == 0) PullCard();
}

void Machine::RunTimerInterrupts(uint64_t n, const std::function<bool()>& enough) {
  std::lock_guard lock(bus_);
  Settle();
  if (interrupt_depth_ == 0) interrupt_flag_ = true;
  uint64_t target = timer_interrupts() + n;
  while (timer_interrupts() < target) {
    uint64_t expiry = timer_.next_expiry();
    if (expiry == IntervalTimer::kNever) break;  // the timer is stopped: nothing will come
    uint64_t before = timer_interrupts();
    RunToLocked(std::max(expiry, Now()));
    if (timer_interrupts() == before && pic_.Pending() < 0 && (pic_.in_service() & 1)) {
      break;  // a routine that never acknowledged: the line stays blocked
    }
    if (enough && enough()) break;
  }
  if (interrupt_depth_ == 0) PullCard();
}

void Machine::Spend(uint64_t counts) {
  if (tl_interrupt_depth == 0 || counts == 0) return;
  Settle();
  RunToLocked(Now() + counts);
}

// ---- sound

void Machine::SetFrameClock() {
  const uint64_t rate = frame_rate_;
  const uint64_t ahead = (audio_frames_ + 1) * kTimerHz;
  next_mix_time_ = (ahead + rate - 1) / rate;
  frame_slack_ = next_mix_time_ * rate - ahead;
}

// One frame on: the moment the next falls due is a frame's whole counts
// later, and one more where the slack carried from the frames before runs
// out, without a division.
inline void Machine::StepFrameClock() {
  ++audio_frames_;
  const bool longer = frame_fraction_ > frame_slack_;
  next_mix_time_ += frame_whole_ + (longer ? 1 : 0);
  frame_slack_ = frame_slack_ + (longer ? frame_rate_ : 0) - frame_fraction_;
}

void Machine::MixFramesTo(uint64_t time) {
  // Frames are due from the first moment they cover: most calls find one or
  // two, stepped; a longer stretch is worked out at once.
  constexpr int kFramesStepped = 4;
  if (config_.audio_rate <= 0 || time < next_mix_time_) return;
  const uint64_t before = audio_frames_;
  for (int i = 0; i < kFramesStepped && time >= next_mix_time_; ++i) StepFrameClock();
  if (time >= next_mix_time_) {
    audio_frames_ = time * frame_rate_ / kTimerHz;
    SetFrameClock();
  }
  uint64_t frames = audio_frames_ - before;
  if (!card_ && sink_ == nullptr) return;
  if (card_ && card_catch_limit_ > 0) {
    // The card catches up by itself; it only learns how far time has gone.
    while (frames > 0) {
      const int room = card_catch_limit_ - card_caught_;
      const int take = static_cast<int>(std::min<uint64_t>(frames, static_cast<uint64_t>(room)));
      card_caught_ += take;
      frames -= static_cast<uint64_t>(take);
      if (card_caught_ == card_catch_limit_) PullCard();
    }
    return;
  }
  while (frames > 0) {
    int chunk = static_cast<int>(std::min<uint64_t>(frames, 4096));
    mix_scratch_.resize(static_cast<size_t>(chunk) * 2);
    if (card_) {
      card_->MixStereo16(mix_scratch_.data(), chunk, config_.audio_rate);
    } else {
      std::fill(mix_scratch_.begin(), mix_scratch_.end(), int16_t{0});
    }
    if (sink_ != nullptr) sink_->Consume(mix_scratch_.data(), static_cast<size_t>(chunk));
    frames -= static_cast<uint64_t>(chunk);
  }
}

void Machine::PullCard() {
  if (card_caught_ == 0) return;
  mix_scratch_.resize(static_cast<size_t>(card_caught_) * 2);
  card_->MixStereo16(mix_scratch_.data(), card_caught_, config_.audio_rate);
  if (sink_ != nullptr) sink_->Consume(mix_scratch_.data(), static_cast<size_t>(card_caught_));
  card_caught_ = 0;
  card_told_ = 0;
}

void Machine::SetAudioSink(AudioSink* sink) {
  std::lock_guard lock(bus_);
  Settle();
  PullCard();  // what was mixed before goes where it went before
  sink_ = sink;
}

}  // namespace swirl
