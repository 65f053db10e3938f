#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "shell/web_memory_limit.h"

using quirn::shell::web_memory_limit_mib;

TEST(WebMemoryLimit, TheMachinesMemoryInMibOrTheEnginesDefaultWhenUnknown) {
  constexpr std::uint64_t kMib = 1024 * 1024;
  const struct {
    std::uint64_t physical;
    unsigned limit;
  } cases[] = {
      {0, 0},                       // unknown: the engine's default stays
      {kMib - 1, 0},                // less than a MiB reads as unknown too
      {2048 * kMib, 2048},          // below the engine's 3 GiB, the same as its default
      {24 * 1024 * kMib, 24576},    // above it, the whole machine
      {24 * 1024 * kMib + 5, 24576},
      {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<unsigned>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(web_memory_limit_mib(c.physical), c.limit) << c.physical;
}
