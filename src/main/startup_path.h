#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quirn::host {

// Argument 1 exactly as given, when it names an existing file-system entry (links
// followed; a relative name is judged against this process's working folder).
std::optional<std::string> startup_path(const std::vector<std::string>& argv);

}  // namespace quirn::host
