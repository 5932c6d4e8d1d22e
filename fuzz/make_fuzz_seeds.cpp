// swirl-fuzz-seeds OUT_DIR DATA_DIR: writes a small seed corpus for every
// fuzz target into OUT_DIR/<target>/, made with our own encoders and module
// writer (and the build's tune.dat), so that each fuzzer starts from inputs
// that reach deep into its reader.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/cli_app.h"
#include "common/png_file.h"
#include "core/resource_layout.h"
#include "music/effect_commands.h"
#include "music/volume_commands.h"
#include "tools/mxm_writer/mxm_writer.h"
#include "tools/resource_encoders/grid_animation_encoder.h"
#include "tools/resource_encoders/picture_encoder.h"
#include "tools/xm/xm_writer.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The folder must exist already. A file that cannot be opened leaves the stream failed, so the
// write does nothing and the result is false. An existing seed of the same name is replaced.
bool Put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A small deterministic noise, so that the seeds are the same on every build.
struct Noise {
  uint32_t state = 12345;
  uint8_t Next() {
    // The product wraps modulo 2^32, which unsigned arithmetic allows. Bits 16 to 23 are returned
    // because the lowest bits of such a generator repeat after very few steps.
    state = state * 1103515245u + 12345u;
    return static_cast<uint8_t>(state >> 16);
  }
};

// ---- modules

swirl::mxm::Sample Ramp(uint32_t length, bool sixteen, swirl::mxm::LoopMode loop) {
  swirl::mxm::Sample s;
  s.SixteenBit = sixteen;
  for (uint32_t i = 0; i < length; ++i) {
    // 37 and 200 share no factor, so 200 points pass before the wave repeats. Values run from -100
    // to 99: i = 1 gives -63, i = 6 gives 222 % 200 - 100 = -78. Times 250 that is -25000 to
    // 24750, still inside 16 bits.
    const int v = static_cast<int>(i * 37 % 200) - 100;
    s.Data.push_back(static_cast<int16_t>(sixteen ? v * 250 : v));
  }
  s.Loop = loop;
  if (loop != swirl::mxm::LoopMode::kNone) s.LoopEnd = length;
  return s;
}

// The callers rely on pattern 0 and instrument 0 being there and overwrite or extend them.
// Patterns added later need the same channel count as the one given here.
swirl::mxm::Module SmallModule(uint32_t channels, uint32_t rows) {
  swirl::mxm::Module m;
  m.ChannelCount = channels;
  m.Orders = {0};
  m.Patterns.emplace_back(rows, channels);
  swirl::mxm::Instrument inst;
  inst.Samples.push_back(Ramp(64, false, swirl::mxm::LoopMode::kForward));
  m.Instruments.push_back(inst);
  return m;
}

