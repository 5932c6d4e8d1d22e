#pragma once
// The emulated PC: the devices on one bus, the interrupt services of the DOS
// extender, and the master clock.
//
// Emulated time is counted in timer input clocks (1,193,182 per second) as one
// integer. Time passes only when a clock source says so (the audio device's
// sample clock, a thread that follows the wall clock, or the frame loop in the
// deterministic mode): AdvanceTo() delivers every timer interrupt that falls
// due, in order, each running the installed routine to completion, and mixes
// the sound card up to each moment (a card that catches up by itself is told
// the frames passed before each access and hands them out at the end of each
// advance, or when it holds as many as it can). Inside an interrupt routine, accesses to
// the sound card cost emulated time; where the routine has let interrupts in,
// a timer interrupt that falls due meanwhile is delivered nested, as on the PC.
//
// Threads: one clock source at a time calls the time functions; the frame
// loop runs on another thread and reaches the devices through the port bus.
// The bus is guarded by one lock, so a port access, a cli..sti section of the
// frame loop and an interrupt routine never overlap. The display adapter and
// the files belong to the frame loop's thread alone.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/arena.h"
#include "platform/audio_sink.h"
#include "platform/console.h"
#include "platform/display_adapter.h"
#include "platform/environment.h"
#include "platform/file_service.h"
#include "platform/gf1_synth.h"
#include "platform/interrupt_controller.h"
#include "platform/interval_timer.h"
#include "platform/keyboard_controller.h"
#include "platform/mono_text.h"
#include "platform/port_bus.h"
#include "platform/sound_card_device.h"

namespace swirl {

// A protected-mode interrupt routine: a plain function and its context.
struct IrqHandler {
  void (*routine)(void* context) = nullptr;
  void* context = nullptr;
  bool operator==(const IrqHandler&) const = default;
};

struct MachineConfig {
  size_t memory = Arena::kDefaultPoolSize;
  VesaOffer vesa = VesaOffer::kAll;
  int audio_rate = 48000;  // the host frames per second the sound card is mixed at
  // Emulated cost of one sound-card port access inside an interrupt routine,
  // in thousandths of a timer input clock (1,193 is about a microsecond).
  uint32_t card_port_cost_millicounts = 1193;
};

class Machine final : public PortBus {
 public:
  static constexpr uint32_t kTimerHz = 1193182;
  static constexpr uint32_t kVideoMemoryAddress = 0xA0000;
  static constexpr uint32_t kMonoTextAddress = 0xB0000;

  explicit Machine(const MachineConfig& config = {});
  ~Machine() override;

  // ---- DOS extender services
  Arena& arena() { return arena_; }
  FileService& files() { return files_; }
  Console& console() { return console_; }
  Environment& environment() { return environment_; }
  void ExitProgram(int status);
  bool exited() const { return exited_; }
  int exit_status() const { return exit_status_; }

  IrqHandler GetIrqHandler(int line);
  void SetIrqHandler(int line, IrqHandler handler);
  // Routes the line to `handler` while real-mode code runs too; gives the
  // previous real-mode vector for RestoreRealModeIrq().
  uint32_t HookRealModeIrq(int line, IrqHandler handler);
  void RestoreRealModeIrq(int line, uint32_t vector);
  bool real_mode_hooked(int line) const { return real_mode_hooked_[line]; }

  // ---- devices
  DisplayAdapter& display() { return display_; }
  KeyboardController& keyboard() { return keyboard_; }
  MonoText& mono_text() { return mono_text_; }
  IntervalTimer& timer() { return timer_; }
  InterruptController& interrupt_controller() { return pic_; }
  // Puts a sound card on the bus at `base` (the machine owns it).
  void AttachSoundCard(uint16_t base, std::unique_ptr<SoundCardDevice> card);
  SoundCardDevice* sound_card() { return card_.get(); }
  uint16_t sound_card_base() const { return card_base_; }

