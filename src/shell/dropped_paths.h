#pragma once
// Files dragged onto a window from another program (a file manager): the web view
// hides their addresses from the page, so the host takes them from the drag and
// hands the page their local paths on the drop. No GTK here, so the rules are
// tested directly; GLib converts the addresses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quirn::shell {

// The local paths named by a drag's address list, in its order, each once. Addresses
// of other schemes or other machines, and paths that are not UTF-8 (the page could
// not name them), are left out.
std::vector<std::string> local_paths_of_uris(const std::vector<std::string>& uris);

// The payload of the page's drop event: {"paths": [...]}.
std::string dropped_paths_payload(const std::vector<std::string>& paths);

// Pairs a drag's paths with its drop. The web view asks for a drag's data while it
// hovers, so the paths normally come first; should they come after the drop, they
// are given out then. A drag is told apart by an identity the caller keeps unique
// while the drag lasts.
class DropPathsTracker {
 public:
  using DragId = std::uintptr_t;
  // The paths of `drag` arrived; answers them when that drag was already dropped.
  std::optional<std::vector<std::string>> received(DragId drag, std::vector<std::string> paths);
  // `drag` was dropped; answers its paths when they are known.
  std::optional<std::vector<std::string>> dropped(DragId drag);

 private:
  void follow(DragId drag);
  std::optional<DragId> drag_;
  std::optional<std::vector<std::string>> paths_;
  bool dropped_ = false;
};

}  // namespace quirn::shell
