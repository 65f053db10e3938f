// Any bytes decode to valid UTF-8 under a name the host can decode again, and
// that text survives the trip through the answer's JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "main/commands/encoding_names.h"
#include "text/json_text.h"
#include "main/commands/text_decoding.h"
#include "text/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto decoded = quirn::host::decode_text(bytes);
  if (!quirn::text::is_valid_utf8(decoded.text)) std::abort();
  if (decoded.encoding != "UTF-8" && !quirn::host::icu_converter_for(decoded.encoding)) std::abort();
  if (decoded.encoding != quirn::host::guess_encoding(bytes)) std::abort();

  // A bounded decode agrees with the full one or gives up.
  const auto bounded = quirn::host::decode_text_within(std::string(bytes), size);
  if (bounded && bounded->text != decoded.text) std::abort();
  if (!bounded && decoded.text.size() <= size) std::abort();

  // The text goes to the page as a JSON string that reads back unchanged.
  std::string json;
  quirn::text::append_json_string(json, decoded.text);
  if (json.size() != quirn::text::json_string_size(decoded.text)) std::abort();
  if (nlohmann::json::parse(json).get<std::string>() != decoded.text) std::abort();
  return 0;
}
