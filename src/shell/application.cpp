#include "shell/application.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "shell/event_script.h"
#include "shell/facilities.h"
#include "shell/single_instance.h"
#include "shell/web_memory_limit.h"
#include "shell/window.h"

namespace quirn::shell {

Builder& Builder::single_instance(SecondInstanceHandler handler) {
  second_instance_ = std::move(handler);
  return *this;
}
Builder& Builder::facility(Facility facility) {
  facilities_.push_back(facility);
  return *this;
}
Builder& Builder::invoke_handler(CommandHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}
Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

std::unique_ptr<Application> Builder::build(manifest::Context context, const std::vector<std::string>& argv) {
  // The hand-over comes first: a later start needs neither a display nor a web
  // context to give its path to the running instance.
  std::unique_ptr<SingleInstanceServer> instance_server;
  auto deliver = std::make_shared<std::function<void(const InstanceHandover&)>>();
  if (second_instance_) {
    InstanceHandover handover{argv, {}};
    if (char* cwd = g_get_current_dir()) {
      handover.cwd = cwd;
      g_free(cwd);
    }
    auto [outcome, server] = SingleInstanceServer::claim(
        context.config.identifier, handover, [deliver](const InstanceHandover& h) {
          if (*deliver) (*deliver)(h);
        });
    if (outcome == SingleInstanceServer::Outcome::HandedOver) std::exit(0);
    instance_server = std::move(server);
  }

  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
  std::unique_ptr<Application> app(new Application(std::move(*this), std::move(context), argv));
  Application* raw = app.get();
  // Hand-overs are read on the main loop, which runs only once the application exists.
  *deliver = [raw](const InstanceHandover& h) {
    if (raw->builder_.second_instance_) raw->builder_.second_instance_(*raw, h.argv, h.cwd);
  };
  app->instance_server_ = std::move(instance_server);
  return app;
}

Application::Application(Builder builder, manifest::Context context, std::vector<std::string> argv)
    : builder_(std::move(builder)), context_(std::move(context)), argv_(std::move(argv)) {
  const char* automation = g_getenv("QUIRN_AUTOMATION");
  automation_ = automation && std::string_view(automation) == "1";
  g_set_prgname(context_.config.identifier.c_str());
  g_set_application_name(context_.config.product_name.c_str());
  create_web_context();
}

Application::~Application() {
  windows_.clear();
  instance_server_.reset();
  if (web_context_) g_object_unref(web_context_);
}

void Application::create_web_context() {
  // The page's local storage (the user's settings) lives here between runs.
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), context_.config.identifier.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), context_.config.identifier.c_str(), nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir,
                                                                   "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  const unsigned limit = pages > 0 && page_size > 0
                             ? web_memory_limit_mib(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size))
                             : 0;
  if (limit > 0) webkit_memory_pressure_settings_set_memory_limit(memory, limit);
  web_context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                 "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  g_object_unref(data);
  register_asset_scheme(*this);
  if (automation_) enable_automation(*this);
}

bool Application::has_facility(Facility facility) const {
  return std::find(builder_.facilities_.begin(), builder_.facilities_.end(), facility) != builder_.facilities_.end();
}

AppWindow* Application::window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// A window asked to close is gone as far as the pages can tell.
std::vector<std::string> Application::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_)
    if (!window->closing()) labels.push_back(label);
  return labels;
}

AppWindow* Application::create_window(const manifest::WindowConfig& config) {
  // The page closes an earlier export window and makes the next one at once,
  // before the close has had its turn.
  if (AppWindow* existing = window(config.label); existing && existing->closing()) existing->destroy_now();
  if (windows_.count(config.label)) return nullptr;
  auto window = std::make_unique<AppWindow>(*this, config);
  AppWindow* raw = window.get();
  windows_.emplace(config.label, std::move(window));
  if (config.visible) raw->show();
  return raw;
}

void Application::window_destroyed(AppWindow& window) {
  auto it = windows_.find(window.label());
  if (it == windows_.end()) return;
  std::unique_ptr<AppWindow> gone = std::move(it->second);
  windows_.erase(it);
  held_events_.forget(window.label());
  const bool was_main = gone->label() == "main";
  gone.reset();
  // The other windows (the hidden export window) serve the main one: without it
  // nobody could see or end them.
  if (was_main)
    for (auto& [_, other] : windows_) other->close();
  if (windows_.empty() && running_) gtk_main_quit();
}

// Events reach only pages of the application's own origin: paths must not leak to
// a page that a window was made to navigate to.
void Application::emit(std::string_view event, std::string_view payload_json) {
  const std::string script = event_dispatch_script(event, payload_json);
  for (auto& [_, window] : windows_)
    if (window->shows_app_page()) window->evaluate(script);
}

void Application::emit_to(std::string_view label, std::string_view event, std::string_view payload_json) {
  AppWindow* target = window(label);
  if (target && target->shows_app_page()) target->evaluate(event_dispatch_script(event, payload_json));
}

void Application::emit_when_listened(std::string_view label, std::string_view event, std::string payload_json) {
  const std::string payload = payload_json;
  if (held_events_.offer(label, event, std::move(payload_json))) emit_to(label, event, payload);
}

void Application::page_listens(AppWindow& window, std::string_view event) {
  for (const auto& payload : held_events_.listened(window.label(), event)) emit_to(window.label(), event, payload);
}

void Application::page_reset(AppWindow& window) { held_events_.page_reset(window.label()); }

void Application::page_process_ended(AppWindow& window, std::string_view reason) {
  // Whatever reaches the window from now on waits for the next page to listen.
  page_reset(window);
  const CrashResponse response = page_recovery_.respond(window.label(), PageRecovery::Clock::now());
  // Whatever comes of the window, the page cannot go on with an export it ran.
  export_page_ended(window, reason);
  std::cerr << crash_report_line(window.label(), reason, response) << std::endl;
  switch (response) {
    case CrashResponse::ReloadPage: window.load_restarted_page(); break;
    case CrashResponse::GiveUp: window.show_unrecoverable(); break;
    case CrashResponse::CloseWindow: {
      // The other windows' pages hear of it, e.g. the page that asked for that window.
      const std::string label = window.label();
      window.close();
      emit("quirn://page-crashed", nlohmann::json{{"label", label}, {"reason", reason}}.dump());
      break;
    }
  }
}

int Application::run() {
  for (const auto& config : context_.config.windows)
    if (config.create) create_window(config);
  running_ = true;
  if (builder_.setup_ && !builder_.setup_(*this)) return 1;
  if (!windows_.empty()) gtk_main();
  running_ = false;
  windows_.clear();
  return 0;
}

}  // namespace quirn::shell
