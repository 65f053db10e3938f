/*
 * Takes the last name off a path and joins names to folders, working on the text alone without
 * asking the file system.
 */
#include "text/path_names.h"

namespace quirn::text {

std::optional<std::string_view> final_component(std::string_view path) {
  std::size_t end = path.size();
  while (end > 0) {
    while (end > 0 && path[end - 1] == '/') --end;
    const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    const std::size_t start = slash == std::string_view::npos || end == 0 ? 0 : slash + 1;
    const std::string_view part = path.substr(start, end - start);
    if (part == ".") {
      // Cutting at the start of "." retries with what precedes it: "a/." shrinks to "a/", then
      // yields "a".
      end = start;
      continue;
    }
    if (part.empty() || part == "..") return std::nullopt;
    return part;
  }
  return std::nullopt;
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace quirn::text
