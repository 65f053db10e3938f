/*
 * Turns a request path into a table key, reads the file and labels it with a content type.
 * serve_asset strips the query and fragment, decodes the rest and tries a short list of keys in
 * order; the first that can be read wins. The content type comes from the key that answered, not
 * from the request, so "/" is served as HTML.
 */
#include "assets/asset_service.h"

#include <array>
#include <utility>

namespace quirn::assets {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A dot before the last slash belongs to a folder name, so "/a.b/c" has no extension, while
// "/a/b.js" gives "js".
std::string_view extension_of(std::string_view key) {
  const auto slash = key.rfind('/');
  const auto dot = key.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return key.substr(dot + 1);
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two more characters after the percent sign, so a cut-off "%2" at the end is copied as
    // it is. Decoded output is not scanned again: "%2520" becomes "%20", not a space.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string content_type_for(std::string_view key) {
  static const std::array<std::pair<std::string_view, std::string_view>, 16> types{{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"webp", "image/webp"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
  }};
  std::string ext(extension_of(key));
  // Lowers ASCII letters only, without the locale, so "PNG" finds the "png" entry.
  for (auto& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const auto& [e, type] : types)
    if (e == ext) return std::string(type);
  return "application/octet-stream";
}

AssetResponse serve_asset(const EmbeddedAssetTable& table, std::string_view request_path) {
  std::string_view raw = request_path;
  // Cut before decoding, so that an escaped "%3F" stays part of the path instead of starting a
  // query.
  if (const auto cut = raw.find_first_of("?#"); cut != std::string_view::npos) raw = raw.substr(0, cut);
  std::string path = percent_decode(raw);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";

  // For "/notes" these are "/notes", "/notes.html", "/notes/index.html" and then "/index.html".
  // The last makes an unknown path answer with the main page, so the error below is reached only
  // when that page cannot be read either.
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html"};
  for (const auto& key : candidates) {
    if (auto bytes = table.read(key)) {
      AssetResponse response;
      response.found = true;
      response.key = key;
      response.bytes = std::move(*bytes);
      response.content_type = content_type_for(key);
      return response;
    }
  }
  AssetResponse missing;
  missing.error = "asset not found: " + path;
  return missing;
}

}  // namespace quirn::assets
