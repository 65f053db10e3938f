#include "main/commands/text_decoding.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>

#include "main/commands/detector_sample.h"
#include "main/commands/encoding_names.h"
#include "text/utf8_text.h"
#include "scratch_folder.h"

using namespace quirn::host;
using quirn::testing::slurp;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "encodings";
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

struct FixtureCase {
  const char* file;
  const char* encoding;
  const char* source;  // the UTF-8 text the fixture was made from
  const char* tail;    // what decoding adds after that text
};

class EncodedFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(EncodedFixtures, AreGuessedAndDecoded) {
  const auto& c = GetParam();
  const auto decoded = decode_text(slurp(kFixtures / c.file));
  EXPECT_EQ(decoded.encoding, c.encoding) << c.file;
  EXPECT_EQ(decoded.text, slurp(kFixtures / c.source) + c.tail) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EncodedFixtures,
                         ::testing::Values(FixtureCase{"notes.utf-8.txt", "UTF-8", "notes.utf-8.txt", ""},
                                           FixtureCase{"notes.utf-8-bom.txt", "UTF-8", "notes.utf-8.txt", ""},
                                           FixtureCase{"notes.utf-16le-bom.txt", "UTF-16LE", "notes.utf-8.txt", ""},
                                           FixtureCase{"notes.utf-16be-bom.txt", "UTF-16BE", "notes.utf-8.txt", ""},
                                           FixtureCase{"notes.utf-16le-bom-odd.txt", "UTF-16LE", "notes.utf-8.txt",
                                                       "\xEF\xBF\xBD"},
                                           FixtureCase{"zh-hans.gbk.txt", "GBK", "zh-hans.utf-8.txt", ""},
                                           FixtureCase{"zh-hant.big5.txt", "Big5", "zh-hant.utf-8.txt", ""},
                                           FixtureCase{"ja.shift_jis.txt", "Shift_JIS", "ja.utf-8.txt", ""},
                                           FixtureCase{"ko.euc-kr.txt", "EUC-KR", "ko.utf-8.txt", ""},
                                           FixtureCase{"fr.windows-1252.txt", "windows-1252", "fr.utf-8.txt", ""},
                                           FixtureCase{"ru.koi8-r.txt", "KOI8-R", "ru.utf-8.txt", ""},
                                           FixtureCase{"zh-hans.utf-8.txt", "UTF-8", "zh-hans.utf-8.txt", ""},
                                           FixtureCase{"ru.utf-8.txt", "UTF-8", "ru.utf-8.txt", ""}));

struct BytesCase {
  std::string bytes;
  const char* encoding;
  std::string text;
};

class DecodedBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(DecodedBytes, FollowTheByteOrderMarkRules) {
  const auto& c = GetParam();
  const auto decoded = decode_text(c.bytes);
  EXPECT_EQ(decoded.encoding, c.encoding);
  EXPECT_EQ(decoded.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecodedBytes,
    ::testing::Values(BytesCase{"", "UTF-8", ""},                                        // no bytes
                      BytesCase{"# Title\n", "UTF-8", "# Title\n"},                      // pure ASCII
                      BytesCase{"\xEF\xBB\xBF", "UTF-8", ""},                            // a mark and nothing else
                      BytesCase{"\xEF\xBB\xBF\xEF\xBB\xBFx", "UTF-8", "\xEF\xBB\xBFx"},  // only the first mark goes
                      BytesCase{"\xEF\xBB\xBFok \xFF", "UTF-8", "ok " + R},  // marked UTF-8 with a stray byte
                      BytesCase{std::string("\xFF\xFEh\0i\0", 6), "UTF-16LE", "hi"},
                      BytesCase{std::string("\xFE\xFF\0h\0i", 6), "UTF-16BE", "hi"},
                      BytesCase{std::string("\xFF\xFE\xFF\xFEh\0", 6), "UTF-16LE",
                                "\xEF\xBB\xBFh"},                                             // second mark kept
                      BytesCase{std::string("\xFF\xFE\x00\xD8x\0", 6), "UTF-16LE", R + "x"},  // lone surrogate
                      // Too little for the detector to guess: the mark still picks the decoder.
                      BytesCase{std::string("\xFF\xFE", 2), "windows-1252", ""},
                      // The detector's guess from a UTF-32 mark: FF FE still reads as UTF-16LE.
                      BytesCase{std::string("\xFF\xFE\0\0h\0\0\0", 8), "UTF-16LE", std::string("\0h\0", 3)}));

// Files larger than the detector's sample, whose answers must be those of the
// whole file.
constexpr std::size_t kSample = kDetectorSampleBytes;

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Exactly `size` bytes of ASCII lines.
std::string ascii_lines(std::size_t size) {
  const std::string line = "An ordinary line of ASCII text.\n";
  return repeated(line, size / line.size() + 1).substr(0, size);
}

std::string random_bytes(std::size_t size) {
  std::mt19937 generator(1234);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// A large input and the text it must decode to; made in the test, not when
// the cases are listed, so that other tests' processes do not pay for them.
struct LargeInput {
  std::string bytes;
  std::string text;
};

struct LargeCase {
  const char* label;
  const char* encoding;
  LargeInput (*make)();
};

// A fixture repeated until it is three samples long, beside its UTF-8 source repeated as often.
LargeInput repeated_fixture(const char* file, const char* source) {
  const std::string bytes = slurp(kFixtures / file);
  const std::size_t times = 3 * kSample / bytes.size() + 1;
  return {repeated(bytes, times), repeated(slurp(kFixtures / source), times)};
}

// A fixture whose first non-ASCII byte comes after a whole sample of ASCII.
LargeInput after_ascii(const char* file, const char* source) {
  const std::string padding = ascii_lines(2 * kSample);
  return {padding + slurp(kFixtures / file), padding + slurp(kFixtures / source)};
}

// A 4-byte UTF-8 character at `at`, in a file that is valid UTF-8 as a whole.
LargeInput emoji_at(std::string head, std::size_t at) {
  const std::string bytes = head + ascii_lines(at - head.size()) + "\xF0\x9F\x98\x80" + ascii_lines(kSample);
  return {bytes, bytes};
}

// Failures name the case rather than dump its bytes.
void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.label; }

class LargeInputs : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeInputs, AreGuessedAsAWholeAndDecodedWhole) {
  const auto input = GetParam().make();
  ASSERT_GT(input.bytes.size(), kSample);
  const auto decoded = decode_text(input.bytes);
  EXPECT_EQ(decoded.encoding, GetParam().encoding);
  ASSERT_EQ(decoded.text.size(), input.text.size());
  const auto same = std::mismatch(input.text.begin(), input.text.end(), decoded.text.begin()).first;
  EXPECT_EQ(same - input.text.begin(), static_cast<std::ptrdiff_t>(input.text.size())) << "texts differ from here";
}

INSTANTIATE_TEST_SUITE_P(
    BeyondTheSample, LargeInputs,
    ::testing::Values(
        LargeCase{"Windows1252", "windows-1252",
                  [] { return repeated_fixture("fr.windows-1252.txt", "fr.utf-8.txt"); }},
        LargeCase{"Koi8R", "KOI8-R", [] { return repeated_fixture("ru.koi8-r.txt", "ru.utf-8.txt"); }},
        LargeCase{"Gbk", "GBK", [] { return repeated_fixture("zh-hans.gbk.txt", "zh-hans.utf-8.txt"); }},
        LargeCase{"Big5", "Big5", [] { return repeated_fixture("zh-hant.big5.txt", "zh-hant.utf-8.txt"); }},
        LargeCase{"ShiftJis", "Shift_JIS", [] { return repeated_fixture("ja.shift_jis.txt", "ja.utf-8.txt"); }},
        LargeCase{"EucKr", "EUC-KR", [] { return repeated_fixture("ko.euc-kr.txt", "ko.utf-8.txt"); }},
        // The first non-ASCII byte comes only after a whole sample.
        LargeCase{"Windows1252AfterAscii", "windows-1252",
                  [] { return after_ascii("fr.windows-1252.txt", "fr.utf-8.txt"); }},
        LargeCase{"GbkAfterAscii", "GBK", [] { return after_ascii("zh-hans.gbk.txt", "zh-hans.utf-8.txt"); }},
        LargeCase{"Utf8AfterAscii", "UTF-8", [] { return after_ascii("ja.utf-8.txt", "ja.utf-8.txt"); }},
        // A 4-byte character with 1, 2 or 3 of its bytes inside the sample, counted from the file's start or
        // from its first non-ASCII byte.
        LargeCase{"Utf8Straddling1Of4", "UTF-8", [] { return emoji_at("", kSample - 1); }},
        LargeCase{"Utf8Straddling2Of4", "UTF-8", [] { return emoji_at("", kSample - 2); }},
        LargeCase{"Utf8Straddling3Of4", "UTF-8", [] { return emoji_at("", kSample - 3); }},
        LargeCase{"Utf8StraddlingAfterNonAscii", "UTF-8", [] { return emoji_at("\xC3\xA9", kSample - 2); }},
        // Mostly UTF-8, one stray byte at the very end: still read as UTF-8.
        LargeCase{"Utf8WithAStrayByteAtTheEnd", "UTF-8",
                  [] {
                    auto input = repeated_fixture("ru.utf-8.txt", "ru.utf-8.txt");
                    return LargeInput{input.bytes + "\xFF", input.text + R};
                  }}),
    [](const ::testing::TestParamInfo<LargeCase>& info) { return std::string(info.param.label); });

