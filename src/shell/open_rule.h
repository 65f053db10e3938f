#pragma once
#include <string>

namespace quirn::shell {

// The shell-open facility's address rule: "mailto:", "tel:", "http://" or
// "https://", then a letter, digit or underscore and at least one more character.
bool shell_open_allowed(const std::string& address);

}  // namespace quirn::shell
