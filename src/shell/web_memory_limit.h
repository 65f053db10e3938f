#pragma once
// The memory limit the web view's engine measures itself against. No GTK here, so the
// rule is tested directly.
#include <cstdint>

namespace quirn::shell {

// WebKit's own limit is 3 GiB (or the machine's memory, if less). Past half of it, the
// engine releases its critical memory every 30 s, which throws away its font and style
// caches: with a very large document open (a 5 MB one takes over 2 GiB), each release is
// a new style and layout pass of the whole document, a pause of 5 to 13 s that frees
// almost nothing. The limit here is the machine's memory, so such releases start at half
// of it, where the memory they free is needed.
//
// Answers the limit in MiB for a machine of `physical_bytes`; 0 when that is unknown
// (0), meaning the engine's default stays.
unsigned web_memory_limit_mib(std::uint64_t physical_bytes);

}  // namespace quirn::shell
