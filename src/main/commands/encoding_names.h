#pragma once
// Names of text encodings: the detector's own labels, the WHATWG Encoding
// Standard's names the page is told, and the ICU converters that decode them.
#include <optional>
#include <string_view>

namespace quirn::host {

// The Encoding Standard's name for the detector's answer, or nothing when the
// answer has no WHATWG encoding that can be decoded here. `bytes` settles the
// byte order of the Unicode families the detector reports without one.
std::optional<std::string_view> whatwg_name_for_detected(std::string_view detected, std::string_view bytes);

// The ICU converter for a WHATWG name this host reports; nothing for UTF-8,
// which is decoded without ICU, and for names it does not know.
std::optional<std::string_view> icu_converter_for(std::string_view whatwg_name);

}  // namespace quirn::host
