// The XM reader and writer: a module written in code reads back unchanged,
// and damaged files are refused with a message saying what and where.
#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/xm_test_support.h"
#include "tools/xm/xm_reader.h"
#include "tools/xm/xm_writer.h"

namespace swirl {
namespace {

using xmtest::At;

// Fills a module so that a field lost or misplaced on either side of the round trip changes the
// comparison. Values are mostly non-zero and differ from each other, so two swapped fields do not
// pass unnoticed. The other tests here count on its exact shape: 5 channels, 4 orders, 2 patterns,
// 2 instruments.
xm::Module EveryFieldModule() {
  xm::Module m;
  m.Name = "every field";
  m.Tracker = "the tests";
  m.RestartPosition = 1;
  m.Channels = 5;
  m.LinearFrequencies = false;
  m.Speed = 3;
  m.Tempo = 140;
  // Order 7 names a pattern the module does not have. The round trip expects it back unchanged and
  // without a warning, so the reader must neither drop nor reject such an entry.
  m.Orders = {1, 0, 1, 7};
  m.Patterns.emplace_back(64, 5);  // all empty: stored without data
  m.Patterns.emplace_back(3, 5);
  At(m, 1, 0, 0) = {49, 1, 0x40, 0x0A, 0x0F};  // all five fields: stored unpacked
  At(m, 1, 0, 4) = {xm::kKeyOff, 0, 0, 0, 0};
  At(m, 1, 2, 2) = {0, 0, 0x65, 0, 0};
  At(m, 1, 2, 3) = {0, 0, 0, 0x0E, 0xC3};
  xm::Instrument inst;
  inst.Name = "two samples";
  // With two samples, the first key goes to sample 0 and the others to sample 1, so a keymap that
  // is skipped or shifted by one shows up.
  inst.Keymap.fill(1);
  inst.Keymap[0] = 0;
  inst.Volume.Flags = xm::kEnvelopeOn | xm::kEnvelopeSustain | xm::kEnvelopeLoop;
  inst.Volume.PointCount = 3;
  inst.Volume.Points[0] = {0, 64};
  inst.Volume.Points[1] = {10, 40};
  inst.Volume.Points[2] = {30, 20};
  inst.Volume.Sustain = 1;
  inst.Volume.LoopStart = 1;
  inst.Volume.LoopEnd = 2;
  inst.Panning.Flags = xm::kEnvelopeOn;
  inst.Panning.PointCount = 2;
  inst.Panning.Points[1] = {50, 64};
  inst.VibratoType = 2;
  inst.VibratoSweep = 9;
  inst.VibratoDepth = 7;
  inst.VibratoRate = 33;
  inst.Fadeout = 0x123;
  inst.Samples.push_back(xmtest::ToneSample(false, 100, xm::kLoopForward, 10, 50));
  // Lengths and loops are in values here, not bytes. The loop ends at 3 + 70 = 73, inside the 77
  // values.
  inst.Samples.push_back(xmtest::ToneSample(true, 77, xm::kLoopPingPong, 3, 70));
  inst.Samples[0].Name = "eight";
  inst.Samples[0].Volume = 33;
  inst.Samples[0].FineTune = -77;
  inst.Samples[0].Panning = 200;
  inst.Samples[0].RelativeNote = -13;
  // The step from -32768 to 32767 is 65535, which does not fit in a signed 16-bit difference and
  // wraps to -1. The reader gets 32767 back only if its running sum wraps at 16 bits too.
  inst.Samples[1].Data[5] = -32768;
  inst.Samples[1].Data[6] = 32767;
  m.Instruments.push_back(inst);
  m.Instruments.emplace_back();  // no samples
  return m;
}

TEST(XmReader, ReadsBackEveryFieldTheWriterWrote) {
  const xm::Module m = EveryFieldModule();
  const std::vector<uint8_t> bytes = xm::WriteXm(m);
  const xm::ReadResult read = xm::ReadXm(bytes.data(), bytes.size());
  // Stops here on a refusal, so the comparison below is not made on a half-read module.
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_EQ(read.Xm, m);
}

TEST(XmReader, WritesTheFileLayoutTrackersRead) {
  const xm::Module m = EveryFieldModule();
  xm::WriteLayout layout;
  const std::vector<uint8_t> b = xm::WriteXm(m, &layout);
  // Both helpers read low byte first, independently of the writer, so the writer cannot vouch for
  // its own byte order.
  auto u16 = [&](size_t at) { return b[at] | (b[at + 1] << 8); };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
  EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
  EXPECT_EQ(b[37], 0x1A);
  EXPECT_EQ(u16(58), 0x0104);
  // The header size counts from offset 60, its own field, and covers 20 bytes of fields and the
  // 256-byte order table. So the first pattern starts at 60 + 276 = 336.
  EXPECT_EQ(u32(60), 276u);
  EXPECT_EQ(u16(64), 4);    // song length
  EXPECT_EQ(u16(66), 1);    // restart
  EXPECT_EQ(u16(68), 5);    // channels
  EXPECT_EQ(u16(70), 2);    // patterns
  EXPECT_EQ(u16(72), 2);    // instruments
  EXPECT_EQ(u16(74), 0);    // Amiga periods
  EXPECT_EQ(u16(76), 3);    // speed
  EXPECT_EQ(u16(78), 140);  // tempo
  // The order table starts at offset 80: orders {1, 0, 1, 7} lie at 80 to 83, and the first and
  // last are checked.
  EXPECT_EQ(b[80], 1);
  EXPECT_EQ(b[83], 7);
  ASSERT_EQ(layout.Patterns[0], 336u);
  EXPECT_EQ(u16(336 + 7), 0);  // the empty pattern has no packed data
  // Skips the 9-byte pattern header, whose last two bytes, at offset 7, hold the packed size.
  const size_t p1 = layout.Patterns[1] + 9;
  // Row 0: a full cell unpacked, three empty cells, a key off packed.
  const std::vector<uint8_t> row0 = {49, 1, 0x40, 0x0A, 0x0F, 0x80, 0x80, 0x80, 0x81, 97};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + p1, b.begin() + p1 + row0.size()), row0);
  EXPECT_EQ(u32(layout.Instruments[0]), 263u);
  EXPECT_EQ(u32(layout.Instruments[0] + 29), 40u);
  // The 16-bit sample's lengths are in bytes and its data is differences.
  const uint32_t h = layout.SampleHeaders[0][1];
  // 77 values of two bytes make 154, and the loop start of 3 becomes 6.
  EXPECT_EQ(u32(h), 154u);
  EXPECT_EQ(u32(h + 4), 6u);
  // The type byte joins the 16-bit flag 0x10 with the ping-pong loop 0x02.
  EXPECT_EQ(b[h + 14], 0x12);
  // The samples' data lie back to back: the first has 100 values of one byte each.
  EXPECT_EQ(layout.SampleData[0][1], layout.SampleData[0][0] + 100);
}

