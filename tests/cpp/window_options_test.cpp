/*
 * Checks how a JSON options object becomes a window configuration, and how a page address is
 * resolved against the application's own origin. Parsing yields either a configuration or an error
 * text, and the tests cover both outcomes: accepted options are compared field by field, refused
 * ones by their exact message. Changing the wording of an error therefore means changing the
 * expected text here too. The address tests call the resolver directly, while the refusal table
 * reaches the same origin rule through the url option.
 */
#include "shell/window_options.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace quirn::shell;
using nlohmann::json;

namespace {

// The options the export page's window is made with.
json export_window_options() {
  // Leaves out centering, resizing, drag and drop and the minimum size, so the test below can see
  // that absent keys keep their defaults.
  return json{{"label", "pdf-export"}, {"url", "pdf-export.html?token=pdf-1-a"}, {"visible", false},
              {"width", 960},         {"height", 1400},                        {"decorations", false},
              {"focus", false},       {"skipTaskbar", true},                   {"title", "PDF Export"}};
}

}  // namespace

TEST(WindowOptions, TheExportWindowsOptionsAreReadAndTheRestKeepTheDefaults) {
  const auto read = window_config_from_options(export_window_options());
  // Must be an assertion that ends the test, since the next line dereferences the optional; on
  // failure the parser's own message is printed.
  ASSERT_TRUE(read.config) << read.error;
  const auto& c = *read.config;
  EXPECT_EQ(c.label, "pdf-export");
  EXPECT_EQ(c.url, "pdf-export.html?token=pdf-1-a");
  EXPECT_EQ(c.title, "PDF Export");
  EXPECT_EQ(c.width, 960);
  EXPECT_EQ(c.height, 1400);
  EXPECT_FALSE(c.visible);
  EXPECT_FALSE(c.decorations);
  EXPECT_FALSE(c.focus);
  EXPECT_TRUE(c.skip_taskbar);
  // Takes the expected values from a fresh configuration, so this test still holds if those
  // defaults change.
  const quirn::manifest::WindowConfig defaults;
  EXPECT_EQ(c.center, defaults.center);
  EXPECT_EQ(c.resizable, defaults.resizable);
  EXPECT_EQ(c.drag_drop_enabled, defaults.drag_drop_enabled);
  EXPECT_EQ(c.min_width, std::nullopt);
}

TEST(WindowOptions, OnlyALabelIsNeeded) {
  // A null url counts as absent and keeps the default, instead of failing as a value of the wrong
  // type.
  const auto read = window_config_from_options(json{{"label", "x"}, {"url", nullptr}});
  ASSERT_TRUE(read.config) << read.error;
  EXPECT_EQ(read.config->url, quirn::manifest::WindowConfig{}.url);
}

