/*
 * Assembles the start-up context from the manifest's constants, checking some of them on the way
 * so that a malformed one ends in an exception instead of a half-right context.
 */
#include "manifest/context.h"

#include <stdexcept>

#include "manifest/manifest_data.h"

namespace quirn::manifest {

Context build_generated_context(assets::EmbeddedAssetTable assets) {
  ApplicationConfig config = make_application_config();
  if (config.dev_url.rfind("http://", 0) != 0) throw std::runtime_error("malformed development server address");
  // Must come before make_package_info, which would leave the version at 0.0.0 without a word.
  if (!parse_semantic_version(config.version)) throw std::runtime_error("malformed version " + config.version);
  PackageInfo package = make_package_info(config);
  CommandAllowList allow_list = CommandAllowList::resolve();

  std::vector<std::string_view> scripts;
  for (std::size_t i = 0; i < manifest_data::k_bridge_scripts_count; ++i)
    scripts.push_back(manifest_data::k_bridge_scripts[i].source);
  if (manifest_data::k_window_icon_rgba.size() != 32 * 32 * 4) throw std::runtime_error("malformed window icon");

  // The configuration is moved only now because the package information was read from it above;
  // the icon and scripts remain views of the constant data.
  return Context{std::move(config), assets, WindowIcon{manifest_data::k_window_icon_rgba, 32, 32}, std::move(package),
                 std::move(allow_list), std::move(scripts)};
}

}  // namespace quirn::manifest
