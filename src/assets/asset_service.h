#pragma once
// Answers the web view's requests to the application's own origin from the
// embedded table.
#include <string>
#include <string_view>

#include "assets/embedded_asset_table.h"

namespace quirn::assets {

struct AssetResponse {
  bool found = false;
  std::string key;           // the table key that answered
  std::string bytes;         // decompressed file
  std::string content_type;  // e.g. "text/html; charset=utf-8"
  std::string error;         // "asset not found: <path>" when nothing answers
};

// `request_path` is the path part of the request URL, possibly still carrying a
// query or fragment and percent-escapes.
AssetResponse serve_asset(const EmbeddedAssetTable& table, std::string_view request_path);

// Content type by the file name's extension.
std::string content_type_for(std::string_view key);

// Percent-decoding of a URL path ("%20" → " "); malformed escapes stay as they are.
std::string percent_decode(std::string_view text);

}  // namespace quirn::assets
