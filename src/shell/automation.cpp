// WebDriver automation for the end-to-end tests: WebKitWebDriver starts the
// program and drives the window `main`. Only on when the environment asks.
#include <webkit2/webkit2.h>

#include "shell/application.h"
#include "shell/facilities.h"
#include "shell/window.h"

namespace quirn::shell {
namespace {

// Hands the driver the view of the existing window labelled "main" rather than creating one; null
// when there is no such window at that moment.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* app = static_cast<Application*>(data);
  AppWindow* main = app->window("main");
  return main ? main->web_view() : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<Application*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app->context().config.product_name.c_str());
  const auto& v = app->context().package_info.version;
  webkit_application_info_set_version(info, v.major, v.minor, v.patch);
  webkit_automation_session_set_application_info(session, info);
  // The session keeps its own reference to the info, so the one obtained from
  // webkit_application_info_new is given back here.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), app);
}

}  // namespace

// Both handlers receive `app` as a bare pointer, first through the context's signal and then
// through each session's, so the Application has to outlive those connections.
void enable_automation(Application& app) {
  webkit_web_context_set_automation_allowed(app.web_context(), TRUE);
  g_signal_connect(app.web_context(), "automation-started", G_CALLBACK(on_automation_started), &app);
}

}  // namespace quirn::shell