std::vector<std::pair<std::string, swirl::mxm::Module>> Modules() {
  namespace mxm = swirl::mxm;
  namespace fx = swirl::fx;
  namespace vol = swirl::vol;
  std::vector<std::pair<std::string, mxm::Module>> out;

  mxm::Module one = SmallModule(1, 4);
  one.Patterns[0].At(0, 0) = {49, 1, 0, 0, 0, true};
  out.push_back({"one-note", one});

  // Envelopes with sustain and loop, auto-vibrato, fadeout, a 16-bit
  // bidirectional sample, delta coding, Amiga periods, two patterns.
  mxm::Module rich = SmallModule(4, 8);
  rich.DeltaCoded = true;
  rich.LinearPitch = false;
  rich.Patterns.emplace_back(4, 4);
  rich.Orders = {0, 1, 0};
  rich.RestartPosition = 1;
  mxm::Instrument& inst = rich.Instruments[0];
  inst.Samples.push_back(Ramp(48, true, mxm::LoopMode::kBidirectional));
  // The upper 48 keys go to the 16-bit sample just added, index 1, so both samples of the
  // instrument can be reached by notes.
  for (size_t n = 48; n < 96; ++n) inst.Keymap[n] = 1;
  inst.Volume = mxm::Envelope::Segments({{4, 64}, {3, 20}, {5, 48}, {0, 32}});
  // Sustain and loop are indexes into the four points above, so they have to stay within 0 to 3.
  inst.Volume.SustainPoint = 2;
  inst.Volume.LoopStart = 1;
  inst.Volume.LoopEnd = 2;
  inst.Panning = mxm::Envelope::Segments({{8, 0}, {0, 64}});
  inst.Fadeout = 2000;
  inst.Vibrato = {1, 4, 8, 16};
  rich.Patterns[0].At(0, 0) = {49, 1, vol::SetVolumeByte(32), 0, 0, true};
  rich.Patterns[0].At(0, 1) = {61, 1, 0, fx::kTonePortamento, 0x20, true};
  rich.Patterns[0].At(2, 0) = {mxm::kKeyOff, 0, 0, 0, 0, true};
  rich.Patterns[0].At(3, 2) = {30, 1, vol::Byte(vol::kSetPan, 8), fx::kVibrato, 0x44, true};
  rich.Patterns[1].At(1, 3) = {70, 1, 0, fx::kPositionJump, 0x00, true};
  out.push_back({"envelopes-delta-16bit", rich});

  // Every effect number with a small parameter, one row each, and every
  // volume-column command beside them. The pattern break and the position
  // jump come last, so that every row before them is played.
  std::vector<uint8_t> order;
  // The two effects that move the play position are held back here and appended below. The list
  // has to be finished before the module is made, because its length becomes the row count of the
  // pattern.
  for (uint8_t e = 0; e < fx::kFirstIgnoredEffect; ++e) {
    if (e != fx::kPositionJump && e != fx::kPatternBreak) order.push_back(e);
  }
  order.push_back(fx::kPatternBreak);
  order.push_back(fx::kPositionJump);
  mxm::Module effects = SmallModule(2, static_cast<uint32_t>(order.size()));
  // The same pattern stands twice, which gives the break a following order position to go to.
  effects.Orders = {0, 0};
  for (uint32_t row = 0; row < order.size(); ++row) {
    const uint8_t e = order[row];
    // Ordinary effects cycle through 0x12, 0x13 and 0x14, so both halves of the parameter are
    // nonzero; row 4 gets 0x13. The jump goes to position 0, which exists.
    const uint8_t parameter = e == fx::kPositionJump   ? 0x00
                              : e == fx::kPatternBreak ? 0x02
                                                       : static_cast<uint8_t>(0x12 + row % 3);
    effects.Patterns[0].At(row, 0) = {static_cast<uint8_t>(25 + row), 1, 0, e, parameter, true};
    // The second channel starts a note on every fourth row and leaves the others to the volume
    // command alone. The command number is the row modulo 16: row 5 gives command 5, row 17
    // command 1 again.
    effects.Patterns[0].At(row, 1) = {
        static_cast<uint8_t>(row % 4 == 0 ? 40 : 0), 1, vol::Byte(static_cast<uint8_t>(row % 16), 3), 0, 0, true};
  }
  effects.Instruments[0].Volume = mxm::Envelope::Segments({{6, 64}, {6, 16}, {0, 40}});
  effects.Instruments[0].Volume.SustainPoint = 1;
  effects.Instruments[0].Fadeout = 4000;
  out.push_back({"every-effect", effects});

  // The widest module: 32 channels.
  mxm::Module wide = SmallModule(32, 2);
  // Even channels start in row 0 and odd ones in row 1, with notes 20 to 51.
  for (uint32_t c = 0; c < 32; ++c) wide.Patterns[0].At(c % 2, c) = {static_cast<uint8_t>(20 + c), 1, 0, 0, 0, true};
  out.push_back({"32-channels", wide});
  return out;
}

// ---- pictures and grid animations

Bytes Picture(size_t size, uint32_t seed) {
  Noise noise{seed};
  Bytes p(size);
  for (size_t i = 0; i < size; ++i) {
    // Bands of 97 bytes take turns, one for each kind of run in the picture stream: a fill, a
    // slowly changing value, an alternating pair and noise over five values. Byte 200 is in band 2
    // and even, so it is 9; byte 500 is in band 1 and is 500 / 311 = 1. Every value is below 64,
    // which the PNG seeds rely on.
    const size_t band = (i / 97) % 4;
    p[i] = band == 0   ? 0
           : band == 1 ? static_cast<uint8_t>(i / 311 % 64)
           : band == 2 ? (i & 1 ? 7 : 9)
                       : noise.Next() % 5;
  }
  return p;
}

