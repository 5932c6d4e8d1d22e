#include "platform/arena.h"

#include <new>

namespace swirl {

Arena::Arena(size_t pool_size)
    : pool_(static_cast<uint8_t*>(std::calloc(pool_size > 0 ? pool_size : 1, 1))), size_(pool_size) {
  if (!pool_) throw std::bad_alloc();
}

uint8_t* Arena::AllocateBlock(size_t size) {
  // Align the block start within the pool, whatever the pool's own address.
  uintptr_t base = reinterpret_cast<uintptr_t>(pool_.get());
  uintptr_t at = (base + used_ + kAlignment - 1) & ~(uintptr_t{kAlignment} - 1);
  size_t offset = static_cast<size_t>(at - base);
  if (offset > size_ || size > size_ - offset) return nullptr;
  used_ = offset + size;
  ++blocks_;
  return pool_.get() + offset;
}

}  // namespace swirl
