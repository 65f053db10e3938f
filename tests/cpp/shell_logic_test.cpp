/*
 * Checks the shell's decisions that need no window or socket: which page messages and origins are
 * accepted, how events become scripts, how a second instance hands over its arguments, which
 * addresses may be opened, and how dialog options are read. Each function takes plain values and
 * answers with a value, so most tests are tables of accepted and refused input. Malformed input is
 * expected to give a refusal or defaults, not an exception.
 */
#include <gtest/gtest.h>

#include "shell/bridge_request.h"
#include "shell/dialog_options.h"
#include "shell/event_script.h"
#include "shell/facility_key.h"
#include "shell/open_rule.h"
#include "shell/single_instance_message.h"

using namespace quirn::shell;
using nlohmann::json;

TEST(BridgeRequest, AcceptsOnlyTheMessageShape) {
  auto ok = parse_bridge_request(json{{"cmd", "read_file"}, {"args", {{"filePath", "/a"}}}});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->command, "read_file");
  EXPECT_EQ(ok->args["filePath"], "/a");
  EXPECT_EQ(ok->key, "");
  auto no_args = parse_bridge_request(json{{"cmd", "get_startup_args"}, {"key", "k1"}});
  ASSERT_TRUE(no_args);
  // Missing args become an empty object, so code that handles a command can look up members
  // without first asking whether args were sent.
  EXPECT_TRUE(no_args->args.is_object());
  EXPECT_EQ(no_args->key, "k1");
  // A key of the wrong type counts as no key and the message still stands, whereas args of the
  // wrong type, below, refuse the whole message.
  EXPECT_EQ(parse_bridge_request(json{{"cmd", "x"}, {"key", 5}})->key, "");
  for (const json& bad : {json(nullptr), json("read_file"), json{{"cmd", 5}}, json{{"args", json::object()}},
                          json{{"cmd", "x"}, {"args", json::array()}}, json{{"cmd", "x"}, {"args", "a"}}})
    EXPECT_FALSE(parse_bridge_request(bad)) << bad.dump();
}

TEST(BridgeRequest, OriginCheck) {
  for (const char* uri : {"quirn://localhost/index.html", "quirn://localhost/pdf-export.html?token=1", "quirn://localhost"})
    EXPECT_TRUE(is_app_origin(uri)) << uri;
  for (const char* uri : {"about:blank", "https://example.com/", "quirn://localhost.evil.com/", "quirn://other/",
                          "file:///index.html", "QUIRN://localhost/", "", "quirn://localhost@evil/"})
    EXPECT_FALSE(is_app_origin(uri)) << uri;
  EXPECT_TRUE(is_facility_command("plugin:window|close"));
  EXPECT_FALSE(is_facility_command("read_file"));
  EXPECT_EQ(unknown_command_text("nope"), "Command nope not found");
}

TEST(EventScript, CarriesNameAndPayloadAsJson) {
  const auto script = event_dispatch_script("open-file-from-args", R"("/tmp/a \"b\".md")");
  EXPECT_NE(script.find(R"(deliver("open-file-from-args","/tmp/a \"b\".md"))"), std::string::npos) << script;
  // A payload that is not JSON never reaches the page as code.
  const auto hostile = event_dispatch_script("x\");alert(1);//", "1);alert(2");
  EXPECT_EQ(hostile.find("alert(2"), std::string::npos) << hostile;
  // The name stays inside its string because its quote is escaped, and the payload that doesn't
  // parse is replaced by null.
  EXPECT_NE(hostile.find(R"(deliver("x\");alert(1);//",null))"), std::string::npos) << hostile;
  // The payload's members reach the page in the order they were written.
  const auto ordered = event_dispatch_script("pdf-export-done", R"({"token":"t","ok":false,"error":"e"})");
  // nlohmann's default object type sorts its keys, so writing the payload back from it would give
  // error, ok, token.
  EXPECT_NE(ordered.find(R"({"token":"t","ok":false,"error":"e"})"), std::string::npos) << ordered;
}

