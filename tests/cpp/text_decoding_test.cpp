#include "main/commands/text_decoding.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <filesystem>
#include <string>

#include "main/commands/encoding_names.h"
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
