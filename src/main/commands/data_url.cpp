#include "main/commands/data_url.h"

#include "main/commands/file_types.h"

namespace quirn::host {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string data_url_prefix(std::string_view name) {
  std::string prefix = "data:";
  prefix += mime_for_extension(lower_dotted_extension(name));
  prefix += ";base64,";
  return prefix;
}

void append_base64(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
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
  const unsigned v = (src[i] << 16) | (rest == 2 ? src[i + 1] << 8 : 0);
  *dst++ = kAlphabet[v >> 18];
  *dst++ = kAlphabet[(v >> 12) & 63];
  *dst++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  *dst++ = '=';
}

}  // namespace

std::size_t base64_encoded_size(std::size_t byte_count) { return (byte_count / 3 + (byte_count % 3 != 0)) * 4; }

std::string base64_encode(std::string_view bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

std::string make_data_url(std::string_view name, std::string_view bytes) {
  std::string out = data_url_prefix(name);
  out.reserve(out.size() + base64_encoded_size(bytes.size()));
  append_base64(out, bytes);
  return out;
}

std::size_t data_url_size(std::string_view name, std::size_t byte_count) {
  return data_url_prefix(name).size() + base64_encoded_size(byte_count);
}

}  // namespace quirn::host
