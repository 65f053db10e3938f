#include "shell/window.h"

#include <nlohmann/json.hpp>
#include <sys/random.h>
#include <unistd.h>

#include <cstring>

#include "manifest/manifest_data.h"
#include "shell/application.h"
#include "shell/bridge_request.h"
#include "shell/page_recovery.h"
#include "shell/window_options.h"

namespace quirn::shell {
namespace {

// Set on a GtkWindow once it is destroyed.
constexpr const char* kGoneKey = "quirn-window-gone";

// Width of the invisible border that resizes a window without decorations.
constexpr double kResizeBorder = 5;

GdkPixbuf* window_icon(const manifest::WindowIcon& icon) {
  GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

void add_script(WebKitUserContentManager* content, std::string_view source) {
  // Scripts reach only pages of the application's own origin.
  static const std::string pattern = std::string(kAppOrigin) + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(std::string(source).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// Milliseconds since this process started (from /proc), so the figure covers exec.
double process_uptime_ms() {
  gchar* stat = nullptr;
  gchar* uptime = nullptr;
  double result = -1;
  if (g_file_get_contents("/proc/self/stat", &stat, nullptr, nullptr) &&
      g_file_get_contents("/proc/uptime", &uptime, nullptr, nullptr)) {
    // Field 22 is the start time in clock ticks; fields 3 on follow the ")".
    gchar** fields = g_strsplit(std::strrchr(stat, ')') + 2, " ", 0);
    if (g_strv_length(fields) > 19) {
      const double started_s = g_ascii_strtod(fields[19], nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
      result = (g_ascii_strtod(uptime, nullptr) - started_s) * 1000.0;
    }
    g_strfreev(fields);
  }
  g_free(stat);
  g_free(uptime);
  return result;
}

std::string random_key() {
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (errno != EINTR) throw std::runtime_error("no randomness for the page key");
  }
  static const char* hex = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key += hex[b >> 4];
    key += hex[b & 15];
  }
  return key;
}

// Frames may load only the application's own pages and empty documents; anything
// else (a document's form, a link that escaped the page's guard, a remote frame)
// is not loaded at all.
bool navigation_allowed(const char* uri) {
  if (!uri) return false;
  const std::string_view u(uri);
  return is_app_origin(u) || u == "about:blank" || u == "about:srcdoc";
}

}  // namespace

AppWindow::AppWindow(Application& app, const manifest::WindowConfig& config)
    : app_(app),
      label_(config.label),
      page_key_(random_key()),
      // The configured windows' addresses are the build's own; a page's are checked
      // before the window is made (window_config_from_options).
      start_uri_(app_page_uri(config.url).value_or(std::string(kAppOrigin) + "/")),
      decorated_(config.decorations),
      resizable_(config.resizable) {
  content_ = webkit_user_content_manager_new();
  for (auto source : app_.context().bridge_scripts) add_script(content_, source);
  add_script(content_, "window.__QUIRN_BIND__ && window.__QUIRN_BIND__(" + nlohmann::json(label_).dump() + "," +
                           nlohmann::json(page_key_).dump() + ");");
  for (std::size_t i = 0; i < manifest_data::k_facility_scripts_count; ++i)
    add_script(content_, manifest_data::k_facility_scripts[i].source);
  g_signal_connect(content_, "script-message-with-reply-received::quirn", G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, "quirn", nullptr);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app_.web_context(),
                                       "user-content-manager", content_, "is-controlled-by-automation",
                                       app_.automation() ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  // A hidden window still lays its page out and runs its frames (the export page
  // waits for two of them): WebKit holds a page back in a window that is not
  // mapped, so a hidden window is an offscreen one, mapped but never on screen.
  offscreen_ = !config.visible;
  window_ = GTK_WINDOW(offscreen_ ? gtk_offscreen_window_new() : gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, static_cast<int>(config.width), static_cast<int>(config.height));
  if (config.min_width || config.min_height) {
    GdkGeometry geometry{};
    geometry.min_width = static_cast<int>(config.min_width.value_or(0));
    geometry.min_height = static_cast<int>(config.min_height.value_or(0));
    gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  if (config.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_accept_focus(window_, config.focus);
  gtk_window_set_focus_on_map(window_, config.focus);
  gtk_window_set_skip_taskbar_hint(window_, config.skip_taskbar);
  gtk_window_set_skip_pager_hint(window_, config.skip_taskbar);
  static std::uint64_t next_serial = 1;
  serial_ = next_serial++;
  GdkPixbuf* icon = window_icon(app_.context().default_window_icon);
  gtk_window_set_icon(window_, icon);
  g_object_unref(icon);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_add_events(GTK_WIDGET(view_), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_release), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  // Before the web view's own handlers, which still run: the page's drop events fire as ever.
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_drag_data_received), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drag_drop), this);
  if (g_getenv("QUIRN_TRACE_STARTUP")) {
    // For the start-up benchmark: when the page has loaded, relative to process start.
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                       if (event == WEBKIT_LOAD_FINISHED)
                         g_printerr("quirn: page loaded %.1f ms\n", process_uptime_ms());
                     }), nullptr);
  }

  if (offscreen_) gtk_widget_show_all(GTK_WIDGET(window_));
  webkit_web_view_load_uri(view_, start_uri_.c_str());
}

