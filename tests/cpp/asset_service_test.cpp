/*
 * Checks the compiled asset table against the built web folder named by QUIRN_WEB_DIST. The
 * request table feeds serve_asset raw addresses and compares key, type and bytes; the other tests
 * walk the entries, the folder on disk, or an empty table. Table and folder must come from the
 * same build, because contents and file counts are compared exactly.
 */
#include "assets/asset_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using quirn::assets::EmbeddedAssetTable;
using quirn::assets::serve_asset;

namespace {

// Binary mode keeps the bytes untouched, as they are compared with the served ones. A file that
// cannot be opened gives an empty string instead of a failure here.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// One request with the key that should answer it. The type is given as a prefix, so a charset
// parameter may follow it.
struct ServeCase {
  const char* request;
  const char* expected_key;
  const char* content_type_prefix;
};

class AssetServiceRules : public ::testing::TestWithParam<ServeCase> {};

TEST_P(AssetServiceRules, AnswersTheExpectedFile) {
  const auto table = EmbeddedAssetTable::compiled();
  const auto& c = GetParam();
  const auto response = serve_asset(table, c.request);
  // Stops the case here, since key and bytes of a missing answer would add only misleading
  // failures.
  ASSERT_TRUE(response.found) << c.request << ": " << response.error;
  EXPECT_EQ(response.key, c.expected_key) << c.request;
  EXPECT_EQ(response.content_type.rfind(c.content_type_prefix, 0), 0u) << response.content_type;
  // The leading slash is skipped because joining an absolute path with `/` would discard the
  // folder on the left.
  EXPECT_EQ(response.bytes, read_file(fs::path(QUIRN_WEB_DIST) / (response.key.c_str() + 1)));
}

// The rows cover stripping the query and fragment, percent-decoding, and the fallback to the main
// page for names that match nothing.
INSTANTIATE_TEST_SUITE_P(
    Requests, AssetServiceRules,
    ::testing::Values(ServeCase{"/", "/index.html", "text/html"},
                      ServeCase{"", "/index.html", "text/html"},
                      ServeCase{"/index.html", "/index.html", "text/html"},
                      ServeCase{"/index", "/index.html", "text/html"},  // ".html" fallback
                      ServeCase{"/pdf-export.html?token=pdf-1-abc", "/pdf-export.html", "text/html"},
                      ServeCase{"/pdf-export?token=x#frag", "/pdf-export.html", "text/html"},
                      ServeCase{"/logo.png", "/logo.png", "image/png"},
                      ServeCase{"/logo.png#top", "/logo.png", "image/png"},
                      ServeCase{"/%6Cogo.png", "/logo.png", "image/png"},   // percent-decoded
                      ServeCase{"/LOGO.PNG", "/index.html", "text/html"},   // case-sensitive keys
                      ServeCase{"/missing.js", "/index.html", "text/html"},
                      ServeCase{"/../index.html", "/index.html", "text/html"},
                      ServeCase{"/lib/html2pdf.bundle.min.js", "/lib/html2pdf.bundle.min.js", "text/javascript"}));

TEST(AssetService, DirectoryFallbackAndScriptTypes) {
  const auto table = EmbeddedAssetTable::compiled();
  // Every bundle is served with a type a module script or style sheet accepts.
  for (const auto& entry : table.entries()) {
    const auto response = serve_asset(table, entry.key);
    ASSERT_TRUE(response.found);
    if (entry.key.ends_with(".js")) EXPECT_EQ(response.content_type, "text/javascript; charset=utf-8");
    if (entry.key.ends_with(".css")) EXPECT_EQ(response.content_type, "text/css; charset=utf-8");
    if (entry.key.ends_with(".woff2")) EXPECT_EQ(response.content_type, "font/woff2");
  }
}

TEST(AssetService, MissingMainPageIsReportedWithThePath) {
  // With no entries even the main page is absent, so the fallback has nothing to serve. The error
  // names the requested path, decoded and without its leading slash and query.
  const EmbeddedAssetTable empty({}, {});
  const auto response = serve_asset(empty, "/docs/a%20b.js?x=1");
  EXPECT_FALSE(response.found);
  EXPECT_EQ(response.error, "asset not found: docs/a b.js");
}

TEST(EmbeddedAssetTable, EveryEntryDecompressesToTheBuiltFile) {
  const auto table = EmbeddedAssetTable::compiled();
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(QUIRN_WEB_DIST)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Builds the key in the table's form: a leading slash and forward slashes, relative to the
    // folder.
    const std::string key = "/" + fs::relative(entry.path(), QUIRN_WEB_DIST).generic_string();
    const auto bytes = table.read(key);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(*bytes, read_file(entry.path())) << key;
    // Small files may grow a little when compressed, so up to 63 bytes above the original size are
    // accepted.
    EXPECT_LT(table.find(key)->compressed.size(), bytes->size() + 64) << key;
  }
  // Each file was found above, so equal counts also rule out entries in the table that have no
  // file on disk.
  EXPECT_EQ(files, table.entries().size());
  // The page's pieces are all there: both pages, the bundles, the logo, the fallback
  // library and KaTeX's fonts.
  for (const char* key : {"/index.html", "/pdf-export.html", "/logo.png", "/lib/html2pdf.bundle.min.js"})
    EXPECT_NE(table.find(key), nullptr) << key;
  std::size_t scripts = 0, styles = 0, katex_fonts = 0;
  for (const auto& entry : table.entries()) {
    // The part of the name after `index-` is left open; the exact counts below make an additional
    // or missing bundle fail the test.
    if (entry.key.starts_with("/assets/index-") && entry.key.ends_with(".js")) ++scripts;
    if (entry.key.starts_with("/assets/index-") && entry.key.ends_with(".css")) ++styles;
    if (entry.key.starts_with("/assets/KaTeX_")) ++katex_fonts;
  }
  EXPECT_EQ(scripts, 1u);
  EXPECT_EQ(styles, 1u);
  EXPECT_EQ(katex_fonts, 59u);
}

TEST(EmbeddedAssetTable, AbsentKeysAreRecognised) {
  const auto table = EmbeddedAssetTable::compiled();
  // Near misses: no leading slash, other case, a trailing space or slash, and a bare folder.
  // Direct lookup is exact, and the fallbacks belong to serve_asset, which does answer "" and "/".
  for (const char* key : {"", "/", "index.html", "/INDEX.HTML", "/index.html ", "/assets/", "/logo.png/"})
    EXPECT_EQ(table.find(key), nullptr) << key;
}

}  // namespace
