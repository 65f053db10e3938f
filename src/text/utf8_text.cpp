/*
 * Checks, repairs and lower-cases UTF-8 text. Validation and repair share one loop shape:
 * ascii_run skips plain bytes quickly, then sequence_length judges the sequence that stopped it.
 * Lower-casing repairs its input first and then hands it to ICU, falling back to unconverted text
 * when ICU fails.
 */
#include "text/utf8_text.h"

#include <unicode/ucasemap.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace quirn::text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0 with `bad_len` set to the
// length of the maximal ill-formed subpart to replace.
std::size_t sequence_length(std::string_view s, std::size_t i, std::size_t& bad_len) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t need;
  // The narrower bounds set below shut out overlong forms (after E0 and F0), surrogates (after ED)
  // and values above U+10FFFF (after F4). They hold for the first continuation byte alone and are
  // widened again after it.
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the first continuation byte
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b == 0xE0) {
    need = 2, lo = 0xA0;
  } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
    need = 2;
  } else if (b == 0xED) {
    need = 2, hi = 0x9F;
  } else if (b == 0xF0) {
    need = 3, lo = 0x90;
  } else if (b >= 0xF1 && b <= 0xF3) {
    need = 3;
  } else if (b == 0xF4) {
    need = 3, hi = 0x8F;
  } else {
    bad_len = 1;
    return 0;
  }
  std::size_t j = i + 1;
  for (std::size_t k = 0; k < need; ++k, ++j) {
    if (j >= s.size()) break;
    const auto c = static_cast<unsigned char>(s[j]);
    if (c < lo || c > hi) break;
    lo = 0x80, hi = 0xBF;
    if (k + 1 == need) return need + 1;
  }
  // For E2 82 41 the loop stops at 41, so two bytes are replaced by one mark and 41 is read
  // afresh. The result is at least 1, so callers always advance.
  bad_len = j - i;
  return 0;
}

}  // namespace

std::size_t ascii_run(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  while (i + 8 <= s.size()) {
    std::uint64_t word;
    // Copying avoids an unaligned read through a cast pointer.
    std::memcpy(&word, s.data() + i, 8);
    // A set top bit marks a non-ASCII byte somewhere in the eight; the byte loop below finds its
    // exact place.
    if (word & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i - start;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    i += ascii_run(bytes, i);
    if (i == bytes.size()) break;
    std::size_t bad = 0;
    const std::size_t len = sequence_length(bytes, i, bad);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0, run_start = 0;  // valid bytes since run_start are copied in one go
  while (i < bytes.size()) {
    i += ascii_run(bytes, i);
    if (i == bytes.size()) break;
    std::size_t bad = 0;
    const std::size_t len = sequence_length(bytes, i, bad);
    if (len) {
      i += len;
      continue;
    }
    out.append(bytes.substr(run_start, i - run_start));
    out.append(kReplacement);
    i += bad;
    run_start = i;
  }
  out.append(bytes.substr(run_start));
  return out;
}

std::string unicode_lower(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status),
                                                           &ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);
  const std::string source = utf8_lossy(text);
  // Lower-casing can lengthen the text, so some room is added. If it is still too small, ICU
  // reports the length needed and the second attempt uses it.
  std::string out(source.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    // ICU calls return at once when the status already holds a failure, so the overflow of the
    // first attempt must be cleared.
    status = U_ZERO_ERROR;
    const int32_t len = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), source.data(),
                                             static_cast<int32_t>(source.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(len));
      continue;
    }
    if (U_FAILURE(status)) return source;
    out.resize(static_cast<std::size_t>(len));
    return out;
  }
  return source;
}

}  // namespace quirn::text
