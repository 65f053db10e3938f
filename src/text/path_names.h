#pragma once
// POSIX path pieces, kept as bytes: a path the system lists need not be UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace quirn::text {

// The last normal component: separators repeated or trailing and "." components
// are ignored; none for an empty path, a root, "." or a path ending in "..".
std::optional<std::string_view> final_component(std::string_view path);

// `folder` + "/" + `name`, without doubling a separator the folder already ends with.
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace quirn::text
