/*
 * Reads and writes files for the page and turns each outcome, failure included, into a JSON
 * record. Reads keep the answer within max_answer_bytes by measuring a record with its large text
 * empty, adding the size of that text, and building the real one only if the sum fits. Text takes
 * two checks, a bound on its raw length while decoding and an exact one on its escaped length
 * afterwards. A folder listing applies the same checks against a running total, then sorts its
 * entries and joins them. Both write commands share one helper that reports the name and byte
 * count.
 */
#include "main/commands/file_commands.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <vector>

#include "main/commands/data_url.h"
#include "main/commands/file_io.h"
#include "main/commands/file_types.h"
#include "text/json_text.h"
#include "text/os_error.h"
#include "text/path_names.h"
#include "main/commands/text_decoding.h"
#include "text/utf8_text.h"
#include "text/base64.h"

namespace quirn::host {
namespace {

// Stops at 0, where plain unsigned subtraction would wrap to a huge room once `used` passes
// `limit`.
std::size_t room_left(std::size_t limit, std::size_t used) { return limit - std::min(limit, used); }

// Carries the same first three keys as a successful record, empty or 0, and adds the reason under
// `error`.
std::string failure_record(const std::string& error) {
  return text::JsonObject().text("content", "").text("name", "").number("size", 0).text("error", error).finish();
}

std::string too_large_record() { return failure_record(text::os_error_text(EFBIG)); }

std::string name_of(std::string_view path) {
  const auto component = text::final_component(path);
  return component ? text::utf8_lossy(*component) : std::string();
}

// Each record is measured with its one large text left empty (""), so that the
// answer's exact length is known before the large text is put in.
constexpr std::size_t kEmptyText = 2;

std::string text_file_record(std::string_view content, std::string_view name, std::size_t size,
                             std::string_view encoding) {
  text::JsonObject record;
  record.reserve(text::json_string_size(content) + text::json_string_size(name) + 64);
  return record.text("content", content).text("name", name).number("size", size).text("encoding", encoding).finish();
}

std::string image_file_record(std::string_view data_url, std::string_view name, std::size_t size) {
  text::JsonObject record;
  record.reserve(data_url.size() + text::json_string_size(name) + 48);
  return record.text("content", data_url).text("name", name).number("size", size).finish();
}

std::string read_file_body(const std::string& file_path, std::size_t max_answer_bytes) {
  auto file = read_whole_file(file_path, max_answer_bytes);
  if (file.error) return failure_record(text::os_error_text(file.error));
  const std::string name = name_of(file_path);
  // Taken now because the bytes are moved into the decoder below; the record gives the file's
  // size, not the decoded text's.
  const std::size_t size = file.bytes.size();

  if (is_image_file(name)) {
    // Base64 and the MIME types hold nothing JSON must escape, so the URL's own length plus two
    // quotes is exact. For "a.png" of 3 bytes the frame is 36, the URL 26, and the record 36 + 26
    // + 2 = 64 bytes.
    const std::size_t frame = image_file_record("", name, size).size() - kEmptyText;
    if (frame + data_url_size(name, size) + kEmptyText > max_answer_bytes) return too_large_record();
    const std::string data_url = make_data_url(name, file.bytes);
    file.bytes = {};
    return image_file_record(data_url, name, size);
  }
  // A text longer than this cannot fit whatever the encoding's name.
  const std::size_t text_room = room_left(max_answer_bytes, text_file_record("", name, size, "").size());
  auto decoded = decode_text_within(std::move(file.bytes), text_room);
  if (!decoded) return too_large_record();
  const std::size_t frame = text_file_record("", name, size, decoded->encoding).size() - kEmptyText;
  // Escaping can lengthen the text, a newline taking two bytes in JSON instead of one, so text
  // that passed the first bound can still fail here.
  if (frame + text::json_string_size(decoded->text) > max_answer_bytes) return too_large_record();
  return text_file_record(decoded->text, name, size, decoded->encoding);
}

struct ListedEntry {
  std::string sort_key;
  std::string json;
};

std::string dir_record(const std::vector<ListedEntry>& md_files, const std::vector<ListedEntry>& img_files,
                       std::size_t expected_size = 0) {
  std::string out;
  out.reserve(expected_size);
  const auto append_all = [&out](const std::vector<ListedEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i) out += ',';
      out += entries[i].json;
    }
  };
  out += R"({"md_files":[)";
  append_all(md_files);
  out += R"(],"img_files":[)";
  append_all(img_files);
  out += "]}";
  return out;
}

std::string dir_failure_record(const std::string& error) {
  return text::JsonObject().raw("md_files", "[]").raw("img_files", "[]").text("error", error).finish();
}

