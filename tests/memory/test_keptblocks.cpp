#include "memory/keptblocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Blocks stand for themselves by number; what the keeper releases is noted.
std::vector<std::size_t> released;
void noteRelease(void* block) noexcept { released.push_back(reinterpret_cast<std::size_t>(block)); }
void* block(std::size_t n) { return reinterpret_cast<void*>(n); }

struct Step {
  enum Kind { Keep, Take } kind;
  std::size_t block;  // Keep: the block kept; Take: the block expected (0: none)
  std::size_t bytes;
};

}  // namespace

// What comes back, and what goes back to the system (while kept and when
// the keeper ends), for a keeper of 100 bytes in at most eight blocks.
TEST(KeptBlocks, GivesBackTheBlockOfTheSizeKeptLastAndReleasesTheOldest) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::size_t> released;  // in order
    std::size_t keptBytes;
    std::vector<std::size_t> releasedAtEnd;
  } cases[] = {
      {"nothing kept", {{Step::Take, 0, 10}}, {}, 0, {}},
      {"the same size back", {{Step::Keep, 1, 10}, {Step::Take, 1, 10}, {Step::Take, 0, 10}}, {}, 0, {}},
      {"another size is not given", {{Step::Keep, 1, 10}, {Step::Take, 0, 20}}, {}, 10, {1}},
      {"of two of one size, the one kept last",
       {{Step::Keep, 1, 10}, {Step::Keep, 2, 10}, {Step::Keep, 3, 20}, {Step::Take, 2, 10}}, {}, 30, {1, 3}},
      {"over the capacity the oldest go",
       {{Step::Keep, 1, 40}, {Step::Keep, 2, 40}, {Step::Keep, 3, 40}, {Step::Take, 0, 41}}, {1}, 80, {2, 3}},
      {"a block over the capacity alone is released at once", {{Step::Keep, 1, 101}}, {1}, 0, {}},
      {"at most eight blocks",
       {{Step::Keep, 1, 1}, {Step::Keep, 2, 1}, {Step::Keep, 3, 1}, {Step::Keep, 4, 1}, {Step::Keep, 5, 1},
        {Step::Keep, 6, 1}, {Step::Keep, 7, 1}, {Step::Keep, 8, 1}, {Step::Keep, 9, 1}},
       {1}, 8, {2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    released.clear();
    {
      KeptBlocks kept(100, noteRelease);
      for (const Step& step : c.steps) {
        if (step.kind == Step::Keep) {
          kept.keep(block(step.block), step.bytes);
        } else {
          EXPECT_EQ(kept.take(step.bytes), step.block ? block(step.block) : nullptr);
        }
      }
      EXPECT_EQ(released, c.released);
      EXPECT_EQ(kept.keptBytes(), c.keptBytes);
      released.clear();
    }
    EXPECT_EQ(released, c.releasedAtEnd);
  }
}
