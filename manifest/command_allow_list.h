#pragma once
// Which shell facility commands ("plugin:<facility>|<command>") the pages may call,
// resolved when the manifest is built. The program's own commands are not in it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quirn::manifest {

struct CommandGrant {
  bool local_only = true;                    // pages of the application's own origin
  std::vector<std::string> window_labels;    // exact labels
};

class CommandAllowList {
 public:
  static CommandAllowList resolve();

  // Whether a page of the application's own origin in the window `label` may call `key`.
  bool allows(std::string_view key, std::string_view window_label) const;

  const std::map<std::string, std::vector<CommandGrant>, std::less<>>& allowed() const { return allowed_; }

 private:
  std::map<std::string, std::vector<CommandGrant>, std::less<>> allowed_;
};

// "Command <key> not allowed by ACL"
std::string acl_refusal(std::string_view key);

}  // namespace quirn::manifest
