#pragma once
// What the page posts on the command channel, and who may post it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quirn::shell {

// The application's own origin; pages are served as kAppOrigin + "/index.html".
inline constexpr std::string_view kAppScheme = "quirn";
inline constexpr std::string_view kAppOrigin = "quirn://localhost";

struct BridgeRequest {
  std::string command;  // an own command ("read_file") or a facility key ("plugin:window|minimize")
  nlohmann::json args = nlohmann::json::object();
  std::string key;  // the page's bridge key; empty when the message carries none
};

// Parses {"cmd": text, "args": object, "key": text}; nothing when the message has
// another shape.
std::optional<BridgeRequest> parse_bridge_request(const nlohmann::json& message);

// Whether a page at `uri` belongs to the application's own origin.
bool is_app_origin(std::string_view uri);

// "Command <name> not found"
std::string unknown_command_text(std::string_view command);

}  // namespace quirn::shell
