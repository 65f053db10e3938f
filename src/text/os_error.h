#pragma once
#include <string>

namespace quirn::text {

// The system's message for `error_number` followed by " (os error N)", e.g.
// "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

}  // namespace quirn::text
