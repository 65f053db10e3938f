// The command channel: every message a page posts arrives here, is checked, and
// goes to the program's command dispatcher or to one of the shell's facilities.
#include "shell/application.h"
#include "shell/bridge_request.h"
#include "shell/facilities.h"
#include "shell/facility_key.h"
#include "shell/window.h"

namespace quirn::shell {

void Application::handle_command(AppWindow& window, const std::string& message_json,
                                 std::function<void(bool ok, const std::string& text)> reply) {
  const auto message = nlohmann::json::parse(message_json, nullptr, false);
  const auto request = message.is_discarded() ? std::nullopt : parse_bridge_request(message);
  if (!request) {
    reply(false, "malformed command message");
    return;
  }
  // Only this window's own page knows its key; a frame of another origin inside it
  // reaches the channel too, and is refused here.
  if (request->key.empty() || request->key != window.page_key()) {
    reply(false, "Command refused: the message does not come from the application's page");
    return;
  }
  const std::string& key = request->command;

  if (!is_facility_command(key)) {
    if (!builder_.invoke_handler_) {
      reply(false, unknown_command_text(key));
      return;
    }
    const channel::CommandCall call{key, request->args, window.label()};
    channel::CommandReply answer;
    try {
      answer = builder_.invoke_handler_(*this, call);
    } catch (const std::exception& e) {
      answer = channel::CommandReply::rejected(e.what());
    }
    switch (answer.kind) {
      case channel::CommandReply::Kind::NotHandled: reply(false, unknown_command_text(key)); break;
      case channel::CommandReply::Kind::Resolved: reply(true, answer.text); break;
      case channel::CommandReply::Kind::Rejected: reply(false, answer.text); break;
    }
    return;
  }

  if (!context_.allow_list.allows(key, window.label())) {
    reply(false, manifest::acl_refusal(key));
    return;
  }
  run_facility_command(*this, window, key, request->args, std::move(reply));
}

}  // namespace quirn::shell
