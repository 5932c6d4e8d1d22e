#include "music/load_module.h"

#include "music/card_memory.h"
#include "music/log_volume_table.h"
#include "music/module_format.h"
#include "music/validate_module.h"
#include "music/wave_tables.h"

namespace swirl {
namespace {

void CopyHeader(const uint8_t* m, ModuleHeader& h) {
  namespace f = mxm_header;
  h.Magic = ReadU32(m + f::kMagic);
  h.SongLength = ReadU32(m + f::kSongLength);
  h.RestartPosition = ReadU32(m + f::kRestartPosition);
  h.ChannelCount = ReadU32(m + f::kChannelCount);
  h.Unused10 = ReadU32(m + 0x010);
  h.InstrumentCount = ReadU32(m + f::kInstrumentCount);
  h.InitialSpeed = m[f::kInitialSpeed];
  h.InitialTempo = m[f::kInitialTempo];
  h.ModuleFlags = m[f::kModuleFlags];
  h.Unused1B = m[0x01B];
  h.SampleDataOffset = ReadU32(m + f::kSampleDataOffset);
  h.SampleBytes8 = ReadU32(m + f::kSampleBytes8);
  h.SampleWords16 = ReadU32(m + f::kSampleWords16);
  h.MinPeriod = ReadS32(m + f::kMinPeriod);
  h.MaxPeriod = ReadS32(m + f::kMaxPeriod);
  for (uint32_t c = 0; c < kMaxChannels; ++c) h.InitialPan[c] = m[f::kInitialPan + c];
  for (uint32_t o = 0; o < kOrderEntries; ++o) h.OrderTable[o] = m[f::kOrderTable + o];
}

// The offsets become pointers into the module. Entries that nothing refers
// to may hold any value; they are kept as null rather than pointing outside
// the buffer.
void RelocateOffsets(const uint8_t* m, uint32_t size, ModuleHeader& h) {
  for (uint32_t i = 0; i < kMaxInstruments; ++i) {
    const uint32_t offset = ReadU32(m + mxm_header::kInstrumentOffsets + 4 * i);
    h.InstrumentOffsets[i] = offset < size ? m + offset : nullptr;
  }
  for (uint32_t i = 0; i < kPatternEntries; ++i) {
    const uint32_t offset = ReadU32(m + mxm_header::kPatternOffsets + 4 * i);
    h.PatternOffsets[i] = offset < size ? m + offset : nullptr;
  }
}

// Running sums, each part from 0, modulo 256 and 65,536.
void DecodeDeltas(uint8_t* data, uint32_t bytes8, uint32_t words16) {
  uint8_t running8 = 0;
  for (uint32_t i = 0; i < bytes8; ++i) {
    running8 = static_cast<uint8_t>(running8 + data[i]);
    data[i] = running8;
  }
  uint8_t* words = data + bytes8;
  uint16_t running16 = 0;
  for (uint32_t i = 0; i < words16; ++i) {
    running16 = static_cast<uint16_t>(running16 + ReadU16(words + 2 * i));
    words[2 * i] = static_cast<uint8_t>(running16);
    words[2 * i + 1] = static_cast<uint8_t>(running16 >> 8);
  }
}

}  // namespace

LoadResult LoadModule(uint8_t* module, uint32_t size, PlayerState& state,
                      uint32_t max_timer_period, const CardSetting& card,
                      PortBus& bus, uint32_t buffer_bytes) {
  LoadResult result;
  // 1, 2.
  state = PlayerState{};
  state.MaxTimerPeriod = max_timer_period;
  state.MasterVolume = 64;

  // 3. The magic, and everything the replay will follow.
  if (!ValidateModule(module, size, result, buffer_bytes)) return result;

  // 4, 5.
  if (card.CardPort == 0) {
    RefuseLoad(result, "no sound card: the ULTRASND setting is missing or names no port");
    return result;
  }
  state.CardPort = card.CardPort;
  state.CardMemorySteps = DetectCard(state, bus);
  if (state.CardMemorySteps == 0) {
    // No card there: the port is forgotten, so that no later card operation
    // (the synthesizer resets at playback start and stop) writes to whatever
    // else answers at it. As designed, the program kept it, and a setting naming, say,
    // port 21h had those resets mask the timer's interrupt and stop the show.
    state.CardPort = 0;
    RefuseLoad(result, "no sound card answers at port 0x%X", card.CardPort);
    return result;
  }
  const uint64_t sample_bytes =
      static_cast<uint64_t>(ReadU32(module + mxm_header::kSampleBytes8)) +
      2 * static_cast<uint64_t>(ReadU32(module + mxm_header::kSampleWords16));
  const uint64_t card_bytes =
      static_cast<uint64_t>(state.CardMemorySteps) * kMemoryStepBytes;
  if (sample_bytes > card_bytes) {
    RefuseLoad(result,
               "the sample data of %llu bytes does not fit the card's %llu "
               "bytes of memory",
               static_cast<unsigned long long>(sample_bytes),
               static_cast<unsigned long long>(card_bytes));
    return result;
  }

  // 6, 7.
  CopyHeader(module, state.Header);
  RelocateOffsets(module, size, state.Header);

  // 8. Decode in place, once: the flag is cleared in the module itself.
  const ModuleHeader& h = state.Header;
  uint8_t* data = module + h.SampleDataOffset;
  if (module[mxm_header::kModuleFlags] & kDeltaCoded) {
    module[mxm_header::kModuleFlags] =
        static_cast<uint8_t>(module[mxm_header::kModuleFlags] & ~kDeltaCoded);
    DecodeDeltas(data, h.SampleBytes8, h.SampleWords16);
  }

  // 9.
  UploadSamples(state, bus, data, h.SampleBytes8 + 2 * h.SampleWords16);

  // 10, 11.
  BuildWaveTables(state);
  BuildLogVolumeTable(state);
  result.Loaded = 1;
  return result;
}

}  // namespace swirl
