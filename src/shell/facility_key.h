#pragma once
// The key of a shell facility command, "plugin:<facility>|<command>". It is read
// here and nowhere else.
#include <optional>
#include <string_view>

namespace quirn::shell {

struct FacilityKey {
  std::string_view facility;  // "window"
  std::string_view command;   // "minimize"
};

// Whether the page meant a facility command rather than one of the program's own:
// the key begins with "plugin:", well-formed or not.
bool is_facility_command(std::string_view key);

// Both parts of a well-formed key, viewing into `key`. Nothing without the
// "plugin:" prefix, without a "|", with an empty part, or with a second "|".
std::optional<FacilityKey> parse_facility_key(std::string_view key);

}  // namespace quirn::shell
