/*
 * Helpers behind a PDF printing: the JSON outcome and its error texts, the check of the printed
 * file, and the token read from the export page's address. The target is stamped before printing
 * starts and compared afterwards, and the result goes through the job's report, which yields a
 * payload only once. A page that ends before asking for a printing has no job, so its payload is
 * built straight from the address's token.
 */
#include "shell/pdf_print_job.h"

#include <glib.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

namespace quirn::shell {

PdfPrintSettings pdf_print_settings() { return PdfPrintSettings{}; }

std::string pdf_export_done_payload(const std::optional<std::string>& token, const std::optional<std::string>& error) {
  nlohmann::ordered_json payload;
  payload["token"] = token ? nlohmann::ordered_json(*token) : nlohmann::ordered_json(nullptr);
  payload["ok"] = !error.has_value();
  if (error) payload["error"] = *error;
  // Error texts can carry a file path that is not valid UTF-8; bad bytes are replaced, where the
  // default handler would throw.
  return payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string print_failed_text(std::string_view engine_message) {
  return "PrintToPdf failed: " + std::string(engine_message);
}

std::string pdf_not_written_text(std::string_view file_path) {
  return print_failed_text("no PDF was written to " + std::string(file_path));
}

std::string export_page_stopped_text(std::string_view reason) {
  return "The export page stopped before the PDF was written (its web process " + std::string(reason) + ")";
}

std::optional<FileStamp> file_stamp(const std::string& file_path) {
  struct stat info {};
  if (stat(file_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                   static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

std::optional<std::string> printed_file_problem(const std::string& file_path, const std::optional<FileStamp>& before) {
  const auto now = file_stamp(file_path);
  // With no earlier file `before` is empty and cannot equal a stamp, so whatever non-empty file is
  // there counts as printed.
  if (!now || now->size == 0 || now == before) return pdf_not_written_text(file_path);
  return std::nullopt;
}

bool closes_after_printing(std::string_view window_label) { return window_label == kExportWindowLabel; }

std::optional<std::string> export_token_of_page(std::string_view uri) {
  const std::size_t query = uri.find('?');
  if (query == std::string_view::npos) return std::nullopt;
  std::string_view rest = uri.substr(query + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    if (pair.substr(0, 6) == "token=") {
      // Query form: "+" is a space, as the page's own URLSearchParams reads it.
      std::string value(pair.substr(6));
      // Before unescaping, so that an escaped plus survives: "a+b%2Bc" becomes "a b+c".
      for (char& c : value)
        if (c == '+') c = ' ';
      char* decoded = g_uri_unescape_string(value.c_str(), nullptr);
      // Null means a malformed escape or an escaped zero byte: no token, and later pairs are not
      // tried.
      if (!decoded) return std::nullopt;
      std::string token(decoded);
      g_free(decoded);
      if (token.empty()) return std::nullopt;
      return token;
    }
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return std::nullopt;
}

std::optional<std::string> PdfPrintJob::report(const std::optional<std::string>& error) {
  if (reported_) return std::nullopt;
  reported_ = true;
  return pdf_export_done_payload(token_, error);
}

}  // namespace quirn::shell