std::vector<swirl::GridSetBytes> GridFrames(int count) {
  std::vector<swirl::GridSetBytes> frames;
  // The animation starts from an all-zero grid.
  swirl::GridSetBytes at{};
  Noise noise;
  for (int f = 0; f < count; ++f) {
    swirl::GridSetBytes target;
    for (size_t i = 0; i < target.size(); ++i) {
      // The base value changes every 80 bytes and moves on by 3 per frame; about a third of the
      // bytes get 1 more. Byte 800 of frame 1 is (10 + 3) % 17 = 13, or 14. The noise runs on
      // across frames, so its pattern differs between them.
      target[i] = static_cast<uint8_t>(((i / 80 + f * 3) % 17) + (noise.Next() % 3 == 0 ? 1 : 0));
    }
    // The limited frame, not the target, is the start of the next step. A delta code can only
    // carry values from -16 to 15, so frames have to follow from each other.
    at = swirl::LimitStep(at, target);
    frames.push_back(at);
  }
  return frames;
}

// ---- resource-file patches (see fuzz/resource_file_input.cpp)

struct Patch {
  int entry;
  uint32_t offset;
  Bytes bytes;
};

// Builds the layout that FileFromInput takes apart; the leading 1 sets the bit that selects
// patching. Entry 0, offset 4 and bytes FF FF 00 00 become 00, 04 00 00, 04, FF FF 00 00.
Bytes PatchInput(uint8_t prefix, uint8_t cut, const std::vector<Patch>& patches) {
  Bytes b = {1, prefix, cut};
  for (const Patch& p : patches) {
    b.push_back(static_cast<uint8_t>(p.entry));
    b.push_back(static_cast<uint8_t>(p.offset));
    b.push_back(static_cast<uint8_t>(p.offset >> 8));
    b.push_back(static_cast<uint8_t>(p.offset >> 16));
    // The length is one byte, so a patch may hold at most 255 bytes; the longest one used below
    // has 48.
    b.push_back(static_cast<uint8_t>(p.bytes.size()));
    b.insert(b.end(), p.bytes.begin(), p.bytes.end());
  }
  return b;
}

// ---- XM files

