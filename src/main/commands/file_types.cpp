/*
 * Sorts files into images and Markdown-like text by the end of their names and maps extensions to
 * MIME types, without looking at contents. The MIME lookup is an exact match, so it needs the
 * extension with its dot and in lower case, as lower_dotted_extension returns it.
 */
#include "main/commands/file_types.h"

#include <array>
#include <utility>

#include "text/path_names.h"
#include "text/utf8_text.h"

namespace quirn::host {
namespace {

// The page's own name tests use the same two lists.
constexpr std::array<std::string_view, 8> kImageEndings = {".png", ".jpg",  ".jpeg", ".gif",
                                                           ".svg", ".webp", ".bmp",  ".ico"};
constexpr std::array<std::string_view, 8> kMarkdownEndings = {".md",   ".markdown", ".mdown", ".mkd",
                                                              ".mkdn", ".txt",      ".rmd",   ".qmd"};

// Each image ending above needs a row here, or its data URL would be labelled
// application/octet-stream.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kMimeTypes = {{
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".svg", "image/svg+xml"},
    {".bmp", "image/bmp"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
}};

template <std::size_t N>
bool ends_with_any(std::string_view name, const std::array<std::string_view, N>& endings) {
  for (const auto ending : endings) {
    if (name.ends_with(ending)) return true;
  }
  return false;
}

}  // namespace

// Lower-cases the name itself, so callers pass it as it is; is_markdown_file leaves that to its
// caller.
bool is_image_file(std::string_view name) { return ends_with_any(text::unicode_lower(name), kImageEndings); }

bool is_markdown_file(std::string_view lower_name) { return ends_with_any(lower_name, kMarkdownEndings); }

std::string lower_dotted_extension(std::string_view name) {
  const auto component = text::final_component(name);
  if (!component) return {};
  const std::size_t dot = component->rfind('.');
  // A dot in first place starts a hidden name, not an extension: ".png" gives nothing, "a.tar.GZ"
  // gives ".gz" and "a." gives ".".
  if (dot == std::string_view::npos || dot == 0) return {};
  return "." + text::unicode_lower(component->substr(dot + 1));
}

std::string_view mime_for_extension(std::string_view dotted_lower_extension) {
  for (const auto& [extension, mime] : kMimeTypes) {
    if (extension == dotted_lower_extension) return mime;
  }
  return "application/octet-stream";
}

}  // namespace quirn::host
