/*
 * Turns a posted JSON message into a typed request and tests whether an address belongs to the
 * application's origin. Parsing only checks the shape; matching the key against the window is left
 * to the command channel.
 */
#include "shell/bridge_request.h"

namespace quirn::shell {

std::optional<BridgeRequest> parse_bridge_request(const nlohmann::json& message) {
  if (!message.is_object()) return std::nullopt;
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return std::nullopt;
  BridgeRequest request;
  request.command = cmd->get<std::string>();
  // Absent or null args leave the default empty object; any other non-object value rejects the
  // whole message.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) return std::nullopt;
    request.args = *args;
  }
  // A key that is not text stays empty, which the command channel refuses.
  if (const auto key = message.find("key"); key != message.end() && key->is_string()) request.key = key->get<std::string>();
  return request;
}

bool is_app_origin(std::string_view uri) {
  // The origin must be followed by the path's "/" (or nothing), so that
  // "quirn://localhost.evil/" does not pass.
  if (uri.substr(0, kAppOrigin.size()) != kAppOrigin) return false;
  return uri.size() == kAppOrigin.size() || uri[kAppOrigin.size()] == '/';
}

std::string unknown_command_text(std::string_view command) { return "Command " + std::string(command) + " not found"; }

}  // namespace quirn::shell
