// Window, event, webview and app facility commands.
#include <gtk/gtk.h>

#include "shell/application.h"
#include "shell/facilities.h"
#include "shell/window.h"
#include "shell/window_options.h"

namespace quirn::shell {
namespace {

// Serves both the web view's size and the window's. The JSON library keeps object keys sorted, so
// 800 by 600 goes out as {"height":600,"width":800}.
std::string size_json(int w, int h) { return nlohmann::json{{"width", w}, {"height", h}}.dump(); }
// The two words are also the JSON literals, so the result can be sent as an answer without further
// encoding.
const char* yes_no(bool value) { return value ? "true" : "false"; }

// Commands that name no window act on the window that called.
AppWindow* target_window(const FacilityCall& call) {
  const auto& args = call.args;
  // A string label that matches no window gives null and does not fall back to the caller. A
  // missing label, or one that is not a string, counts as naming no window.
  if (args.contains("label") && args["label"].is_string()) return call.app.window(args["label"].get<std::string>());
  return &call.caller;
}

// The window a command acts on; when it does not exist, the call is refused here.
AppWindow* target_or_refuse(const FacilityCall& call, const Reply& reply) {
  AppWindow* target = target_window(call);
  // The refusal is already sent when null comes back, so a caller must then return without
  // replying a second time.
  if (!target) reply(false, "window not found");
  return target;
}

using TargetHandler = void (*)(const FacilityCall& call, AppWindow& target, const Reply& reply);

// The handler is a template argument, so each use becomes a plain function that can stand in the
// constant table beside handlers such as emit. The handler itself gets a window that exists and
// owes the one reply.
template <TargetHandler run>
void on_target(const FacilityCall& call, Reply reply) {
  if (AppWindow* target = target_or_refuse(call, reply)) run(call, *target, reply);
}

// A command that only acts on its target window and answers null.
template <void (*act)(AppWindow&)>
void act_on_target(const FacilityCall& call, Reply reply) {
  if (AppWindow* target = target_or_refuse(call, reply)) {
    // The action runs before the answer, and null says only that it was requested. Even close
    // leaves the target in place for now, because the window goes on the next turn of the loop.
    act(*target);
    reply(true, "null");
  }
}

// A yes-or-no question about the target's GTK window.
template <bool (*ask)(GtkWindow*)>
void ask_target(const FacilityCall& call, Reply reply) {
  if (AppWindow* target = target_or_refuse(call, reply)) reply(true, yes_no(ask(target->gtk_window())));
}

// Run through on_target, so a command with an unknown label is answered "window not found" and
// only one with an existing target gets this answer.
void target_not_supported(const FacilityCall& call, AppWindow&, const Reply& reply) { reply_not_supported(call, reply); }

// Events.

void emit(const FacilityCall& call, Reply reply) {
  const auto& args = call.args;
  if (!args.contains("event") || !args["event"].is_string()) {
    reply(false, "invalid args `event` for command `emit`: expected a string");
    return;
  }
  // The payload is serialized again as JSON text: a string hi travels as "hi" with its quotes, and
  // a missing payload becomes null.
  const std::string payload = args.contains("payload") ? args["payload"].dump() : "null";
  if (call.parts.command == "emit_to" && args.contains("target") && args["target"].is_string())
    call.app.emit_to(args["target"].get<std::string>(), args["event"].get<std::string>(), payload);
  else call.app.emit(args["event"].get<std::string>(), payload);
  reply(true, "null");
}

// Listeners live in the page. A listen only tells the host that the page is ready
// for the event, so what was held for it goes out, after the answer.
void listen(const FacilityCall& call, Reply reply) {
  // Answered even when the event name is missing or not a string; the host is then told nothing.
  reply(true, "null");
  if (call.args.contains("event") && call.args["event"].is_string())
    call.app.page_listens(call.caller, call.args["event"].get_ref<const std::string&>());
}

// The host has nothing to undo here. Without its own entry the command would fall to the
// facility's catch-all row and be answered as not supported.
void unlisten(const FacilityCall&, Reply reply) { reply(true, "null"); }

// The application.

void window_labels(const FacilityCall& call, Reply reply) { reply(true, nlohmann::json(call.app.window_labels()).dump()); }

// The member pointer picks the text field at compile time, so one body serves the name, version
// and identifier rows.
template <std::string manifest::ApplicationConfig::*field>
void app_config_text(const FacilityCall& call, Reply reply) {
  // Going through the JSON type adds the quotes and escapes: a name A"B is sent as "A\"B".
  reply(true, nlohmann::json(call.app.context().config.*field).dump());
}

// The web view.

// Answers once the window exists; its page loads after. The bridge turns the
// answer into the page's created or error event for the label.
void create_webview_window(const FacilityCall& call, Reply reply) {
  const auto& args = call.args;
  const auto parsed = window_config_from_options(args.contains("options") ? args["options"] : nlohmann::json());
  // Without a config the parser's own error text is the answer, and no window is attempted.
  if (!parsed.config) return reply(false, parsed.error);
  // A reference into parsed, which outlives every use below. The caller's own label is tested
  // first, so create_window never runs for it; a false from create_window gets the same
  // label-in-use answer.
  const std::string& label = parsed.config->label;
  // A page cannot replace its own window, even one that is closing.
  if (label == call.caller.label() || !call.app.create_window(*parsed.config)) return reply(false, label_in_use_text(label));
  reply(true, "null");
}

void toggle_devtools(AppWindow& target) { target.toggle_inspector(); }

// Measures the space allotted to the view widget, not the window. GTK counts in logical pixels: at
// a scale factor of 2, a width of 800 covers 1600 device pixels.
void webview_size(const FacilityCall&, AppWindow& target, const Reply& reply) {
  GtkWidget* view = GTK_WIDGET(target.web_view());
  reply(true, size_json(gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view)));
}

// The window.

void minimize(AppWindow& target) { gtk_window_iconify(target.gtk_window()); }
// A request to the window manager, which may act later or not at all, so is_maximized asked right
// afterwards can still answer false.
void maximize(AppWindow& target) { gtk_window_maximize(target.gtk_window()); }
void unmaximize(AppWindow& target) { gtk_window_unmaximize(target.gtk_window()); }
void toggle_maximize(AppWindow& target) { target.toggle_maximize(); }
void close(AppWindow& target) { target.close(); }
void show(AppWindow& target) { gtk_widget_show(GTK_WIDGET(target.gtk_window())); }
// Only takes the window off the screen: its label and its page remain, and show brings it back.
void hide(AppWindow& target) { gtk_widget_hide(GTK_WIDGET(target.gtk_window())); }
void set_focus(AppWindow& target) { target.focus(); }
// Answered at once, while the move itself waits until the pointer moves with the button held.
void start_dragging(AppWindow& target) { target.start_dragging(); }

void set_title(const FacilityCall& call, AppWindow& target, const Reply& reply) {
  const auto& args = call.args;
  if (!args.contains("value") || !args["value"].is_string()) return reply_not_supported(call, reply);
  // GTK keeps its own copy of the title, so the temporary string need only last for this call.
  gtk_window_set_title(target.gtk_window(), args["value"].get<std::string>().c_str());
  reply(true, "null");
}

// GTK's own queries return gboolean, an int, so they cannot be passed to ask_target directly;
// these wrappers give it the bool signature it takes.
bool is_maximized(GtkWindow* w) { return gtk_window_is_maximized(w); }
bool is_minimized(GtkWindow* w) {
  // There is no GdkWindow until the widget is realized; such a window counts as not minimized.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED);
}
// A window made hidden lives offscreen: shown to GTK, never to the user.
bool is_visible(GtkWindow* w) { return !GTK_IS_OFFSCREEN_WINDOW(w) && gtk_widget_get_visible(GTK_WIDGET(w)); }
bool is_focused(GtkWindow* w) { return gtk_window_is_active(w); }
bool is_decorated(GtkWindow* w) { return gtk_window_get_decorated(w); }
bool is_resizable(GtkWindow* w) { return gtk_window_get_resizable(w); }

void title(const FacilityCall&, AppWindow& target, const Reply& reply) {
  const char* text = gtk_window_get_title(target.gtk_window());
  // A window without a title gives a null pointer, which is answered as an empty JSON string.
  reply(true, nlohmann::json(text ? text : "").dump());
}

// Answers both inner_size and outer_size, so a page gets the same numbers from either.
void window_size(const FacilityCall&, AppWindow& target, const Reply& reply) {
  int width = 0, height = 0;
  gtk_window_get_size(target.gtk_window(), &width, &height);
  reply(true, size_json(width, height));
}

void window_position(const FacilityCall&, AppWindow& target, const Reply& reply) {
  int x = 0, y = 0;
  gtk_window_get_position(target.gtk_window(), &x, &y);
  reply(true, nlohmann::json{{"x", x}, {"y", y}}.dump());
}

void scale_factor(const FacilityCall&, AppWindow& target, const Reply& reply) {
  // GTK 3 scale factors are whole numbers, so the text, such as 2, is already a valid JSON number.
  reply(true, std::to_string(gtk_widget_get_scale_factor(GTK_WIDGET(target.gtk_window()))));
}

// A facility's commands without an entry still name their target window first.
constexpr FacilityCommand kCommands[] = {
    {"event", "emit", emit},
    {"event", "emit_to", emit},
    {"event", "listen", listen},
    {"event", "unlisten", unlisten},
    {"event", kAnyCommand, on_target<target_not_supported>},

    {"app", "name", app_config_text<&manifest::ApplicationConfig::product_name>},
    {"app", "version", app_config_text<&manifest::ApplicationConfig::version>},
    {"app", "identifier", app_config_text<&manifest::ApplicationConfig::identifier>},
    {"app", kAnyCommand, on_target<target_not_supported>},

    {"webview", "create_webview_window", create_webview_window},
    {"webview", "get_all_webviews", window_labels},
    {"webview", "internal_toggle_devtools", act_on_target<toggle_devtools>},
    {"webview", "webview_size", on_target<webview_size>},
    {"webview", kAnyCommand, on_target<target_not_supported>},

    {"window", "get_all_windows", window_labels},
    {"window", "minimize", act_on_target<minimize>},
    {"window", "maximize", act_on_target<maximize>},
    {"window", "unmaximize", act_on_target<unmaximize>},
    {"window", "internal_toggle_maximize", act_on_target<toggle_maximize>},
    {"window", "close", act_on_target<close>},
    {"window", "show", act_on_target<show>},
    {"window", "hide", act_on_target<hide>},
    {"window", "set_focus", act_on_target<set_focus>},
    {"window", "start_dragging", act_on_target<start_dragging>},
    {"window", "set_title", on_target<set_title>},
    {"window", "is_maximized", ask_target<is_maximized>},
    {"window", "is_minimized", ask_target<is_minimized>},
    {"window", "is_visible", ask_target<is_visible>},
    {"window", "is_focused", ask_target<is_focused>},
    {"window", "is_decorated", ask_target<is_decorated>},
    {"window", "is_resizable", ask_target<is_resizable>},
    {"window", "title", on_target<title>},
    {"window", "inner_size", on_target<window_size>},
    {"window", "outer_size", on_target<window_size>},
    {"window", "inner_position", on_target<window_position>},
    {"window", "outer_position", on_target<window_position>},
    {"window", "scale_factor", on_target<scale_factor>},
    {"window", kAnyCommand, on_target<target_not_supported>},
};

}  // namespace

// The table has static storage, so the span stays valid for the life of the program and nothing is
// copied.
std::span<const FacilityCommand> window_facility_commands() { return kCommands; }

}  // namespace quirn::shell
