#pragma once
// Images reach the page as data URLs it can put straight into an <img>.
#include <cstddef>
#include <string>
#include <string_view>

namespace quirn::host {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64_encode(std::string_view bytes);

// Length of base64_encode's answer for `byte_count` bytes, without making it.
std::size_t base64_encoded_size(std::size_t byte_count);

// "data:<mime type of the name's extension>;base64,<bytes in Base64>".
std::string make_data_url(std::string_view name, std::string_view bytes);

// Length of make_data_url's answer, without making it.
std::size_t data_url_size(std::string_view name, std::size_t byte_count);

}  // namespace quirn::host
