#pragma once
// Constant data generated at build time: the bridge scripts of the manifest, the
// page scripts that come with the shell's facilities, and the default window icon.
#include <cstddef>
#include <string_view>

namespace quirn::manifest_data {

struct PageScript {
  std::string_view file_name;  // e.g. "10-core.js"; the prefix fixes the order
  std::string_view source;
};

extern const PageScript k_bridge_scripts[];
extern const std::size_t k_bridge_scripts_count;
extern const PageScript k_facility_scripts[];
extern const std::size_t k_facility_scripts_count;

// 32 x 32 pixels, RGBA, 8 bits per channel, rows top to bottom.
extern const std::string_view k_window_icon_rgba;

}  // namespace quirn::manifest_data
