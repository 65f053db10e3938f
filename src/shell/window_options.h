#pragma once
// The options a page sends to create a window, read into the same record as the
// configured windows. GTK-free, so the rules are tested alone.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "manifest/app_config.h"

namespace quirn::shell {

struct WindowOptions {
  std::optional<manifest::WindowConfig> config;  // nothing when refused
  std::string error;                             // why it was refused
};

// Keys the page leaves out keep the shell's defaults. Refused: options that are
// not an object, a missing or malformed label, a value of the wrong type, and an
// address outside the application's own origin.
WindowOptions window_config_from_options(const nlohmann::json& options);

// The absolute address of a page given as a window's url: a path (relative ones
// are taken from the origin's root) or an address on the application's own
// origin. Nothing for anything else (another scheme, "//host/...").
std::optional<std::string> app_page_uri(std::string_view url);

// The refusal of a new window whose label another window already has.
std::string label_in_use_text(std::string_view label);

}  // namespace quirn::shell
