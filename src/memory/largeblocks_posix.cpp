#include "memory/largeblocks.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

void* LargeBlocks::System::allocate(std::size_t bytes) {
  void* block = bytes < HugePageBytes ? std::malloc(bytes) : std::aligned_alloc(HugePageBytes, bytes);
  if (!block) throw std::bad_alloc();
  if (bytes < HugePageBytes) return block;
#if defined(MADV_HUGEPAGE)
  // Only advice: a system without huge pages for the program still gives
  // ordinary ones, so its answer does not matter.
  (void)madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

void LargeBlocks::System::release(void* block) noexcept { std::free(block); }
