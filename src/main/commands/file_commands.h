#pragma once
// Bodies of the page's file commands. Each answers its record as compact JSON
// and never fails once its arguments are good: failures go in `error`.
#include <cstddef>
#include <string>
#include <string_view>

namespace quirn::host {

// The most JSON one answer may hold. It reaches the page as one JavaScript
// string, and WebKit caps strings at 2^31-1 UTF-16 code units; 1 GiB of UTF-8
// is at most 2^30 code units, which leaves room for the copies the trip to the
// web process makes. A larger answer is an `error` record, not a crash.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 30;

// ReadFileResult: an image as a data URL, any other file as decoded text.
std::string read_file(const std::string& file_path, std::size_t max_answer_bytes = kMaxAnswerBytes);

// ReadDirResult: the folder's Markdown-like files, decoded, and its images.
std::string read_dir(const std::string& dir_path, std::size_t max_answer_bytes = kMaxAnswerBytes);

// ReadFileResult of writing `content` as UTF-8 (create or truncate).
std::string write_file(const std::string& file_path, std::string_view content);

// ReadFileResult of writing the bytes of standard Base64 `data_b64`.
std::string write_binary_file(const std::string& file_path, std::string_view data_b64);

}  // namespace quirn::host
