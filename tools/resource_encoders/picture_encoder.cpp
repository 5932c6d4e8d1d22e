// The picture encoder: a shortest path over the positions of the picture.
//
// The state at a position is which palette the stream loaded last: none we
// can reuse (state 0), or one of a few candidate palettes (state k + 1). Byte
// runs, pair runs and literals keep the state; a packed run either reuses the
// state's palette (header 128 + S, index width from the largest index the run
// needs), loads a candidate (which becomes the state), or loads exactly the
// values of its own stretch (state 0 afterwards). The candidates come from
// the picture itself and from the stretch palettes the previous round chose
// most often; rounds go on while they shrink the stream.
#include "tools/resource_encoders/picture_encoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "gfx/picture_codec.h"

namespace swirl {
namespace {

constexpr int kMaxLength = 63;
constexpr int kMaxCandidates = 24;
constexpr int kMaxRounds = 4;
constexpr uint32_t kUnreached = UINT32_MAX;

enum class Op : uint8_t { kNone, kByteRun, kPairRun, kLiteral, kReuse, kLoad, kStretch };

struct Palette {
  std::vector<uint8_t> values;
  std::array<int16_t, 256> index;  // -1 for values not in the palette
  int width = 1;

  explicit Palette(std::vector<uint8_t> v) : values(std::move(v)) {
    index.fill(-1);
    for (size_t k = 0; k < values.size(); ++k) index[values[k]] = static_cast<int16_t>(k);
    width = PackedIndexWidth(static_cast<int>(values.size()));
  }
};

struct Step {
  uint32_t from = 0;
  uint8_t from_state = 0;
  Op op = Op::kNone;
  uint8_t length = 0;  // the operation's n
};

// A fixed-size monotonic queue of positions, for the cheapest start of a
// literal that ends at the current position.
class WindowMin {
 public:
  void Push(uint32_t pos, uint32_t key) {
    while (count_ > 0 && keys_[Back()] >= key) --count_;
    const size_t at = (head_ + count_) % kSlots;
    pos_[at] = pos;
    keys_[at] = key;
    ++count_;
  }
  void DropBefore(uint32_t pos) {
    while (count_ > 0 && pos_[head_] < pos) {
      head_ = (head_ + 1) % kSlots;
      --count_;
    }
  }
  bool Empty() const { return count_ == 0; }
  uint32_t FrontPos() const { return pos_[head_]; }
  uint32_t FrontKey() const { return keys_[head_]; }

 private:
  static constexpr size_t kSlots = 64;
  size_t Back() const { return (head_ + count_ - 1) % kSlots; }
  std::array<uint32_t, kSlots> pos_{}, keys_{};
  size_t head_ = 0, count_ = 0;
};

uint32_t IndexBytes(int length, int width) { return static_cast<uint32_t>((length * width + 7) / 8); }

struct Plan {
  std::vector<uint8_t> stream;
  // The stretch palettes this plan loaded, with the bytes they cost and how
  // often each value appeared in their runs.
  std::map<std::vector<uint8_t>, uint32_t> stretch_weight;
  std::array<uint32_t, 256> stretch_value_count{};
  std::vector<bool> candidate_used;
  // How often each value of each candidate was indexed by a packed run.
  std::vector<std::array<uint32_t, 256>> candidate_value_count;
  PictureEncodeStats stats;
};

class Programme {
 public:
  Programme(const uint8_t* pixels, size_t size) : p_(pixels), n_(static_cast<uint32_t>(size)) {
    run_.assign(n_ + 1, 0);
    pair_.assign(n_ + 1, 0);
    for (uint32_t i = n_; i-- > 0;) run_[i] = (i + 1 < n_ && p_[i + 1] == p_[i]) ? run_[i + 1] + 1 : 1;
    for (uint32_t i = n_; i-- > 0;) {
      if (i + 1 >= n_) continue;
      pair_[i] = (i + 3 < n_ && p_[i + 2] == p_[i] && p_[i + 3] == p_[i + 1]) ? pair_[i + 2] + 1 : 1;
    }
  }

