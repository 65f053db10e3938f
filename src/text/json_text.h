#pragma once
// Compact JSON written straight into an answer, for records that carry large
// text (documents can be hundreds of megabytes): the text is escaped in bulk
// rather than going through a general JSON value first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quirn::text {

// Length of `text` written as a JSON string, quotes included.
std::size_t json_string_size(std::string_view text);

// Appends `text`, which must be valid UTF-8, as a JSON string: quotes,
// backslashes and control characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text);

// A JSON object written in one pass, keys in the order they are added.
class JsonObject {
 public:
  JsonObject() : json_("{") {}
  JsonObject& text(std::string_view key, std::string_view value);
  JsonObject& number(std::string_view key, std::uint64_t value);
  JsonObject& raw(std::string_view key, std::string_view json);  // a value already in JSON
  void reserve(std::size_t bytes) { json_.reserve(bytes); }
  // Closes the object and hands its text over; the object is spent.
  std::string finish();

 private:
  void key(std::string_view key);
  std::string json_;
};

}  // namespace quirn::text
