/*
 * Holds freed blocks in an array, oldest first, under one mutex. New blocks join at the end, where
 * the search for an equal size starts.
 */
#include "memory/keptblocks.h"

KeptBlocks::~KeptBlocks() {
  while (m_count > 0) releaseOldest();
}

void* KeptBlocks::take(std::size_t bytes) {
  const std::lock_guard lock(m_mutex);
  for (std::size_t i = m_count; i-- > 0;) {
    if (m_blocks[i].bytes != bytes) continue;
    void* const block = m_blocks[i].block;
    removeAt(i);
    return block;
  }
  return nullptr;
}

void KeptBlocks::keep(void* block, std::size_t bytes) noexcept {
  // Checked first: the loop below could never make room for such a block and would run past an
  // empty list.
  if (bytes > m_capacity) {
    m_release(block);
    return;
  }
  const std::lock_guard lock(m_mutex);
  while (m_count == MostBlocks || m_bytes + bytes > m_capacity) releaseOldest();
  m_blocks[m_count++] = {block, bytes};
  m_bytes += bytes;
}

std::size_t KeptBlocks::keptBytes() const {
  const std::lock_guard lock(m_mutex);
  return m_bytes;
}

// Needs m_count above zero; keep calls it with the lock held.
void KeptBlocks::releaseOldest() {
  m_release(m_blocks[0].block);
  removeAt(0);
}

void KeptBlocks::removeAt(std::size_t i) {
  m_bytes -= m_blocks[i].bytes;
  for (std::size_t j = i + 1; j < m_count; ++j) m_blocks[j - 1] = m_blocks[j];
  --m_count;
}
