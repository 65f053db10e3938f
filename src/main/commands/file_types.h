#pragma once
// What a file is, judged by its name alone.
#include <string>
#include <string_view>

namespace quirn::host {

// True when the lower-cased name ends with an image ending (".png", ".jpg", ...).
bool is_image_file(std::string_view name);

// True when the name, already lower-cased by the caller, ends with a
// Markdown-like ending (".md", ".txt", ...).
bool is_markdown_file(std::string_view lower_name);

// "." + the extension of the name's final component, lower-cased; empty when
// there is none (no dot, or only a leading one as in ".gitignore").
std::string lower_dotted_extension(std::string_view name);

// MIME type for a dotted lower-case extension; "application/octet-stream" when unknown.
std::string_view mime_for_extension(std::string_view dotted_lower_extension);

}  // namespace quirn::host
