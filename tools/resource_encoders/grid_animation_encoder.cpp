#include "tools/resource_encoders/grid_animation_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace swirl {
namespace {

// What one byte of one step may do: change by any x in [low, high]; `exact`
// is the change that lands on the keyframe (or the largest allowed towards it).
struct Freedom {
  int8_t low, high, exact;
};

int RunCap(int delta_value) { return delta_value <= 1 ? 32 : 4; }

// The code byte of a run of `length` (1 .. cap) bytes of the delta value `v`.
uint8_t CodeByte(int v, int length) {
  if (v <= 1) return static_cast<uint8_t>(0xC0 | v << 5 | (length - 1));
  if (v <= 15) return static_cast<uint8_t>(v << 2 | (length - 1));
  return static_cast<uint8_t>(0x40 | (v - 240) << 2 | (length - 1));
}

// The delta value of a change x: the stream holds before minus after.
int DeltaValue(int x) { return (-x) & 0xFF; }

// Covers the 6,000 bytes with runs, each run one delta value allowed at every
// byte it covers. Taking at each position the run that reaches furthest gives
// the fewest runs: the rest of the GridSet never gets harder to cover when it
// starts later. Among runs of equal reach the one closest to the keyframe
// wins. Writes the chosen changes to `change`.
void CoverWithRuns(const std::array<Freedom, kGridSetBytes>& freedom, std::vector<uint8_t>& stream,
                   std::array<int8_t, kGridSetBytes>& change) {
  stream.clear();
  size_t i = 0;
  while (i < kGridSetBytes) {
    int best_x = freedom[i].exact, best_reach = 0, best_error = 0;
    for (int x = freedom[i].low; x <= freedom[i].high; ++x) {
      const int cap = RunCap(DeltaValue(x));
      int reach = 0, error = 0;
      while (reach < cap && i + reach < kGridSetBytes && freedom[i + reach].low <= x &&
             x <= freedom[i + reach].high) {
        error += std::abs(freedom[i + reach].exact - x);
        ++reach;
      }
      if (reach > best_reach || (reach == best_reach && error < best_error)) {
        best_x = x;
        best_reach = reach;
        best_error = error;
      }
    }
    stream.push_back(CodeByte(DeltaValue(best_x), best_reach));
    for (int k = 0; k < best_reach; ++k) change[i + k] = static_cast<int8_t>(best_x);
    i += best_reach;
  }
}

// The freedom of each byte when moving `played` towards `target` with a
// tolerance; counts the bytes the per-step range holds back.
void StepFreedom(const GridSetBytes& played, const GridSetBytes& target, int tolerance,
                 std::array<Freedom, kGridSetBytes>& freedom, uint32_t& lagging) {
  for (size_t i = 0; i < kGridSetBytes; ++i) {
    const int c = static_cast<int8_t>(static_cast<uint8_t>(target[i] - played[i]));
    if (c > kMaxStepRise || c < kMaxStepFall) {
      const int x = std::clamp(c, kMaxStepFall, kMaxStepRise);
      freedom[i] = {static_cast<int8_t>(x), static_cast<int8_t>(x), static_cast<int8_t>(x)};
      ++lagging;
      continue;
    }
    int low = c, high = c;
    if (tolerance > 0 && target[i] <= 63 && played[i] <= 63) {
      // Any change that lands within the tolerance of the keyframe and keeps
      // the byte inside 0..63, where the upscalers show it without wrapping.
      low = std::max({c - tolerance, kMaxStepFall, -static_cast<int>(played[i])});
      high = std::min({c + tolerance, kMaxStepRise, 63 - static_cast<int>(played[i])});
    }
    freedom[i] = {static_cast<int8_t>(low), static_cast<int8_t>(high), static_cast<int8_t>(c)};
  }
}

struct Trial {
  std::vector<uint8_t> record;
  std::vector<GridSetBytes> played;
  uint32_t lagging = 0;
  int largest_error = 0;
};

// Plays the keyframes step by step with the given tolerances; gives nothing
// as soon as the record passes the budget.
std::optional<Trial> Simulate(const std::vector<GridSetBytes>& targets, const std::vector<int>& tolerance,
                              size_t budget) {
  const size_t steps = targets.size();
  Trial trial;
  trial.record.assign(4 + 4 * steps, 0);
  if (trial.record.size() > budget) return std::nullopt;
  auto put = [&](size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) trial.record[at + b] = static_cast<uint8_t>(v >> (8 * b));
  };
  put(0, static_cast<uint32_t>(steps));
  std::map<std::vector<uint8_t>, uint32_t> stored;  // identical streams are kept once
  std::array<Freedom, kGridSetBytes> freedom;
  std::array<int8_t, kGridSetBytes> change;
  std::vector<uint8_t> stream;
  GridSetBytes played{};
  trial.played.reserve(steps);
  for (size_t s = 0; s < steps; ++s) {
    StepFreedom(played, targets[s], tolerance[s], freedom, trial.lagging);
    CoverWithRuns(freedom, stream, change);
    for (size_t i = 0; i < kGridSetBytes; ++i) {
      played[i] = static_cast<uint8_t>(played[i] + change[i]);
      const int error = std::abs(static_cast<int8_t>(static_cast<uint8_t>(targets[s][i] - played[i])));
      trial.largest_error = std::max(trial.largest_error, error);
    }
    trial.played.push_back(played);
    auto [it, added] = stored.emplace(stream, static_cast<uint32_t>(trial.record.size()));
    if (added) {
      if (trial.record.size() + stream.size() > budget) return std::nullopt;
      trial.record.insert(trial.record.end(), stream.begin(), stream.end());
    }
    put(4 + 4 * s, it->second);
  }
  return trial;
}

