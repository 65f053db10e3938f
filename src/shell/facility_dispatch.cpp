// Finds a facility command's handler in the facilities' tables and runs it.
#include <vector>

#include "shell/application.h"
#include "shell/bridge_request.h"
#include "shell/facilities.h"

namespace quirn::shell {
namespace {

// The file-system facility's scope admits no path, whatever the command.
void refuse_path(const FacilityCall& call, Reply reply) {
  // A missing or non-text path still gets the refusal, with nothing after the colon.
  const auto& path = call.args.contains("path") ? call.args["path"] : nlohmann::json();
  reply(false, "forbidden path: " + (path.is_string() ? path.get<std::string>() : std::string()));
}

constexpr FacilityCommand kFileSystemCommands[] = {
    {"fs", kAnyCommand, refuse_path},
};

// The combined table is built on the first call and kept, so pointers to its entries stay valid
// after a lookup.
const std::vector<FacilityCommand>& all_facility_commands() {
  static const std::vector<FacilityCommand> table = [] {
    std::vector<FacilityCommand> all;
    for (const auto part : {window_facility_commands(), dialog_facility_commands(), shell_open_facility_commands(),
                            std::span<const FacilityCommand>(kFileSystemCommands)})
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }();
  return table;
}

}  // namespace

void reply_not_supported(const FacilityCall& call, Reply reply) {
  reply(false, "Command " + std::string(call.key) + " not supported");
}

void run_facility_command(Application& app, AppWindow& caller, std::string_view key, const nlohmann::json& args,
                          Reply reply) {
  const auto parts = parse_facility_key(key);
  // Empty for facilities that are always served, and also for unknown names, which then simply
  // find no entry.
  const auto needs = parts ? needed_facility(parts->facility) : std::nullopt;
  const FacilityCommand* entry =
      parts && (!needs || app.has_facility(*needs)) ? find_facility_entry<FacilityHandler>(all_facility_commands(), *parts)
                                                    : nullptr;
  // A malformed key, an unknown command and a facility the program did not ask for all end here
  // with the same text; "plugin:dialog|open" without the dialog facility reads as not found.
  if (!entry) {
    reply(false, unknown_command_text(key));
    return;
  }
  // The call only refers to the key and arguments, and is itself a temporary. A handler that
  // answers later must copy what it needs before returning, as show_file_dialog does with the
  // options.
  entry->run(FacilityCall{app, caller, key, *parts, args}, std::move(reply));
}

}  // namespace quirn::shell
