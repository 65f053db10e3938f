/*
 * Answers the page's commands by looking the call's name up in a fixed table and running the
 * matching function. Those that take arguments read them through Arguments and return its
 * rejection before they touch a file, the PDF store or the window. A rejected reply stands for bad
 * arguments, a missing payload or a refused print, while a file failure still resolves, with the
 * error inside its record. Anything from outside the call, such as the process arguments, comes in
 * through HostServices.
 */
#include "main/command_dispatcher.h"

#include <array>
#include <optional>

#include "main/commands/file_commands.h"
#include "text/json_text.h"
#include "main/startup_path.h"

namespace quirn::host {
namespace {

using ordered_json = nlohmann::ordered_json;

// Takes the call's text arguments in the order a command asks for them. The
// first missing or mistyped one is remembered, and the command must then be
// rejected without running its body.
class Arguments {
 public:
  explicit Arguments(const CommandCall& call) : call_(call) {}

  // Once a rejection is set this returns an empty string without looking, so a command can ask for
  // all its arguments in a row and check rejection() once. Arguments that are not a JSON object
  // count as having no keys.
  std::string text(const char* key) {
    if (rejection_) return {};
    const auto it = call_.args.is_object() ? call_.args.find(key) : call_.args.end();
    if (it == call_.args.end()) {
      reject(key, "command " + std::string(call_.name) + " missing required key " + key);
      return {};
    }
    try {
      // A value of the wrong type, null included, throws here, and the library's message becomes
      // the cause.
      return it->get<std::string>();
    } catch (const nlohmann::json::exception& e) {
      reject(key, e.what());
      return {};
    }
  }

  const std::optional<CommandReply>& rejection() const { return rejection_; }

 private:
  void reject(const char* key, const std::string& cause) {
    // With filePath absent from a read_file call this reads: invalid args `filePath` for command
    // `read_file`: command read_file missing required key filePath.
    rejection_ = CommandReply::rejected("invalid args `" + std::string(key) + "` for command `" +
                                        std::string(call_.name) + "`: " + cause);
  }

  const CommandCall& call_;
  std::optional<CommandReply> rejection_;
};

CommandReply get_startup_args_command(const CommandCall&, HostServices& services) {
  ordered_json out;
  const auto path = startup_path(services.process_args());
  out["file_path"] = path ? ordered_json(*path) : ordered_json(nullptr);
  // The replace handler turns invalid UTF-8 in the path into U+FFFD; the default strict handler
  // would throw.
  return CommandReply::resolved(out.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

CommandReply read_file_command(const CommandCall& call, HostServices&) {
  Arguments args(call);
  const auto file_path = args.text("filePath");
  if (args.rejection()) return *args.rejection();
  return CommandReply::resolved(read_file(file_path));
}

CommandReply read_dir_command(const CommandCall& call, HostServices&) {
  Arguments args(call);
  const auto dir_path = args.text("dirPath");
  if (args.rejection()) return *args.rejection();
  return CommandReply::resolved(read_dir(dir_path));
}

CommandReply write_file_command(const CommandCall& call, HostServices&) {
  Arguments args(call);
  const auto file_path = args.text("filePath");
  const auto content = args.text("content");
  if (args.rejection()) return *args.rejection();
  return CommandReply::resolved(write_file(file_path, content));
}

CommandReply write_binary_file_command(const CommandCall& call, HostServices&) {
  Arguments args(call);
  const auto file_path = args.text("filePath");
  const auto data_b64 = args.text("dataB64");
  if (args.rejection()) return *args.rejection();
  return CommandReply::resolved(write_binary_file(file_path, data_b64));
}

CommandReply put_pdf_export_payload_command(const CommandCall& call, HostServices& services) {
  Arguments args(call);
  const auto token = args.text("token");
  auto payload = args.text("payload");
  if (args.rejection()) return *args.rejection();
  services.pdf_store().put(token, std::move(payload));
  return CommandReply::resolved("null");
}

CommandReply take_pdf_export_payload_command(const CommandCall& call, HostServices& services) {
  Arguments args(call);
  const auto token = args.text("token");
  if (args.rejection()) return *args.rejection();
  const auto payload = services.pdf_store().take(token);
  if (!payload) return CommandReply::rejected("PDF export payload not found");
  // The payload came in as a JSON string, so it is valid UTF-8; it can be large.
  std::string json;
  text::append_json_string(json, *payload);
  return CommandReply::resolved(std::move(json));
}

CommandReply print_current_window_to_pdf_command(const CommandCall& call, HostServices& services) {
  Arguments args(call);
  const auto file_path = args.text("filePath");
  const auto token = args.text("token");
  if (args.rejection()) return *args.rejection();
  // A value here is a refusal; without one the command resolves before the PDF's outcome is known.
  if (auto error = services.print_window_to_pdf(call.window_label, file_path, token)) {
    return CommandReply::rejected(std::move(*error));
  }
  return CommandReply::resolved("null");
}

struct Command {
  std::string_view name;
  CommandReply (*run)(const CommandCall&, HostServices&);
};

// The size must match the rows: a spare slot would have an empty name and a null function pointer,
// which a call with an empty name would reach.
constexpr std::array<Command, 8> kCommands = {{
    {"get_startup_args", get_startup_args_command},
    {"read_file", read_file_command},
    {"read_dir", read_dir_command},
    {"write_file", write_file_command},
    {"write_binary_file", write_binary_file_command},
    {"put_pdf_export_payload", put_pdf_export_payload_command},
    {"take_pdf_export_payload", take_pdf_export_payload_command},
    {"print_current_window_to_pdf", print_current_window_to_pdf_command},
}};

}  // namespace

CommandReply command_dispatcher(const CommandCall& call, HostServices& services) {
  for (const auto& command : kCommands) {
    if (command.name == call.name) return command.run(call, services);
  }
  // A default reply is the one the shell takes as NotHandled.
  return {};
}

}  // namespace quirn::host