swirl::xm::Module SmallXm() {
  namespace xm = swirl::xm;
  namespace fx = swirl::fx;
  namespace vol = swirl::vol;
  xm::Module m;
  m.Name = "seed";
  m.Channels = 4;
  m.Orders = {0, 1, 0};
  m.Patterns.emplace_back(16, 4);
  m.Patterns.emplace_back(8, 4);
  m.Patterns[0].At(0, 0) = {49, 1, vol::SetVolumeByte(48), fx::kVolumeSlide, 0x02};
  m.Patterns[0].At(4, 1) = {61, 2, 0, fx::kPortamentoUp, 0x10};
  m.Patterns[0].At(8, 2) = {xm::kKeyOff, 0, 0, 0, 0};
  m.Patterns[1].At(2, 3) = {37, 1, vol::Byte(vol::kFineSlideUp, 0), xm::kEffectExtended,
                            xm::ExtendedParameter(fx::ext::kRetrigger, 2)};
  m.Patterns[1].At(7, 0) = {0, 0, 0, fx::kPatternBreak, 0x00};
  for (int n = 0; n < 2; ++n) {
    xm::Instrument inst;
    inst.Name = "inst";
    xm::Sample s;
    s.SixteenBit = n == 1;
    // The second instrument's points are scaled to -30000 to 29700, which still fits 16 bits.
    for (int i = 0; i < 200; ++i) s.Data.push_back(static_cast<int16_t>((i * 23 % 200 - 100) * (n == 1 ? 300 : 1)));
    s.LoopType = n == 1 ? xm::kLoopPingPong : xm::kLoopForward;
    s.LoopStart = 20;
    // The loop ends at 20 + 150 = 170, inside the 200 points.
    s.LoopLength = 150;
    inst.Samples.push_back(s);
    inst.Volume.Flags = xm::kEnvelopeOn | xm::kEnvelopeSustain | xm::kEnvelopeLoop;
    inst.Volume.PointCount = 3;
    inst.Volume.Points[0] = {0, 64};
    inst.Volume.Points[1] = {10, 32};
    inst.Volume.Points[2] = {30, 48};
    inst.Volume.Sustain = 1;
    inst.Volume.LoopStart = 1;
    inst.Volume.LoopEnd = 2;
    inst.Fadeout = 1024;
    inst.VibratoDepth = 4;
    inst.VibratoRate = 8;
    m.Instruments.push_back(inst);
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Writes a small seed corpus for every fuzz target into OUT_DIR/<target>/.");
  swirl::cli::ApplyStyle(app, "swirl-fuzz-seeds");
  std::string out_text, data_text;
  app.add_option("OUT_DIR", out_text, "Where the corpora are written")->required();
  app.add_option("DATA_DIR", data_text, "The build's data folder, whose tune.dat and tune.xm seed the module readers")
      ->required();
  const int parsed = swirl::cli::Parse(app, argc, argv);
  // A negative result means carry on; anything else is the exit status, for instance after a help
  // request or a bad argument.
  if (parsed >= 0) return parsed;
  const fs::path out = out_text;
  const fs::path data = data_text;
  // Failed writes are collected here so that the remaining seeds are still tried. An encoder or
  // PNG writer that fails ends the program at once instead.
  bool ok = true;
  for (const char* t : {"module", "resource_file", "grid_delta", "picture", "xm_import", "png_import"}) {
    fs::create_directories(out / t);
  }

  // module
  for (const auto& [name, module] : Modules()) {
    swirl::mxm::WriteResult w = swirl::mxm::WriteModule(module);
    if (!w.Ok()) {
      std::fprintf(stderr, "swirl-fuzz-seeds: module %s: %s\n", name.c_str(), w.Error.c_str());
      return 1;
    }
    ok &= Put(out / "module", name, w.Bytes);
  }
  {
    std::ifstream tune(data / "tune.dat", std::ios::binary);
    // A missing tune.dat gives an empty block, and the seed is then left out without an error.
    Bytes bytes((std::istreambuf_iterator<char>(tune)), std::istreambuf_iterator<char>());
    // The build's tune, where it is small enough for the fuzzer's length limit.
    if (!bytes.empty() && bytes.size() <= 128 * 1024) ok &= Put(out / "module", "demo-tune", bytes);
  }

  // grid_delta: whole records, and one bare stream that changes nothing.
  for (int steps : {1, 3}) {
    // With three steps the harness can apply counters 0, 1 and 2 in order and see 3 restart; with
    // one step every counter above 0 restarts.
    auto record = swirl::EncodeGridAnimation(GridFrames(steps));
    if (!record) return 1;
    ok &= Put(out / "grid_delta", "record-" + std::to_string(steps), *record);
  }
  {
    // 0xDF is a run of 32 zero deltas and 0xCF one of 16, so 187 * 32 + 16 = 6000 bytes, exactly
    // one grid set.
    Bytes still(187, 0xDF);
    still.push_back(0xCF);
    ok &= Put(out / "grid_delta", "no-change-stream", still);
  }

  // picture: one stream per destination kind, selector byte first.
  const struct {
    // The low two bits pick the destination in DestinationSize, so each selector must stay paired
    // with its size here.
    uint8_t selector;
    size_t size;
  } kinds[] = {{0, 16000}, {1, 18000}, {2, 64000}};
  for (const auto& k : kinds) {
    Bytes stream = {k.selector};
    Bytes encoded = swirl::EncodePicture(Picture(k.size, static_cast<uint32_t>(k.size)).data(), k.size);
    stream.insert(stream.end(), encoded.begin(), encoded.end());
    ok &= Put(out / "picture", "picture-" + std::to_string(k.size), stream);
  }
  // Small destination (selector 3, size byte 12): a run of every kind.
  ok &= Put(out / "picture", "every-operation", {3,    12,   0x04, 0x00, 0x05, 0x07, 0x42, 0x01, 0x02, 0x83,
                                                 0x0A, 0x0B, 0x0C, 0xC5, 0x03, 0x0A, 0x14, 0x1E, 0x64, 0x00});

  // resource_file: the build's file as it is, behind a prefix, and with
  // each kind of entry touched where its reader starts.
  ok &= Put(out / "resource_file", "as-built", PatchInput(0, 0, {}));
  // Bytes in front of the block do not count as damage, so the harness still expects every entry
  // to pass its check.
  ok &= Put(out / "resource_file", "with-prefix", PatchInput(33, 0, {}));
  // The base is exactly one block long, so cutting a single byte is enough to have the file
  // refused.
  ok &= Put(out / "resource_file", "too-short", PatchInput(0, 1, {}));
  // Bit 0 of the first byte is clear, so the four bytes after it are the whole file.
  ok &= Put(out / "resource_file", "raw-tiny", {0, 'R', 'I', 'X', '3'});
  // Entry 11 gets a step count of 7, and entry 0 a first step table value of 0xFFFF, just after
  // its own count.
  ok &= Put(out / "resource_file", "grid-step-count",
            PatchInput(0, 0, {{11, 0, {0x07, 0x00, 0x00, 0x00}}, {0, 4, {0xFF, 0xFF, 0x00, 0x00}}}));
  // An operation count of 0 stands for 65536. Entry 16 gets one operation of the packed kind with
  // 63 pixels, and entry 21 a packed run of no pixels that still loads 127 palette bytes.
  ok &= Put(out / "resource_file", "picture-counts",
            PatchInput(0, 0, {{2, 0, {0x00, 0x00}}, {16, 0, {0x01, 0x00, 0xFF}}, {21, 2, {0xC0, 0x7F}}}));
  ok &= Put(out / "resource_file", "image-palette", PatchInput(0, 0, {{46, 10, Bytes(48, 0xFF)}}));
  // xm_import: a small module of every part, and the build's own tune when
  // it is small enough to mutate.
  ok &= Put(out / "xm_import", "small", swirl::xm::WriteXm(SmallXm()));
  // The size is asked for only once the file is known to exist, as it would throw otherwise.
  // Overwriting lets the program run again into the same folder.
  if (fs::exists(data / "tune.xm") && fs::file_size(data / "tune.xm") <= 256 * 1024) {
    fs::copy_file(data / "tune.xm", out / "xm_import" / "tune", fs::copy_options::overwrite_existing);
  }

  // png_import: for each kind of entry a picture of its size, entry byte first.
  const struct {
    int entry;
    int width, height;
    bool indexed;
  } pngs[] = {{2, 160, 100, false}, {16, 160, 100, false}, {21, 320, 200, false},
              {0, 80, 50, false},   {46, 320, 200, true},  {1, 32, 1024, true}};
  for (const auto& p : pngs) {
    // The PNG writers take a path, so the picture goes through a scratch file that is read back
    // and removed; left behind, it would become a seed without its entry byte.
    const fs::path scratch = out / "png_import" / "scratch.png";
    std::string error;
    const size_t pixels = static_cast<size_t>(p.width) * p.height;
    Bytes indices = Picture(pixels, static_cast<uint32_t>(p.entry));
    bool written;
    if (p.indexed) {
      std::vector<std::array<uint8_t, 3>> palette(64);
      for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<uint8_t>(4 * i), 0, static_cast<uint8_t>(255 - 4 * i)};
      // Indices must stay inside the 64 palette colours.
      for (auto& v : indices) v &= 63;
      written = swirl::WritePngIndexed(scratch.string(), p.width, p.height, indices.data(), palette, &error);
    } else {
      Bytes rgb(3 * pixels);
      for (size_t i = 0; i < pixels; ++i) {
        // Values below 64 times 4 reach at most 252, so the byte does not overflow. Equal channels
        // make a grey picture; entry 16 gets its own green ramp and so has real colour.
        rgb[3 * i] = static_cast<uint8_t>(indices[i] * 4);
        rgb[3 * i + 1] = static_cast<uint8_t>(p.entry == 16 ? i % 256 : indices[i] * 4);
        rgb[3 * i + 2] = static_cast<uint8_t>(indices[i] * 4);
      }
      written = swirl::WritePngRgb(scratch.string(), p.width, p.height, rgb.data(), &error);
    }
    if (!written) {
      std::fprintf(stderr, "swirl-fuzz-seeds: %s\n", error.c_str());
      return 1;
    }
    std::ifstream in(scratch, std::ios::binary);
    // The harness takes this byte modulo 50, which leaves the entry numbers used here unchanged.
    Bytes seed = {static_cast<uint8_t>(p.entry)};
    seed.insert(seed.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(scratch);
    ok &= Put(out / "png_import", "entry-" + std::to_string(p.entry), seed);
  }

  if (!ok) {
    std::fprintf(stderr, "swirl-fuzz-seeds: cannot write the seeds under %s\n", out.string().c_str());
    return 1;
  }
  return 0;
}
