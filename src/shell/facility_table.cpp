/*
 * Maps the facility part of a key to the facility a program must have asked for; the dispatcher
 * treats an empty answer as no requirement.
 */
#include "shell/facility_table.h"

#include <array>
#include <utility>

namespace quirn::shell {

std::optional<Facility> needed_facility(std::string_view facility) {
  static constexpr std::array<std::pair<std::string_view, Facility>, 3> kNeeds = {{
      {"dialog", Facility::Dialog},
      {"fs", Facility::FileSystem},
      {"shell", Facility::ShellOpen},
  }};
  for (const auto& [name, needs] : kNeeds)
    if (name == facility) return needs;
  return std::nullopt;
}

}  // namespace quirn::shell
