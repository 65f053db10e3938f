#pragma once
#include <string>
#include <string_view>

namespace quirn::shell {

// The script the host evaluates in a page to deliver an event to its listeners.
// Both the name and the payload travel as JSON, so neither can break out.
std::string event_dispatch_script(std::string_view event_name, std::string_view payload_json);

}  // namespace quirn::shell
