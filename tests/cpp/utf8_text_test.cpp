/*
 * Runs tables of inputs through the UTF-8 repair, lower-casing and path-name helpers and compares
 * each result with an exact expected value. Each table has a small case struct, a parameterized
 * fixture and one test body, so a new case is one more row. Path joining has no table and checks
 * its four inputs directly. The cases share no changing state and can run in any order.
 */
#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/path_names.h"

using namespace quirn::text;

namespace {

struct LossyCase {
  std::string bytes;
  std::string expected;
};

class LossyUtf8 : public ::testing::TestWithParam<LossyCase> {};

TEST_P(LossyUtf8, ReplacesEachMaximalIllFormedPart) {
  const auto& c = GetParam();
  EXPECT_EQ(utf8_lossy(c.bytes), c.expected);
  // Ties validity to repair: input is valid exactly when repair leaves it unchanged. The truncated
  // pair E4 B8 becomes the three bytes of R, so it must also be reported invalid.
  EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.expected);
}

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// The number of marks depends on how far a sequence stays well-formed. E4 B8 is a proper start of
// a character, so both bytes share one mark. After ED the next byte may be at most 9F, so in ED A0
// 80 each byte fails alone and gives three. Literals are split before "b" and "9" because a hex
// escape would swallow those digits.
INSTANTIATE_TEST_SUITE_P(Table, LossyUtf8,
                         ::testing::Values(LossyCase{"", ""},
                                           LossyCase{"plain ascii, long enough for the word loop",
                                                     "plain ascii, long enough for the word loop"},
                                           LossyCase{"\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x93\x9D",
                                                     "\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x93\x9D"},
                                           LossyCase{"a\xFF"
                                                     "b",
                                                     "a" + R + "b"},
                                           LossyCase{"\xE4\xB8", R},  // truncated three-byte sequence: one mark
                                           LossyCase{"\xE4\xB8"
                                                     "x",
                                                     R + "x"},
                                           LossyCase{"\xC0\xAF", R + R},          // overlong lead: each byte on its own
                                           LossyCase{"\xED\xA0\x80", R + R + R},  // surrogate
                                           LossyCase{"\xF4\x90\x80\x80", R + R + R + R},  // beyond U+10FFFF
                                           LossyCase{"\xF0\x9F\x93", R},
                                           LossyCase{"12345678\x80"
                                                     "9",
                                                     "12345678" + R + "9"}));

struct LowerCase {
  const char* input;
  const char* expected;
};

class UnicodeLower : public ::testing::TestWithParam<LowerCase> {};

TEST_P(UnicodeLower, UsesFullMappings) { EXPECT_EQ(unicode_lower(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Table, UnicodeLower,
                         ::testing::Values(LowerCase{"Pic.JPG", "pic.jpg"}, LowerCase{"ÄÖÜ.PNG", "äöü.png"},
                                           LowerCase{"İ", "i\xCC\x87"},  // one letter becomes two code points
                                           LowerCase{"ΟΔΟΣ", "οδος"},    // final sigma
                                           LowerCase{"中文.MD", "中文.md"}, LowerCase{"", ""}));

struct ComponentCase {
  const char* path;
  // Empty when the path has no final name, which differs from an empty string.
  std::optional<std::string> expected;
};

class FinalComponents : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(FinalComponents, IgnoreTrailingSeparatorsAndDots) {
  const auto got = final_component(GetParam().path);
  // Converts the result to an owned string first, so both sides have the same optional type, and
  // an empty result is never dereferenced.
  EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, GetParam().expected) << GetParam().path;
}

// For "/docs/sub/." the dot and then the slash are dropped, leaving "sub". A final ".." is not
// resolved: "/docs/.." gives no name rather than "docs".
INSTANTIATE_TEST_SUITE_P(
    Table, FinalComponents,
    ::testing::Values(ComponentCase{"/docs/Logo.PNG", "Logo.PNG"}, ComponentCase{"notes.md", "notes.md"},
                      ComponentCase{"/docs/sub/", "sub"}, ComponentCase{"/docs//sub//", "sub"},
                      ComponentCase{"/docs/sub/.", "sub"}, ComponentCase{"./a.md", "a.md"},
                      ComponentCase{"C:\\docs\\Logo.PNG", "C:\\docs\\Logo.PNG"},  // a backslash is a letter here
                      ComponentCase{"", std::nullopt}, ComponentCase{"/", std::nullopt},
                      ComponentCase{".", std::nullopt}, ComponentCase{"..", std::nullopt},
                      ComponentCase{"/docs/..", std::nullopt}));

TEST(JoinPath, AddsOneSlashUnlessTheFolderEndsWithOne) {
  EXPECT_EQ(join_path("/docs", "a.md"), "/docs/a.md");
  EXPECT_EQ(join_path("/docs/", "a.md"), "/docs/a.md");
  EXPECT_EQ(join_path("C:/docs", "a.md"), "C:/docs/a.md");
  // An empty folder adds no slash, otherwise the relative name would turn into the absolute path
  // "/a.md".
  EXPECT_EQ(join_path("", "a.md"), "a.md");
}

}  // namespace
