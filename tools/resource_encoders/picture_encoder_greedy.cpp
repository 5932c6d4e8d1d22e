// The plain left-to-right picture encoder, the reference of the programme.
#include "tools/resource_encoders/picture_encoder.h"

#include <algorithm>
#include <array>

#include "gfx/picture_codec.h"

namespace swirl {
namespace {

constexpr size_t kMaxLength = 63;

size_t RunLength(const uint8_t* p, size_t left) {
  size_t n = 1;
  while (n < left && n < kMaxLength && p[n] == p[0]) ++n;
  return n;
}

// Number of x, y pairs (x != y) repeating from p, at most 63.
size_t PairCount(const uint8_t* p, size_t left) {
  if (left < 4 || p[0] == p[1]) return 0;
  size_t pairs = 1;
  while (pairs < kMaxLength && 2 * pairs + 1 < left && p[2 * pairs] == p[0] &&
         p[2 * pairs + 1] == p[1]) {
    ++pairs;
  }
  return pairs;
}

class Encoder {
 public:
  std::vector<uint8_t> Encode(const uint8_t* pixels, size_t size) {
    size_t i = 0;
    while (i < size) {
      const size_t left = size - i;
      const size_t run = RunLength(pixels + i, left);
      if (run >= 4 || run == left) {
        Emit({static_cast<uint8_t>(run), pixels[i]});
        i += run;
        continue;
      }
      const size_t pairs = PairCount(pixels + i, left);
      if (pairs >= 3) {
        Emit({static_cast<uint8_t>(0x40 | pairs), pixels[i], pixels[i + 1]});
        i += 2 * pairs;
        continue;
      }
      // A busy stretch: up to 63 bytes, ending before the next long run.
      size_t length = 1;
      while (length < kMaxLength && length < left && RunLength(pixels + i + length, left - length) < 8) {
        ++length;
      }
      EmitBusy(pixels + i, length);
      i += length;
    }
    std::vector<uint8_t> stream = {static_cast<uint8_t>(operations_ & 0xFF),
                                   static_cast<uint8_t>(operations_ >> 8)};
    stream.insert(stream.end(), body_.begin(), body_.end());
    return stream;
  }

 private:
  void Emit(std::initializer_list<uint8_t> bytes) {
    body_.insert(body_.end(), bytes);
    ++operations_;  // at most one per byte, so kMaxPictureBytes bounds the count
  }

  // Index of each value in the palette as loaded in this stream, or -1.
  int IndexOf(uint8_t value) const {
    for (int k = 0; k < loaded_; ++k) {
      if (palette_[k] == value) return k;
    }
    return -1;
  }

  void EmitBusy(const uint8_t* p, size_t length) {
    // Reusing the loaded palette, if it holds every value.
    bool reusable = loaded_ > 0;
    for (size_t k = 0; k < length && reusable; ++k) reusable = IndexOf(p[k]) >= 0;
    const size_t reuse_cost =
        reusable ? 2 + (length * PackedIndexWidth(loaded_) + 7) / 8 : SIZE_MAX;
    // Loading the stretch's own values.
    std::array<uint8_t, kMaxLength> values{};
    int distinct = 0;
    for (size_t k = 0; k < length; ++k) {
      if (std::find(values.begin(), values.begin() + distinct, p[k]) == values.begin() + distinct) {
        values[distinct++] = p[k];
      }
    }
    const size_t load_cost = 2 + distinct + (length * PackedIndexWidth(distinct) + 7) / 8;
    const size_t literal_cost = 1 + length;

    if (literal_cost <= reuse_cost && literal_cost <= load_cost) {
      body_.push_back(static_cast<uint8_t>(0x80 | length));
      body_.insert(body_.end(), p, p + length);
      ++operations_;
      return;
    }
    body_.push_back(static_cast<uint8_t>(0xC0 | length));
    if (reuse_cost <= load_cost) {
      body_.push_back(static_cast<uint8_t>(0x80 | loaded_));
    } else {
      body_.push_back(static_cast<uint8_t>(distinct));
      std::copy(values.begin(), values.begin() + distinct, palette_.begin());
      loaded_ = distinct;
      body_.insert(body_.end(), values.begin(), values.begin() + distinct);
    }
    const int width = PackedIndexWidth(loaded_);
    std::vector<uint8_t> bits((length * width + 7) / 8, 0);
    for (size_t k = 0; k < length; ++k) {
      const int index = IndexOf(p[k]);
      for (int b = 0; b < width; ++b) {
        if (index >> b & 1) bits[(k * width + b) / 8] |= static_cast<uint8_t>(1 << ((k * width + b) % 8));
      }
    }
    body_.insert(body_.end(), bits.begin(), bits.end());
    ++operations_;
  }

  std::vector<uint8_t> body_;
  uint32_t operations_ = 0;
  std::array<uint8_t, 128> palette_{};
  int loaded_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodePictureGreedy(const uint8_t* pixels, size_t size) {
  if (size > kMaxPictureBytes) return {};
  // An empty picture still needs one operation: a count of 0 means 65,536.
  if (size == 0) return {1, 0, 0x80};
  Encoder encoder;
  return encoder.Encode(pixels, size);
}

}  // namespace swirl
