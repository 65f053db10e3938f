#pragma once
// UTF-8 helpers for text that reaches the page: file names, paths and decoded
// documents must be valid UTF-8 before they go into a JSON answer.
#include <cstddef>
#include <string>
#include <string_view>

namespace quirn::text {

bool is_valid_utf8(std::string_view bytes);

// How many bytes from `i` on are plain ASCII (checked eight at a time where possible).
std::size_t ascii_run(std::string_view bytes, std::size_t i);

// The bytes as UTF-8 text, every maximal ill-formed subsequence replaced by one
// U+FFFD (the WHATWG UTF-8 decoder's rule).
std::string utf8_lossy(std::string_view bytes);

// Full Unicode lower-case mapping, independent of the user's locale.
std::string unicode_lower(std::string_view text);

}  // namespace quirn::text
