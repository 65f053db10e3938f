#pragma once
// The options pages pass to the native open and save dialogs.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quirn::shell {

struct DialogFilter {
  std::string name;
  std::vector<std::string> patterns;  // glob patterns, letter case folded ("*.[mM][dD]"); "*" for all files
};

struct DialogOptions {
  bool multiple = false;
  bool directory = false;
  std::string title;
  std::string default_path;
  std::vector<DialogFilter> filters;
};

DialogOptions parse_dialog_options(const nlohmann::json& options);

// "md" → "*.[mM][dD]": GTK's patterns are case-sensitive, extensions are not.
std::string extension_pattern(const std::string& extension);

}  // namespace quirn::shell
