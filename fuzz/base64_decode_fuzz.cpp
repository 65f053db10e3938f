// The strict decoder accepts exactly the canonical encodings: whatever it
// accepts encodes back to the same text, and whatever it refuses comes with one
// of its messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/base64.h"

namespace {

bool is_known_message(std::string_view error) {
  return error.starts_with("Invalid symbol ") || error.starts_with("Invalid last symbol ") ||
         error.starts_with("Invalid input length: ") || error == "Invalid padding";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const auto decoded = quirn::text::base64_decode(input);
  if (decoded.bytes) {
    if (!decoded.error.empty() || quirn::text::base64_encode(*decoded.bytes) != input) std::abort();
  } else if (!is_known_message(decoded.error)) {
    std::abort();
  }

  // The same bytes taken as data: encoding then decoding gives them back.
  const auto round_trip = quirn::text::base64_decode(quirn::text::base64_encode(input));
  if (!round_trip.bytes || *round_trip.bytes != input) std::abort();
  return 0;
}