  Plan Solve(const std::vector<Palette>& candidates) {
    const size_t states = candidates.size() + 1;
    const size_t stride = static_cast<size_t>(n_) + 1;
    cost_.assign(states * stride, kUnreached);
    steps_.assign(states * stride, Step{});
    std::vector<WindowMin> literal_start(states);
    cost_[0] = 0;

    for (uint32_t i = 0; i <= n_; ++i) {
      // Literals ending here, from the cheapest start in the last 63 positions.
      for (size_t s = 0; s < states; ++s) {
        WindowMin& q = literal_start[s];
        if (i > 0 && Cost(s, i - 1) != kUnreached) Push(q, i - 1, Cost(s, i - 1));
        q.DropBefore(i > kMaxLength ? i - kMaxLength : 0);
        if (!q.Empty()) {
          const uint32_t from = q.FrontPos();
          Relax(s, i, Cost(s, from) + 1 + (i - from), Step{from, static_cast<uint8_t>(s), Op::kLiteral,
                                                            static_cast<uint8_t>(i - from)});
        }
      }
      if (i == n_) break;

      size_t best_state = 0;
      for (size_t s = 1; s < states; ++s) {
        if (Cost(s, i) < Cost(best_state, i)) best_state = s;
      }
      const uint32_t best = Cost(best_state, i);
      if (best == kUnreached) continue;  // cannot happen: a literal reaches every position
      const uint32_t left = n_ - i;
      const int longest = static_cast<int>(std::min<uint32_t>(left, kMaxLength));

      for (size_t s = 0; s < states; ++s) {
        const uint32_t c = Cost(s, i);
        if (c == kUnreached) continue;
        const auto st = static_cast<uint8_t>(s);
        const int run = static_cast<int>(std::min<uint32_t>(run_[i], kMaxLength));
        for (int n = 1; n <= run; ++n) {
          Relax(s, i + n, c + 2, Step{i, st, Op::kByteRun, static_cast<uint8_t>(n)});
        }
        const int pairs = static_cast<int>(std::min<uint32_t>(pair_[i], kMaxLength));
        for (int n = 1; n <= pairs; ++n) {
          Relax(s, i + 2 * n, c + 3, Step{i, st, Op::kPairRun, static_cast<uint8_t>(n)});
        }
        if (s > 0) {
          const Palette& palette = candidates[s - 1];
          int top = 0;
          for (int n = 1; n <= longest; ++n) {
            const int k = palette.index[p_[i + n - 1]];
            if (k < 0) break;
            top = std::max(top, k);
            const int width = PackedIndexWidth(top + 1);
            Relax(s, i + n, c + 2 + IndexBytes(n, width), Step{i, st, Op::kReuse, static_cast<uint8_t>(n)});
          }
        }
      }

      // Loads do not depend on what was loaded before: start them from the
      // cheapest state.
      const auto from_state = static_cast<uint8_t>(best_state);
      for (size_t k = 0; k < candidates.size(); ++k) {
        const Palette& palette = candidates[k];
        const uint32_t load = best + 2 + static_cast<uint32_t>(palette.values.size());
        for (int n = 1; n <= longest; ++n) {
          if (palette.index[p_[i + n - 1]] < 0) break;
          Relax(k + 1, i + n, load + IndexBytes(n, palette.width),
                Step{i, from_state, Op::kLoad, static_cast<uint8_t>(n)});
        }
      }
      std::array<bool, 256> seen{};
      int distinct = 0;
      for (int n = 1; n <= longest; ++n) {
        const uint8_t v = p_[i + n - 1];
        if (!seen[v]) {
          seen[v] = true;
          ++distinct;
        }
        if (distinct < 2) continue;  // one value is a byte run's job
        Relax(0, i + n, best + 2 + distinct + IndexBytes(n, PackedIndexWidth(distinct)),
              Step{i, from_state, Op::kStretch, static_cast<uint8_t>(n)});
      }
    }
    return Emit(candidates);
  }

 private:
  uint32_t Cost(size_t s, uint32_t i) const { return cost_[s * (static_cast<size_t>(n_) + 1) + i]; }

  static void Push(WindowMin& q, uint32_t pos, uint32_t cost) {
    // The literal from pos to i costs cost + 1 + (i - pos): order by cost - pos.
    q.Push(pos, cost + (UINT32_MAX / 4) - pos);
  }

  void Relax(size_t s, uint32_t i, uint32_t c, const Step& step) {
    const size_t at = s * (static_cast<size_t>(n_) + 1) + i;
    if (c < cost_[at]) {
      cost_[at] = c;
      steps_[at] = step;
    }
  }

