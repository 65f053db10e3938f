/*
 * Pins down the Base64 decoder and encoder with tables of accepted and refused texts, a round trip
 * and a full byte range. Refusals are compared by their whole message, so both the kind of fault
 * and its offset are part of what is fixed here.
 */
#include "text/base64.h"

#include <gtest/gtest.h>

#include <string>

using quirn::text::base64_decode;
using quirn::text::base64_encode;

namespace {

struct GoodCase {
  const char* text;
  // A std::string and not a C string, because decoded bytes may contain zeros, which would cut the
  // expected value short.
  std::string bytes;
};

class Base64Accepted : public ::testing::TestWithParam<GoodCase> {};

TEST_P(Base64Accepted, DecodesCanonicalText) {
  const auto decoded = base64_decode(GetParam().text);
  // Must stop on failure, as the next line dereferences the optional.
  ASSERT_TRUE(decoded.bytes) << GetParam().text << ": " << decoded.error;
  EXPECT_EQ(*decoded.bytes, GetParam().bytes);
  EXPECT_TRUE(decoded.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Base64Accepted,
                         ::testing::Values(GoodCase{"", ""}, GoodCase{"QUJD", "ABC"}, GoodCase{"YQ==", "a"},
                                           GoodCase{"YWI=", "ab"}, GoodCase{"aGVsbG8gd29ybGQ=", "hello world"},
                                           GoodCase{"+/+/AA==", std::string("\xFB\xFF\xBF\x00", 4)},
                                           GoodCase{"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", std::string(24, '\0')}));

struct BadCase {
  const char* text;
  const char* error;
};

class Base64Refused : public ::testing::TestWithParam<BadCase> {};

TEST_P(Base64Refused, NamesTheFirstFault) {
  const auto decoded = base64_decode(GetParam().text);
  EXPECT_FALSE(decoded.bytes) << GetParam().text;
  EXPECT_EQ(decoded.error, GetParam().error) << GetParam().text;
}

// Where several faults meet, the rows fix which one wins. "AA===" has five characters, so its
// first four are read as a full quad without padding, and the sign at offset 2 is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, Base64Refused,
    ::testing::Values(
        // A symbol outside the alphabet, wherever it stands.
        BadCase{"QU JD", "Invalid symbol 32, offset 2."}, BadCase{"QUJD\n", "Invalid symbol 10, offset 4."},
        BadCase{"QUJD\r\nQUJD", "Invalid symbol 13, offset 4."}, BadCase{"QU-D", "Invalid symbol 45, offset 2."},
        BadCase{"QUJ_", "Invalid symbol 95, offset 3."}, BadCase{"QUJDQUJD QUJD", "Invalid symbol 32, offset 8."},
        BadCase{"\xC3\xA4QUJ", "Invalid symbol 195, offset 0."},
        // Padding where a symbol belongs.
        BadCase{"====", "Invalid symbol 61, offset 0."}, BadCase{"A===", "Invalid symbol 61, offset 1."},
        BadCase{"QUJDQ===", "Invalid symbol 61, offset 5."}, BadCase{"AA==AA==", "Invalid symbol 61, offset 2."},
        BadCase{"AA=A", "Invalid symbol 61, offset 2."}, BadCase{"QUJD=", "Invalid symbol 61, offset 4."},
        BadCase{"AA===", "Invalid symbol 61, offset 2."},
        // A length no Base64 text can have.
        BadCase{"A", "Invalid input length: 1"}, BadCase{"QUJDQ", "Invalid input length: 5"},
        // Missing or surplus padding.
        BadCase{"YQ", "Invalid padding"}, BadCase{"YWI", "Invalid padding"}, BadCase{"YQ=", "Invalid padding"},
        BadCase{"QUJDYQ", "Invalid padding"},
        // Unused bits of the last symbol set.
        BadCase{"YR==", "Invalid last symbol 82, offset 1."}, BadCase{"YWJ=", "Invalid last symbol 74, offset 2."},
        BadCase{"QUJDYWJ=", "Invalid last symbol 74, offset 6."}));

TEST(Base64RoundTrip, EveryLengthUpToThreeQuads) {
  std::string bytes;
  // The string grows by one byte after each check, so lengths 0 to 12 are tested and each
  // remainder modulo 3 occurs. Bytes start at 0xF0, which keeps the high bit set and would expose
  // sign extension.
  for (int n = 0; n <= 12; ++n) {
    const auto decoded = base64_decode(base64_encode(bytes));
    ASSERT_TRUE(decoded.bytes) << n;
    EXPECT_EQ(*decoded.bytes, bytes) << n;
    bytes.push_back(static_cast<char>(0xF0 + n));
  }
}

TEST(Base64Encoding, CoversEveryByteValue) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string encoded = base64_encode(all);
  // 256 bytes are 85 groups of three and one byte over: 86 quads, 344 characters.
  EXPECT_EQ(encoded.size(), 344u);
  EXPECT_EQ(encoded.substr(0, 12), "AAECAwQFBgcI");
  // The last two quads hold the bytes 252 to 254 and then 255 alone, hence the double padding.
  EXPECT_EQ(encoded.substr(encoded.size() - 8), "/P3+/w==");
}

}  // namespace
