#pragma once
// The part of a file's bytes the encoding detector is shown. The detector's
// work grows with its input (on bytes it cannot place, about half a second per
// megabyte) while its answer settles within a few kilobytes of non-ASCII text.
#include <cstddef>
#include <string_view>

namespace quirn::host {

// No sample is longer than this.
inline constexpr std::size_t kDetectorSampleBytes = std::size_t{64} * 1024;

// The bytes themselves when they fit; otherwise a window that begins a little
// before the first non-ASCII byte (the ASCII ahead of it tells no encoding from
// another) and ends, where it can, after a byte below 0x40, which no multi-byte
// encoding the detector knows uses inside a character.
std::string_view detector_sample(std::string_view bytes);

}  // namespace quirn::host