TEST(Handover, RoundTripsAndRejectsMalformedInput) {
  const InstanceHandover sent{{"/usr/bin/quirn-markdown-reader", "notes/a b.md", "ignored"}, "/home/u"};
  const auto back = decode_handover(encode_handover(sent));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->argv, sent.argv);
  EXPECT_EQ(back->cwd, sent.cwd);
  // Among these are an argv that isn't an array, an entry or cwd that isn't a string, JSON cut
  // short, texts that aren't base64 and bytes that aren't UTF-8. One bad entry refuses the whole
  // handover, so no shortened argument list gets through.
  for (const char* bad : {"", "null", "[]", "{}", R"({"argv":"YQ==","cwd":"Lw=="})",
                          R"({"argv":["YQ==",1],"cwd":"Lw=="})", R"({"argv":[],"cwd":5})", R"({"argv":[])",
                          R"({"argv":["not base64!"],"cwd":"Lw=="})", R"({"argv":["YQ=="],"cwd":"L w=="})", "\xff\xfe"})
    EXPECT_FALSE(decode_handover(bad)) << bad;
  EXPECT_FALSE(decode_handover(std::string(kMaxHandoverBytes + 1, ' ')));
}

TEST(Handover, PathsArriveByteForByte) {
  // A Latin-1 file name is not UTF-8, yet must still name the same file.
  const InstanceHandover sent{{"prog", "caf\xe9.md", std::string("a\0b", 3)}, "/home/\xff"};
  const auto back = decode_handover(encode_handover(sent));
  ASSERT_TRUE(back);
  // The third argument was built with its length, 3, because a plain C string would end at the
  // NUL; it has to come back with all three bytes.
  EXPECT_EQ(back->argv, sent.argv);
  EXPECT_EQ(back->cwd, sent.cwd);
}

TEST(Handover, SocketPathIsPerUser) {
  EXPECT_EQ(single_instance_socket_path("com.x", "/run/user/1000", 1000), "/run/user/1000/com.x/instance.sock");
  // Without a runtime folder the path falls back to /tmp, which users share, so the user id
  // becomes part of the folder name.
  EXPECT_EQ(single_instance_socket_path("com.x", "", 1000), "/tmp/com.x-1000/instance.sock");
  EXPECT_NE(single_instance_socket_path("com.x", "", 1000), single_instance_socket_path("com.x", "", 1001));
}

TEST(ShellOpen, AddressRule) {
  for (const char* ok : {"https://example.com", "http://a.b", "mailto:me@example.com", "tel:0123456", "https://_x"})
    EXPECT_TRUE(shell_open_allowed(ok)) << ok;
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a", "http:/x.y",
                          "ftp://host/file", "tel:+123", "/usr/bin/xterm", "HTTPS://example.com", "https://-x", ""})
    EXPECT_FALSE(shell_open_allowed(bad)) << bad;
}

TEST(DialogOptions, FiltersBecomeCaseInsensitivePatterns) {
  // Each letter becomes a bracket holding both its cases, while digits stay as they are. A lone
  // "*" stays without a dot so that it also matches names that have no extension. A '[' is put in
  // brackets itself, since it would otherwise open a set.
  EXPECT_EQ(extension_pattern("md"), "*.[mM][dD]");
  EXPECT_EQ(extension_pattern("*"), "*");
  EXPECT_EQ(extension_pattern("mp4"), "*.[mM][pP]4");
  EXPECT_EQ(extension_pattern("a[b"), "*.[aA][[][bB]");
  const auto options = parse_dialog_options(json::parse(R"({
    "multiple": true, "defaultPath": "note.md",
    "filters": [{"name": "Markdown", "extensions": ["md", "markdown"]}, {"name": "All Files", "extensions": ["*"]},
                {"name": "Broken", "extensions": "md"}, 7]})"));
  EXPECT_TRUE(options.multiple);
  EXPECT_FALSE(options.directory);
  EXPECT_EQ(options.default_path, "note.md");
  // Four entries went in. The one whose extensions are a string and the bare number are dropped
  // without affecting the two good ones.
  ASSERT_EQ(options.filters.size(), 2u);
  EXPECT_EQ(options.filters[0].name, "Markdown");
  EXPECT_EQ(options.filters[0].patterns, (std::vector<std::string>{"*.[mM][dD]", "*.[mM][aA][rR][kK][dD][oO][wW][nN]"}));
  EXPECT_EQ(options.filters[1].patterns, (std::vector<std::string>{"*"}));
  // Options that aren't an object give the defaults.
  const auto none = parse_dialog_options(json("junk"));
  EXPECT_FALSE(none.multiple);
  EXPECT_TRUE(none.filters.empty());
}