AppWindow::~AppWindow() {
  if (edge_cursor_) g_object_unref(edge_cursor_);
  if (followed_drag_) g_object_unref(followed_drag_);
  if (!destroyed_ && window_) {
    destroyed_ = true;
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  if (content_) {
    g_signal_handlers_disconnect_by_data(content_, this);
    g_object_unref(content_);
  }
}

void AppWindow::show() { gtk_widget_show_all(GTK_WIDGET(window_)); }

void AppWindow::focus() {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk) gdk_window_focus(gdk, gtk_get_current_event_time());
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void AppWindow::close() {
  if (closing_ || destroyed_) return;
  closing_ = true;
  // Closing from inside a command would destroy the window under its own message
  // handler: close on the next turn of the loop instead. A window not on screen
  // has no surface for the window manager's close request, so it is destroyed.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* window = GTK_WINDOW(data);
        if (!g_object_get_data(G_OBJECT(window), kGoneKey)) {
          const bool on_screen = gtk_widget_get_realized(GTK_WIDGET(window)) && !GTK_IS_OFFSCREEN_WINDOW(window);
          if (on_screen) gtk_window_close(window);
          else gtk_widget_destroy(GTK_WIDGET(window));
        }
        g_object_unref(window);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window_));
}

void AppWindow::destroy_now() {
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));  // on_destroy deletes this
}

void AppWindow::evaluate(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void AppWindow::load_restarted_page() {
  webkit_web_view_load_uri(view_, restarted_page_uri(start_uri_).c_str());
}

void AppWindow::show_unrecoverable() {
  GtkWidget* box = gtk_message_dialog_new(window_, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", "页面进程反复意外退出，无法恢复");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", "窗口将关闭。请重新启动程序。");
  gtk_window_set_title(GTK_WINDOW(box), "页面无法恢复");
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CLOSE);
  // Any answer, the close button or the window manager's, closes the window. The
  // message is hidden first: while a modal window is up, GTK ignores the request to
  // close the window under it. It is destroyed with the window, after the event that
  // answered it is over.
  g_signal_connect(box, "response", G_CALLBACK(+[](GtkWidget* message, gint, AppWindow* self) {
                     gtk_widget_hide(message);
                     self->close();
                   }), this);
  gtk_widget_show(box);
}

void AppWindow::start_dragging() {
  if (last_press_.valid) drag_pending_ = true;
}

void AppWindow::toggle_maximize() {
  if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
  else gtk_window_maximize(window_);
}

