/*
 * Turns dragged file addresses into local paths and joins them with the drop, whichever of the two
 * comes first. The tracker follows one drag at a time: the first call for it stores its half, the
 * second returns the paths and clears the state.
 */
#include "shell/dropped_paths.h"

#include <glib.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace quirn::shell {

std::vector<std::string> local_paths_of_uris(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const auto& uri : uris) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    // Only this machine's files: no host, or the name for this machine.
    const bool local = host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0;
    // `path` is null for addresses that are not file URIs. The UTF-8 check also protects
    // dropped_paths_payload, whose dump() throws on invalid bytes.
    if (path && local && g_utf8_validate(path, -1, nullptr)) {
      std::string text(path);
      if (std::find(paths.begin(), paths.end(), text) == paths.end()) paths.push_back(std::move(text));
    }
    g_free(host);
    g_free(path);
  }
  return paths;
}

std::string dropped_paths_payload(const std::vector<std::string>& paths) {
  return nlohmann::json{{"paths", paths}}.dump();
}

void DropPathsTracker::follow(DragId drag) {
  // Another identity discards whatever an unfinished drag left behind.
  if (drag_ == drag) return;
  drag_ = drag;
  paths_.reset();
  dropped_ = false;
}

std::optional<std::vector<std::string>> DropPathsTracker::received(DragId drag, std::vector<std::string> paths) {
  follow(drag);
  // After follow(), `paths_` and `dropped_` are never both set, because the later half hands out
  // the paths at once.
  if (dropped_) {
    // Given out once: the drag is over.
    drag_.reset();
    dropped_ = false;
    return paths;
  }
  paths_ = std::move(paths);
  return std::nullopt;
}

std::optional<std::vector<std::string>> DropPathsTracker::dropped(DragId drag) {
  follow(drag);
  if (paths_) {
    auto paths = std::move(*paths_);
    drag_.reset();
    paths_.reset();
    return paths;
  }
  dropped_ = true;
  return std::nullopt;
}

}  // namespace quirn::shell
