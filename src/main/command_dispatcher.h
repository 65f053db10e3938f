#pragma once
// The one handler of the page's IPC commands. Pure logic: the shell hands it the
// call, host_main what it needs of the outside through HostServices.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/command_call.h"
#include "main/pdf_export_store.h"

namespace quirn::host {

class HostServices {
 public:
  virtual ~HostServices() = default;
  // The process arguments, program path first, taken anew on every call.
  virtual std::vector<std::string> process_args() const = 0;
  virtual PdfExportStore& pdf_store() = 0;
  // Hands the printing of the calling window to the web view; the outcome follows
  // as the `pdf-export-done` event. Answers the shell's error text if it refuses.
  virtual std::optional<std::string> print_window_to_pdf(std::string_view window_label, const std::string& file_path,
                                                         const std::string& token) = 0;
};

using channel::CommandCall;
using channel::CommandReply;

// Runs the command to its end on the calling thread. NotHandled for an unknown
// name: the shell then rejects with "Command <name> not found".
CommandReply command_dispatcher(const CommandCall& call, HostServices& services);

}  // namespace quirn::host
