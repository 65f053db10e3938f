/*
 * Checks the two questions asked of a command key: whether it starts with the plugin prefix, and
 * whether it splits into a facility and a command. The prefix test is the looser one, so a key can
 * pass it and still be refused by the parser. Table rows run through one parameterised test, and a
 * separate test pins where the returned views point.
 */
#include "shell/facility_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

using namespace quirn::shell;

namespace {

struct KeyCase {
  std::string_view key;
  bool facility_command;                   // begins with the prefix
  std::optional<std::string_view> facility;  // nothing: not a well-formed key
  // Compared only when facility holds a value; refused rows leave it empty.
  std::string_view command;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyCase's namespace;
// without it a failing row would be shown as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << '"' << c.key << '"'; }

class FacilityKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FacilityKeys, SplitIntoFacilityAndCommandOrRefused) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(is_facility_command(c.key), c.facility_command) << c.key;
  const auto parsed = parse_facility_key(c.key);
  // A mismatch has to stop here, since a key parsed against expectation would lead to reading an
  // empty c.facility.
  ASSERT_EQ(parsed.has_value(), c.facility.has_value()) << c.key;
  if (!parsed) return;
  EXPECT_EQ(parsed->facility, *c.facility) << c.key;
  EXPECT_EQ(parsed->command, c.command) << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FacilityKeys,
    ::testing::Values(KeyCase{"plugin:window|minimize", true, "window", "minimize"},
                      KeyCase{"plugin:webview|internal_toggle_devtools", true, "webview", "internal_toggle_devtools"},
                      KeyCase{"plugin:fs|scope-app-index", true, "fs", "scope-app-index"},
                      KeyCase{"plugin:dialog|open", true, "dialog", "open"},
                      // Hostile or broken keys.
                      KeyCase{"plugin:window", true, std::nullopt, ""},           // no "|"
                      KeyCase{"plugin:|minimize", true, std::nullopt, ""},        // no facility
                      KeyCase{"plugin:window|", true, std::nullopt, ""},          // no command
                      KeyCase{"plugin:|", true, std::nullopt, ""},                // neither
                      KeyCase{"plugin:", true, std::nullopt, ""},                 // prefix alone
                      KeyCase{"plugin:window|close|now", true, std::nullopt, ""},  // a second "|"
                      KeyCase{"plugin:window||close", true, std::nullopt, ""},
                      KeyCase{"window|minimize", false, std::nullopt, ""},        // no prefix
                      KeyCase{"Plugin:window|minimize", false, std::nullopt, ""},  // prefix in another case
                      KeyCase{" plugin:window|minimize", false, std::nullopt, ""},
                      KeyCase{"plugin", false, std::nullopt, ""},
                      KeyCase{"read_file", false, std::nullopt, ""},
                      KeyCase{"", false, std::nullopt, ""}));

// The parts view into the key itself; nothing is copied.
TEST(FacilityKey, PartsViewIntoTheKey) {
  constexpr std::string_view key = "plugin:app|version";
  const auto parsed = parse_facility_key(key);
  ASSERT_TRUE(parsed);
  // Seven characters of prefix put app at offset 7; it fills 7 to 9 and the bar sits at 10, so the
  // command starts at 11.
  EXPECT_EQ(parsed->facility.data(), key.data() + 7);
  EXPECT_EQ(parsed->command.data(), key.data() + 11);
}

}  // namespace