// A damaged copy of EveryFieldModule's file.
struct Damage {
  const char* name;
  // Changes the bytes in place and may shorten them. The layout gives offsets in the undamaged
  // file, so a row must use them before it moves anything.
  std::function<void(std::vector<uint8_t>&, const xm::WriteLayout&)> apply;
  const char* message;  // a part of the refusal
};

// Writes the low byte first and drops everything above 16 bits, which PutU32 relies on for its low
// half. 0x0103 becomes 0x03, 0x01. Both bytes must already exist in the vector.
void PutU16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  PutU16(b, at, v);
  PutU16(b, at + 2, v >> 16);
}

// Each row breaks one thing in a good file and names a part of the expected error. The rows that
// check offsets or byte counts depend on EveryFieldModule's contents, so a change there can call
// for new numbers here.
TEST(XmReader, RefusesDamagedFilesSayingWhatAndWhere) {
  const std::vector<Damage> table = {
      {"empty", [](auto& b, auto&) { b.clear(); }, "truncated: the module header"},
      {"cut in the header", [](auto& b, auto&) { b.resize(200); },
       "truncated: the module header needs 276 bytes at offset 0x3C"},
      {"signature", [](auto& b, auto&) { b[9] = 'X'; }, "not an XM module"},
      {"version", [](auto& b, auto&) { PutU16(b, 58, 0x0103); },
       "XM version 0x0103 is not supported"},
      {"song length 0", [](auto& b, auto&) { PutU16(b, 64, 0); }, "song length 0 (1..256)"},
      {"33 channels", [](auto& b, auto&) { PutU16(b, 68, 33); }, "33 channels (1..32)"},
      {"257 patterns", [](auto& b, auto&) { PutU16(b, 70, 257); }, "257 patterns"},
      {"129 instruments", [](auto& b, auto&) { PutU16(b, 72, 129); }, "129 instruments"},
      {"speed 0", [](auto& b, auto&) { PutU16(b, 76, 0); }, "default speed 0"},
      {"tempo 300", [](auto& b, auto&) { PutU16(b, 78, 300); }, "default tempo 300"},
      {"header too small", [](auto& b, auto&) { PutU32(b, 60, 22); },
       "leaves no room for 4 order entries"},
      {"pattern header cut",
       [](auto& b, auto& l) { b.resize(l.Patterns[1] + 5); },
       "truncated: the header of pattern 1 needs 9 bytes"},
      {"pattern of 0 rows", [](auto& b, auto& l) { PutU16(b, l.Patterns[1] + 5, 0); },
       "pattern 1 at offset"},
      {"packing type", [](auto& b, auto& l) { b[l.Patterns[1] + 4] = 1; }, "packing type 1"},
      {"pattern data past the end",
       [](auto& b, auto& l) { PutU16(b, l.Patterns[1] + 7, 60000); },
       "truncated: the data of pattern 1"},
      {"cell past the packed data",
       [](auto& b, auto& l) {
         // Channel 0 takes five bytes and channel 1 one, which uses up all 6, so channel 2 is the
         // first cell with nothing left to read.
         PutU16(b, l.Patterns[1] + 7, 6);  // a full cell and one empty one
       },
       "pattern 1: row 0 channel 2 runs past the pattern's 6 bytes"},
      {"instrument header cut", [](auto& b, auto& l) { b.resize(l.Instruments[0] + 100); },
       "truncated: the header of instrument 1 needs 263 bytes"},
      {"instrument header too small", [](auto& b, auto& l) { PutU32(b, l.Instruments[0], 120); },
       "instrument 1 at offset"},
      {"13 envelope points", [](auto& b, auto& l) { b[l.Instruments[0] + 225] = 13; },
       "instrument 1: its volume envelope has 13 points"},
      {"13 panning envelope points", [](auto& b, auto& l) { b[l.Instruments[0] + 226] = 13; },
       "instrument 1: its panning envelope has 13 points"},
      {"sample header size", [](auto& b, auto& l) { PutU32(b, l.Instruments[0] + 29, 4); },
       "instrument 1: sample header size 4"},
      {"sample data past the end",
       [](auto& b, auto& l) { b.resize(l.SampleData[0][1] + 20); },
       "truncated: the data of instrument 1 sample 1 needs 154 bytes"},
      {"packed sample data", [](auto& b, auto& l) { b[l.SampleHeaders[0][0] + 17] = 0xAD; },
       "instrument 1 sample 0: its data is 4-bit packed"},
      {"second instrument missing", [](auto& b, auto& l) { b.resize(l.Instruments[1]); },
       "truncated: the header of instrument 2"},
  };
  const xm::Module m = EveryFieldModule();
  xm::WriteLayout layout;
  const std::vector<uint8_t> good = xm::WriteXm(m, &layout);
  for (const Damage& d : table) {
    // A fresh copy for each row keeps damage from adding up, and keeps the layout's offsets valid.
    std::vector<uint8_t> bytes = good;
    d.apply(bytes, layout);
    const xm::ReadResult read = xm::ReadXm(bytes.data(), bytes.size());
    EXPECT_FALSE(read.Ok()) << d.name;
    // Looks for a part of the message, so a row need not spell out offsets that its case is not
    // about.
    EXPECT_NE(read.Error.find(d.message), std::string::npos)
        << d.name << ": got \"" << read.Error << "\"";
  }
}

