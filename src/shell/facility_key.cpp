/*
 * Recognises and splits facility keys without copying, so the parts are valid only as long as the
 * text behind the key. "plugin:window|minimize" gives "window" and "minimize".
 */
#include "shell/facility_key.h"

namespace quirn::shell {
namespace {

constexpr std::string_view kPrefix = "plugin:";

}  // namespace

// Looks at the prefix alone, so a malformed key is still refused as a facility command and never
// reaches the program's own handler.
bool is_facility_command(std::string_view key) { return key.starts_with(kPrefix); }

std::optional<FacilityKey> parse_facility_key(std::string_view key) {
  if (!is_facility_command(key)) return std::nullopt;
  const std::string_view rest = key.substr(kPrefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  const FacilityKey parsed{rest.substr(0, bar), rest.substr(bar + 1)};
  if (parsed.facility.empty() || parsed.command.empty() || parsed.command.find('|') != std::string_view::npos)
    return std::nullopt;
  return parsed;
}

}  // namespace quirn::shell
