#pragma once
// One top-level window with its web view, on a page of the application's origin.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>

#include "manifest/app_config.h"
#include "shell/dropped_paths.h"

namespace quirn::shell {

class Application;

class AppWindow {
 public:
  AppWindow(Application& app, const manifest::WindowConfig& config);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  const std::string& label() const { return label_; }
  // The secret that this window's page bridge sends with every message.
  const std::string& page_key() const { return page_key_; }
  // Whether the main frame shows a page of the application's own origin.
  bool shows_app_page() const;
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }
  // The address of the page the window was made for.
  const std::string& start_uri() const { return start_uri_; }
  // Tells this window from an earlier one under the same label.
  std::uint64_t serial() const { return serial_; }
  // Asked to close: it goes on the next turn of the loop.
  bool closing() const { return closing_; }

  void show();
  void focus();
  // Closes the window on the next turn of the loop; a second request changes nothing.
  void close();
  // Destroys the window at once (a closing window whose label is wanted again).
  void destroy_now();
  void evaluate(const std::string& script);
  void start_dragging();
  void toggle_maximize();
  void toggle_inspector();
  // Loads the window's own page again, flagged as restarted, after its web process ended.
  void load_restarted_page();
  // The page cannot be brought back: a plain native message, whose answer closes the window.
  void show_unrecoverable();

 private:
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, AppWindow* self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, AppWindow* self);
  static gboolean on_button_release(GtkWidget*, GdkEventButton* event, AppWindow* self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, AppWindow* self);
  static void on_destroy(GtkWidget*, AppWindow* self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, AppWindow* self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, AppWindow* self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   AppWindow* self);
  static void on_drag_data_received(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                                    guint info, guint time, AppWindow* self);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, AppWindow* self);
  void follow_drag(GdkDragContext* context);
  void emit_dropped_paths(const std::vector<std::string>& paths);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    AppWindow* self);
  GdkWindowEdge edge_at(double x, double y, bool* on_edge) const;

  Application& app_;
  std::string label_;
  std::string page_key_;
  std::string start_uri_;  // the page the window was made for
  bool decorated_ = true;
  bool resizable_ = true;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  // The latest primary press on the page, for moving the window by it.
  struct {
    guint button = 0;
    gint x_root = 0, y_root = 0;
    guint32 time = 0;
    bool valid = false;
  } last_press_;
  // A move asked for by the page starts only once the pointer moves with the button
  // held: starting it at the press would let the window manager take the second
  // press of a double click.
  bool drag_pending_ = false;
  int last_width_ = 0, last_height_ = 0;
  GdkCursor* edge_cursor_ = nullptr;
  GdkWindowEdge edge_cursor_edge_ = GDK_WINDOW_EDGE_NORTH;
  bool destroyed_ = false;
  bool closing_ = false;
  bool offscreen_ = false;  // made hidden: never on screen
  std::uint64_t serial_ = 0;
  // Files dragged in from another program: their paths go to the page on the drop.
  // The drag followed is held, so that its identity stays its own while it lasts.
  DropPathsTracker drop_paths_;
  GdkDragContext* followed_drag_ = nullptr;
};

}  // namespace quirn::shell
