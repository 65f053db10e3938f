/*
 * Pins the values built into the program: its identity and window settings, its version, the
 * assembled context and the commands that pages may call. The tests call the building functions
 * directly and compare with literals, so a deliberate change to the configuration has to be made
 * here too. The context test uses the compiled asset table, which ties the configuration to the
 * assets really embedded.
 */
#include <gtest/gtest.h>

#include "manifest/app_config.h"
#include "manifest/command_allow_list.h"
#include "manifest/context.h"

using namespace quirn::manifest;

TEST(ApplicationConfig, IdentityAndMainWindow) {
  const auto config = make_application_config();
  EXPECT_EQ(config.product_name, "Quirn Markdown Reader");
  EXPECT_EQ(config.version, "1.0.4");
  EXPECT_EQ(config.identifier, "com.tallowmere.quirn-markdown-reader");
  // Fatal on failure, because the next line takes a reference to the first element.
  ASSERT_EQ(config.windows.size(), 1u);
  const auto& main = config.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.title, "Quirn Markdown Reader");
  EXPECT_EQ(main.width, 1200);
  EXPECT_EQ(main.height, 800);
  EXPECT_EQ(main.min_width, 600);
  EXPECT_EQ(main.min_height, 400);
  EXPECT_TRUE(main.center);
  EXPECT_FALSE(main.decorations);
  EXPECT_TRUE(main.create && main.visible && main.focus && main.resizable);
  EXPECT_FALSE(main.incognito);
  EXPECT_FALSE(config.security.content_security_policy.has_value());
  EXPECT_FALSE(config.security.freeze_prototype);
  EXPECT_FALSE(config.security.asset_protocol_enabled);
  EXPECT_TRUE(config.global_bridge);
}

TEST(ApplicationConfig, WindowDefaultsForPageMadeWindows) {
  // A WindowConfig nobody has filled in differs from the main window above: 800 x 600, not
  // centered, with decorations and no minimum size.
  const WindowConfig defaults;
  EXPECT_EQ(defaults.width, 800);
  EXPECT_EQ(defaults.height, 600);
  EXPECT_FALSE(defaults.center);
  EXPECT_TRUE(defaults.decorations);
  EXPECT_FALSE(defaults.min_width.has_value());
}

TEST(SemanticVersion, ParsesOnlyPlainVersions) {
  EXPECT_EQ(parse_semantic_version("1.0.4"), (SemanticVersion{1, 0, 4}));
  EXPECT_EQ(parse_semantic_version("10.20.30"), (SemanticVersion{10, 20, 30}));
  // Covers an empty text, missing and extra parts, a pre-release suffix, a leading zero, an empty
  // part, letters and a trailing space; each must give no value rather than a partly read version.
  for (const char* bad : {"", "1", "1.0", "1.0.4.0", "1.0.4-rc1", "01.0.4", "1..4", "a.b.c", "1.0.4 "})
    EXPECT_FALSE(parse_semantic_version(bad).has_value()) << bad;
}

TEST(Context, BuildsFromTheCompiledTable) {
  const auto context = build_generated_context(quirn::assets::EmbeddedAssetTable::compiled());
  EXPECT_EQ(context.bridge_scripts.size(), 4u);
  // Four bytes for each pixel of a 32 x 32 icon, 4096 in all.
  EXPECT_EQ(context.default_window_icon.rgba.size(), 32u * 32u * 4u);
  EXPECT_EQ(context.package_info.version, (SemanticVersion{1, 0, 4}));
  EXPECT_EQ(context.package_info.crate_name, "quirn-markdown-reader");
  EXPECT_NE(context.assets.find("/index.html"), nullptr);
  // The first script creates the bridge object; the others extend it.
  EXPECT_NE(context.bridge_scripts[0].find("__QUIRN__"), std::string_view::npos);
}

TEST(CommandAllowList, GrantsTheCapabilityToBothWindows) {
  const auto list = CommandAllowList::resolve();
  // The total catches a command added to or dropped from the list even when its name isn't among
  // those checked below.
  EXPECT_EQ(list.allowed().size(), 122u);
  for (const char* key : {"plugin:window|minimize", "plugin:window|maximize", "plugin:window|unmaximize",
                          "plugin:window|close", "plugin:window|is_maximized", "plugin:window|start_dragging",
                          "plugin:window|internal_toggle_maximize", "plugin:window|set_title",
                          "plugin:event|listen", "plugin:event|emit", "plugin:dialog|open", "plugin:dialog|save",
                          "plugin:dialog|message", "plugin:shell|open", "plugin:webview|create_webview_window",
                          "plugin:webview|internal_toggle_devtools", "plugin:fs|read_text_file"}) {
    // Both window labels get the same commands, and a label must match exactly: "Main" is refused
    // although it differs from "main" only in case.
    EXPECT_TRUE(list.allows(key, "main")) << key;
    EXPECT_TRUE(list.allows(key, "pdf-export")) << key;
    EXPECT_FALSE(list.allows(key, "other")) << key;
    EXPECT_FALSE(list.allows(key, "Main")) << key;
  }
  // Being in a plugin that has other allowed commands isn't enough, and the key is compared whole:
  // "plugin:window|minimize" passes above, but the same key with a trailing space doesn't.
  for (const char* key : {"plugin:window|set_theme", "plugin:window|destroy", "plugin:shell|execute",
                          "plugin:dialog|confirm", "read_file", "plugin:window|minimize "})
    EXPECT_FALSE(list.allows(key, "main")) << key;
  EXPECT_EQ(acl_refusal("plugin:window|destroy"), "Command plugin:window|destroy not allowed by ACL");
}
