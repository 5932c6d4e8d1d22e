#pragma once
// The memory pool the program takes all its buffers from.
//
// Blocks come one after another from a single pool of a fixed size and are
// never given back; a request that does not fit fails. Each block starts on a
// 64-byte boundary so that the pixel kernels can use aligned vector loads; the
// pool size covers that padding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace swirl {

class Arena {
 public:
  static constexpr size_t kAlignment = 64;
  // Large enough for everything the production allocates, with room to spare.
  static constexpr size_t kDefaultPoolSize = 8u * 1024u * 1024u;

  explicit Arena(size_t pool_size = kDefaultPoolSize);

  // The start of a new zero-filled block of `size` bytes, or nullptr when the
  // pool has no room left for it.
  uint8_t* AllocateBlock(size_t size);

  size_t pool_size() const { return size_; }
  size_t bytes_used() const { return used_; }
  int blocks() const { return blocks_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  // Zero-filled by the allocator: a large pool comes as fresh pages from the
  // system, zero already, and only the part the program uses is ever touched.
  std::unique_ptr<uint8_t, Free> pool_;
  size_t size_ = 0;
  size_t used_ = 0;
  int blocks_ = 0;
};

}  // namespace swirl