std::string too_large_folder_record(std::size_t max_answer_bytes) {
  return dir_failure_record("Folder contents too large to send: more than " + std::to_string(max_answer_bytes) +
                            " bytes");
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// stat follows symbolic links, so a link to a regular file counts, while a dangling link, a
// directory or a FIFO does not.
bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string read_dir_body(const std::string& dir_path, std::size_t max_answer_bytes) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(dir_path.c_str()));
  if (!dir) return dir_failure_record(text::os_error_text(errno));

  std::vector<ListedEntry> md_files, img_files;
  // Starts at the empty answer's 30 bytes, {"md_files":[],"img_files":[]}, so that `total` is at
  // every point the length of the answer so far.
  std::size_t total = dir_record({}, {}).size();
  // Adds an entry; false once the answer has outgrown the limit.
  // What the answer grows by with an entry of `size` bytes in `list`, its comma included.
  const auto growth = [](const std::vector<ListedEntry>& list, std::size_t size) {
    return size + (list.empty() ? 0 : 1);
  };
  // The total is updated first: growth needs to see whether the list is still empty, and `json` is
  // moved away by the push.
  const auto add = [&](std::vector<ListedEntry>& list, std::string sort_key, std::string json) {
    total += growth(list, json.size());
    list.push_back({std::move(sort_key), std::move(json)});
    return total <= max_answer_bytes;
  };
  const auto image_entry = [](std::string_view name, std::string_view data_url) {
    return text::JsonObject().text("name", name).text("data_url", data_url).finish();
  };
  const auto text_entry = [](std::string_view name, std::string_view content, std::size_t size, std::string_view path,
                             std::string_view encoding) {
    return text::JsonObject()
        .text("name", name)
        .text("content", content)
        .number("size", size)
        .text("path", path)
        .text("encoding", encoding)
        .finish();
  };

  // A listing error ends the listing; the entries read so far still count.
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view listed_name = entry->d_name;
    if (listed_name == "." || listed_name == "..") continue;
    const std::string path = text::join_path(dir_path, listed_name);
    if (!is_regular_file(path)) continue;
    const std::string name = text::utf8_lossy(listed_name);

    if (is_image_file(name)) {
      const auto file = read_whole_file(path, max_answer_bytes);
      // A file that cannot be read is left out, and the listing goes on.
      if (file.error) continue;
      // Images are listed and sorted under their lower-cased names; Markdown files keep their case
      // in both.
      std::string lower_name = text::unicode_lower(name);
      const std::size_t frame = image_entry(lower_name, "").size() - kEmptyText;
      // Checked before the URL is built, so an image that cannot fit costs no encoding. The whole
      // answer is then given up, entries already gathered included.
      if (total + growth(img_files, frame + data_url_size(name, file.bytes.size()) + kEmptyText) > max_answer_bytes) {
        return too_large_folder_record(max_answer_bytes);
      }
      auto json = image_entry(lower_name, make_data_url(name, file.bytes));
      if (!add(img_files, std::move(lower_name), std::move(json))) return too_large_folder_record(max_answer_bytes);
    } else if (is_markdown_file(text::unicode_lower(name))) {
      auto file = read_whole_file(path, max_answer_bytes);
      if (file.error) continue;
      const std::size_t size = file.bytes.size();
      const std::string path_text = text::utf8_lossy(path);
      // What this file's entry would take with empty text and encoding, its comma included, comes
      // off first; the rest bounds the decoded text.
      const std::size_t text_room =
          room_left(max_answer_bytes, total + growth(md_files, text_entry(name, "", size, path_text, "").size()));
      auto decoded = decode_text_within(std::move(file.bytes), text_room);
      if (!decoded) return too_large_folder_record(max_answer_bytes);
      const std::size_t frame = text_entry(name, "", size, path_text, decoded->encoding).size() - kEmptyText;
      // Now that the encoding is known the frame is exact, and json_string_size counts the two
      // quotes that were taken off it.
      if (total + growth(md_files, frame + text::json_string_size(decoded->text)) > max_answer_bytes) {
        return too_large_folder_record(max_answer_bytes);
      }
      auto json = text_entry(name, decoded->text, size, path_text, decoded->encoding);
      if (!add(md_files, name, std::move(json))) return too_large_folder_record(max_answer_bytes);
    }
  }

  // Plain byte order of the UTF-8 names; stable, so equal names keep the listing order.
  const auto by_key = [](const ListedEntry& a, const ListedEntry& b) { return a.sort_key < b.sort_key; };
  std::stable_sort(md_files.begin(), md_files.end(), by_key);
  std::stable_sort(img_files.begin(), img_files.end(), by_key);
  // `total` now equals the answer's length, so one reserve covers it.
  return dir_record(md_files, img_files, total);
}

std::string written_record(const std::string& file_path, std::string_view bytes) {
  if (const int error = write_whole_file(file_path, bytes)) return failure_record(text::os_error_text(error));
  return text::JsonObject().text("content", "").text("name", name_of(file_path)).number("size", bytes.size()).finish();
}

}  // namespace

std::string read_file(const std::string& file_path, std::size_t max_answer_bytes) {
  try {
    return read_file_body(file_path, max_answer_bytes);
  } catch (const std::bad_alloc&) {
    // The copies made while decoding and encoding can be large, so running out of memory becomes
    // an ordinary error record.
    return failure_record(text::os_error_text(ENOMEM));
  }
}

std::string read_dir(const std::string& dir_path, std::size_t max_answer_bytes) {
  try {
    return read_dir_body(dir_path, max_answer_bytes);
  } catch (const std::bad_alloc&) {
    return dir_failure_record(text::os_error_text(ENOMEM));
  }
}

std::string write_file(const std::string& file_path, std::string_view content) {
  return written_record(file_path, content);
}

std::string write_binary_file(const std::string& file_path, std::string_view data_b64) {
  try {
    // Decoding finishes before the file is opened, because opening truncates it: bad Base64 leaves
    // an existing file as it was.
    const auto decoded = text::base64_decode(data_b64);
    if (!decoded.bytes) return failure_record(decoded.error);
    return written_record(file_path, *decoded.bytes);
  } catch (const std::bad_alloc&) {
    return failure_record(text::os_error_text(ENOMEM));
  }
}

}  // namespace quirn::host