  Plan Emit(const std::vector<Palette>& candidates) {
    const size_t stride = static_cast<size_t>(n_) + 1;
    size_t state = 0;
    for (size_t s = 1; s <= candidates.size(); ++s) {
      if (Cost(s, n_) < Cost(state, n_)) state = s;
    }
    std::vector<std::pair<size_t, Step>> chain;  // (state after, step), from the end
    for (uint32_t i = n_; i > 0;) {
      const Step& step = steps_[state * stride + i];
      chain.emplace_back(state, step);
      i = step.from;
      state = step.from_state;
    }
    std::reverse(chain.begin(), chain.end());

    Plan plan;
    plan.candidate_used.assign(candidates.size(), false);
    plan.candidate_value_count.assign(candidates.size(), std::array<uint32_t, 256>{});
    std::vector<uint8_t>& out = plan.stream;
    out.push_back(0);
    out.push_back(0);
    if (chain.empty()) out.push_back(0x80);  // an empty picture: one empty literal
    const uint32_t operations = chain.empty() ? 1u : static_cast<uint32_t>(chain.size());
    out[0] = static_cast<uint8_t>(operations & 0xFF);
    out[1] = static_cast<uint8_t>(operations >> 8 & 0xFF);  // 65,536 is written as 0
    plan.stats.operations = operations;

    for (const auto& [state_after, step] : chain) {
      const uint8_t* at = p_ + step.from;
      const int n = step.length;
      switch (step.op) {
        case Op::kByteRun:
          out.push_back(static_cast<uint8_t>(n));
          out.push_back(at[0]);
          ++plan.stats.byte_runs;
          break;
        case Op::kPairRun:
          out.push_back(static_cast<uint8_t>(0x40 | n));
          out.push_back(at[0]);
          out.push_back(at[1]);
          ++plan.stats.pair_runs;
          break;
        case Op::kLiteral:
          out.push_back(static_cast<uint8_t>(0x80 | n));
          out.insert(out.end(), at, at + n);
          ++plan.stats.literals;
          break;
        case Op::kReuse: {
          const Palette& palette = candidates[state_after - 1];
          int top = 0;
          for (int k = 0; k < n; ++k) top = std::max<int>(top, palette.index[at[k]]);
          out.push_back(static_cast<uint8_t>(0xC0 | n));
          out.push_back(static_cast<uint8_t>(0x80 | (top + 1)));
          PutIndices(out, at, n, palette, PackedIndexWidth(top + 1));
          for (int k = 0; k < n; ++k) ++plan.candidate_value_count[state_after - 1][at[k]];
          ++plan.stats.palette_reuses;
          break;
        }
        case Op::kLoad: {
          const Palette& palette = candidates[state_after - 1];
          plan.candidate_used[state_after - 1] = true;
          for (int k = 0; k < n; ++k) ++plan.candidate_value_count[state_after - 1][at[k]];
          out.push_back(static_cast<uint8_t>(0xC0 | n));
          out.push_back(static_cast<uint8_t>(palette.values.size()));
          out.insert(out.end(), palette.values.begin(), palette.values.end());
          PutIndices(out, at, n, palette, palette.width);
          ++plan.stats.palette_loads;
          break;
        }
        case Op::kStretch: {
          std::vector<uint8_t> values;
          for (int k = 0; k < n; ++k) {
            if (std::find(values.begin(), values.end(), at[k]) == values.end()) values.push_back(at[k]);
            ++plan.stretch_value_count[at[k]];
          }
          const Palette palette(values);
          out.push_back(static_cast<uint8_t>(0xC0 | n));
          out.push_back(static_cast<uint8_t>(values.size()));
          out.insert(out.end(), values.begin(), values.end());
          PutIndices(out, at, n, palette, palette.width);
          std::sort(values.begin(), values.end());
          plan.stretch_weight[values] += static_cast<uint32_t>(values.size());
          ++plan.stats.palette_loads;
          break;
        }
        case Op::kNone:
          std::fprintf(stderr, "picture encoder: broken path at %u\n", step.from);
          std::abort();
      }
    }
    return plan;
  }

