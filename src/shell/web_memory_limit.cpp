/*
 * Converts physical memory to whole MiB, rounding down and capping at the largest unsigned instead
 * of wrapping.
 */
#include "shell/web_memory_limit.h"

#include <algorithm>
#include <limits>

namespace quirn::shell {

unsigned web_memory_limit_mib(std::uint64_t physical_bytes) {
  const std::uint64_t mib = physical_bytes / (1024 * 1024);
  return static_cast<unsigned>(std::min<std::uint64_t>(mib, std::numeric_limits<unsigned>::max()));
}

}  // namespace quirn::shell
