/*
 * Drives command_dispatcher as a page's call would, with a name, JSON arguments and a window
 * label, and checks the kind and exact text of each reply. FakeServices stands in for the shell,
 * supplying start arguments, a payload store and a recorded print, while file commands work on
 * real files in a scratch folder. Three outcomes are told apart: NotHandled for unknown names,
 * Rejected for bad arguments or refused requests, and Resolved otherwise, which includes file
 * operations that failed.
 */
#include "main/command_dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/commands/file_commands.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;
using namespace quirn::host;
using quirn::testing::ScratchFolder;
using Kind = CommandReply::Kind;

namespace {

// Its public fields are both the inputs a test sets and the record it reads back. The payload
// store lives as long as the object, so calls sharing one instance share their payloads.
class FakeServices : public HostServices {
 public:
  std::vector<std::string> args = {"/usr/bin/quirn-markdown-reader"};
  // Empty means the print succeeds; a text set here is returned as the shell's refusal.
  std::optional<std::string> print_error;
  std::string printed;  // "<window>|<path>|<token>" of the last print

  std::vector<std::string> process_args() const override { return args; }
  PdfExportStore& pdf_store() override { return store_; }
  std::optional<std::string> print_window_to_pdf(std::string_view window_label, const std::string& file_path,
                                                 const std::string& token) override {
    // Recorded before the answer, so a refused print leaves a trace too and an empty string proves
    // that no print was asked for.
    printed = std::string(window_label) + "|" + file_path + "|" + token;
    return print_error;
  }

