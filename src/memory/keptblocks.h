#pragma once

#include <array>
#include <cstddef>
#include <mutex>

// Big blocks let go of, kept for the next request of the same size. A day's
// rows are read again into arrays of the same sizes (the same file read
// again, or a day of about as many lines), and memory the process has
// already filled costs nothing to fill again, where fresh memory costs a
// page fault a page: on a virtual machine the faults of a million rows' fresh
// arrays take longer than reading the rows. At most `capacity` bytes are
// kept; when more would be, the blocks kept longest go back first.
class KeptBlocks {
public:
  using Release = void (*)(void* block) noexcept;

  KeptBlocks(std::size_t capacity, Release release) : m_capacity(capacity), m_release(release) {}
  ~KeptBlocks();
  KeptBlocks(const KeptBlocks&) = delete;
  KeptBlocks& operator=(const KeptBlocks&) = delete;

  // The block of exactly `bytes` kept last, now the caller's; nullptr when
  // none is kept.
  void* take(std::size_t bytes);
  // Keeps the block, or releases it at once when it alone is over the
  // capacity.
  void keep(void* block, std::size_t bytes) noexcept;
  // The bytes of the blocks kept.
  std::size_t keptBytes() const;

private:
  struct Block {
    void* block = nullptr;
    std::size_t bytes = 0;
  };
  // A few are enough: a day's matrix is four arrays.
  static constexpr std::size_t MostBlocks = 8;

  void releaseOldest();
  // Forgets the i-th block, keeping the others in order.
  void removeAt(std::size_t i);

  mutable std::mutex m_mutex;
  std::size_t m_capacity;
  Release m_release;
  std::array<Block, MostBlocks> m_blocks;  // oldest first
  std::size_t m_count = 0;
  std::size_t m_bytes = 0;
};