void AppWindow::toggle_inspector() {
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
  if (webkit_web_inspector_is_attached(inspector) || webkit_web_inspector_get_web_view(inspector))
    webkit_web_inspector_close(inspector);
  else webkit_web_inspector_show(inspector);
}

GdkWindowEdge AppWindow::edge_at(double x, double y, bool* on_edge) const {
  *on_edge = false;
  if (decorated_ || !resizable_ || gtk_window_is_maximized(window_)) return GDK_WINDOW_EDGE_NORTH;
  const double w = gtk_widget_get_allocated_width(GTK_WIDGET(view_));
  const double h = gtk_widget_get_allocated_height(GTK_WIDGET(view_));
  const bool left = x < kResizeBorder, right = x >= w - kResizeBorder;
  const bool top = y < kResizeBorder, bottom = y >= h - kResizeBorder;
  *on_edge = left || right || top || bottom;
  if (top && left) return GDK_WINDOW_EDGE_NORTH_WEST;
  if (top && right) return GDK_WINDOW_EDGE_NORTH_EAST;
  if (bottom && left) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (bottom && right) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (top) return GDK_WINDOW_EDGE_NORTH;
  if (bottom) return GDK_WINDOW_EDGE_SOUTH;
  if (left) return GDK_WINDOW_EDGE_WEST;
  return GDK_WINDOW_EDGE_EAST;
}

gboolean AppWindow::on_button_press(GtkWidget*, GdkEventButton* event, AppWindow* self) {
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    bool on_edge = false;
    const GdkWindowEdge edge = self->edge_at(event->x, event->y, &on_edge);
    if (on_edge) {
      gtk_window_begin_resize_drag(self->window_, edge, static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
      return TRUE;
    }
  }
  if (event->button == GDK_BUTTON_PRIMARY) {
    self->last_press_ = {event->button, static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                         event->time, true};
  }
  return FALSE;  // the page gets the press
}

gboolean AppWindow::on_button_release(GtkWidget*, GdkEventButton* event, AppWindow* self) {
  if (event->button == GDK_BUTTON_PRIMARY) self->drag_pending_ = false;
  return FALSE;
}

gboolean AppWindow::on_motion(GtkWidget*, GdkEventMotion* event, AppWindow* self) {
  if (self->drag_pending_) {
    if (!(event->state & GDK_BUTTON1_MASK)) {
      self->drag_pending_ = false;
    } else if (gtk_drag_check_threshold(GTK_WIDGET(self->view_), self->last_press_.x_root, self->last_press_.y_root,
                                        static_cast<gint>(event->x_root), static_cast<gint>(event->y_root))) {
      self->drag_pending_ = false;
      gtk_window_begin_move_drag(self->window_, static_cast<gint>(self->last_press_.button), self->last_press_.x_root,
                                 self->last_press_.y_root, event->time);
      return TRUE;
    }
  }
  bool on_edge = false;
  const GdkWindowEdge edge = self->edge_at(event->x, event->y, &on_edge);
  if (!on_edge || (event->state & GDK_BUTTON1_MASK)) return FALSE;
  static const char* names[] = {"nw-resize", "n-resize", "ne-resize", "w-resize",
                                "e-resize",  "sw-resize", "s-resize", "se-resize"};
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(self->view_));
  if (!self->edge_cursor_ || self->edge_cursor_edge_ != edge) {
    if (self->edge_cursor_) g_object_unref(self->edge_cursor_);
    self->edge_cursor_ = gdk_cursor_new_from_name(gdk_window_get_display(gdk), names[edge]);
    self->edge_cursor_edge_ = edge;
  }
  gdk_window_set_cursor(gdk, self->edge_cursor_);
  return TRUE;  // keep the page from resetting the cursor on the border
}

gboolean AppWindow::on_configure(GtkWidget*, GdkEventConfigure* event, AppWindow* self) {
  if (event->width != self->last_width_ || event->height != self->last_height_) {
    self->last_width_ = event->width;
    self->last_height_ = event->height;
    nlohmann::json payload{{"label", self->label_}, {"width", event->width}, {"height", event->height}};
    self->app_.emit_to(self->label_, "quirn://resize", payload.dump());
  }
  return FALSE;
}

