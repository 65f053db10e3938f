#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), both ways.
// Decoding is strict, for the page's binary writes: canonical padding, no
// whitespace, zero unused bits. Anything else is refused with a message the
// page shows as it is.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quirn::text {

std::string base64_encode(std::string_view bytes);

// Appends the Base64 of `bytes` to `out`, for answers built in one buffer.
void append_base64(std::string& out, std::string_view bytes);

// Length of base64_encode's answer for `byte_count` bytes, without making it.
std::size_t base64_encoded_size(std::size_t byte_count);

struct Base64Decoded {
  std::optional<std::string> bytes;  // set on success
  std::string error;                 // set on failure, e.g. "Invalid symbol 32, offset 4."
};

Base64Decoded base64_decode(std::string_view text);

}  // namespace quirn::text
