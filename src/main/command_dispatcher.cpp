#include "main/command_dispatcher.h"

#include "main/startup_path.h"

namespace quirn::host {
namespace {

using ordered_json = nlohmann::ordered_json;

std::string startup_args_json(const HostServices& services) {
  ordered_json out;
  const auto path = startup_path(services.process_args());
  out["file_path"] = path ? ordered_json(*path) : ordered_json(nullptr);
  return out.dump();
}

}  // namespace

CommandReply command_dispatcher(const CommandCall& call, HostServices& services) {
  if (call.name == "get_startup_args") return CommandReply::resolved(startup_args_json(services));
  return {};
}

}  // namespace quirn::host
