#pragma once
// Printing a window's page to a PDF file for the native export: the settings,
// the outcome event and its texts, and the rule that reports each job once.
// GTK-free; the printing itself is in pdf_printing.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quirn::shell {

// The hidden window the export page runs in, and the event that ends an export.
inline constexpr std::string_view kExportWindowLabel = "pdf-export";
inline constexpr std::string_view kPdfExportDoneEvent = "pdf-export-done";

// What the printing is given, in the order it is set. Lengths in inches.
struct PdfPrintSettings {
  enum class Orientation { Portrait, Landscape };
  Orientation orientation = Orientation::Portrait;
  double scale_factor = 1.0;
  double page_width = 8.27;  // A4, 210 x 297 mm
  double page_height = 11.69;
  double margin_top = 0;
  double margin_bottom = 0;
  double margin_left = 0;
  double margin_right = 0;
  bool print_backgrounds = true;  // the theme's colours are part of the page
  bool print_header_and_footer = false;
};

PdfPrintSettings pdf_print_settings();

// The `pdf-export-done` payload: {"token", "ok"} and, on failure, "error". A
// missing token is null, as the export page sends it.
std::string pdf_export_done_payload(const std::optional<std::string>& token, const std::optional<std::string>& error);

// The engine reported failure: its own message stands where its code would.
std::string print_failed_text(std::string_view engine_message);
// The engine said it was done, yet the file is missing or empty.
std::string pdf_not_written_text(std::string_view file_path);
// The export page's web process ended before the PDF was written.
std::string export_page_stopped_text(std::string_view reason);

// A file's identity, size and last changes: a file printed anew differs from the one
// that stood at its path before, whether replaced or rewritten in place.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// Nothing when no regular file is at `file_path`.
std::optional<FileStamp> file_stamp(const std::string& file_path);

// Why the file at `file_path` does not hold a newly printed PDF; nothing when it does.
// `before` is the file that stood there when the printing started: an overwritten PDF
// left exactly as it was was not printed.
std::optional<std::string> printed_file_problem(const std::string& file_path, const std::optional<FileStamp>& before);

// Only the export window goes once its printing is reported: printing called
// from the main window must not close it, with the user's documents in it.
bool closes_after_printing(std::string_view window_label);

// The export token in the query of the export page's address; nothing without one.
std::optional<std::string> export_token_of_page(std::string_view uri);

// One printing, from the command to its outcome. The outcome is given out once,
// whichever of the engine's signals or the page's end comes first.
class PdfPrintJob {
 public:
  PdfPrintJob(std::string token, std::string window_label, std::string file_path)
      : token_(std::move(token)), window_label_(std::move(window_label)), file_path_(std::move(file_path)) {}

  const std::string& token() const { return token_; }
  const std::string& window_label() const { return window_label_; }
  const std::string& file_path() const { return file_path_; }
  bool reported() const { return reported_; }

  // The `pdf-export-done` payload the first time (ok when there is no error);
  // nothing afterwards.
  std::optional<std::string> report(const std::optional<std::string>& error);

 private:
  std::string token_;
  std::string window_label_;
  std::string file_path_;
  bool reported_ = false;
};

}  // namespace quirn::shell
