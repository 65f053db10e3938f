#pragma once
// The shell's own facility commands ("plugin:<facility>|<command>") that pages call
// through the bridge, after the permission check.
#include <nlohmann/json.hpp>
#include <functional>
#include <string>

namespace quirn::shell {

class Application;
class AppWindow;

using Reply = std::function<void(bool ok, const std::string& text)>;

// Window, event, webview and app commands.
void run_window_command(Application& app, AppWindow& caller, const std::string& key, std::string_view command,
                        const nlohmann::json& args, const Reply& reply);
// Native open, save and message dialogs; answers later, when the user is done.
void run_dialog_command(Application& app, AppWindow& caller, const std::string& key, const nlohmann::json& args,
                        Reply reply);
// Opens an address with the desktop's default handler.
void run_shell_open(const nlohmann::json& args, const Reply& reply);

void register_asset_scheme(Application& app);
void enable_automation(Application& app);

}  // namespace quirn::shell
