// Native open, save and message dialogs.
#include <gtk/gtk.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "shell/application.h"
#include "shell/dialog_options.h"
#include "shell/facilities.h"
#include "shell/window.h"

namespace quirn::shell {
namespace {

// State of one open file dialog, allocated by show_file_dialog and deleted by on_response, which
// also gives up the reference to the chooser.
struct PendingDialog {
  Reply reply;
  bool multiple = false;
  GtkFileChooserNative* chooser = nullptr;
};

// End-to-end tests in automation mode may answer a dialog through a file named by
// QUIRN_DIALOG_STANDIN: its JSON content is the answer, and the file is used once.
std::optional<std::string> standin_answer(const Application& app) {
  const char* path = g_getenv("QUIRN_DIALOG_STANDIN");
  // Both automation mode and a non-empty variable are needed. Without them, or when the file
  // cannot be opened, the caller goes on to show the real dialog.
  if (!app.automation() || !path || !*path) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  ::unlink(path);
  const auto answer = nlohmann::json::parse(buf.str(), nullptr, false);
  // Content that is not valid JSON answers "null", the same as a cancelled dialog.
  return answer.is_discarded() ? std::string("null") : answer.dump();
}

// Gives JSON text whose shape follows `multiple`: a single path as a string, or null if there is
// none; otherwise an array, even for one file, such as ["/tmp/a.md"].
std::string chosen_paths(GtkFileChooser* chooser, bool multiple) {
  if (!multiple) {
    gchar* file = gtk_file_chooser_get_filename(chooser);
    const nlohmann::json answer = file ? nlohmann::json(file) : nlohmann::json(nullptr);
    g_free(file);
    // File names need not be UTF-8, and the default error handler would throw on such bytes;
    // `replace` substitutes them instead.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  nlohmann::json list = nlohmann::json::array();
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* it = files; it; it = it->next) {
    // push_back copies the name into the JSON value, so the GLib string can be freed right after;
    // the list cells are freed separately below.
    list.push_back(static_cast<const char*>(it->data));
    g_free(it->data);
  }
  g_slist_free(files);
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A dialog answers from inside the key or click event that confirmed it, and GTK
// still hands that event on to the dialog's widgets afterwards: destroyed there and
// then, they would receive it unrealized. So dialogs are let go of only once the
// event is over.
void release_later(gpointer object) {
  // G_SOURCE_REMOVE makes the callback run once, so exactly one reference is dropped.
  g_idle_add(
      [](gpointer data) -> gboolean {
        g_object_unref(data);
        return G_SOURCE_REMOVE;
      },
      object);
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  // Anything but acceptance, such as Cancel or closing the dialog, is still a successful reply,
  // with null as its value.
  const std::string answer =
      response == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(dialog), pending->multiple) : "null";
  pending->reply(true, answer);
  // The chooser lives on until the idle callback, but `pending` is deleted here; disconnecting
  // first keeps a further response from reaching freed memory.
  g_signal_handlers_disconnect_by_data(pending->chooser, pending);
  release_later(pending->chooser);
  delete pending;
}

// Hides the box at once and destroys it from an idle callback, for the same reason as
// release_later.
void on_message_response(GtkWidget* box, gint, gpointer) {
  gtk_widget_hide(box);
  g_idle_add(
      [](gpointer data) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(data));
        g_object_unref(data);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(box));
}

// Returns as soon as the dialog is shown; the reply travels in a PendingDialog and is sent from
// on_response.
void show_file_dialog(AppWindow& caller, const DialogOptions& options, bool save, Reply reply) {
  // Saving takes precedence over `directory`, which only chooses between picking folders and
  // picking files when opening.
  const GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* title = !options.title.empty() ? options.title.c_str() : save ? "Save" : "Open";
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title, caller.gtk_window(), action, save ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  if (!save) gtk_file_chooser_set_select_multiple(fc, options.multiple);
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    if (!options.default_path.empty()) {
      // GTK takes folder and name separately: "/home/a/x.md" sets the folder "/home/a" and the
      // name "x.md". For "/x.md" the folder part is empty, so only the name is set.
      if (options.default_path.find('/') != std::string::npos) {
        const std::string dir = options.default_path.substr(0, options.default_path.rfind('/'));
        if (!dir.empty()) gtk_file_chooser_set_current_folder(fc, dir.c_str());
        gtk_file_chooser_set_current_name(fc, options.default_path.substr(options.default_path.rfind('/') + 1).c_str());
      } else {
        gtk_file_chooser_set_current_name(fc, options.default_path.c_str());
      }
    }
  }
  // Patterns describe file names, so they are not installed when a directory is asked for.
  if (!options.directory) {
    for (const auto& f : options.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const auto& pattern : f.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
      gtk_file_chooser_add_filter(fc, filter);  // takes the floating reference
    }
  }
  // `multiple` is forced off for saving, matching the chooser's own setting above, so a save
  // answers a single path and never an array.
  auto* pending = new PendingDialog{std::move(reply), !save && (options.multiple), chooser};
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Missing options become an empty object, from which parse_dialog_options yields its defaults; it
// copes with a value of another type as well.
nlohmann::json options_of(const FacilityCall& call) {
  return call.args.contains("options") ? call.args["options"] : nlohmann::json::object();
}

void file_dialog(const FacilityCall& call, Reply reply, bool save) {
  if (auto answer = standin_answer(call.app)) {
    reply(true, *answer);
    return;
  }
  show_file_dialog(call.caller, parse_dialog_options(options_of(call)), save, std::move(reply));
}

void open_dialog(const FacilityCall& call, Reply reply) { file_dialog(call, std::move(reply), false); }
void save_dialog(const FacilityCall& call, Reply reply) { file_dialog(call, std::move(reply), true); }

// Shown without waiting: the answer goes out at once.
void message_dialog(const FacilityCall& call, Reply reply) {
  const auto& args = call.args;
  const std::string text = args.contains("message") && args["message"].is_string() ? args["message"].get<std::string>() : "";
  // The text is passed through "%s" so that percent signs in a page's message are not read as
  // format directives.
  GtkWidget* box = gtk_message_dialog_new(call.caller.gtk_window(), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_OK, "%s", text.c_str());
  const std::string title = parse_dialog_options(options_of(call)).title;
  // Without a title from the page, the product name is shown.
  gtk_window_set_title(GTK_WINDOW(box), !title.empty() ? title.c_str() : call.app.context().config.product_name.c_str());
  g_signal_connect(box, "response", G_CALLBACK(on_message_response), nullptr);
  gtk_widget_show(box);
  reply(true, "null");
}

// The kAnyCommand entry catches the remaining dialog commands; the lookup prefers an exact name,
// so its position does not matter.
constexpr FacilityCommand kCommands[] = {
    {"dialog", "open", open_dialog},
    {"dialog", "save", save_dialog},
    {"dialog", "message", message_dialog},
    {"dialog", kAnyCommand, reply_not_supported},
};

}  // namespace

std::span<const FacilityCommand> dialog_facility_commands() { return kCommands; }

}  // namespace quirn::shell
