// Window, event, webview and app facility commands.
#include <gtk/gtk.h>

#include "shell/application.h"
#include "shell/facilities.h"
#include "shell/window.h"

namespace quirn::shell {
namespace {

AppWindow* target_window(Application& app, AppWindow& caller, const nlohmann::json& args) {
  if (args.contains("label") && args["label"].is_string()) return app.window(args["label"].get<std::string>());
  return &caller;
}

std::string size_json(int w, int h) { return nlohmann::json{{"width", w}, {"height", h}}.dump(); }

}  // namespace

void run_window_command(Application& app, AppWindow& caller, const std::string& key, std::string_view command,
                        const nlohmann::json& args, const Reply& reply) {
  if (key == "plugin:event|emit" || key == "plugin:event|emit_to") {
    if (!args.contains("event") || !args["event"].is_string()) {
      reply(false, "invalid args `event` for command `emit`: expected a string");
      return;
    }
    const std::string payload = args.contains("payload") ? args["payload"].dump() : "null";
    if (key == "plugin:event|emit_to" && args.contains("target") && args["target"].is_string())
      app.emit_to(args["target"].get<std::string>(), args["event"].get<std::string>(), payload);
    else app.emit(args["event"].get<std::string>(), payload);
    reply(true, "null");
    return;
  }
  if (key == "plugin:event|listen" || key == "plugin:event|unlisten") {
    // Listeners live in the page. A listen only tells the host that the page is
    // ready for the event, so what was held for it goes out, after the answer.
    reply(true, "null");
    if (key == "plugin:event|listen" && args.contains("event") && args["event"].is_string())
      app.page_listens(caller, args["event"].get_ref<const std::string&>());
    return;
  }
  if (key == "plugin:window|get_all_windows" || key == "plugin:webview|get_all_webviews") {
    reply(true, nlohmann::json(app.window_labels()).dump());
    return;
  }
  if (key == "plugin:app|name") return reply(true, nlohmann::json(app.context().config.product_name).dump());
  if (key == "plugin:app|version") return reply(true, nlohmann::json(app.context().config.version).dump());
  if (key == "plugin:app|identifier") return reply(true, nlohmann::json(app.context().config.identifier).dump());

  AppWindow* target = target_window(app, caller, args);
  if (!target) {
    reply(false, "window not found");
    return;
  }
  GtkWindow* w = target->gtk_window();
  if (key.starts_with("plugin:webview|")) {
    if (command == "internal_toggle_devtools") {
      target->toggle_inspector();
      return reply(true, "null");
    }
    if (command == "webview_size") {
      return reply(true, size_json(gtk_widget_get_allocated_width(GTK_WIDGET(target->web_view())),
                                   gtk_widget_get_allocated_height(GTK_WIDGET(target->web_view()))));
    }
    return reply(false, "Command " + key + " not supported");
  }
  if (command == "minimize") gtk_window_iconify(w);
  else if (command == "maximize") gtk_window_maximize(w);
  else if (command == "unmaximize") gtk_window_unmaximize(w);
  else if (command == "internal_toggle_maximize") target->toggle_maximize();
  else if (command == "close") target->close();
  else if (command == "show") gtk_widget_show(GTK_WIDGET(w));
  else if (command == "hide") gtk_widget_hide(GTK_WIDGET(w));
  else if (command == "set_focus") target->focus();
  else if (command == "start_dragging") target->start_dragging();
  else if (command == "set_title" && args.contains("value") && args["value"].is_string())
    gtk_window_set_title(w, args["value"].get<std::string>().c_str());
  else if (command == "is_maximized") return reply(true, gtk_window_is_maximized(w) ? "true" : "false");
  else if (command == "is_minimized") {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
    return reply(true, gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) ? "true" : "false");
  } else if (command == "is_visible") return reply(true, gtk_widget_get_visible(GTK_WIDGET(w)) ? "true" : "false");
  else if (command == "is_focused") return reply(true, gtk_window_is_active(w) ? "true" : "false");
  else if (command == "is_decorated") return reply(true, gtk_window_get_decorated(w) ? "true" : "false");
  else if (command == "is_resizable") return reply(true, gtk_window_get_resizable(w) ? "true" : "false");
  else if (command == "title") return reply(true, nlohmann::json(gtk_window_get_title(w) ? gtk_window_get_title(w) : "").dump());
  else if (command == "inner_size" || command == "outer_size") {
    int width = 0, height = 0;
    gtk_window_get_size(w, &width, &height);
    return reply(true, size_json(width, height));
  } else if (command == "inner_position" || command == "outer_position") {
    int x = 0, y = 0;
    gtk_window_get_position(w, &x, &y);
    return reply(true, nlohmann::json{{"x", x}, {"y", y}}.dump());
  } else if (command == "scale_factor") return reply(true, std::to_string(gtk_widget_get_scale_factor(GTK_WIDGET(w))));
  else return reply(false, "Command " + key + " not supported");
  reply(true, "null");
}

}  // namespace quirn::shell
