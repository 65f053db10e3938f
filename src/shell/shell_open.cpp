/*
 * Serves the shell `open` command: takes the `path` argument, holds it against the open rule, and
 * asks GIO to launch the desktop's default handler for it. Each way out replies once, with an
 * error text or with "null" on success.
 */
#include <gio/gio.h>

#include "shell/facilities.h"
#include "shell/open_rule.h"

namespace quirn::shell {
namespace {

void open_address(const FacilityCall& call, Reply reply) {
  const auto& args = call.args;
  const auto path = args.find("path");
  if (path == args.end() || !path->is_string()) {
    reply(false, "invalid args `path` for command `open`: expected a string");
    return;
  }
  const std::string address = path->get<std::string>();
  // Tested before the launch, so a refused address never reaches a handler.
  if (!shell_open_allowed(address)) {
    reply(false, "Not allowed to open path " + address);
    return;
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
    const std::string text = error ? error->message : "no handler for " + address;
    if (error) g_error_free(error);
    reply(false, text);
    return;
  }
  reply(true, "null");
}

constexpr FacilityCommand kCommands[] = {
    {"shell", "open", open_address},
};

}  // namespace

std::span<const FacilityCommand> shell_open_facility_commands() { return kCommands; }

}  // namespace quirn::shell
