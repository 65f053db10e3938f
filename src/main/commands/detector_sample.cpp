#include "main/commands/detector_sample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quirn::host {
namespace {

// ASCII kept ahead of the first non-ASCII byte: the single-byte probers weigh
// the letters around accented ones.
constexpr std::size_t kLeadingAscii = 4 * 1024;

// How far back from the window's end a character boundary is looked for.
constexpr std::size_t kBoundarySearch = 1024;

std::size_t first_non_ascii(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::string_view detector_sample(std::string_view bytes) {
  if (bytes.size() <= kDetectorSampleBytes) return bytes;
  const std::size_t non_ascii = first_non_ascii(bytes);
  const std::size_t start = non_ascii - std::min(non_ascii, kLeadingAscii);
  std::string_view window = bytes.substr(start, kDetectorSampleBytes);
  if (start + window.size() == bytes.size()) return window;  // the file's own end cuts nothing
  // Everything ahead of the first non-ASCII byte is ASCII, so only the end can
  // fall inside a character.
  const std::size_t floor = window.size() - std::min(window.size(), kBoundarySearch);
  for (std::size_t end = window.size(); end > floor; --end) {
    if (static_cast<unsigned char>(window[end - 1]) < 0x40) return window.substr(0, end);
  }
  return window;
}

}  // namespace quirn::host
