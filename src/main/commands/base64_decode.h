#pragma once
// Strict standard Base64 for the page's binary writes: canonical padding, no
// whitespace, zero unused bits. Anything else is refused with a message the
// page shows as it is.
#include <optional>
#include <string>
#include <string_view>

namespace quirn::host {

struct Base64Decoded {
  std::optional<std::string> bytes;  // set on success
  std::string error;                 // set on failure, e.g. "Invalid symbol 32, offset 4."
};

Base64Decoded base64_decode(std::string_view text);

}  // namespace quirn::host