TEST(XmReader, WarnsOfPackedDataLeftOverAfterTheLastRow) {
  xm::Module m = xmtest::SmallXm(2, 2);
  // One note keeps the pattern from being stored as empty, without packed data.
  At(m, 0, 0, 0) = {49, 1, 0, 0, 0};
  xm::WriteLayout layout;
  std::vector<uint8_t> b = xm::WriteXm(m, &layout);
  const size_t size_at = layout.Patterns[0] + 7;
  const uint32_t packed = b[size_at] | (b[size_at + 1] << 8);
  // Puts two empty cells right after the real packed data. The size field lies before this point,
  // so size_at still holds, while offsets after it are now two too low.
  b.insert(b.begin() + static_cast<long>(layout.Patterns[0] + 9 + packed), {0x80, 0x80});
  // The size must grow with the data, or the reader would take the two extra bytes for the start
  // of the first instrument.
  PutU16(b, size_at, packed + 2);
  const xm::ReadResult read = xm::ReadXm(b.data(), b.size());
  ASSERT_TRUE(read.Ok()) << read.Error;
  ASSERT_EQ(read.Warnings.size(), 1u);
  EXPECT_NE(read.Warnings[0].find("pattern 0: 2 bytes of packed data"), std::string::npos);
  // The cells must come out as if the extra bytes were not there.
  EXPECT_EQ(read.Xm.Patterns[0], m.Patterns[0]);
}

}  // namespace
}  // namespace swirl
