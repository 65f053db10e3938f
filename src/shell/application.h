#pragma once
// The desktop shell: windows with embedded web views on the application's own
// origin, the command channel, events, the single-instance guard and the
// facilities the pages call. Registration follows a builder, run() owns the loop.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/command_call.h"
#include "shell/facility_table.h"
#include "shell/held_events.h"
#include "shell/page_recovery.h"
#include "shell/pdf_print_job.h"
#include "manifest/context.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace quirn::shell {

class Application;
class AppWindow;
class SingleInstanceServer;

using SecondInstanceHandler =
    std::function<void(Application&, const std::vector<std::string>& argv, const std::string& cwd)>;
using SetupHook = std::function<bool(Application&)>;
// Answers the program's own commands (every name without the "plugin:" prefix).
using CommandHandler = std::function<channel::CommandReply(Application&, const channel::CommandCall&)>;

class Builder {
 public:
  Builder& single_instance(SecondInstanceHandler handler);
  Builder& facility(Facility facility);
  Builder& invoke_handler(CommandHandler handler);
  Builder& setup(SetupHook hook);
  // Takes over the context. When another instance already runs, hands it this
  // process's arguments and ends the process with status 0.
  std::unique_ptr<Application> build(manifest::Context context, const std::vector<std::string>& argv);

 private:
  friend class Application;
  SecondInstanceHandler second_instance_;
  std::vector<Facility> facilities_;
  CommandHandler invoke_handler_;
  SetupHook setup_;
};

class Application {
 public:
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Creates the start-up windows, calls the setup hook and runs the event loop
  // until the last window is gone. Answers the exit status.
  int run();

  AppWindow* window(std::string_view label);
  std::vector<std::string> window_labels() const;
  // Makes a window; nothing when another window has its label. A window that is
  // closing gives its label up at once.
  AppWindow* create_window(const manifest::WindowConfig& config);

  // Prints the page of the window `label` into a PDF file at `file_path`, without
  // a dialog. Answers a refusal, or nothing once the printing is under way: the
  // outcome follows as `pdf-export-done` to every window, after which the export
  // window (only it) is closed.
  std::optional<std::string> print_window_to_pdf(std::string_view label, const std::string& file_path,
                                                 const std::string& token);
  // Called by the printing: gives the job's outcome out, the first time only.
  void report_print_job(const std::shared_ptr<PdfPrintJob>& job, std::uint64_t window_serial,
                        const std::optional<std::string>& error);

  // Delivers an event to every listener in every window.
  void emit(std::string_view event, std::string_view payload_json);
  // Delivers an event to the listeners of one window.
  void emit_to(std::string_view label, std::string_view event, std::string_view payload_json);
  // Delivers an event to the page of one window once that page listens to it:
  // held until then, and given out in order. For what must not be lost while a
  // page is still loading (a later start's file).
  void emit_when_listened(std::string_view label, std::string_view event, std::string payload_json);

  const manifest::Context& context() const { return context_; }
  bool has_facility(Facility facility) const;
  bool automation() const { return automation_; }
  WebKitWebContext* web_context() const { return web_context_; }

  // Called by the windows.
  void handle_command(AppWindow& window, const std::string& message_json,
                      std::function<void(bool ok, const std::string& text)> reply);
  void window_destroyed(AppWindow& window);
  // The window's page subscribed to `event`: held events for it go out now.
  void page_listens(AppWindow& window, std::string_view event);
  // The window shows a new page, or its page is gone: it listens to nothing yet.
  void page_reset(AppWindow& window);
  // The window's web process ended under its page (`reason` in words): reported on
  // standard error, then the page is reloaded, given up on, or the window closed.
  void page_process_ended(AppWindow& window, std::string_view reason);

 private:
  friend class Builder;
  Application(Builder builder, manifest::Context context, std::vector<std::string> argv);
  void create_web_context();
  void handle_handover(const std::string& bytes);
  // The window's page is gone for good: its unfinished export is reported failed.
  void export_page_ended(AppWindow& window, std::string_view reason);

  Builder builder_;
  manifest::Context context_;
  std::vector<std::string> argv_;
  bool automation_ = false;
  WebKitWebContext* web_context_ = nullptr;
  std::map<std::string, std::unique_ptr<AppWindow>, std::less<>> windows_;
  std::unique_ptr<SingleInstanceServer> instance_server_;
  HeldEvents held_events_;
  PageRecovery page_recovery_;
  // Printing under way, by the label of the window printed.
  struct PendingPrint {
    std::shared_ptr<PdfPrintJob> job;
    std::uint64_t window_serial;
  };
  std::map<std::string, PendingPrint, std::less<>> print_jobs_;
  bool running_ = false;
};

}  // namespace quirn::shell
