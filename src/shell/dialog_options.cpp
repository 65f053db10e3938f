/*
 * Converts the loosely typed options a page sends into the values the native dialogs use. Missing
 * or wrongly typed members fall back to defaults instead of failing, and each filter's extensions
 * pass through extension_pattern to become globs.
 */
#include "shell/dialog_options.h"

#include <cctype>

namespace quirn::shell {

// For example "tar.gz" becomes "*.[tT][aA][rR].[gG][zZ]", while an empty extension matches all
// files, as "*" does.
std::string extension_pattern(const std::string& extension) {
  if (extension == "*" || extension.empty()) return "*";
  std::string pattern = "*.";
  // Read as unsigned char because isalpha, tolower and toupper are undefined for negative values.
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

DialogOptions parse_dialog_options(const nlohmann::json& options) {
  DialogOptions out;
  if (!options.is_object()) return out;
  // contains() has to come first: operator[] on a const JSON object requires the key to exist.
  auto flag = [&](const char* key) { return options.contains(key) && options[key].is_boolean() && options[key].get<bool>(); };
  auto text = [&](const char* key) {
    return options.contains(key) && options[key].is_string() ? options[key].get<std::string>() : std::string();
  };
  out.multiple = flag("multiple");
  out.directory = flag("directory");
  out.title = text("title");
  out.default_path = text("defaultPath");
  if (options.contains("filters") && options["filters"].is_array()) {
    for (const auto& f : options["filters"]) {
      if (!f.is_object()) continue;
      DialogFilter filter;
      if (f.contains("name") && f["name"].is_string()) filter.name = f["name"].get<std::string>();
      if (f.contains("extensions") && f["extensions"].is_array())
        for (const auto& e : f["extensions"])
          if (e.is_string()) filter.patterns.push_back(extension_pattern(e.get<std::string>()));
      // A filter left without any usable pattern would match nothing, so it is dropped.
      if (!filter.patterns.empty()) out.filters.push_back(std::move(filter));
    }
  }
  return out;
}

}  // namespace quirn::shell
