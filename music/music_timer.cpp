#include "music/music_timer.h"

#include "music/replay.h"
#include "music/voice_output.h"
#include "platform/gf1_registers.h"

namespace swirl {

void ProgramTimer(PortBus& bus, uint32_t count) {
  bus.Out8(IntervalTimer::kControlPort, IntervalTimer::kChannel0RateGenerator);
  bus.Out8(IntervalTimer::kChannel0Port, static_cast<uint8_t>(count & 0xFF));
  bus.Out8(IntervalTimer::kChannel0Port, static_cast<uint8_t>((count >> 8) & 0xFF));
}

void StartPlayback(MusicTimer& timer, uint32_t start_order) {
  PlayerState& state = *timer.state;
  Machine& pc = *timer.pc;
  if (state.CardPort != 0) {
    ResetSynth(state, pc, state.Header.ChannelCount);
    pc.Out8(state.CardPort + synth::kPortVoiceSelect, 0);
    // The line input off while the music plays.
    pc.Out8(state.CardPort + synth::kPortMixControl, synth::kMixLatchesOn | synth::kMixLineInOff);
  }
  StartReplay(state, start_order);
  if (!timer.music) state.TickLength = kFixedTickLength;
  InstallMusicTimer(timer);
}

void StopPlayback(MusicTimer& timer) {
  RemoveMusicTimer(timer);
  if (timer.state->CardPort != 0) ResetSynth(*timer.state, *timer.pc, synth::kMinActiveVoices);
}

void InstallMusicTimer(MusicTimer& timer) {
  PlayerState& state = *timer.state;
  Machine& pc = *timer.pc;
  state.Remaining = 0;
  state.Busy = 0;
  state.CurrentPeriod = kMaxTimerPeriod;
  if (state.MaxTimerPeriod == 0 || state.MaxTimerPeriod > kMaxTimerPeriod) state.MaxTimerPeriod = kMaxTimerPeriod;
  IrqHandler routine{&MusicTimerInterrupt, &timer};
  timer.saved_handler = pc.GetIrqHandler(0);
  pc.SetIrqHandler(0, routine);
  timer.saved_real_mode_vector = pc.HookRealModeIrq(0, routine);
  ProgramTimer(pc, state.CurrentPeriod);
}

void RemoveMusicTimer(MusicTimer& timer) {
  Machine& pc = *timer.pc;
  pc.SetIrqHandler(0, timer.saved_handler);
  pc.RestoreRealModeIrq(0, timer.saved_real_mode_vector);
  ProgramTimer(pc, kMaxTimerPeriod);
}

void MusicTimerInterrupt(void* context) {
  MusicTimer& timer = *static_cast<MusicTimer*>(context);
  PlayerState& state = *timer.state;
  Machine& pc = *timer.pc;

  // 2. Acknowledge first, so that the timer is not held up by the music tick.
  pc.Out8(InterruptController::kCommandPort, InterruptController::kEndOfInterrupt);
  // 3. One step of the timeline, interrupts still held off.
  if (timer.hook.run != nullptr) timer.hook.run(timer.hook.context);
  // 4. A music tick spans whole intervals of at most MaxTimerPeriod counts.
  bool new_tick = false;
  if (state.Remaining > state.MaxTimerPeriod) {
    state.Remaining -= state.MaxTimerPeriod;
  } else {
    state.Remaining = state.TickLength != 0 ? state.TickLength : kFixedTickLength;
    new_tick = true;
  }
  // 5. The next interval starts now.
  uint32_t interval = state.Remaining < state.MaxTimerPeriod ? state.Remaining : state.MaxTimerPeriod;
  state.CurrentPeriod = interval;
  ProgramTimer(pc, interval);
  // 6. The music tick, with interrupts let in; a tick that finds the last one
  // still running is dropped, not made up later.
  if (!new_tick || !timer.music) return;
  if (state.Busy != 0) {
    ++timer.dropped_ticks;
    return;
  }
  state.Busy = 1;
  pc.EnableInterrupts();
  UpdateVoices(state, pc);
  ReplayTick(state);
  pc.DisableInterrupts();
  state.Busy = 0;
  ++timer.music_ticks;
}

}  // namespace swirl
