#include "memory/largeblocks.h"

// Windows gives large pages only to programs granted a privilege for them:
// ordinary allocations here.
void* LargeBlocks::System::allocate(std::size_t bytes) { return ::operator new(bytes); }

void LargeBlocks::System::release(void* block) noexcept { ::operator delete(block); }
