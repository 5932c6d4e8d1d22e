#include "platform/arena.h"

namespace swirl {

Arena::Arena(size_t pool_size) : pool_(pool_size) {}

uint8_t* Arena::AllocateBlock(size_t size) {
  // Align the block start within the pool, whatever the pool's own address.
  uintptr_t base = reinterpret_cast<uintptr_t>(pool_.data());
  uintptr_t at = (base + used_ + kAlignment - 1) & ~(uintptr_t{kAlignment} - 1);
  size_t offset = static_cast<size_t>(at - base);
  if (offset > pool_.size() || size > pool_.size() - offset) return nullptr;
  used_ = offset + size;
  ++blocks_;
  return pool_.data() + offset;
}

}  // namespace swirl
