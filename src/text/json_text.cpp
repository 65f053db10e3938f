/*
 * Writes JSON text straight into a string. One table gives the extra bytes each input byte needs,
 * and both the size calculation and the writer rely on it: bytes with no extra are copied in runs,
 * the others go to append_escape. JsonObject keeps an open object in one string, adds members
 * through key, and needs finish as its last call.
 */
#include "text/json_text.h"

#include <array>

namespace quirn::text {
namespace {

// Extra bytes each byte takes once escaped: 0 for most, 1 for \" \\ \n and the
// other short forms, 5 for the \u00XX of the remaining control characters.
constexpr std::array<unsigned char, 256> make_extra() {
  std::array<unsigned char, 256> extra{};
  for (int b = 0; b < 0x20; ++b) extra[b] = 5;
  // This must follow the loop above: five of these characters lie in the control range and would
  // otherwise be set back to 5.
  for (const char c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'}) extra[static_cast<unsigned char>(c)] = 1;
  return extra;
}
constexpr auto kExtra = make_extra();

void append_escape(std::string& out, unsigned char b) {
  switch (b) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      constexpr char hex[] = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 15]};
      out.append(escaped, sizeof escaped);
    }
  }
}

}  // namespace

std::size_t json_string_size(std::string_view text) {
  std::size_t size = text.size() + 2;
  for (const char c : text) size += kExtra[static_cast<unsigned char>(c)];
  return size;
}

void append_json_string(std::string& out, std::string_view text) {
  out.reserve(out.size() + json_string_size(text));
  out += '"';
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (kExtra[b] == 0) continue;
    out.append(text.substr(run_start, i - run_start));
    append_escape(out, b);
    // The next run starts behind the escaped byte, which has already been written in its escaped
    // form.
    run_start = i + 1;
  }
  out.append(text.substr(run_start));
  out += '"';
}

void JsonObject::key(std::string_view key) {
  // The opening brace is there from construction, so a size above 1 means a member came before.
  if (json_.size() > 1) json_ += ',';
  append_json_string(json_, key);
  json_ += ':';
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value) {
  this->key(key);
  append_json_string(json_, value);
  return *this;
}

JsonObject& JsonObject::number(std::string_view key, std::uint64_t value) {
  this->key(key);
  json_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::raw(std::string_view key, std::string_view json) {
  this->key(key);
  json_ += json;
  return *this;
}

std::string JsonObject::finish() {
  json_ += '}';
  return std::move(json_);
}

}  // namespace quirn::text
