#pragma once
// The fixed description of the application: identity, the start-up window and the
// security settings. Everything here is a constant of the build.
#include <optional>
#include <string>
#include <vector>

namespace quirn::manifest {

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title = "Quirn Markdown Reader";
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  bool center = false;
  bool decorations = true;
  bool create = true;
  bool visible = true;
  bool focus = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool drag_drop_enabled = true;
  bool incognito = false;
  bool skip_taskbar = false;
};

struct SecurityConfig {
  std::optional<std::string> content_security_policy;  // none: the pages get no policy
  bool freeze_prototype = false;
  bool asset_protocol_enabled = false;
};

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
  bool operator==(const SemanticVersion&) const = default;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string crate_name;
};

struct ApplicationConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  bool global_bridge = true;
  std::string frontend_dist;
  std::string dev_url;
  std::vector<std::string> bundle_icons;
};

ApplicationConfig make_application_config();
PackageInfo make_package_info(const ApplicationConfig& config);

// Strict "MAJOR.MINOR.PATCH"; nothing for anything else.
std::optional<SemanticVersion> parse_semantic_version(const std::string& text);

}  // namespace quirn::manifest