TEST(DecodeText, DecodesEveryByteOfRandomBytesNotOnlyTheSample) {
  // The detector has no answer for random bytes; windows-1252 gives every byte
  // one character, so none may go missing. The last byte is an é.
  const std::string bytes = random_bytes(3 * kSample) + "\xE9";
  const auto decoded = decode_text(bytes);
  EXPECT_EQ(decoded.encoding, "windows-1252");
  const auto characters = std::count_if(decoded.text.begin(), decoded.text.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  EXPECT_EQ(characters, static_cast<std::ptrdiff_t>(bytes.size()));
  EXPECT_TRUE(decoded.text.ends_with("\xC3\xA9"));
}

TEST(DecodeText, ReplacesMalformedBytesThroughoutALargeMarkedFile) {
  const std::string bytes = random_bytes(3 * kSample);
  const auto decoded = decode_text("\xEF\xBB\xBF" + bytes);
  EXPECT_EQ(decoded.encoding, "UTF-8");
  EXPECT_TRUE(decoded.text == quirn::text::utf8_lossy(bytes));
}

TEST(DecodeTextWithin, KeepsTheLimitExactForTextsOfManyPieces) {
  // KOI8-R text nearly doubles in UTF-8, so the text outgrows its first room.
  const std::string koi8 = repeated_fixture("ru.koi8-r.txt", "ru.utf-8.txt").bytes;
  const auto full = decode_text(koi8).text;
  const auto within = decode_text_within(koi8, full.size());
  ASSERT_TRUE(within);
  EXPECT_TRUE(within->text == full);
  EXPECT_FALSE(decode_text_within(koi8, full.size() - 1));
}

TEST(DetectorSample, IsTheWholeInputWhenItFits) {
  const std::string bytes = random_bytes(kSample);
  EXPECT_EQ(detector_sample(bytes).data(), bytes.data());
  EXPECT_EQ(detector_sample(bytes).size(), bytes.size());
}

TEST(DetectorSample, HoldsTheFirstNonAsciiByteAndEndsBetweenCharacters) {
  const std::string gbk = slurp(kFixtures / "zh-hans.gbk.txt");
  for (const std::size_t ascii : {std::size_t{0}, std::size_t{100}, 5 * kSample}) {
    const std::string bytes = ascii_lines(ascii) + repeated(gbk, 3 * kSample / gbk.size() + 1);
    const std::string_view sample = detector_sample(bytes);
    const auto start = static_cast<std::size_t>(sample.data() - bytes.data());
    EXPECT_LE(sample.size(), kSample) << ascii;
    EXPECT_LE(start, ascii) << ascii;
    EXPECT_GT(start + sample.size(), ascii) << ascii;
    EXPECT_LT(static_cast<unsigned char>(sample.back()), 0x40) << ascii;
  }
}

TEST(DecodeText, ReplacesBytesTheGuessedEncodingCannotHold) {
  // GBK text with one lead byte cut short in the middle and at the end.
  const std::string gbk = slurp(kFixtures / "zh-hans.gbk.txt");
  const std::string broken = gbk.substr(0, 40) + "\x81" + "\x0A" + gbk.substr(40) + "\xB0";
  const auto decoded = decode_text(broken);
  EXPECT_EQ(decoded.encoding, "GBK");
  const auto clean = decode_text(gbk.substr(0, 40)).text;
  EXPECT_EQ(decoded.text.substr(0, clean.size() + 4), clean + R + "\n");
  EXPECT_TRUE(decoded.text.ends_with(R));
}

TEST(DecodeText, ReadsTheGbkEuroByte) {
  const std::string gbk = slurp(kFixtures / "zh-hans.gbk.txt");
  const auto decoded = decode_text(gbk + "\x80");
  EXPECT_EQ(decoded.encoding, "GBK");
  EXPECT_TRUE(decoded.text.ends_with("\xE2\x82\xAC")) << decoded.text;
}

TEST(DecodeText, FallsBackToWindows1252WithoutAGuess) {
  // Bytes the detector cannot place and that are not UTF-8.
  const auto decoded = decode_text("\x80\x81\x82");
  EXPECT_EQ(decoded.encoding, "windows-1252");
  EXPECT_EQ(decoded.text, "\xE2\x82\xAC\xC2\x81\xE2\x80\x9A");  // €, U+0081, ‚
}

TEST(DecodeTextWithin, StopsOnceTheTextOutgrowsTheLimit) {
  const std::string gbk = slurp(kFixtures / "zh-hans.gbk.txt");
  const auto full = decode_text(gbk).text;
  ASSERT_TRUE(decode_text_within(gbk, full.size()));
  EXPECT_FALSE(decode_text_within(gbk, full.size() - 1));
  EXPECT_FALSE(decode_text_within("plain ascii", 5));
  ASSERT_TRUE(decode_text_within("", 0));
}

TEST(EncodingNames, DetectorLabelsMapToTheStandardsNames) {
  EXPECT_EQ(whatwg_name_for_detected("ISO-8859-1", "x"), "windows-1252");
  EXPECT_EQ(whatwg_name_for_detected("GB18030", "x"), "GBK");
  EXPECT_EQ(whatwg_name_for_detected("UHC", "x"), "EUC-KR");
  EXPECT_EQ(whatwg_name_for_detected("TIS-620", "x"), "windows-874");
  EXPECT_EQ(whatwg_name_for_detected("ISO-8859-9", "x"), "windows-1254");
  EXPECT_EQ(whatwg_name_for_detected("MAC-CYRILLIC", "x"), "x-mac-cyrillic");
  EXPECT_EQ(whatwg_name_for_detected("UTF-16", "\xFE\xFF"), "UTF-16BE");
  // No WHATWG encoding, or only the Encoding Standard's "replacement", which would drop the text.
  for (const char* label : {"", "EUC-TW", "IBM852", "VISCII", "ISO-2022-KR", "HZ-GB-2312", "UTF-32"}) {
    EXPECT_FALSE(whatwg_name_for_detected(label, "x")) << label;
  }
}

TEST(EncodingNames, EveryReportedLegacyNameHasAWorkingConverter) {
  for (const char* label :
       {"BIG5",         "EUC-JP",       "EUC-KR",       "GB18030",      "SHIFT_JIS",    "ISO-2022-JP",  "ISO-8859-1",
        "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",   "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",
        "ISO-8859-9",   "ISO-8859-10",  "ISO-8859-11",  "ISO-8859-13",  "ISO-8859-15",  "WINDOWS-1250", "WINDOWS-1251",
        "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254", "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257", "WINDOWS-1258",
        "KOI8-R",       "IBM866",       "MAC-CYRILLIC", "UTF-16"}) {
    const auto name = whatwg_name_for_detected(label, "\xFF\xFE");
    ASSERT_TRUE(name) << label;
    const auto converter = icu_converter_for(*name);
    ASSERT_TRUE(converter) << *name;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* opened = ucnv_open(std::string(*converter).c_str(), &status);
    EXPECT_TRUE(U_SUCCESS(status) && opened) << *converter << ": " << u_errorName(status);
    ucnv_close(opened);
  }
}

}  // namespace
