/*
 * Expands a fixed table of facility commands into a map from full command key to grants, and
 * answers from that map whether a window may make a call. resolve() does the expansion, and
 * allows() only reads the result. A key that is not in the map is refused, so a command left out
 * of the table is closed to every window. acl_refusal() just words the refusal and decides
 * nothing.
 */
#include "manifest/command_allow_list.h"

#include <algorithm>

namespace quirn::manifest {
namespace {

// One row of the table; the facility becomes the part of the key between "plugin:" and "|", so the
// commands are listed without it.
struct FacilityCommands {
  const char* facility;
  std::vector<const char*> commands;
};

// The one capability: these commands, for the windows `main` and `pdf-export`.
const std::vector<FacilityCommands>& capability() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const std::vector<FacilityCommands> table = {
      {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
               "shell_version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"fs", {"copy_file", "exists", "mkdir", "open", "read_dir", "read_file", "read_text_file",
              "read_text_file_lines", "read_text_file_lines_next", "remove", "rename", "write", "write_file",
              "scope-app-index", "scope-app-recursive"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                "resolve_directory"}},
      {"resources", {"close"}},
      {"shell", {"open"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"create_webview_window", "get_all_webviews", "internal_toggle_devtools", "webview_position",
                   "webview_size"}},
      {"window", {"available_monitors", "close", "create", "current_monitor", "cursor_position", "get_all_windows",
                  "hide", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
                  "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable",
                  "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize",
                  "minimize", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
                  "scale_factor", "set_decorations", "set_focus", "set_fullscreen", "set_position", "set_size",
                  "set_title", "show", "start_dragging", "theme", "title", "unmaximize"}},
  };
  return table;
}

}  // namespace

CommandAllowList CommandAllowList::resolve() {
  CommandAllowList list;
  // The same grant is copied under each key, so both windows get the same commands; a command
  // meant for one window only would need a grant of its own.
  const CommandGrant grant{true, {"main", "pdf-export"}};
  // The prefix keeps equal command names apart: "open" stands under dialog, fs and shell, and
  // becomes "plugin:dialog|open", "plugin:fs|open" and "plugin:shell|open".
  for (const auto& facility : capability())
    for (const char* command : facility.commands)
      list.allowed_[std::string("plugin:") + facility.facility + "|" + command].push_back(grant);
  return list;
}

bool CommandAllowList::allows(std::string_view key, std::string_view window_label) const {
  // The map's std::less<> comparator lets the string_view be looked up without building a
  // std::string.
  const auto it = allowed_.find(key);
  if (it == allowed_.end()) return false;
  // One grant that names the window is enough, and the label must match in full: "main" passes,
  // "main-2" does not. The answer rests on key and label alone, for a page already known to be of
  // the application's own origin.
  return std::any_of(it->second.begin(), it->second.end(), [&](const CommandGrant& g) {
    return std::find(g.window_labels.begin(), g.window_labels.end(), window_label) != g.window_labels.end();
  });
}

std::string acl_refusal(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

}  // namespace quirn::manifest
