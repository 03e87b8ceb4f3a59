#pragma once

#include <cstddef>
#include <new>
#include <utility>

// Memory for the big arrays of a day's rows (a million rows are some 20
// MB) and the buffer it is read through. Filling a fresh 4 KiB page costs a
// fault, and on virtual machines a fault can cost more than reading the row
// that touched it. So blocks of a few megabytes and more are asked of the
// system as huge pages where it offers them, and blocks from a quarter of a
// megabyte on, let go of, are kept for the next of their size (up to
// KeptBytes in all), which then costs no fault at all: a day is read again
// into arrays of the same sizes. Smaller blocks are ordinary allocations.
namespace LargeBlocks {

// From this size on, a block is rounded up to whole quarters of a megabyte
// and kept when let go of.
constexpr std::size_t KeptFromBytes = std::size_t(256) << 10;
// From this size on, a block is rounded up to whole huge pages, aligned to
// and advised as huge pages.
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;
// The most bytes kept: two copies of a million rows' arrays.
constexpr std::size_t KeptBytes = std::size_t(64) << 20;

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;
// The bytes of the blocks let go of and kept.
std::size_t keptBytes();

// What the system gives: a block (whole huge pages, from HugePageBytes on,
// advised as such), and its release.
namespace System {
void* allocate(std::size_t bytes);
void release(void* block) noexcept;
}  // namespace System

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

  // Cells a resize adds are left as they are, not zeroed: a writer that
  // fills a million rows it has made room for does not write them twice.
  // Cells given a value are made as usual.
  template <typename U>
  void construct(U* cell) noexcept {
    ::new (static_cast<void*>(cell)) U;
  }
  template <typename U, typename... Args>
  void construct(U* cell, Args&&... args) {
    ::new (static_cast<void*>(cell)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};