  // ---- the port bus (the short path of a card access inline, see
  // QuickCardAccess)
  uint8_t In8(uint16_t port) override {
    uint16_t offset = 0;
    if (QuickCardAccess(port, offset)) return synth_->Read8(offset);
    return FullIn8(port);
  }
  void Out8(uint16_t port, uint8_t value) override {
    uint16_t offset = 0;
    if (QuickCardAccess(port, offset)) return synth_->Write8(offset, value);
    FullOut8(port, value);
  }
  uint16_t In16(uint16_t port) override {
    uint16_t offset = 0;
    if (QuickCardAccess(port, offset)) return synth_->Read16(offset);
    return FullIn16(port);
  }
  void Out16(uint16_t port, uint16_t value) override {
    uint16_t offset = 0;
    if (QuickCardAccess(port, offset)) return synth_->Write16(offset, value);
    FullOut16(port, value);
  }
  // `count` reads of a port whose values are not wanted: the driver's short
  // wait on the card's memory data port, which changes nothing on the card.
  // Where all of them may take the short path they cost their time in one
  // step; elsewhere they are read one by one.
  void InDiscarded8(uint16_t port, int count) {
    if ((tl_interrupt_depth != 0 || tl_cli_machine == this) && synth_ != nullptr &&
        static_cast<uint32_t>(port) - card_base_ == synth::kPortMemoryData && count > 0) {
      const uint64_t spent = quick_spent_ + uint64_t{quick_cost_} * static_cast<uint64_t>(count);
      if (spent < quick_limit_) {
        quick_spent_ = static_cast<uint32_t>(spent);
        return;
      }
    }
    for (int i = 0; i < count; ++i) In8(port);
  }
  void EnableInterrupts() override;
  void DisableInterrupts() override;

  // ---- the clock
  // The thread that holds the bus sees its own card accesses on the clock at
  // once; any other sees them when the access that ends the short path
  // (below) puts them there.
  uint64_t Now() const;
  // Runs emulated time up to `until` (no-op if it is already past).
  void AdvanceTo(uint64_t until);
  void AdvanceBy(uint64_t counts) { AdvanceTo(Now() + counts); }
  // Runs emulated time until `n` more timer interrupts have been delivered,
  // or until `enough` (asked after each one) says so: a frame of many
  // interrupts then ends where the show did.
  void RunTimerInterrupts(uint64_t n, const std::function<bool()>& enough = {});
  // Timer interrupts delivered so far (nested ones included).
  uint64_t timer_interrupts() const { return timer_interrupts_.load(std::memory_order_acquire); }
  // Time passing on the processor inside an interrupt routine (a busy wait,
  // bus cycles); outside one, time is the clock source's business.
  void Spend(uint64_t counts);
  bool in_interrupt() const;
  // When the timer fires next (IntervalTimer::kNever while it is stopped).
  uint64_t NextTimerExpiry();

  // ---- sound out
  int audio_rate() const { return config_.audio_rate; }
  // Host frames mixed so far: frame f covers the time f / audio_rate seconds.
  uint64_t audio_frames() const { return audio_frames_; }
  // Hands every frame mixed from now on to `sink` (null: the frames are
  // dropped; the card is mixed either way, so that its ramps and positions
  // move). The sink must outlive its attachment.
  void SetAudioSink(AudioSink* sink);
  // When the last timer interrupt was delivered.
  uint64_t last_timer_interrupt() const { return last_timer_interrupt_.load(std::memory_order_acquire); }

 private:
  // Interrupt routines run on whichever thread drives the clock; this counts
  // how deep that thread is in them, so that cli / sti and the cost of port
  // accesses are told apart from the frame loop's.
  static inline thread_local int tl_interrupt_depth = 0;
  // The machine whose bus this thread holds in a cli section of the frame
  // loop.
  static inline thread_local const Machine* tl_cli_machine = nullptr;

