/*
 * Converts between bytes and Base64 text. Encoding sizes the output first and then writes three
 * bytes as four symbols through a raw pointer. Decoding runs in two stages: full quads before the
 * last go through a fast loop that accepts no padding, and the remaining one to four characters
 * are checked for padding, length and leftover bits. Both stages look symbols up in one table
 * built at compile time, and the first fault found ends decoding with its message.
 */
#include "text/base64.h"

#include <array>
#include <cstdint>

namespace quirn::text {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;
constexpr char kPad = '=';

// The padding sign is not in the alphabet, so it maps to kInvalid like any foreign byte; the
// decoder has to test for it before the lookup wherever padding is allowed.
constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kTable = make_table();

std::uint8_t value_of(char c) { return kTable[static_cast<unsigned char>(c)]; }
unsigned byte_of(char c) { return static_cast<unsigned char>(c); }

Base64Decoded invalid_symbol(std::size_t offset, char c) {
  return {std::nullopt, "Invalid symbol " + std::to_string(byte_of(c)) + ", offset " + std::to_string(offset) + "."};
}

}  // namespace

// A started group of three takes a full quad: 4 bytes give (1 + 1) * 4 = 8 characters.
std::size_t base64_encoded_size(std::size_t byte_count) { return (byte_count / 3 + (byte_count % 3 != 0)) * 4; }

void append_base64(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  // The resize may move the buffer, so `bytes` must not point into `out`, and the write pointer is
  // taken afterwards.
  out.resize(start + base64_encoded_size(bytes.size()));
  char* dst = out.data() + start;
  const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = (src[i] << 16) | (src[i + 1] << 8) | src[i + 2];
    *dst++ = kAlphabet[v >> 18];
    *dst++ = kAlphabet[(v >> 12) & 63];
    *dst++ = kAlphabet[(v >> 6) & 63];
    *dst++ = kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // Missing bytes count as zero bits. For "a" (0x61) v is 0x610000, whose top two groups are 24
  // and 16, giving "YQ==".
  const unsigned v = (src[i] << 16) | (rest == 2 ? src[i + 1] << 8 : 0);
  *dst++ = kAlphabet[v >> 18];
  *dst++ = kAlphabet[(v >> 12) & 63];
  *dst++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  *dst++ = '=';
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

Base64Decoded base64_decode(std::string_view text) {
  const std::size_t n = text.size();
  const std::size_t rem = n % 4;
  // A stray last character (a line break, say) is named before the length is.
  if (rem == 1 && text[n - 1] != kPad && value_of(text[n - 1]) == kInvalid) return invalid_symbol(n - 1, text[n - 1]);

  // Every quad but the last holds four symbols; padding may only end the text.
  std::size_t body_end = n - rem;
  // With a length of 8 the fast loop stops at 4 and leaves a full quad; with 6 it also stops at 4
  // and leaves two characters.
  if (rem == 0 && body_end >= 4) body_end -= 4;

  std::string out;
  out.reserve(n / 4 * 3 + 3);
  for (std::size_t i = 0; i < body_end; i += 4) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::uint8_t sym = value_of(text[i + k]);
      if (sym == kInvalid) return invalid_symbol(i + k, text[i + k]);
      v = (v << 6) | sym;
    }
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
  }

  // The last one to four characters: symbols, then padding.
  std::array<std::uint8_t, 4> symbols{};
  std::size_t symbol_count = 0, pad_count = 0, first_pad = 0;
  char last_symbol = 0;
  for (std::size_t i = body_end; i < n; ++i) {
    const char c = text[i];
    if (c == kPad) {
      // Padding must follow at least two symbols of its quad.
      if (i - body_end < 2) return invalid_symbol(i, c);
      if (pad_count++ == 0) first_pad = i;
      continue;
    }
    // A symbol after padding is blamed on the first padding sign, so "AA=A" reports offset 2 and
    // not 3.
    if (pad_count > 0) return invalid_symbol(first_pad, kPad);
    const std::uint8_t sym = value_of(c);
    if (sym == kInvalid) return invalid_symbol(i, c);
    symbols[symbol_count++] = sym;
    last_symbol = c;
  }
  if (n > 0 && symbol_count < 2)
    return {std::nullopt, "Invalid input length: " + std::to_string(body_end + symbol_count)};
  if ((symbol_count + pad_count) % 4 != 0) return {std::nullopt, "Invalid padding"};

  const std::uint32_t v = (std::uint32_t{symbols[0]} << 18) | (std::uint32_t{symbols[1]} << 12) |
                          (std::uint32_t{symbols[2]} << 6) | symbols[3];
  const std::size_t tail_bytes = symbol_count * 6 / 8;
  // Bits below the whole bytes must be zero. "YR==" gives v = 0x611000 with one whole byte; the
  // mask 0xFFFF leaves 0x1000, so it is refused. Four symbols shift the mask to zero and cannot
  // fail here.
  const std::uint32_t unused_bits = v & (0xFFFFFFu >> (tail_bytes * 8));
  if (unused_bits != 0) {
    return {std::nullopt, "Invalid last symbol " + std::to_string(byte_of(last_symbol)) + ", offset " +
                              std::to_string(body_end + symbol_count - 1) + "."};
  }
  for (std::size_t k = 0; k < tail_bytes; ++k) out.push_back(static_cast<char>(v >> (16 - 8 * k)));
  return {std::move(out), {}};
}

}  // namespace quirn::text
