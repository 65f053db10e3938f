#include "main/commands/text_decoding.h"

#include <uchardet/uchardet.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <memory>

#include "main/commands/detector_sample.h"
#include "main/commands/encoding_names.h"
#include "text/utf8_text.h"

namespace quirn::host {
namespace {

// The detector has no answer for text it cannot place: take the Encoding
// Standard's default for legacy text without a locale hint.
constexpr std::string_view kFallbackEncoding = "windows-1252";

// Only a bounded sample is shown to the detector: on bytes it cannot place it
// would otherwise take seconds per ten megabytes, for the same answer.
std::string detect(std::string_view bytes) {
  std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), &uchardet_delete);
  if (!detector) return {};
  const std::string_view sample = detector_sample(bytes);
  if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) return {};
  uchardet_data_end(detector.get());
  const char* charset = uchardet_get_charset(detector.get());
  return charset ? charset : "";
}

struct Replacement {
  bool euro_for_0x80 = false;  // the Encoding Standard's GBK reads a lone 0x80 as U+20AC
};

// Every malformed or unmapped sequence becomes one U+FFFD, as in the Encoding
// Standard's replacement mode (ICU's own default writes U+001A for some single
// bytes).
void write_replacement(const void* context, UConverterToUnicodeArgs* args, const char* code_units, int32_t length,
                       UConverterCallbackReason reason, UErrorCode* status) {
  if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
  const auto* replacement = static_cast<const Replacement*>(context);
  UChar sub = 0xFFFD;
  if (replacement->euro_for_0x80 && length == 1 && static_cast<unsigned char>(code_units[0]) == 0x80) sub = 0x20AC;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &sub, 1, 0, status);
}

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

Converter open_converter(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(std::string(name).c_str(), &status), &ucnv_close);
  if (U_FAILURE(status)) converter.reset();
  return converter;
}

struct IcuDecoded {
  std::string text;
  bool too_long = false;
  bool failed = false;
};

// Room for the rest of the text, at the growth seen so far: reserved room that
// is never written costs nothing, a string grown too late copies all it holds.
// CJK text grows by about half (two bytes become three in UTF-8); Cyrillic or
// Greek text in a single-byte encoding nearly doubles.
std::size_t room_for_rest(std::size_t written, std::size_t consumed, std::size_t remaining) {
  const double growth = consumed ? static_cast<double>(written) / static_cast<double>(consumed) : 1.0;
  return static_cast<std::size_t>(static_cast<double>(remaining) * std::max(growth, 1.5) * 1.1) + 64;
}

// Decodes with ICU straight into UTF-8, stopping once the text outgrows `max`.
IcuDecoded icu_decode(std::string_view bytes, std::string_view converter_name, const Replacement& replacement,
                      std::size_t max) {
  IcuDecoded result;
  Converter source = open_converter(converter_name);
  Converter utf8 = open_converter("UTF-8");
  UErrorCode status = U_ZERO_ERROR;
  if (source) ucnv_setToUCallBack(source.get(), write_replacement, &replacement, nullptr, nullptr, &status);
  if (!source || !utf8 || U_FAILURE(status)) {
    result.failed = true;
    return result;
  }

  // ICU writes into a small buffer that is then appended to reserved room: a
  // string resized up front is zero-filled, touching memory the text may never
  // use, and first touches of memory cost more than the decoding itself.
  std::string& out = result.text;
  std::array<char, 64 * 1024> chunk;
  const char* src = bytes.data();
  std::array<UChar, 4096> pivot;
  UChar* pivot_source = pivot.data();
  UChar* pivot_target = pivot.data();
  for (bool reset = true;; reset = false) {
    status = U_ZERO_ERROR;
    char* target = chunk.data();
    ucnv_convertEx(utf8.get(), source.get(), &target, chunk.data() + chunk.size(), &src, bytes.data() + bytes.size(),
                   pivot.data(), &pivot_source, &pivot_target, pivot.data() + pivot.size(), reset, true, &status);
    const std::size_t produced = static_cast<std::size_t>(target - chunk.data());
    if (produced > max - out.size()) {
      result.too_long = true;
      return result;
    }
    if (produced > out.capacity() - out.size()) {
      const std::size_t consumed = static_cast<std::size_t>(src - bytes.data());
      const std::size_t written = out.size() + produced;
      out.reserve(std::min(max, written + room_for_rest(written, consumed, bytes.size() - consumed)));
    }
    out.append(chunk.data(), produced);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  if (U_FAILURE(status)) result.failed = true;
  return result;
}

}  // namespace

namespace {

// `valid_utf8` is about the whole file, never a sample of it: text whose first
// non-ASCII character comes late, or straddles where a sample would end, is
// still UTF-8.
std::string guess_encoding(std::string_view bytes, bool valid_utf8) {
  if (valid_utf8) return "UTF-8";
  if (auto name = whatwg_name_for_detected(detect(bytes), bytes)) return std::string(*name);
  return std::string(kFallbackEncoding);
}

}  // namespace

std::string guess_encoding(std::string_view bytes) { return guess_encoding(bytes, text::is_valid_utf8(bytes)); }

std::optional<DecodedText> decode_text_within(std::string bytes, std::size_t max_text_bytes) {
  const bool valid_utf8 = text::is_valid_utf8(bytes);
  DecodedText result{{}, guess_encoding(bytes, valid_utf8)};
  std::string_view decoder = result.encoding;
  std::size_t mark = 0;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    decoder = "UTF-8", mark = 3;
  } else if (bytes.starts_with("\xFF\xFE")) {
    decoder = "UTF-16LE", mark = 2;
  } else if (bytes.starts_with("\xFE\xFF")) {
    decoder = "UTF-16BE", mark = 2;
  }
  const std::string_view rest = std::string_view(bytes).substr(mark);

  const auto converter = icu_converter_for(decoder);
  if (!converter) {
    // UTF-8 text is never shorter than its bytes.
    if (rest.size() > max_text_bytes) return std::nullopt;
    if (valid_utf8) {
      bytes.erase(0, mark);
      result.text = std::move(bytes);
    } else {
      result.text = text::utf8_lossy(rest);
    }
  } else {
    const Replacement replacement{decoder == "GBK"};
    auto decoded = icu_decode(rest, *converter, replacement, max_text_bytes);
    if (decoded.too_long) return std::nullopt;
    // The converters are fixed and known to open; should one fail anyway, the
    // text still arrives, with replacement characters.
    result.text = decoded.failed ? text::utf8_lossy(rest) : std::move(decoded.text);
  }
  if (result.text.size() > max_text_bytes) return std::nullopt;
  return result;
}

DecodedText decode_text(std::string_view bytes) {
  return std::move(*decode_text_within(std::string(bytes), std::numeric_limits<std::size_t>::max()));
}

}  // namespace quirn::host
