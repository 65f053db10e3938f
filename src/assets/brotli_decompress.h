#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quirn::assets {

// Decompresses a whole Brotli stream whose decoded size is known; nothing when the
// stream is damaged or does not decode to exactly that size.
std::optional<std::string> brotli_decompress(std::string_view compressed, std::size_t expected_size);

}  // namespace quirn::assets
