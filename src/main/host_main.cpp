/*
 * Wires the command dispatcher, the PDF payload store and the start-up path to the shell, runs the
 * application and ends the process with its status. The arguments are stored before anything else,
 * because the setup hook and the command services read them from one process-wide list. The
 * context is built on a thread that is joined before the shell takes the result over. A start-up
 * path reaches the page as an event, from the setup hook for this start and from the
 * second-instance handler for a later one.
 */
#include "main/host_main.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "main/command_dispatcher.h"
#include "main/startup_path.h"
#include "manifest/context.h"
#include "shell/application.h"
#include "shell/window.h"

namespace quirn::host {
namespace {

// In bytes, 8 * 1024 * 1024 = 8388608. The error text in build_context_on_large_stack repeats the
// size, so change both together.
constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

std::vector<std::string>& process_arguments() {
  static std::vector<std::string> args;
  return args;
}

// File names may hold bytes that are not UTF-8, on which a strict dump would throw; here they
// become U+FFFD. The result is a quoted JSON string: a"b gives "a\"b".
std::string path_payload(const std::string& path) {
  return nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// What the dispatcher needs of the outside for one call.
class ShellServices final : public HostServices {
 public:
  ShellServices(shell::Application& app, PdfExportStore& store) : app_(app), store_(store) {}
  std::vector<std::string> process_args() const override { return process_arguments(); }
  PdfExportStore& pdf_store() override { return store_; }
  std::optional<std::string> print_window_to_pdf(std::string_view window_label, const std::string& file_path,
                                                 const std::string& token) override {
    return app_.print_window_to_pdf(window_label, file_path, token);
  }

 private:
  shell::Application& app_;
  PdfExportStore& store_;
};

struct ContextBuild {
  assets::EmbeddedAssetTable assets;
  std::optional<manifest::Context> context;
  std::string error;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<ContextBuild*>(data);
  try {
    // An exception leaving a thread's start function would end the process, so a failure is
    // carried back as an empty context with its text in `error`.
    job->context.emplace(manifest::build_generated_context(job->assets));
  } catch (const std::exception& e) {
    job->error = e.what();
  }
  return nullptr;
}

manifest::Context build_context_on_large_stack(assets::EmbeddedAssetTable assets) {
  // The thread works on this local through a bare pointer, which stays valid because the function
  // joins before it reads the result or returns.
  ContextBuild job{assets, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread;
  // pthread calls return their error code instead of setting errno, hence strerror(rc) below.
  const int rc = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << std::strerror(rc) << std::endl;
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::cerr << "failed to build the generated application context during creation: " << job.error << std::endl;
    std::exit(101);
  }
  return std::move(*job.context);
}

}  // namespace

bool setup_hook(shell::Application& app) {
  // Given to pages listening at this moment only, never held: the page asks for
  // its start-up file itself (get_startup_args), and must not open it twice.
  if (const auto path = startup_path(process_arguments())) {
    if (app.window("main")) app.emit("open-file-from-args", path_payload(*path));
  }
  // Answering false would make Application::run return 1 without entering the event loop.
  return true;
}

void second_instance_handler(shell::Application& app, const std::vector<std::string>& argv, const std::string&) {
  // The path is judged against this process's working folder, as typed.
  const auto path = startup_path(argv);
  if (!path) return;
  shell::AppWindow* main = app.window("main");
  if (!main) return;
  // Held until the page listens: a later start may come while the page is loading.
  app.emit_when_listened("main", "open-file-from-args", path_payload(*path));
  main->focus();
}

void host_main(std::vector<std::string> argv) {
  process_arguments() = argv;
  // The export payloads live as long as the command handler that hands them over.
  auto pdf_store = std::make_shared<PdfExportStore>();
  shell::Builder builder;
  builder.single_instance(second_instance_handler)
      .facility(shell::Facility::Dialog)
      .facility(shell::Facility::FileSystem)
      .facility(shell::Facility::ShellOpen)
      .invoke_handler([pdf_store](shell::Application& app, const CommandCall& call) {
        // Built anew for each call and holding only references; the captured shared_ptr is what
        // keeps the store alive.
        ShellServices services(app, *pdf_store);
        return command_dispatcher(call, services);
      })
      .setup(setup_hook);
  const auto assets = assets::EmbeddedAssetTable::compiled();
  manifest::Context context = build_context_on_large_stack(assets);
  try {
    auto app = builder.build(std::move(context), argv);
    const int status = app->run();
    // std::exit does not unwind this frame, so the application is destroyed by hand first, after
    // its status has been saved.
    app.reset();
    std::exit(status);
  } catch (const std::exception& e) {
    std::cerr << "error while running the Quirn Markdown Reader application: " << e.what() << std::endl;
    std::exit(101);
  }
}

}  // namespace quirn::host
