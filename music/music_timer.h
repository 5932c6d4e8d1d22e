#pragma once
// The music timer: IRQ 0 reprogrammed so that its interrupts fall on music
// ticks. Every interrupt runs one step of the script's timeline (handed in as
// a hook, so the player knows nothing of the script); every new music tick
// then updates the card's voices and runs one replay tick.
#include <cstdint>

#include "music/player_state.h"
#include "platform/machine.h"

namespace swirl {

// The step the timer runs at every interrupt, with interrupts held off.
struct TimelineHook {
  void (*run)(void* context) = nullptr;
  void* context = nullptr;
};

// Timer counts per tick when no module sets the tempo: the tick of tempo 125.
inline constexpr uint32_t kFixedTickLength = 23868;
inline constexpr uint32_t kMaxTimerPeriod = 65536;

// What the timer works on. As designed, the program kept the saved routine in the
// player state; a routine here is a function and its context, which the
// state's pointer field cannot hold, so it is kept beside it.
struct MusicTimer {
  Machine* pc = nullptr;
  PlayerState* state = nullptr;
  TimelineHook hook;
  // False when no module is loaded: the timer then runs at the fixed tick
  // length, and the voice update and the replay are left out.
  bool music = false;
  IrqHandler saved_handler;
  uint32_t saved_real_mode_vector = 0;
  uint64_t music_ticks = 0;    // music ticks run
  uint64_t dropped_ticks = 0;  // music ticks dropped because one still ran
};

void StartPlayback(MusicTimer& timer, uint32_t start_order);
void StopPlayback(MusicTimer& timer);
void InstallMusicTimer(MusicTimer& timer);
void RemoveMusicTimer(MusicTimer& timer);
// The IRQ 0 routine; its context is the MusicTimer.
void MusicTimerInterrupt(void* context);

// Programs timer channel 0 in mode 2 with `count` (65,536 is written as 0).
void ProgramTimer(PortBus& bus, uint32_t count);

}  // namespace swirl
