/*
 * Sends small requests to operator new and larger ones, rounded up, to the kept blocks first, then
 * to the system. Release repeats the size test and the rounding, so it must get the byte count
 * that was allocated.
 */
#include "memory/largeblocks.h"

#include "memory/keptblocks.h"

namespace {

// 300 KiB becomes 512 KiB and 3 MiB becomes 4 MiB, so nearly equal requests can share a kept
// block.
std::size_t roundedUp(std::size_t bytes) {
  const std::size_t unit = bytes < LargeBlocks::HugePageBytes ? LargeBlocks::KeptFromBytes
                                                              : LargeBlocks::HugePageBytes;
  return (bytes + unit - 1) / unit * unit;
}

KeptBlocks& kept() {
  // Never destroyed: arrays held by other statics are let go of after it
  // would be.
  static KeptBlocks* const blocks = new KeptBlocks(LargeBlocks::KeptBytes, LargeBlocks::System::release);
  return *blocks;
}

}  // namespace

void* LargeBlocks::allocate(std::size_t bytes) {
  if (bytes < KeptFromBytes) return ::operator new(bytes);
  if (void* block = kept().take(roundedUp(bytes))) return block;
  return System::allocate(roundedUp(bytes));
}

void LargeBlocks::release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < KeptFromBytes) {
    ::operator delete(block);
  } else {
    kept().keep(block, roundedUp(bytes));
  }
}

std::size_t LargeBlocks::keptBytes() { return kept().keptBytes(); }
