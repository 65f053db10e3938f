/*
 * Builds Base64 data URLs and predicts their length; both take the prefix from one helper, so size
 * and text agree.
 */
#include "main/commands/data_url.h"

#include "main/commands/file_types.h"
#include "text/base64.h"

namespace quirn::host {
namespace {

// For "a.PNG" this is "data:image/png;base64,", 22 bytes; a name without an extension gets
// application/octet-stream.
std::string data_url_prefix(std::string_view name) {
  std::string prefix = "data:";
  prefix += mime_for_extension(lower_dotted_extension(name));
  prefix += ";base64,";
  return prefix;
}

}  // namespace

std::string make_data_url(std::string_view name, std::string_view bytes) {
  std::string out = data_url_prefix(name);
  out.reserve(out.size() + text::base64_encoded_size(bytes.size()));
  text::append_base64(out, bytes);
  return out;
}

std::size_t data_url_size(std::string_view name, std::size_t byte_count) {
  return data_url_prefix(name).size() + text::base64_encoded_size(byte_count);
}

}  // namespace quirn::host