void AppWindow::on_destroy(GtkWidget*, AppWindow* self) {
  self->destroyed_ = true;
  // A close still waiting for its turn finds the window gone.
  g_object_set_data(G_OBJECT(self->window_), kGoneKey, GINT_TO_POINTER(1));
  g_signal_handlers_disconnect_by_data(self->window_, self);
  self->app_.window_destroyed(*self);  // deletes self
}

void AppWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, AppWindow* self) {
  if (event == WEBKIT_LOAD_COMMITTED) self->app_.page_reset(*self);
}

void AppWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          AppWindow* self) {
  const char* words = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded its memory limit"
                      : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ? "ended by the program"
                                                                       : "crashed";
  self->app_.page_process_ended(*self, words);
}

// A drag that starts in this program (a link dragged in the page) brings no files
// from another program; only drags from elsewhere are followed.
static bool from_this_program(GdkDragContext* context) { return gtk_drag_get_source_widget(context) != nullptr; }

void AppWindow::follow_drag(GdkDragContext* context) {
  if (followed_drag_ == context) return;
  if (followed_drag_) g_object_unref(followed_drag_);
  followed_drag_ = GDK_DRAG_CONTEXT(g_object_ref(context));
}

void AppWindow::emit_dropped_paths(const std::vector<std::string>& paths) {
  // Addresses that name no local file (web links) open nothing: the page hears nothing.
  if (!paths.empty()) app_.emit_to(label_, "quirn://drag-drop", dropped_paths_payload(paths));
}

// The web view asks for the drag's data while it hovers, once per kind offered; only
// the address list has URIs. GTK sends drag-leave before the drop, so the paths are
// kept until the drop rather than dropped on leaving.
void AppWindow::on_drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                                      guint, AppWindow* self) {
  if (!data || from_this_program(context)) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return;
  std::vector<std::string> list(uris, uris + g_strv_length(uris));
  g_strfreev(uris);
  self->follow_drag(context);
  auto paths = self->drop_paths_.received(reinterpret_cast<DropPathsTracker::DragId>(context),
                                          local_paths_of_uris(list));
  if (paths) self->emit_dropped_paths(*paths);
}

gboolean AppWindow::on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint, AppWindow* self) {
  if (from_this_program(context)) return FALSE;
  self->follow_drag(context);
  auto paths = self->drop_paths_.dropped(reinterpret_cast<DropPathsTracker::DragId>(context));
  if (paths) self->emit_dropped_paths(*paths);
  return FALSE;  // the web view handles the drop as ever
}

bool AppWindow::shows_app_page() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri && is_app_origin(uri);
}

gboolean AppWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     AppWindow*) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;  // responses: the default handling
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  // New windows are the shell's to make, never the page's.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !navigation_allowed(webkit_uri_request_get_uri(request))) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

gboolean AppWindow::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                      AppWindow* self) {
  char* json = jsc_value_to_json(value, 0);
  const std::string message = json ? json : "";
  g_free(json);
  // The page may have navigated away from the application's origin: refuse it.
  const char* uri = webkit_web_view_get_uri(self->view_);
  if (!uri || !is_app_origin(uri)) {
    webkit_script_message_reply_return_error_message(reply, "Command refused: the page is not of the application's origin");
    return TRUE;
  }
  webkit_script_message_reply_ref(reply);
  JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  self->app_.handle_command(*self, message, [reply, js](bool ok, const std::string& text) {
    if (ok) {
      JSCValue* answer = jsc_value_new_string(js, text.c_str());
      webkit_script_message_reply_return_value(reply, answer);
      g_object_unref(answer);
    } else {
      webkit_script_message_reply_return_error_message(reply, text.c_str());
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  });
  return TRUE;
}

}  // namespace quirn::shell
