/*
 * Builds the list of XM instruments from waveforms computed in the program. A waveform is
 * quantised by MakeSample, given its pitch and loop, and wrapped by MakeInstrument, after which
 * the envelopes and fadeout are set. Drums and noise take a fixed relative note, while the pitched
 * sounds get theirs from PitchOfCycle. An instrument's place in the list decides its number, so
 * the pushes must keep the order of the Instrument enum.
 */
#include "tools/compose_tune/instruments.h"

#include <cmath>
#include <string>

#include "tools/compose_tune/samples.h"
#include "tools/compose_tune/synth_math.h"

namespace swirl::compose {
namespace {

// Note 49 plays a sample with relative note 0 at this many values a second;
// its pitch is middle C.
constexpr double kBaseRate = 8363.0;
constexpr double kMiddleC = 261.6255653;

// The scales handed to Quantise, a little below the limits of 32767 for 16 bits and 127 for 8
// bits.
constexpr double kPeak16 = 30000.0;
constexpr double kPeak8 = 120.0;

// log2(x) for x > 0 by bisection on Pow2, so that it is as deterministic as
// Pow2 itself.
double Log2(double x) {
  int exponent = 0;
  // Splits x into mantissa * 2^exponent, so only the mantissa's logarithm, from -1 up to 0, has to
  // be searched. For x = 8 this gives 0.5 and 4, and the result is 4 - 1 = 3.
  const double mantissa = std::frexp(x, &exponent);  // [0.5, 1)
  double lo = -1.0, hi = 0.0;
  // Pow2 rises with its argument, so each step halves the interval that holds the answer; 60 steps
  // take it past the precision of a double.
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (Pow2(mid) < mantissa ? lo : hi) = mid;
  }
  return exponent + 0.5 * (lo + hi);
}

struct Point {
  uint16_t tick;
  uint16_t value;
};

// The sustain and loop arguments are indexes into `points`, not ticks, and -1 leaves the feature
// off. loop_end counts only when loop_start is given.
xm::Envelope MakeEnvelope(std::initializer_list<Point> points, int sustain = -1, int loop_start = -1,
                          int loop_end = -1) {
  xm::Envelope e;
  e.Flags = xm::kEnvelopeOn;
  for (const Point& p : points) e.Points[e.PointCount++] = {p.tick, p.value};
  if (sustain >= 0) {
    e.Flags |= xm::kEnvelopeSustain;
    e.Sustain = static_cast<uint8_t>(sustain);
  }
  if (loop_start >= 0) {
    e.Flags |= xm::kEnvelopeLoop;
    e.LoopStart = static_cast<uint8_t>(loop_start);
    e.LoopEnd = static_cast<uint8_t>(loop_end);
  }
  return e;
}

// Leaves pitch and loop untouched; SetPitch, SetLoop or Drum fill them in afterwards.
xm::Sample MakeSample(const char* name, const std::vector<double>& wave, bool sixteen_bit,
                      uint8_t volume, uint8_t pan) {
  xm::Sample s;
  s.Name = name;
  s.SixteenBit = sixteen_bit;
  s.Data = Quantise(wave, sixteen_bit ? kPeak16 : kPeak8);
  s.Volume = volume;
  s.Panning = pan;
  return s;
}

void SetPitch(xm::Sample& s, double cycle) {
  const SamplePitch p = PitchOfCycle(cycle);
  s.RelativeNote = p.RelativeNote;
  s.FineTune = p.FineTune;
}

// `end` is the first value after the loop, since XM stores a start and a length.
void SetLoop(xm::Sample& s, uint8_t type, uint32_t start, uint32_t end) {
  s.LoopType = type;
  s.LoopStart = start;
  s.LoopLength = end - start;
}

xm::Instrument MakeInstrument(const char* name, xm::Sample sample) {
  xm::Instrument inst;
  inst.Name = name;
  inst.Samples.push_back(std::move(sample));
  return inst;  // the keymap plays sample 0 on every note
}

xm::Instrument Drum(const char* name, const std::vector<double>& wave, bool sixteen_bit,
                    uint8_t volume, uint8_t pan) {
  xm::Sample s = MakeSample(name, wave, sixteen_bit, volume, pan);
  s.RelativeNote = kDrumRelativeNote;
  return MakeInstrument(name, std::move(s));
}

}  // namespace

