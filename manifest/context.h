#pragma once
// The application context built once at start-up and handed to the shell.
#include <string_view>
#include <vector>

#include "assets/embedded_asset_table.h"
#include "manifest/app_config.h"
#include "manifest/command_allow_list.h"

namespace quirn::manifest {

struct WindowIcon {
  std::string_view rgba;
  int width = 32;
  int height = 32;
};

struct Context {
  ApplicationConfig config;
  assets::EmbeddedAssetTable assets;
  WindowIcon default_window_icon;
  PackageInfo package_info;
  CommandAllowList allow_list;
  std::vector<std::string_view> bridge_scripts;  // in the order every page receives them
};

// Throws std::runtime_error when a constant of the manifest is malformed.
Context build_generated_context(assets::EmbeddedAssetTable assets);

}  // namespace quirn::manifest
