/*
 * Gives a test its own place on disk for the length of a scope, with helpers to write and read
 * whole files byte for byte. Paths it hands out are good only while the ScratchFolder lives.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its contents.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace quirn::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp replaces the six X's in this buffer, so it must be writable, and path_ is set only
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "quirn-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    // Taking the error code keeps remove_all from throwing filesystem errors out of the
    // destructor, which would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

  std::string write(std::string_view name, std::string_view bytes) const {
    const std::string file = *this / name;
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

// A file that can't be opened reads as an empty string.
inline std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace quirn::testing