  static void PutIndices(std::vector<uint8_t>& out, const uint8_t* at, int n, const Palette& palette, int width) {
    const size_t start = out.size();
    out.resize(start + IndexBytes(n, width), 0);
    for (int k = 0; k < n; ++k) {
      const int index = palette.index[at[k]];
      for (int b = 0; b < width; ++b) {
        const size_t bit = static_cast<size_t>(k) * width + b;
        if (index >> b & 1) out[start + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
      }
    }
  }

  const uint8_t* p_;
  uint32_t n_;
  std::vector<uint32_t> run_, pair_;
  std::vector<uint32_t> cost_;
  std::vector<Step> steps_;
};

// Values ordered by how often they occur (most often first, then by value),
// so that the common ones get the small indices a narrow reuse can reach.
std::vector<uint8_t> ByFrequency(std::vector<uint8_t> values, const std::array<uint32_t, 256>& count) {
  std::stable_sort(values.begin(), values.end(), [&](uint8_t a, uint8_t b) {
    return count[a] != count[b] ? count[a] > count[b] : a < b;
  });
  return values;
}

// The next round's candidates: the ones this round loaded, then the stretch
// palettes that cost it the most bytes (a palette loaded once may still serve
// later stretches with some of its values).
std::vector<Palette> NextCandidates(const std::vector<Palette>& current, const Plan& plan) {
  std::vector<Palette> next;
  for (size_t k = 0; k < current.size(); ++k) {
    if (!plan.candidate_used[k]) continue;
    next.push_back(current[k]);
    // The same palette without the values no run indexed, cheaper to load.
    std::vector<uint8_t> kept;
    for (uint8_t v : current[k].values) {
      if (plan.candidate_value_count[k][v] > 0) kept.push_back(v);
    }
    if (kept.size() >= 2 && kept.size() < current[k].values.size()) {
      next.emplace_back(ByFrequency(kept, plan.candidate_value_count[k]));
    }
  }
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> ranked;
  for (const auto& [values, weight] : plan.stretch_weight) ranked.emplace_back(weight, values);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [weight, values] : ranked) {
    if (next.size() >= static_cast<size_t>(kMaxCandidates)) break;
    next.emplace_back(ByFrequency(values, plan.stretch_value_count));
  }
  return next;
}

void CheckStream(const std::vector<uint8_t>& stream, const uint8_t* pixels, size_t size) {
  // Decoded twice, over two different shared palettes: a stream that read an
  // entry it did not load itself would differ from the picture in one of them.
  for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xA5}}) {
    PictureCodecState state;
    state.RunPalette.fill(fill);
    for (size_t k = 0; k < state.RunPalette.size(); ++k) state.RunPalette[k] ^= static_cast<uint8_t>(k * 37);
    std::vector<uint8_t> out(size + 1);
    const PictureResult r = UnpackPicture(state, stream.data(), stream.size(), out.data(), out.size());
    if (r.error != DecodeError::kNone || r.bytes_written != size || r.stream_end != stream.size() ||
        !std::equal(pixels, pixels + size, out.begin())) {
      std::fprintf(stderr, "picture encoder: a %zu-byte stream does not unpack to its %zu-byte picture\n",
                   stream.size(), size);
      std::abort();
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodePicture(const uint8_t* pixels, size_t size, PictureEncodeStats* stats) {
  if (size > kMaxPictureBytes) return {};
  Programme programme(pixels, size);

  // First round: the whole picture's values as one palette, when they fit
  // one, in two orders.
  std::array<uint32_t, 256> count{};
  for (size_t i = 0; i < size; ++i) ++count[pixels[i]];
  std::vector<uint8_t> distinct;
  for (int v = 0; v < 256; ++v) {
    if (count[v] > 0) distinct.push_back(static_cast<uint8_t>(v));
  }
  std::vector<Palette> candidates;
  if (distinct.size() >= 2 && distinct.size() <= 127) {
    candidates.emplace_back(ByFrequency(distinct, count));
    if (candidates.back().values != distinct) candidates.emplace_back(distinct);
  }
  // Windows of neighbouring values: a gradient's stretch uses a few values
  // next to each other, which such a window indexes with few bits.
  for (const size_t width : {size_t{4}, size_t{8}}) {
    if (distinct.size() <= width) continue;
    for (size_t a = 0; a + width <= distinct.size(); a += width / 4) {
      candidates.emplace_back(std::vector<uint8_t>(distinct.begin() + a, distinct.begin() + a + width));
    }
  }

  Plan best = programme.Solve(candidates);
  int rounds = 1;
  while (rounds < kMaxRounds) {
    candidates = NextCandidates(candidates, best);
    if (candidates.empty()) break;
    Plan next = programme.Solve(candidates);
    ++rounds;
    if (next.stream.size() >= best.stream.size()) break;
    best = std::move(next);
  }
  CheckStream(best.stream, pixels, size);
  if (stats != nullptr) {
    *stats = best.stats;
    stats->passes = rounds;
  }
  return best.stream;
}

}  // namespace swirl
