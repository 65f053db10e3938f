/*
 * Fills in the constants that describe the application and turns its version text into numbers.
 * make_package_info copies the name and version from the configuration it is given, so they follow
 * a change there, while the other fields are set on the spot. The version goes through
 * parse_semantic_version, which takes the whole text or nothing.
 */
#include "manifest/app_config.h"

#include <charconv>

namespace quirn::manifest {

ApplicationConfig make_application_config() {
  ApplicationConfig config;
  config.product_name = "Quirn Markdown Reader";
  config.version = "1.0.4";
  config.identifier = "com.tallowmere.quirn-markdown-reader";

  WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  main.title = "Quirn Markdown Reader";
  main.width = 1200;
  main.height = 800;
  main.min_width = 600;
  main.min_height = 400;
  main.center = true;
  main.decorations = false;
  config.windows.push_back(main);

  config.security = SecurityConfig{};
  config.global_bridge = true;
  config.dev_url = "http://localhost:1420/";
  config.frontend_dist = "../dist";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};
  return config;
}

std::optional<SemanticVersion> parse_semantic_version(const std::string& text) {
  SemanticVersion v;
  unsigned* parts[] = {&v.major, &v.minor, &v.patch};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    // A lone 0 passes, as in 1.0.4, while 01.2.3 stops here because a digit follows the zero.
    if (p == end || (*p == '0' && p + 1 != end && p[1] != '.')) return std::nullopt;  // no leading zeros
    // For an unsigned value from_chars takes no sign, and it reports a number too large for the
    // type, so both cases end in nothing.
    auto [next, ec] = std::from_chars(p, end, *parts[i]);
    if (ec != std::errc{} || next == p) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  return v;
}

PackageInfo make_package_info(const ApplicationConfig& config) {
  PackageInfo info;
  info.name = config.product_name;
  // A version that does not parse leaves 0.0.0 here without an error, which is why
  // build_generated_context checks it beforehand.
  if (auto v = parse_semantic_version(config.version)) info.version = *v;
  info.authors = "The Quirn team";
  info.description = "Read and write Markdown, beautifully";
  info.crate_name = "quirn-markdown-reader";
  return info;
}

}  // namespace quirn::manifest
