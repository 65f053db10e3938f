/*
 * Decodes a Brotli stream in one call into a buffer of exactly the expected size, so a longer
 * result fails for want of room.
 */
#include "assets/brotli_decompress.h"

#include <brotli/decode.h>

namespace quirn::assets {

std::optional<std::string> brotli_decompress(std::string_view compressed, std::size_t expected_size) {
  std::string out(expected_size, '\0');
  // Goes in as the room available and comes back as the bytes written, which exposes a stream that
  // ends short.
  std::size_t decoded = expected_size;
  const auto result = BrotliDecoderDecompress(compressed.size(), reinterpret_cast<const std::uint8_t*>(compressed.data()),
                                              &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != expected_size) return std::nullopt;
  return out;
}

}  // namespace quirn::assets
