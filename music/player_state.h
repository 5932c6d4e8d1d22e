#pragma once
// The music player's state: one block that holds the song position, the timer
// and card fields, the relocated module header, the volume and wave tables and
// the 32 channel records. The replay, the voice output and the music timer all
// work on the one instance that LoadModule was given.
#include <cstddef>
#include <cstdint>

#include "music/module_format.h"

namespace swirl {

inline constexpr uint32_t kMaxChannels = 32;
inline constexpr uint32_t kMaxInstruments = 128;
inline constexpr uint32_t kOrderEntries = 256;
inline constexpr uint32_t kPatternEntries = 256;
inline constexpr uint32_t kPlayerStateBytes = 16384;
inline constexpr uint32_t kNoPendingOrder = 0xFFFFFFFF;
inline constexpr uint8_t kNoEffect = 0xFF;
// Timer counts per music tick at tempo 1; effect 0x0F and playback start
// divide it by the tempo.
inline constexpr uint32_t kTickLengthTempoOne = 2983615;

// The module header as the player keeps it: the file's first 0x750 bytes with
// the two offset tables turned into pointers into the module.
struct ModuleHeader {
  uint32_t Magic;
  uint32_t SongLength;
  uint32_t RestartPosition;
  uint32_t ChannelCount;
  uint32_t Unused10;
  uint32_t InstrumentCount;
  uint8_t InitialSpeed;
  uint8_t InitialTempo;
  uint8_t ModuleFlags;
  uint8_t Unused1B;
  uint32_t SampleDataOffset;
  uint32_t SampleBytes8;
  uint32_t SampleWords16;
  int32_t MinPeriod;
  int32_t MaxPeriod;
  uint8_t InitialPan[kMaxChannels];
  uint8_t OrderTable[kOrderEntries];
  // Instrument n's block at entry n-1; pattern p's block at entry p.
  const uint8_t* InstrumentOffsets[kMaxInstruments];
  const uint8_t* PatternOffsets[kPatternEntries];
};

// One cell of a pattern row as the replay processes it.
struct Cell {
  uint8_t Note;
  uint8_t Instrument;
  uint8_t Volume;
  uint8_t Effect;
  uint8_t Parameter;
};

struct ChannelState {
  uint8_t Active;
  uint32_t SampleStart;  // voice addresses of the sample last started
  uint32_t SampleEnd;
  uint32_t LoopStart;
  uint8_t Mode;          // voice mode bits of that sample
  uint8_t StartPending;  // the next voice update stops the current sound first
  uint8_t NewSample;     // the next voice update sends loop start and end
  int32_t RestartOffset; // -1 = none, else restart this many values after start
  uint16_t CardFrequency;
  uint16_t CardVolume;
  uint8_t CardPan;
  uint8_t Volume;     // 0..64
  uint8_t VolumeOut;  // this tick's volume; 0..128 after scaling
  uint8_t Pan;
  uint8_t PanOut;
  int32_t Period;
  int32_t PeriodOut;
  uint8_t Instrument;  // 1-based, 0 = none yet
  const uint8_t* EnvelopeInstrument;
  int16_t PitchOffset;
  uint8_t KeyHeld;
  uint16_t FadeLevel;  // 0..0x8000
  uint8_t AutoVibratoPosition;
  uint8_t SweepCounter;
  uint32_t VolumeEnvelopePoint;
  uint16_t VolumeEnvelopeTick;
  uint32_t PanningEnvelopePoint;
  uint16_t PanningEnvelopeTick;
  uint8_t DefaultVolume;
  uint8_t DefaultPan;
  uint8_t ActiveEffect;   // this row's effect, kNoEffect = none
  uint8_t VolumeCommand;  // high nibble of the last volume byte read
  int32_t PortamentoTarget;

  // Effect memories, positions and counters.
  int32_t PortamentoSpeed;
  uint8_t VolumeSlideMemory;
  uint8_t GlobalVolumeSlideMemory;
  uint8_t VolumeColumnSlideMemory;
  uint8_t PanningSlideMemory;
  uint8_t FineVolumeUpMemory;
  uint8_t FineVolumeDownMemory;
  int32_t PortamentoUpSpeed;
  int32_t PortamentoDownSpeed;
  uint8_t FinePortamentoUpMemory;
  uint8_t FinePortamentoDownMemory;
  uint8_t ExtraFineUpMemory;
  uint8_t ExtraFineDownMemory;
  uint8_t VibratoSpeed;
  uint8_t VibratoPosition;
  uint8_t VibratoWaveform;
  uint8_t VibratoDepth;
  uint8_t TremoloSpeed;
  uint8_t TremoloPosition;
  uint8_t TremoloWaveform;
  uint8_t TremoloDepth;
  uint8_t PatternLoopCount;
  uint8_t PatternLoopRow;
  uint8_t ArpeggioPhase;
  uint8_t ArpeggioOffsets[3];
  uint8_t TickParameter;
  uint8_t RetriggerCounter;
  uint8_t RetriggerInterval;
  uint8_t RetriggerVolumeChange;
  uint8_t SavedNote;
  uint8_t SampleOffsetMemory;
  uint8_t Glissando;
  uint8_t TremorCounter;
  uint8_t TremorCycle;
  uint8_t TremorOnTime;
};

inline constexpr uint32_t kLogVolumeEntries = 257;
inline constexpr uint32_t kWaveTableBytes = 4 * 256;

struct PlayerState {
  // Song.
  uint8_t GlobalVolume;
  uint8_t MasterVolume;
  uint8_t SyncValue;
  uint8_t Tick;
  uint8_t Speed;
  uint8_t RowStart;
  uint32_t Row;
  const uint8_t* ReadPosition;
  uint32_t RowCount;
  uint32_t OrderPosition;
  uint32_t PendingOrder;
  uint32_t StartRow;
  uint8_t PatternDelay;
  Cell CurrentCell;
  uint8_t DelayedStart;
  uint8_t PortamentoFlag;

  // Music timer.
  void* SavedHandler;
  uint32_t CurrentPeriod;
  uint32_t Busy;
  uint32_t TickLength;
  uint32_t Remaining;
  uint32_t MaxTimerPeriod;

  // Sound card.
  uint16_t CardPort;          // copy of the setting's port; 0 = no card
  uint32_t VoiceCount;        // voices in use, max(channels, 14)
  uint32_t CardMemorySteps;   // 256 KB steps of card memory found at load

  ModuleHeader Header;
  uint16_t LogVolumeTable[kLogVolumeEntries];
  ChannelState Channels[kMaxChannels];
  int8_t WaveTable[kWaveTableBytes];
};

static_assert(sizeof(PlayerState) <= kPlayerStateBytes,
              "the player state must fit its 16,384-byte block");

}  // namespace swirl
