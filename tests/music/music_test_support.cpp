/*
 * Builds small songs, turns them into module bytes and starts a player on them, so that a test can
 * step a song tick by tick. StartPlayer writes the module, loads the bytes, sets the voice count
 * and starts the replay, in that order. The loaded state points into the byte buffer, which is why
 * Player keeps both together.
 */
#include "tests/music/music_test_support.h"

#include <gtest/gtest.h>

#include "music/card_setting.h"
#include "music/replay.h"

namespace swirl::test {

mxm::Sample RampSample(uint32_t length, mxm::LoopMode loop) {
  mxm::Sample s;
  for (uint32_t i = 0; i < length; ++i) {
    // The product is cut to a signed byte: 18 * 7 = 126 still fits, and 19 * 7 = 133 becomes -123.
    s.Data.push_back(static_cast<int16_t>(static_cast<int8_t>(i * 7)));
  }
  s.Loop = loop;
  if (loop != mxm::LoopMode::kNone) {
    s.LoopStart = 0;
    s.LoopEnd = length;
  }
  return s;
}

mxm::Instrument OneSampleInstrument(uint8_t default_volume, uint8_t default_pan) {
  mxm::Instrument inst;
  mxm::Sample s = RampSample(64, mxm::LoopMode::kForward);
  s.DefaultVolume = default_volume;
  s.DefaultPan = default_pan;
  inst.Samples.push_back(s);
  return inst;
}

mxm::Module SmallModule(uint32_t channels, uint32_t rows) {
  mxm::Module m;
  m.ChannelCount = channels;
  m.Orders = {0};
  m.Patterns.emplace_back(rows, channels);
  m.Instruments.push_back(OneSampleInstrument());
  return m;
}

std::vector<uint8_t> Write(const mxm::Module& module) {
  mxm::WriteResult written = mxm::WriteModule(module);
  EXPECT_TRUE(written.Ok()) << written.Error;
  return written.Bytes;
}

void Player::Tick(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) ReplayTick(*state);
}

std::unique_ptr<Player> StartPlayer(std::vector<uint8_t> bytes) {
  auto player = std::make_unique<Player>();
  player->bytes = std::move(bytes);
  CardSetting setting;
  setting.CardPort = 0x220;
  player->result = LoadModule(player->bytes.data(),
                              static_cast<uint32_t>(player->bytes.size()),
                              *player->state, 65536, setting, player->card);
  EXPECT_EQ(player->result.Loaded, 1) << player->result.Message;
  PlayerState& s = *player->state;
  // The channel count is known only after the load, and the card frequencies depend on the voice
  // count, so it is set before the first tick.
  s.VoiceCount = VoiceCountFor(s.Header.ChannelCount);
  StartReplay(s, 0);
  return player;
}

std::unique_ptr<Player> StartPlayer(const mxm::Module& module) {
  return StartPlayer(Write(module));
}

}  // namespace swirl::test
