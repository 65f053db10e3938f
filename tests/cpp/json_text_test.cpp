/*
 * Checks the JSON writer by exact text and, for strings, against a second parser. Each table
 * string must come out in the expected form, have the size json_string_size predicts, and read
 * back unchanged through nlohmann.
 */
#include "text/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

using namespace quirn::text;

namespace {

struct EscapeCase {
  std::string text;
  const char* json;
};

class JsonStrings : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStrings, EscapeOnlyWhatJsonRequires) {
  const auto& c = GetParam();
  // The leading byte shows that the string is appended and not assigned; the size check leaves it
  // out with the - 1 and the parse with substr(1).
  std::string out = "x";
  append_json_string(out, c.text);
  EXPECT_EQ(out, std::string("x") + c.json);
  EXPECT_EQ(json_string_size(c.text), out.size() - 1);
  EXPECT_EQ(nlohmann::json::parse(out.substr(1)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, JsonStrings,
                         ::testing::Values(EscapeCase{"", R"("")"}, EscapeCase{"plain", R"("plain")"},
                                           EscapeCase{"a\"b\\c/d", R"("a\"b\\c/d")"},
                                           EscapeCase{"\b\f\n\r\t", R"("\b\f\n\r\t")"},
                                           EscapeCase{std::string("\0\x01\x1F\x7F", 4), R"("\u0000\u0001\u001f)"
                                                                                        "\x7F\""},
                                           EscapeCase{"中文 ä 📝", "\"中文 ä 📝\""}));

TEST(JsonObject, KeepsKeysInTheOrderAddedWithoutSpaces) {
  // This number is 2^64 - 1, the largest 64-bit unsigned value, so passing through a signed
  // integer or a double would change it.
  const std::string json = JsonObject().text("b", "1").number("a", 18446744073709551615ull).raw("c", "[]").finish();
  EXPECT_EQ(json, R"({"b":"1","a":18446744073709551615,"c":[]})");
  EXPECT_EQ(JsonObject().finish(), "{}");
}

}  // namespace
