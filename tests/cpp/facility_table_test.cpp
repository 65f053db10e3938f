#include "shell/facility_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

using namespace quirn::shell;

namespace {

// Handlers stand in as the names of what would run.
using Entry = FacilityEntry<const char*>;

constexpr Entry kTable[] = {
    {"window", "minimize", "minimize"},
    {"window", kAnyCommand, "window-any"},
    {"window", "close", "close"},  // after the facility's wildcard: still its own entry
    {"dialog", "open", "open"},
    {"event", "emit", "emit"},
    {"event", kAnyCommand, "event-any"},
};

struct LookupCase {
  std::string_view facility;
  std::string_view command;
  const char* expected;  // nullptr: no entry
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.facility << "|" << c.command; }

class FacilityLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FacilityLookup, OwnEntryFirstThenTheFacilitysWildcard) {
  const LookupCase& c = GetParam();
  const Entry* entry = find_facility_entry<const char*>(kTable, FacilityKey{c.facility, c.command});
  if (!c.expected) {
    EXPECT_EQ(entry, nullptr);
    return;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->run, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FacilityLookup,
    ::testing::Values(LookupCase{"window", "minimize", "minimize"}, LookupCase{"window", "close", "close"},
                      LookupCase{"window", "set_size", "window-any"}, LookupCase{"event", "emit", "emit"},
                      LookupCase{"event", "listen", "event-any"}, LookupCase{"dialog", "open", "open"},
                      // No wildcard of its own, and another facility's does not count.
                      LookupCase{"dialog", "minimize", nullptr}, LookupCase{"tray", "new", nullptr},
                      // A wildcard in the key is just an unknown name.
                      LookupCase{"dialog", "*", nullptr}, LookupCase{"Window", "minimize", nullptr}));

TEST(NeededFacility, OnlyDialogFileSystemAndShellAreAskedFor) {
  EXPECT_EQ(needed_facility("dialog"), Facility::Dialog);
  EXPECT_EQ(needed_facility("fs"), Facility::FileSystem);
  EXPECT_EQ(needed_facility("shell"), Facility::ShellOpen);
  for (std::string_view always : {"window", "webview", "event", "app", "", "Dialog"})
    EXPECT_EQ(needed_facility(always), std::nullopt) << always;
}

}  // namespace
