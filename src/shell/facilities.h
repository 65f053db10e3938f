#pragma once
// The shell's own facility commands ("plugin:<facility>|<command>") that pages call
// through the bridge, after the permission check. Each facility's file holds its
// part of the table; facility_dispatch.cpp looks the key up in all of them.
#include <nlohmann/json.hpp>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "shell/facility_table.h"

namespace quirn::shell {

class Application;
class AppWindow;

using Reply = std::function<void(bool ok, const std::string& text)>;

struct FacilityCall {
  Application& app;
  AppWindow& caller;
  std::string_view key;  // the whole key, for error texts
  FacilityKey parts;
  const nlohmann::json& args;
};

// Answers exactly once, now or later (a dialog answers when the user is done).
using FacilityHandler = void (*)(const FacilityCall& call, Reply reply);
using FacilityCommand = FacilityEntry<FacilityHandler>;

// Runs the command the key names, or refuses it: "Command <key> not found" for a
// facility or command the shell does not serve.
void run_facility_command(Application& app, AppWindow& caller, std::string_view key, const nlohmann::json& args,
                          Reply reply);

// "Command <key> not supported": a known facility's command that is not implemented.
void reply_not_supported(const FacilityCall& call, Reply reply);

// Window, event, webview and app commands.
std::span<const FacilityCommand> window_facility_commands();
// Native open, save and message dialogs.
std::span<const FacilityCommand> dialog_facility_commands();
// Opening an address with the desktop's default handler.
std::span<const FacilityCommand> shell_open_facility_commands();

void register_asset_scheme(Application& app);
void enable_automation(Application& app);

}  // namespace quirn::shell
