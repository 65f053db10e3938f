#include "main/commands/encoding_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace quirn::host {
namespace {

using NamePair = std::pair<std::string_view, std::string_view>;

// Detector label (upper-cased) → WHATWG name, after the Encoding Standard's
// label table: "ISO-8859-1" is windows-1252 there, "TIS-620" windows-874, and so
// on. The detector says GB18030 for all simplified-Chinese text; GBK is the
// name the Encoding Standard gives gb2312/GBK text, and its GBK decoder is the
// gb18030 one anyway.
// Labels left out fall back like an unknown answer: EUC-TW, IBM852, IBM855,
// MAC-CENTRALEUROPE and VISCII have no WHATWG encoding; ISO-2022-KR/-CN and
// HZ-GB-2312 map to the "replacement" encoding, which would throw the text
// away; ISO-8859-16 has no converter in Debian's ICU data.
constexpr std::array<NamePair, 35> kDetectedToWhatwg = {{
    {"ASCII", "UTF-8"},
    {"UTF-8", "UTF-8"},
    {"BIG5", "Big5"},
    {"EUC-JP", "EUC-JP"},
    {"EUC-KR", "EUC-KR"},
    {"UHC", "EUC-KR"},
    {"GB18030", "GBK"},
    {"SHIFT_JIS", "Shift_JIS"},
    {"ISO-2022-JP", "ISO-2022-JP"},
    {"ISO-8859-1", "windows-1252"},
    {"ISO-8859-2", "ISO-8859-2"},
    {"ISO-8859-3", "ISO-8859-3"},
    {"ISO-8859-4", "ISO-8859-4"},
    {"ISO-8859-5", "ISO-8859-5"},
    {"ISO-8859-6", "ISO-8859-6"},
    {"ISO-8859-7", "ISO-8859-7"},
    {"ISO-8859-8", "ISO-8859-8"},
    {"ISO-8859-9", "windows-1254"},
    {"ISO-8859-10", "ISO-8859-10"},
    {"ISO-8859-11", "windows-874"},
    {"TIS-620", "windows-874"},
    {"ISO-8859-13", "ISO-8859-13"},
    {"ISO-8859-15", "ISO-8859-15"},
    {"WINDOWS-1250", "windows-1250"},
    {"WINDOWS-1251", "windows-1251"},
    {"WINDOWS-1252", "windows-1252"},
    {"WINDOWS-1253", "windows-1253"},
    {"WINDOWS-1254", "windows-1254"},
    {"WINDOWS-1255", "windows-1255"},
    {"WINDOWS-1256", "windows-1256"},
    {"WINDOWS-1257", "windows-1257"},
    {"WINDOWS-1258", "windows-1258"},
    {"KOI8-R", "KOI8-R"},
    {"IBM866", "IBM866"},
    {"MAC-CYRILLIC", "x-mac-cyrillic"},
}};

// WHATWG name → ICU converter. The Encoding Standard decodes GBK with its gb18030
// decoder, Shift_JIS and EUC-KR are Microsoft's windows-31j and windows-949
// there, and its Big5 carries the Hong Kong extensions.
constexpr std::array<NamePair, 31> kWhatwgToIcu = {{
    {"UTF-16LE", "UTF-16LE"},
    {"UTF-16BE", "UTF-16BE"},
    {"GBK", "gb18030"},
    {"Big5", "Big5-HKSCS"},
    {"EUC-JP", "EUC-JP"},
    {"ISO-2022-JP", "ISO-2022-JP"},
    {"Shift_JIS", "windows-31j"},
    {"EUC-KR", "windows-949"},
    {"windows-874", "windows-874"},
    {"windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251"},
    {"windows-1252", "windows-1252"},
    {"windows-1253", "windows-1253"},
    {"windows-1254", "windows-1254"},
    {"windows-1255", "windows-1255"},
    {"windows-1256", "windows-1256"},
    {"windows-1257", "windows-1257"},
    {"windows-1258", "windows-1258"},
    {"ISO-8859-2", "ISO-8859-2"},
    {"ISO-8859-3", "ISO-8859-3"},
    {"ISO-8859-4", "ISO-8859-4"},
    {"ISO-8859-5", "ISO-8859-5"},
    {"ISO-8859-6", "ISO-8859-6"},
    {"ISO-8859-7", "ISO-8859-7"},
    {"ISO-8859-8", "ISO-8859-8"},
    {"ISO-8859-10", "ISO-8859-10"},
    {"ISO-8859-13", "ISO-8859-13"},
    {"ISO-8859-15", "ISO-8859-15"},
    {"KOI8-R", "KOI8-R"},
    {"IBM866", "IBM866"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
}};

template <std::size_t N>
std::optional<std::string_view> lookup(const std::array<NamePair, N>& table, std::string_view key) {
  const auto it = std::find_if(table.begin(), table.end(), [&](const NamePair& p) { return p.first == key; });
  if (it == table.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::optional<std::string_view> whatwg_name_for_detected(std::string_view detected, std::string_view bytes) {
  std::string upper(detected);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // The detector names UTF-16 and UTF-32 only from a byte-order mark; the
  // Encoding Standard reads FF FE as UTF-16LE (even ahead of UTF-32LE) and FE FF
  // as UTF-16BE.
  if (upper.starts_with("UTF-16") || upper.starts_with("UTF-32")) {
    if (bytes.starts_with("\xFF\xFE")) return "UTF-16LE";
    if (bytes.starts_with("\xFE\xFF")) return "UTF-16BE";
    return std::nullopt;
  }
  return lookup(kDetectedToWhatwg, upper);
}

std::optional<std::string_view> icu_converter_for(std::string_view whatwg_name) {
  return lookup(kWhatwgToIcu, whatwg_name);
}

}  // namespace quirn::host