struct RefusalCase {
  const char* name;
  json options;
  std::string error;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. It makes a failing case show its short name.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// One message serves both dimensions, so a bad width and a bad height give the same text.
const std::string kSizeError = "invalid window size: width and height must be numbers from 1 to 32767";
const std::string kMinSizeError = "invalid window minimum size: minWidth and minHeight must be numbers from 1 to 32767";

class WindowOptionsRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WindowOptionsRefused, WithAClearError) {
  const auto read = window_config_from_options(GetParam().options);
  EXPECT_FALSE(read.config);
  EXPECT_EQ(read.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOptionsRefused,
    ::testing::Values(
        RefusalCase{"not an object", json::array(), "invalid window options: expected an object"},
        RefusalCase{"no label", json{{"url", "index.html"}}, "invalid window option `label`: expected a string"},
        RefusalCase{"empty label", json{{"label", ""}},
                    "invalid window label ``: only letters, digits and the characters - / : _ are allowed"},
        RefusalCase{"label with a space", json{{"label", "pdf export"}},
                    "invalid window label `pdf export`: only letters, digits and the characters - / : _ are allowed"},
        RefusalCase{"width as text", json{{"label", "a"}, {"width", "960"}},
                    "invalid window option `width`: expected a number"},
        RefusalCase{"visible as a number", json{{"label", "a"}, {"visible", 0}},
                    "invalid window option `visible`: expected a boolean"},
        RefusalCase{"zero height", json{{"label", "a"}, {"height", 0}}, kSizeError},
        RefusalCase{"negative width", json{{"label", "a"}, {"width", -960}}, kSizeError},
        RefusalCase{"width under one pixel", json{{"label", "a"}, {"width", 0.5}}, kSizeError},
        RefusalCase{"infinite width", json{{"label", "a"}, {"width", std::numeric_limits<double>::infinity()}}, kSizeError},
        RefusalCase{"height not a number", json{{"label", "a"}, {"height", std::numeric_limits<double>::quiet_NaN()}},
                    kSizeError},
        RefusalCase{"height past any screen", json{{"label", "a"}, {"height", 1e12}}, kSizeError},
        RefusalCase{"width one past the largest", json{{"label", "a"}, {"width", 32768}}, kSizeError},
        RefusalCase{"zero minimum width", json{{"label", "a"}, {"minWidth", 0}}, kMinSizeError},
        RefusalCase{"infinite minimum height", json{{"label", "a"}, {"minHeight", -std::numeric_limits<double>::infinity()}},
                    kMinSizeError},
        RefusalCase{"minimum height past any screen", json{{"label", "a"}, {"minHeight", 1e12}}, kMinSizeError},
        RefusalCase{"a web address", json{{"label", "a"}, {"url", "https://example.com/"}},
                    "window url `https://example.com/` is not on the application's own origin"},
        RefusalCase{"another host under the page's scheme", json{{"label", "a"}, {"url", "//example.com/x"}},
                    "window url `//example.com/x` is not on the application's own origin"},
        RefusalCase{"a look-alike origin", json{{"label", "a"}, {"url", "quirn://localhost.example/x"}},
                    "window url `quirn://localhost.example/x` is not on the application's own origin"},
        RefusalCase{"a script address", json{{"label", "a"}, {"url", "javascript:alert(1)"}},
                    "window url `javascript:alert(1)` is not on the application's own origin"},
        RefusalCase{"a local file", json{{"label", "a"}, {"url", "file:///etc/passwd"}},
                    "window url `file:///etc/passwd` is not on the application's own origin"}));

TEST(WindowOptions, SizesFromOneToTheLargestAreTaken) {
  // Both ends of the range are included, and 960.5 shows that a fraction is kept rather than
  // rounded.
  for (const double size : {1.0, 960.5, 32767.0}) {
    const auto read = window_config_from_options(
        json{{"label", "a"}, {"width", size}, {"height", size}, {"minWidth", size}, {"minHeight", size}});
    ASSERT_TRUE(read.config) << size << ": " << read.error;
    EXPECT_EQ(read.config->width, size);
    // The minimum is optional; comparing it with a plain number also fails when it is empty.
    EXPECT_EQ(read.config->min_height, size);
  }
}

// A relative path gets the origin and one slash in front, a leading slash is not doubled, and an
// empty path gives the root. An address already on the origin comes back unchanged, fragment
// included. Escapes such as %3A are passed on without decoding.
TEST(AppPageUri, PathsAndOwnAddressesStayOnTheOrigin) {
  EXPECT_EQ(app_page_uri("pdf-export.html?token=a%3Ab"), "quirn://localhost/pdf-export.html?token=a%3Ab");
  EXPECT_EQ(app_page_uri("/index.html"), "quirn://localhost/index.html");
  EXPECT_EQ(app_page_uri(""), "quirn://localhost/");
  EXPECT_EQ(app_page_uri("quirn://localhost/index.html#x"), "quirn://localhost/index.html#x");
  // A colon after the first "/" is part of the path, not a scheme.
  EXPECT_EQ(app_page_uri("docs/a:b.html"), "quirn://localhost/docs/a:b.html");
  // Here the colon comes before the first slash, so "data" is read as a scheme and no address is
  // returned.
  EXPECT_EQ(app_page_uri("data:text/html,hi"), std::nullopt);
}

TEST(WindowOptions, LabelInUseText) {
  EXPECT_EQ(label_in_use_text("pdf-export"), "a window with the label `pdf-export` already exists");
}
