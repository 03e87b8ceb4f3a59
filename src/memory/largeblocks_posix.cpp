#include "memory/largeblocks.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {

std::size_t roundedUp(std::size_t bytes) {
  return (bytes + LargeBlocks::HugePageBytes - 1) / LargeBlocks::HugePageBytes * LargeBlocks::HugePageBytes;
}

}  // namespace

void* LargeBlocks::allocate(std::size_t bytes) {
  if (bytes < HugePageBytes) return ::operator new(bytes);
  void* block = std::aligned_alloc(HugePageBytes, roundedUp(bytes));
  if (!block) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  // Only advice: a system without huge pages for the program still gives
  // ordinary ones, so its answer does not matter.
  (void)madvise(block, roundedUp(bytes), MADV_HUGEPAGE);
#endif
  return block;
}

void LargeBlocks::release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < HugePageBytes) {
    ::operator delete(block);
  } else {
    std::free(block);
  }
}
