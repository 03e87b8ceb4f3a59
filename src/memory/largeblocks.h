#pragma once

#include <cstddef>
#include <new>

// Memory for the big arrays of a day's rows (a million rows are some 20
// MB). Blocks of a few megabytes and more are asked of the system as huge
// pages where it offers them: filling a fresh 4 KiB page costs a fault, and
// on virtual machines a fault can cost more than reading the row that
// touched it. Smaller blocks are ordinary allocations.
namespace LargeBlocks {

// From this size on, a block is aligned to and advised as huge pages.
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;

}  // namespace LargeBlocks

// A standard allocator over LargeBlocks, for std::vector.
template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(LargeBlocks::allocate(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept { LargeBlocks::release(block, n * sizeof(T)); }

  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};
