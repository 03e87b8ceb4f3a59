#include "memory/largeblocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#if defined(__linux__)
namespace {

// The line "THPeligible: n" of the mapping that holds address, from
// /proc/self/smaps: whether the system may back it with huge pages.
int hugePageEligible(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("THPeligible:", 0) == 0) {
      return std::stoi(line.substr(12));
    }
  }
  return -1;
}

std::string hugePageSetting() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return text;
}

}  // namespace
#endif

// Blocks below and above the huge-page size hold what is written to them,
// through growth, copies and release (the sanitizers watch the pairs).
TEST(LargeBlocks, VectorsOfEverySizeHoldTheirCells) {
  for (const std::size_t count : {std::size_t(1), std::size_t(1000), std::size_t(3) << 20}) {
    SCOPED_TRACE(count);
    std::vector<float, LargeBlockAllocator<float>> cells;
    for (std::size_t i = 0; i < count; ++i) cells.push_back(float(i % 1000));
    const std::vector<float, LargeBlockAllocator<float>> copy = cells;
    cells.shrink_to_fit();
    ASSERT_EQ(copy.size(), count);
    EXPECT_EQ(std::accumulate(copy.begin(), copy.end(), 0.0), std::accumulate(cells.begin(), cells.end(), 0.0));
    EXPECT_EQ(copy.back(), float((count - 1) % 1000));
  }
}

// Huge pages are Linux's: elsewhere a big block is an ordinary one, which
// the test above covers.
#if defined(__linux__)
TEST(LargeBlocks, ABigBlockMayBeBackedByHugePages) {
  const std::string setting = hugePageSetting();
  if (setting.empty() || setting.find("[never]") != std::string::npos) {
    GTEST_SKIP() << "this system gives no huge pages: " << setting;
  }
  std::vector<char, LargeBlockAllocator<char>> big(LargeBlocks::HugePageBytes * 4, 'x');
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.data()) % LargeBlocks::HugePageBytes, 0u);
  EXPECT_EQ(hugePageEligible(big.data()), 1);
}
#endif

// A block let go of comes back for the next request of about its size, the
// same memory, already filled once; blocks too small to keep are not kept.
TEST(LargeBlocks, ABlockLetGoOfComesBackForTheNextOfItsSize) {
  const std::size_t big = LargeBlocks::HugePageBytes * 3 + 100;
  void* const first = LargeBlocks::allocate(big);
  const std::size_t keptBefore = LargeBlocks::keptBytes();
  LargeBlocks::release(first, big);
  EXPECT_GT(LargeBlocks::keptBytes(), keptBefore);
  void* const again = LargeBlocks::allocate(big - 50);
  EXPECT_EQ(again, first);
  EXPECT_EQ(LargeBlocks::keptBytes(), keptBefore);
  LargeBlocks::release(again, big - 50);

  void* const small = LargeBlocks::allocate(LargeBlocks::KeptFromBytes - 1);
  const std::size_t keptWithSmall = LargeBlocks::keptBytes();
  LargeBlocks::release(small, LargeBlocks::KeptFromBytes - 1);
  EXPECT_EQ(LargeBlocks::keptBytes(), keptWithSmall);
}
