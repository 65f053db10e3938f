#pragma once
// Turns the bytes of a text file into UTF-8 text, guessing their encoding from
// the bytes themselves.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace quirn::host {

struct DecodedText {
  std::string text;      // UTF-8, without a byte-order mark
  std::string encoding;  // WHATWG name of the guessed encoding, e.g. "GBK"
};

// Never fails: malformed input becomes U+FFFD. Valid UTF-8 (pure ASCII and no
// bytes included) is "UTF-8"; a byte-order mark picks the decoder but not the
// reported name. Other text is guessed from a bounded sample of it
// (detector_sample.h) and then decoded whole.
DecodedText decode_text(std::string_view bytes);

// As decode_text, but gives up (nothing) as soon as the text would be longer
// than `max_text_bytes`, so a huge file is never decoded in full for nothing.
// Takes the bytes over: valid UTF-8, the usual case, becomes the text without a copy.
std::optional<DecodedText> decode_text_within(std::string bytes, std::size_t max_text_bytes);

// The guess alone, as decode_text reports it.
std::string guess_encoding(std::string_view bytes);

}  // namespace quirn::host
