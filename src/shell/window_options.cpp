/*
 * Turns the JSON a page sends into a window configuration, or into a single refusal text. The
 * label is checked first because it is required; Reader then copies the optional members over the
 * defaults of a fresh configuration and keeps the first type error. Sizes and the url are checked
 * last, on the merged values, so defaults go through the same rules. The first failed stage ends
 * the work, so a caller gets either a configuration or an error.
 */
#include "shell/window_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "shell/bridge_request.h"

namespace quirn::shell {
namespace {

using manifest::WindowConfig;

// Labels name windows in permissions and lookups: a plain set of characters only.
bool valid_label(std::string_view label) {
  // Taking the character as unsigned char matters: std::isalnum is undefined for negative values,
  // which bytes from 0x80 up would give where char is signed.
  return !label.empty() && std::all_of(label.begin(), label.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

bool has_scheme(std::string_view url) {
  // The text before the first colon decides. `a.html?t=x:y` has no scheme, because `?` and `=`
  // cannot stand in one, while `mailto:x` has.
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

// Reads one optional member; remembers the first of the wrong type.
class Reader {
 public:
  // Keeps a reference to the options, so they must outlive the reader.
  explicit Reader(const nlohmann::json& options) : options_(options) {}

  void flag(const char* key, bool& out) {
    if (const auto* v = member(key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else wrong(key, "a boolean");
    }
  }
  void number(const char* key, double& out) {
    if (const auto* v = member(key)) {
      // Integers count as numbers too: 800 and 800.5 are both taken, the string "800" is not.
      if (v->is_number()) out = v->get<double>();
      else wrong(key, "a number");
    }
  }
  void number(const char* key, std::optional<double>& out) {
    if (const auto* v = member(key)) {
      if (v->is_number()) out = v->get<double>();
      else wrong(key, "a number");
    }
  }
  void text(const char* key, std::string& out) {
    if (const auto* v = member(key)) {
      if (v->is_string()) out = v->get<std::string>();
      else wrong(key, "a string");
    }
  }
  const std::string& error() const { return error_; }

 private:
  // Absent and null members both keep the default.
  const nlohmann::json* member(const char* key) const {
    const auto it = options_.find(key);
    return it == options_.end() || it->is_null() ? nullptr : &*it;
  }
  void wrong(const char* key, const char* expected) {
    // Later errors are dropped, so the order of the read calls decides which of several bad
    // members is named.
    if (error_.empty()) error_ = "invalid window option `" + std::string(key) + "`: expected " + expected;
  }

  const nlohmann::json& options_;
  std::string error_;
};

WindowOptions refused(std::string error) { return {std::nullopt, std::move(error)}; }

// GTK takes sizes as int: anything not finite or past what a screen could show would not
// convert (undefined behaviour), and is a mistake anyway.
constexpr double kLargestSize = 32767;

bool sane_size(double value) { return std::isfinite(value) && value >= 1 && value <= kLargestSize; }
// An unset minimum passes; one that is set must meet the same range.
bool sane_size(const std::optional<double>& value) { return !value || sane_size(*value); }

const std::string kSizeRange = "must be numbers from 1 to " + std::to_string(static_cast<int>(kLargestSize));

}  // namespace

std::optional<std::string> app_page_uri(std::string_view url) {
  if (has_scheme(url)) return is_app_origin(url) ? std::optional<std::string>(url) : std::nullopt;
  // "//host/path" names another host under the page's own scheme.
  if (url.substr(0, 2) == "//" || url.substr(0, 2) == "\\\\") return std::nullopt;
  std::string path(url);
  // An empty url becomes `/` and `about.html` becomes `/about.html`, so a slash always parts the
  // origin from the path.
  if (path.empty() || path.front() != '/') path.insert(0, "/");
  return std::string(kAppOrigin) + path;
}

std::string label_in_use_text(std::string_view label) {
  return "a window with the label `" + std::string(label) + "` already exists";
}

WindowOptions window_config_from_options(const nlohmann::json& options) {
  if (!options.is_object()) return refused("invalid window options: expected an object");
  WindowConfig config;
  // Looked up by hand because Reader accepts an absent or null member, while a window cannot do
  // without its label.
  const auto label = options.find("label");
  if (label == options.end() || !label->is_string()) return refused("invalid window option `label`: expected a string");
  config.label = label->get<std::string>();
  if (!valid_label(config.label))
    return refused("invalid window label `" + config.label +
                   "`: only letters, digits and the characters - / : _ are allowed");

  Reader read(options);
  read.text("url", config.url);
  read.text("title", config.title);
  read.number("width", config.width);
  read.number("height", config.height);
  read.number("minWidth", config.min_width);
  read.number("minHeight", config.min_height);
  read.flag("center", config.center);
  read.flag("decorations", config.decorations);
  read.flag("visible", config.visible);
  read.flag("focus", config.focus);
  read.flag("resizable", config.resizable);
  read.flag("maximizable", config.maximizable);
  read.flag("minimizable", config.minimizable);
  read.flag("closable", config.closable);
  read.flag("dragDropEnabled", config.drag_drop_enabled);
  read.flag("incognito", config.incognito);
  read.flag("skipTaskbar", config.skip_taskbar);
  if (!read.error().empty()) return refused(read.error());
  if (!sane_size(config.width) || !sane_size(config.height))
    return refused("invalid window size: width and height " + kSizeRange);
  if (!sane_size(config.min_width) || !sane_size(config.min_height))
    return refused("invalid window minimum size: minWidth and minHeight " + kSizeRange);
  // This is a check alone: the configuration keeps the url as the page wrote it, so whoever needs
  // the absolute address must call app_page_uri again.
  if (!app_page_uri(config.url))
    return refused("window url `" + config.url + "` is not on the application's own origin");
  return {std::move(config), {}};
}

}  // namespace quirn::shell
