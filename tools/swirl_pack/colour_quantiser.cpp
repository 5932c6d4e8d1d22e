/*
 * Counts a picture's 6-bit colours in a table with one place per possible colour, picks a palette
 * from them and looks every pixel up in it. With 256 colours or fewer the palette is those
 * colours; with more, boxes of colours are split until there are 256 and each gives its mean. A
 * second table maps colour to palette index, filled ahead in the first case and on first use in
 * the second.
 */
#include "tools/swirl_pack/colour_quantiser.h"

#include <algorithm>
#include <limits>

namespace swirl {
namespace {

using Colour = std::array<uint8_t, 3>;

struct Box {
  std::vector<std::pair<Colour, uint32_t>> colours;  // colour and pixel count
  uint64_t Pixels() const {
    uint64_t n = 0;
    for (const auto& c : colours) n += c.second;
    return n;
  }
  // The channel with the widest range, and that range.
  std::pair<int, int> Widest() const {
    // Starting at -1 lets a box of one colour, whose ranges are all 0, still name a channel. Equal
    // ranges go to the lowest channel.
    int best = 0, range = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 63, hi = 0;
      for (const auto& c : colours) {
        lo = std::min<int>(lo, c.first[ch]);
        hi = std::max<int>(hi, c.first[ch]);
      }
      if (hi - lo > range) {
        range = hi - lo;
        best = ch;
      }
    }
    return {best, range};
  }
  Colour Mean() const {
    uint64_t sum[3] = {}, n = 0;
    for (const auto& c : colours) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += static_cast<uint64_t>(c.first[ch]) * c.second;
      n += c.second;
    }
    Colour out{};
    // Rounds to nearest: a sum of 7 over 2 pixels gives (7 + 1) / 2 = 4. n must not be 0;
    // splitting leaves at least one counted colour on both sides.
    for (int ch = 0; ch < 3; ++ch) out[ch] = static_cast<uint8_t>((sum[ch] + n / 2) / n);
    return out;
  }
};

// Packs into 18 bits, hence the tables of 1 << 18: (1, 2, 3) gives 4096 + 128 + 3 = 4227.
uint32_t Key(const Colour& c) { return static_cast<uint32_t>(c[0]) << 12 | c[1] << 6 | c[2]; }

}  // namespace

QuantisedImage QuantiseTo256(const uint8_t* rgb, size_t pixels) {
  std::vector<uint32_t> count(1 << 18, 0);
  std::vector<uint32_t> keys(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const Colour c{static_cast<uint8_t>(rgb[3 * i] >> 2), static_cast<uint8_t>(rgb[3 * i + 1] >> 2),
                   static_cast<uint8_t>(rgb[3 * i + 2] >> 2)};
    keys[i] = Key(c);
    ++count[keys[i]];
  }
  Box all;
  for (uint32_t k = 0; k < count.size(); ++k) {
    if (count[k] > 0) all.colours.push_back({Colour{static_cast<uint8_t>(k >> 12), static_cast<uint8_t>(k >> 6 & 63),
                                                    static_cast<uint8_t>(k & 63)}, count[k]});
  }
  QuantisedImage out;
  std::vector<int32_t> index_of(1 << 18, -1);
  if (all.colours.size() <= 256) {
    for (const auto& c : all.colours) {
      index_of[Key(c.first)] = static_cast<int32_t>(out.palette.size());
      out.palette.push_back(c.first);
    }
  } else {
    // Split the box with the most pixels (among those that can be split) at
    // the pixel median of its widest channel, until there are 256.
    std::vector<Box> boxes{all};
    while (boxes.size() < 256) {
      int pick = -1;
      uint64_t most = 0;
      for (size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b].colours.size() > 1 && boxes[b].Pixels() > most) {
          most = boxes[b].Pixels();
          pick = static_cast<int>(b);
        }
      }
      if (pick < 0) break;
      Box& box = boxes[pick];
      const int ch = box.Widest().first;
      std::stable_sort(box.colours.begin(), box.colours.end(),
                       [ch](const auto& a, const auto& b) { return a.first[ch] < b.first[ch]; });
      // The lower part takes colours while its pixels stay within half, and both parts must keep
      // at least one colour. Counts 2, 3, 4, 1 have half 5 and cut after the second; counts 10, 1,
      // 1 have half 6, which the first already exceeds, so cut is raised to 1.
      uint64_t half = box.Pixels() / 2, seen = 0;
      size_t cut = 0;
      while (cut + 1 < box.colours.size() && seen + box.colours[cut].second <= half) seen += box.colours[cut++].second;
      if (cut == 0) cut = 1;
      Box upper;
      upper.colours.assign(box.colours.begin() + static_cast<long>(cut), box.colours.end());
      box.colours.resize(cut);
      // This may move the boxes in memory, so `box` must not be used after it.
      boxes.push_back(std::move(upper));
    }
    for (const Box& b : boxes) out.palette.push_back(b.Mean());
  }
  out.indices.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    // A reference into the table, so the search below runs once per distinct colour and later
    // pixels reuse its result.
    int32_t& k = index_of[keys[i]];
    if (k < 0) {
      const Colour c{static_cast<uint8_t>(keys[i] >> 12), static_cast<uint8_t>(keys[i] >> 6 & 63),
                     static_cast<uint8_t>(keys[i] & 63)};
      int best = 0, best_distance = std::numeric_limits<int>::max();
      for (size_t p = 0; p < out.palette.size(); ++p) {
        int d = 0;
        for (int ch = 0; ch < 3; ++ch) d += (c[ch] - out.palette[p][ch]) * (c[ch] - out.palette[p][ch]);
        if (d < best_distance) {
          best_distance = d;
          best = static_cast<int>(p);
        }
      }
      k = best;
    }
    out.indices[i] = static_cast<uint8_t>(k);
  }
  return out;
}

}  // namespace swirl