// Step k gets the lower tolerance for `lower` of the steps, spread evenly.
std::vector<int> Tolerances(size_t steps, int tolerance, size_t lower) {
  std::vector<int> out(steps, tolerance);
  for (size_t k = 0; k < steps && tolerance > 0; ++k) {
    if ((k + 1) * lower / steps > k * lower / steps) out[k] = tolerance - 1;
  }
  return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeGridDelta(const GridSetBytes& from, const GridSetBytes& to) {
  std::array<Freedom, kGridSetBytes> freedom;
  for (size_t i = 0; i < kGridSetBytes; ++i) {
    const int x = static_cast<int8_t>(static_cast<uint8_t>(to[i] - from[i]));
    if (x > kMaxStepRise || x < kMaxStepFall) return std::nullopt;
    freedom[i] = {static_cast<int8_t>(x), static_cast<int8_t>(x), static_cast<int8_t>(x)};
  }
  std::vector<uint8_t> stream;
  std::array<int8_t, kGridSetBytes> change;
  CoverWithRuns(freedom, stream, change);
  return stream;
}

GridSetBytes LimitStep(const GridSetBytes& from, const GridSetBytes& target) {
  GridSetBytes out;
  for (size_t i = 0; i < kGridSetBytes; ++i) {
    int change = static_cast<int8_t>(static_cast<uint8_t>(target[i] - from[i]));
    change = std::clamp(change, kMaxStepFall, kMaxStepRise);
    out[i] = static_cast<uint8_t>(from[i] + change);
  }
  return out;
}

std::optional<std::vector<uint8_t>> EncodeGridAnimation(const std::vector<GridSetBytes>& frames) {
  if (frames.empty()) return std::nullopt;
  GridSetBytes previous{};
  for (const GridSetBytes& frame : frames) {
    if (!EncodeGridDelta(previous, frame)) return std::nullopt;
    previous = frame;
  }
  // Every step is reachable, so the exact trial lands on every frame.
  std::optional<Trial> trial = Simulate(frames, std::vector<int>(frames.size(), 0), SIZE_MAX);
  return std::move(trial->record);
}

std::optional<FittedGridAnimation> FitGridAnimation(const std::vector<GridSetBytes>& keyframes,
                                                    const GridFitOptions& options) {
  if (keyframes.empty() || options.max_steps == 0) return std::nullopt;
  for (uint32_t stride = 1; stride <= keyframes.size(); stride *= 2) {
    std::vector<GridSetBytes> targets;
    for (size_t k = 0; k < keyframes.size(); k += stride) targets.push_back(keyframes[k]);
    if (targets.size() > options.max_steps) continue;
    const size_t steps = targets.size();
    for (int tolerance = 0; tolerance <= kMaxTolerance; ++tolerance) {
      std::vector<int> per_step = Tolerances(steps, tolerance, 0);
      std::optional<Trial> trial = Simulate(targets, per_step, options.budget);
      if (!trial) continue;
      // Give as many steps as the budget allows the next smaller tolerance.
      size_t lower = 0;
      if (tolerance > 0) {
        size_t low = 0, high = steps;  // `low` steps at the lower tolerance are known to fit
        while (low < high) {
          const size_t mid = (low + high + 1) / 2;
          std::vector<int> mixed = Tolerances(steps, tolerance, mid);
          if (std::optional<Trial> t = Simulate(targets, mixed, options.budget)) {
            low = mid;
            trial = std::move(t);
            per_step = std::move(mixed);
          } else {
            high = mid - 1;
          }
        }
        lower = low;
      }
      FittedGridAnimation fitted;
      fitted.record = std::move(trial->record);
      fitted.keyframe_stride = stride;
      fitted.tolerance = tolerance;
      fitted.steps_at_lower = static_cast<uint32_t>(lower);
      fitted.step_tolerance = std::move(per_step);
      fitted.targets = std::move(targets);
      fitted.played = std::move(trial->played);
      fitted.largest_error = trial->largest_error;
      fitted.lagging_bytes = trial->lagging;
      return fitted;
    }
  }
  return std::nullopt;
}

}  // namespace swirl
