#include "main/commands/detector_sample.h"

#include <algorithm>

#include "text/utf8_text.h"

namespace quirn::host {
namespace {

// ASCII kept ahead of the first non-ASCII byte: the single-byte probers weigh
// the letters around accented ones.
constexpr std::size_t kLeadingAscii = 4 * 1024;

// How far back from the window's end a character boundary is looked for.
constexpr std::size_t kBoundarySearch = 1024;

}  // namespace

std::string_view detector_sample(std::string_view bytes) {
  if (bytes.size() <= kDetectorSampleBytes) return bytes;
  const std::size_t non_ascii = text::ascii_run(bytes, 0);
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
