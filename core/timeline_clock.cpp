/*
 * Runs one script tick per timer interrupt, entered through both the IRQ handler and the real-mode
 * hook. Installing saves the previous handler and vector in the Demo, and removal puts them back,
 * so removal must follow an install.
 */
#include "core/timeline_clock.h"

namespace swirl {

namespace {

void TimelineClockInterrupt(void* context) {
  Demo& demo = *static_cast<Demo*>(context);
  demo.pc.Out8(InterruptController::kCommandPort, InterruptController::kEndOfInterrupt);
  RunTimelineTick(demo);
  // Ends the long first interval: from here on the ticks are 23,868 counts apart.
  ProgramTimer(demo.pc, kFixedTickLength);
}

}  // namespace

void ProgramTimer(PortBus& bus, uint32_t count) {
  bus.Out8(IntervalTimer::kControlPort, 0x34);  // channel 0, low then high byte, mode 2, binary
  // 23,868 is 0x5D3C, sent as 0x3C, then 0x5D. For 65,536 both bytes are 0.
  bus.Out8(IntervalTimer::kChannel0Port, static_cast<uint8_t>(count & 0xFF));
  bus.Out8(IntervalTimer::kChannel0Port, static_cast<uint8_t>((count >> 8) & 0xFF));
}

void InstallTimelineClock(Demo& demo) {
  Machine& pc = demo.pc;
  IrqHandler routine{&TimelineClockInterrupt, &demo};
  demo.saved_timer_handler = pc.GetIrqHandler(0);
  pc.SetIrqHandler(0, routine);
  demo.saved_timer_vector = pc.HookRealModeIrq(0, routine);
  ProgramTimer(pc, 65536);
}

void RemoveTimelineClock(Demo& demo) {
  Machine& pc = demo.pc;
  pc.SetIrqHandler(0, demo.saved_timer_handler);
  pc.RestoreRealModeIrq(0, demo.saved_timer_vector);
  ProgramTimer(pc, 65536);
}

}  // namespace swirl
