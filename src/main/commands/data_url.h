#pragma once
// Images reach the page as data URLs it can put straight into an <img>.
#include <cstddef>
#include <string>
#include <string_view>

namespace quirn::host {

// "data:<mime type of the name's extension>;base64,<bytes in Base64>".
std::string make_data_url(std::string_view name, std::string_view bytes);

// Length of make_data_url's answer, without making it.
std::size_t data_url_size(std::string_view name, std::size_t byte_count);

}  // namespace quirn::host
