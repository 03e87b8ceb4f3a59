#include "memory/largeblocks.h"

// Windows gives large pages only to programs granted a privilege for them:
// ordinary allocations here.
void* LargeBlocks::allocate(std::size_t bytes) { return ::operator new(bytes); }

void LargeBlocks::release(void* block, std::size_t) noexcept { ::operator delete(block); }
