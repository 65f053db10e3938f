/*
 * Tests an address against one fixed pattern, which is compiled on the first call.
 */
#include "shell/open_rule.h"

#include <regex>

namespace quirn::shell {

bool shell_open_allowed(const std::string& address) {
  static const std::regex rule(R"(^(mailto:|tel:|https?://)\w.+)");
  return std::regex_search(address, rule);
}

}  // namespace quirn::shell