 private:
  PdfExportStore store_;
};

// The window label matters just to printing here, so the other tests leave the default.
CommandReply call(FakeServices& services, std::string_view name, const nlohmann::json& args,
                  std::string_view window = "main") {
  return command_dispatcher(CommandCall{name, args, window}, services);
}

TEST(CommandDispatcher, UnknownNamesAreNotHandled) {
  FakeServices services;
  // The rows differ from a real command in case, a trailing space or spelling, so names have to
  // match exactly. The valid-looking argument must not change the outcome.
  for (const char* name : {"", "Read_File", "read_file ", "readFile", "plugin:dialog|open"}) {
    EXPECT_EQ(call(services, name, {{"filePath", "/x"}}).kind, Kind::NotHandled) << name;
  }
}

// The arguments are kept as JSON text, so a row can hold a value that is not an object, such as
// `null`, which is reported as a missing key.
struct RejectionCase {
  const char* command;
  const char* args;
  const char* error;
};

class ArgumentRejections : public ::testing::TestWithParam<RejectionCase> {};

// A missing key and a wrong type give different messages, and the wrong-type text comes from the
// JSON library itself, so a change in its wording would fail these rows.
TEST_P(ArgumentRejections, NameTheFirstBadKeyInTableOrder) {
  FakeServices services;
  const auto& c = GetParam();
  const auto reply = call(services, c.command, nlohmann::json::parse(c.args));
  EXPECT_EQ(reply.kind, Kind::Rejected) << c.command << " " << c.args;
  EXPECT_EQ(reply.text, c.error);
  // Shows that the print command is turned away before the shell is asked.
  EXPECT_TRUE(services.printed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentRejections,
    ::testing::Values(
        RejectionCase{
            "read_file", "{}",
            "invalid args `filePath` for command `read_file`: command read_file missing required key filePath"},
        RejectionCase{
            "read_file", R"({"filepath":"/x"})",
            "invalid args `filePath` for command `read_file`: command read_file missing required key filePath"},
        RejectionCase{"read_file", R"({"filePath":5})",
                      "invalid args `filePath` for command `read_file`: [json.exception.type_error.302] type must be "
                      "string, but is number"},
        RejectionCase{"read_dir", "null",
                      "invalid args `dirPath` for command `read_dir`: command read_dir missing required key dirPath"},
        RejectionCase{"read_dir", R"({"dirPath":["/x"]})",
                      "invalid args `dirPath` for command `read_dir`: [json.exception.type_error.302] type must be "
                      "string, but is array"},
        // Both arguments bad: the first in the table's order is named.
        RejectionCase{"write_file", R"({"content":7})",
                      "invalid args `filePath` for command `write_file`: command write_file missing required key "
                      "filePath"},
        RejectionCase{"write_file", R"({"filePath":"/x","content":null})",
                      "invalid args `content` for command `write_file`: [json.exception.type_error.302] type must be "
                      "string, but is null"},
        RejectionCase{"write_binary_file", R"({"filePath":"/x"})",
                      "invalid args `dataB64` for command `write_binary_file`: command write_binary_file missing "
                      "required key dataB64"},
        RejectionCase{"put_pdf_export_payload", R"({"payload":"p"})",
                      "invalid args `token` for command `put_pdf_export_payload`: command put_pdf_export_payload "
                      "missing required key token"},
        RejectionCase{"put_pdf_export_payload", R"({"token":"t","payload":{}})",
                      "invalid args `payload` for command `put_pdf_export_payload`: [json.exception.type_error.302] "
                      "type must be string, but is object"},
        RejectionCase{"take_pdf_export_payload", R"({"token":1.5})",
                      "invalid args `token` for command `take_pdf_export_payload`: [json.exception.type_error.302] "
                      "type must be string, but is number"},
        RejectionCase{"print_current_window_to_pdf", R"({"token":"t"})",
                      "invalid args `filePath` for command `print_current_window_to_pdf`: command "
                      "print_current_window_to_pdf missing required key filePath"},
        RejectionCase{"print_current_window_to_pdf", R"({"filePath":"/x.pdf","token":true})",
                      "invalid args `token` for command `print_current_window_to_pdf`: "
                      "[json.exception.type_error.302] type must be string, but is boolean"}));

TEST(CommandDispatcher, RejectedWritesTouchNothing) {
  FakeServices services;
  ScratchFolder dir;
  const auto path = dir / "a.md";
  // One call lacks its content and the other has a number for its data. The file must not exist
  // afterwards, so arguments have to be checked before the target is opened or created.
  EXPECT_EQ(call(services, "write_file", {{"filePath", path}}).kind, Kind::Rejected);
  EXPECT_EQ(call(services, "write_binary_file", {{"filePath", path}, {"dataB64", 1}}).kind, Kind::Rejected);
  EXPECT_FALSE(fs::exists(path));
}

TEST(CommandDispatcher, FileCommandsResolveWithTheirRecords) {
  FakeServices services;
  ScratchFolder dir;
  const auto path = dir / "a.md";
  // The unknown key `extra` is passed on purpose: surplus arguments are ignored, not rejected.
  auto reply = call(services, "write_file", {{"filePath", path}, {"content", "# A"}, {"extra", 1}});
  EXPECT_EQ(reply.kind, Kind::Resolved);
  // Compared as text, so the order of the keys counts as well. The size is the three bytes of "#
  // A", while the content comes back empty after a write.
  EXPECT_EQ(reply.text, R"({"content":"","name":"a.md","size":3})");
  reply = call(services, "read_file", {{"filePath", path}});
  EXPECT_EQ(reply.text, R"({"content":"# A","name":"a.md","size":3,"encoding":"UTF-8"})");
  reply = call(services, "read_dir", {{"dirPath", dir.path().string()}});
  // Compared with a direct call, which keeps the test free of the listing's format and shows that
  // the dispatcher passes it through unchanged.
  EXPECT_EQ(reply.text, read_dir(dir.path().string()));
  // "QUJD" decodes to the three bytes "ABC", so a size of 3 shows that decoded bytes were written
  // and not the four characters of text.
  reply = call(services, "write_binary_file", {{"filePath", dir / "b.png"}, {"dataB64", "QUJD"}});
  EXPECT_EQ(reply.text, R"({"content":"","name":"b.png","size":3})");
  // A failed file operation still resolves: the page reads `error`.
  reply = call(services, "read_file", {{"filePath", dir / "missing.md"}});
  EXPECT_EQ(reply.kind, Kind::Resolved);
  // The raw string needs its own delimiter, because the message contains `)"`, which would end a
  // plain one early.
  EXPECT_EQ(reply.text, R"j({"content":"","name":"","size":0,"error":"No such file or directory (os error 2)"})j");
}

TEST(CommandDispatcher, StartupArgsAreTakenAnewOnEveryCall) {
  FakeServices services;
  ScratchFolder dir;
  const auto existing = dir.write("start.md", "x");
  // Holding just the program's own path, the list offers no file to open.
  EXPECT_EQ(call(services, "get_startup_args", nlohmann::json::object()).text, R"({"file_path":null})");
  services.args.push_back(existing);
  EXPECT_EQ(call(services, "get_startup_args", nlohmann::json::object()).text,
            R"({"file_path":")" + existing + R"("})");
  // The arguments still name the file, so going back to null shows that its existence is checked
  // on each call and no earlier answer is kept.
  fs::remove(existing);
  EXPECT_EQ(call(services, "get_startup_args", nlohmann::json::object()).text, R"({"file_path":null})");
}

TEST(CommandDispatcher, PdfPayloadsAreHandedOverOnce) {
  FakeServices services;
  EXPECT_EQ(call(services, "put_pdf_export_payload", {{"token", "t1"}, {"payload", "A"}}).text, "null");
  // The second put under the same token replaces the first: the take below must return this text
  // and not "A".
  EXPECT_EQ(
      call(services, "put_pdf_export_payload", {{"token", "t1"}, {"payload", "{\"html\":\"<p>\xC3\xA4</p>\"}"}}).text,
      "null");
  auto reply = call(services, "take_pdf_export_payload", {{"token", "t1"}});
  EXPECT_EQ(reply.kind, Kind::Resolved);
  // The payload is itself JSON text but travels as a JSON string. Parsing the reply once removes
  // that outer layer and must give the original text back, with its quotes and non-ASCII letter
  // intact.
  EXPECT_EQ(nlohmann::json::parse(reply.text), "{\"html\":\"<p>\xC3\xA4</p>\"}");
  reply = call(services, "take_pdf_export_payload", {{"token", "t1"}});
  // Taking a payload removes it, so a repeated take is rejected instead of answering null.
  EXPECT_EQ(reply.kind, Kind::Rejected);
  EXPECT_EQ(reply.text, "PDF export payload not found");
}

TEST(CommandDispatcher, PrintingIsHandedToTheShellForTheCallingWindow) {
  FakeServices services;
  auto reply =
      call(services, "print_current_window_to_pdf", {{"filePath", "/tmp/a.pdf"}, {"token", "t9"}}, "pdf-export");
  EXPECT_EQ(reply.kind, Kind::Resolved);
  EXPECT_EQ(reply.text, "null");
  // The label comes from the call and not from the arguments, so a page prints the window it runs
  // in.
  EXPECT_EQ(services.printed, "pdf-export|/tmp/a.pdf|t9");

  services.print_error = "window not found";
  reply = call(services, "print_current_window_to_pdf", {{"filePath", "/tmp/a.pdf"}, {"token", "t9"}});
  EXPECT_EQ(reply.kind, Kind::Rejected);
  // The shell's text reaches the page unchanged, as a rejection; a failed file operation, by
  // contrast, resolves with an `error` member.
  EXPECT_EQ(reply.text, "window not found");
}

}  // namespace