  // The short path. A full access by the thread that holds the bus grants the
  // card accesses that may follow it (Grant): while no frame and no timer
  // interrupt falls due and the card has been told of every frame passed, an
  // access needs nothing of the machine but its cost counted, and the card's
  // own short paths are inlined here. The counted time goes on the clock at
  // the next full access or change of context (Settle); Now() adds it for the
  // thread that made the accesses. A card the machine does not know always
  // takes the full path, which is the plain form of this one. False leaves
  // the access to the full path.
  bool QuickCardAccess(uint16_t port, uint16_t& offset) {
    // Nothing of the machine is read before the bus is known to be held.
    if (tl_interrupt_depth == 0 && tl_cli_machine != this) return false;
    const uint32_t from_base = static_cast<uint32_t>(port) - card_base_;
    const uint32_t spent = quick_spent_ + quick_cost_;
    if (from_base >= card_span_ || spent >= quick_limit_) return false;
    quick_spent_ = spent;
    offset = static_cast<uint16_t>(from_base);
    return true;
  }
  [[gnu::noinline]] uint8_t FullIn8(uint16_t port);
  [[gnu::noinline]] void FullOut8(uint16_t port, uint8_t value);
  [[gnu::noinline]] uint16_t FullIn16(uint16_t port);
  [[gnu::noinline]] void FullOut16(uint16_t port, uint16_t value);
  // After a full access by the thread that holds the bus: how many card
  // accesses may follow on the short path, each costing its time and none
  // letting a frame or a timer interrupt fall due.
  void Grant();
  // Puts the time of the accesses taken on the short path on the clock and
  // ends the grant: before any full access, and wherever the context that
  // holds the bus changes.
  void Settle();
  // Port accesses by a thread that holds the bus, and the lock taken for one
  // that does not.
  bool HoldsBus() const;
  template <typename Access>
  auto Locked(Access access);
  uint8_t HeldIn8(uint16_t port);
  void HeldOut8(uint16_t port, uint8_t value);
  uint16_t HeldIn16(uint16_t port);
  void HeldOut16(uint16_t port, uint16_t value);
  // The ports of the devices other than the sound card.
  uint8_t DeviceIn8(uint16_t port);
  void DeviceOut8(uint16_t port, uint8_t value);
  void RunToLocked(uint64_t until);
  void DeliverPending();
  // Most moments land within the frame already mixed: one comparison.
  void MixCardTo(uint64_t time) {
    if (time >= next_mix_time_) MixFramesTo(time);
  }
  void MixFramesTo(uint64_t time);
  void SetFrameClock();
  void StepFrameClock();
  // Hands the frames a catching card holds to the sink.
  void PullCard();
  // Whether `port` is the sound card's; if so, accounts for the access and
  // gives the offset from the card's base.
  bool ReachCard(uint16_t port, uint16_t& offset);
  void CardTimePasses(uint64_t until);
  // Mixes the card up to now and tells it of the frames passed.
  void TellCard();

  MachineConfig config_;
  Arena arena_;
  FileService files_;
  Console console_;
  Environment environment_;
  DisplayAdapter display_;
  KeyboardController keyboard_;
  MonoText mono_text_;
  IntervalTimer timer_;
  InterruptController pic_;
  std::unique_ptr<SoundCardDevice> card_;
  // The card model the machine knows, when card_ is one: its short port
  // paths are inlined into the machine's.
  Gf1Synth* synth_ = nullptr;
  uint16_t card_base_ = 0;
  uint32_t card_span_ = 0;  // the card's ports from card_base_ (0: no card)

  std::recursive_mutex bus_;
  int foreground_cli_depth_ = 0;  // cli sections of the frame loop's thread
  bool interrupt_flag_ = true;    // the processor's flag as interrupt routines see it
  int interrupt_depth_ = 0;
  IrqHandler handlers_[8];
  IrqHandler bios_handlers_[8];
  bool real_mode_hooked_[8] = {};

  std::atomic<uint64_t> now_{0};
  std::atomic<uint64_t> timer_interrupts_{0};
  std::atomic<uint64_t> last_timer_interrupt_{0};
  uint64_t port_cost_whole_;        // the cost of a card access: whole counts
  uint64_t port_cost_thousandths_;  // and thousandths of one
  uint64_t port_cost_remainder_ = 0;
  // The grant of the short path, in thousandths of a count: spent so far
  // (from the remainder on), the limit (0: nothing granted) and the cost of
  // each access (0 outside an interrupt routine).
  uint32_t quick_spent_ = 0;
  uint32_t quick_limit_ = 0;
  uint32_t quick_cost_ = 0;

  uint64_t audio_frames_ = 0;
  uint64_t next_mix_time_ = 0;  // when audio_frames_ next grows
  // The frame clock: the host rate (at least 1), a frame's whole counts and
  // the fraction over (in 1/rate of a count), and the slack next_mix_time_
  // leaves (next_mix_time_ x rate - (audio_frames_ + 1) x kTimerHz).
  uint64_t frame_rate_ = 1;
  uint64_t frame_whole_ = 0;
  uint64_t frame_fraction_ = 0;
  uint64_t frame_slack_ = 0;
  AudioSink* sink_ = nullptr;
  std::vector<int16_t> mix_scratch_;
  int card_catch_limit_ = 0;  // the card's CatchFrames() (0: mixed before each access)
  int card_caught_ = 0;       // frames passed since the card last handed sound out
  int card_told_ = 0;         // what the card was last told of them

  bool exited_ = false;
  int exit_status_ = 0;
};

}  // namespace swirl
