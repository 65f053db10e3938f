/*
 * Answers argument 1 when stat succeeds on it, so a directory counts but a dangling link does not.
 */
#include "main/startup_path.h"

#include <sys/stat.h>

namespace quirn::host {

std::optional<std::string> startup_path(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return std::nullopt;
  struct stat st {};
  if (argv[1].empty() || ::stat(argv[1].c_str(), &st) != 0) return std::nullopt;
  return argv[1];
}

}  // namespace quirn::host
