#pragma once
// Facility commands are dispatched from tables of (facility, command) -> handler,
// as the host dispatches its own commands. GTK-free, so the lookup is tested alone.
#include <optional>
#include <span>
#include <string_view>

#include "shell/facility_key.h"

namespace quirn::shell {

// Facilities a program asks the shell for (Builder::facility). The others
// (window, webview, event, app) are always served.
enum class Facility { Dialog, FileSystem, ShellOpen };

// Which facility a key's facility part needs asked for; nothing when always served.
std::optional<Facility> needed_facility(std::string_view facility);

// In place of a command name: every command of the facility without an entry of its own.
inline constexpr std::string_view kAnyCommand = "*";

template <typename Handler>
struct FacilityEntry {
  std::string_view facility;
  std::string_view command;  // or kAnyCommand
  Handler run;
};

// The entry for `key`: its own, else its facility's kAnyCommand entry, else none.
template <typename Handler>
const FacilityEntry<Handler>* find_facility_entry(std::span<const FacilityEntry<Handler>> table,
                                                  const FacilityKey& key) {
  const FacilityEntry<Handler>* any = nullptr;
  for (const auto& entry : table) {
    if (entry.facility != key.facility) continue;
    if (entry.command == key.command) return &entry;
    if (entry.command == kAnyCommand && !any) any = &entry;
  }
  return any;
}

}  // namespace quirn::shell