// At relative note 0 the cycle sounds at kBaseRate / cycle Hz, so the distance to middle C in
// semitones is the correction needed. A cycle of 64 values gives 12.019 semitones: relative note
// 12, and 0.019 * 128 rounds to fine tune 2. Rounding to the nearest semitone first keeps the fine
// tune within -64..64, which fits its int8_t. `cycle` must be above 0.
SamplePitch PitchOfCycle(double cycle) {
  const double semitones = 12.0 * Log2(cycle * kMiddleC / kBaseRate);
  const double whole = std::floor(semitones + 0.5);
  const double fine = std::floor((semitones - whole) * 128.0 + 0.5);
  return {static_cast<int8_t>(whole), static_cast<int8_t>(fine)};
}

std::vector<xm::Instrument> MakeInstruments() {
  std::vector<xm::Instrument> list;

  // The first push becomes instrument 1, kKick; a new instrument needs its enum entry at the same
  // place.
  list.push_back(Drum("kick", KickDrum(), true, 48, 120));
  list.push_back(Drum("snare", SnareDrum(), false, 40, 120));
  list.push_back(Drum("clap", HandClap(), false, 36, 120));
  list.push_back(Drum("closed hat", HiHat(0.03, 0.12), false, 24, 184));
  list.push_back(Drum("open hat", HiHat(0.2, 0.45), false, 22, 184));
  list.push_back(Drum("crash", Crash(), false, 28, 64));
  list.push_back(Drum("tom", Tom(), false, 40, 120));

  {
    xm::Sample s = MakeSample("saw bass", SawBass(), true, 40, 120);
    SetPitch(s, kBassCycle);
    // Loops the last two cycles only, so the earlier ones play once as the attack. Whole cycles
    // make the end of the loop meet its start in the same phase.
    SetLoop(s, xm::kLoopForward, kBassCycle * (kBassCycles - 2), kBassCycle * kBassCycles);
    xm::Instrument inst = MakeInstrument("saw bass", std::move(s));
    // Sustain holds point 3, level 46, until key-off; then the last segment falls to 0 within 8
    // ticks.
    inst.Volume = MakeEnvelope({{0, 64}, {4, 58}, {16, 50}, {40, 46}, {48, 0}}, 3);
    inst.Fadeout = 0x400;
    list.push_back(std::move(inst));
  }
  {
    xm::Sample s = MakeSample("sub bass", SubBass(), true, 40, 120);
    SetPitch(s, kBassCycle);
    SetLoop(s, xm::kLoopForward, 0, kBassCycle);
    xm::Instrument inst = MakeInstrument("sub bass", std::move(s));
    inst.Volume = MakeEnvelope({{0, 0}, {2, 64}, {10, 56}, {18, 0}}, 2);
    inst.Fadeout = 0x300;
    list.push_back(std::move(inst));
  }
  {
    xm::Sample s = MakeSample("warm pad", WarmPad(), true, 22, 120);
    SetPitch(s, kPadCycle);
    // A ping-pong loop turns back at its ends, so it needs no whole number of cycles. The size
    // must be read here, before `s` is moved into the instrument.
    SetLoop(s, xm::kLoopPingPong, 3000, static_cast<uint32_t>(s.Data.size()));
    xm::Instrument inst = MakeInstrument("warm pad", std::move(s));
    // A slow swell that keeps breathing while the chord is held.
    inst.Volume = MakeEnvelope({{0, 0}, {20, 44}, {48, 64}, {100, 52}, {150, 62}}, -1, 2, 4);
    // The loop begins and ends on 26, so the pan sways without a jump, once in 240 ticks.
    inst.Panning = MakeEnvelope({{0, 26}, {120, 38}, {240, 26}}, -1, 0, 2);
    inst.Fadeout = 0x180;
    inst.VibratoType = 0;
    inst.VibratoSweep = 60;
    inst.VibratoDepth = 2;
    inst.VibratoRate = 5;
    list.push_back(std::move(inst));
  }
  {
    xm::Sample s = MakeSample("glass pad", GlassPad(), true, 22, 120);
    SetPitch(s, kPadCycle);
    SetLoop(s, xm::kLoopPingPong, 2000, static_cast<uint32_t>(s.Data.size()));
    xm::Instrument inst = MakeInstrument("glass pad", std::move(s));
    // The sustain point is also the last one, so after key-off the envelope stays at 56 and only
    // the fadeout silences the note.
    inst.Volume = MakeEnvelope({{0, 0}, {32, 64}, {64, 56}}, 2);
    // Swings the opposite way to the warm pad and more slowly, so the two pads drift apart when
    // they sound together.
    inst.Panning = MakeEnvelope({{0, 36}, {200, 28}, {400, 36}}, -1, 0, 2);
    inst.Fadeout = 0x100;
    list.push_back(std::move(inst));
  }
  {
    xm::Sample s = MakeSample("pulse lead", PulseLead(), true, 34, 120);
    SetPitch(s, kLeadCycle);
    SetLoop(s, xm::kLoopForward, 0, kLeadCycle * kLeadCycles);
    xm::Instrument inst = MakeInstrument("pulse lead", std::move(s));
    inst.Volume = MakeEnvelope({{0, 0}, {2, 64}, {12, 52}, {40, 46}}, 3);
    inst.Fadeout = 0x500;
    // A vibrato that grows in once the note has sounded a while.
    inst.VibratoType = 0;
    inst.VibratoSweep = 40;
    inst.VibratoDepth = 5;
    inst.VibratoRate = 12;
    list.push_back(std::move(inst));
  }
  {
    xm::Sample s = MakeSample("bell", Bell(), true, 26, 200);
    SetPitch(s, kBellCycle);
    xm::Instrument inst = MakeInstrument("bell", std::move(s));
    // Without a sustain point the envelope runs on to silence at tick 300 even while the note is
    // held.
    inst.Volume = MakeEnvelope({{0, 64}, {30, 58}, {120, 40}, {300, 0}});
    inst.Panning = MakeEnvelope({{0, 22}, {60, 42}, {140, 32}});
    inst.Fadeout = 0x300;
    list.push_back(std::move(inst));
  }
  {
    xm::Sample s = MakeSample("pluck", Pluck(), true, 28, 44);
    SetPitch(s, kPluckCycle + 0.5);  // the averaging loss adds half a value of delay
    xm::Instrument inst = MakeInstrument("pluck", std::move(s));
    // A flat envelope held at its second point adds no shape of its own; after key-off the
    // fadeout, the fastest set here, ends the note.
    inst.Volume = MakeEnvelope({{0, 64}, {6, 64}}, 1);
    inst.Fadeout = 0x900;
    list.push_back(std::move(inst));
  }
  {
    xm::Sample s = MakeSample("noise", NoiseLoop(), false, 20, 120);
    // Noise has no cycle to measure, so it takes the drums' relative note instead of going through
    // SetPitch.
    s.RelativeNote = kDrumRelativeNote;
    SetLoop(s, xm::kLoopForward, 0, static_cast<uint32_t>(s.Data.size()));
    xm::Instrument inst = MakeInstrument("noise", std::move(s));
    // Swells for 48 ticks, holds at 64 and drops to 0 in 8 ticks after key-off, which Riser sends
    // at the end of its range.
    inst.Volume = MakeEnvelope({{0, 0}, {48, 64}, {56, 0}}, 1);
    inst.Fadeout = 0x400;
    list.push_back(std::move(inst));
  }
  return list;
}

}  // namespace swirl::compose
