#pragma once
#include <string>
#include <vector>

namespace quirn::shell {
class Application;
}

namespace quirn::host {

// The host's entry: registers the shell's pieces, builds the application context
// on a thread with an 8 MiB stack, and runs the event loop. Does not return.
[[noreturn]] void host_main(std::vector<std::string> argv);

// Emits `open-file-from-args` with the start-up path, if there is one.
bool setup_hook(shell::Application& app);

// A later start handed over its arguments: open its path here and focus `main`.
void second_instance_handler(shell::Application& app, const std::vector<std::string>& argv, const std::string& cwd);

}  // namespace quirn::host
