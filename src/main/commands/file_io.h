#pragma once
// Whole-file reads and writes with the system's error number on failure.
#include <cstddef>
#include <string>
#include <string_view>

namespace quirn::host {

struct FileBytes {
  std::string bytes;
  int error = 0;  // errno of the failed step; EFBIG past `max_bytes`, ENOMEM when memory ran out
};

// Reads the whole file in one go. Opening never waits for a writer (a FIFO
// would otherwise hold up the caller forever), and nothing past `max_bytes` is
// kept, so a growing file or a device without end cannot exhaust memory.
FileBytes read_whole_file(const std::string& path, std::size_t max_bytes);

// Creates or truncates the file and writes all of `bytes`; 0 or the errno of the
// failed step (closing included, where delayed write errors show).
int write_whole_file(const std::string& path, std::string_view bytes);

}  // namespace quirn::host
