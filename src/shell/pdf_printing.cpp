// Printing a window's page into a PDF file, without a dialog, for the native
// export; its outcome goes to every window as `pdf-export-done`.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/application.h"
#include "shell/window.h"

namespace quirn::shell {
namespace {

// WebKit may say it is finished a moment before the file is complete: the file
// is looked at a few times before the printing counts as failed.
constexpr guint kFileCheckIntervalMs = 100;
constexpr int kFileChecks = 30;

struct PrintRun {
  Application* app;
  std::shared_ptr<PdfPrintJob> job;
  std::uint64_t window_serial;
  WebKitPrintOperation* operation;
  std::optional<FileStamp> target_before;  // the file the printing is to replace, if any
  std::optional<std::string> failure;
  int file_checks = 0;
};

GtkPrintSettings* gtk_settings(const PdfPrintSettings& wanted, const char* output_uri) {
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, output_uri);
  gtk_print_settings_set_orientation(settings, wanted.orientation == PdfPrintSettings::Orientation::Portrait
                                                   ? GTK_PAGE_ORIENTATION_PORTRAIT
                                                   : GTK_PAGE_ORIENTATION_LANDSCAPE);
  gtk_print_settings_set_scale(settings, wanted.scale_factor * 100.0);  // GTK counts in percent
  return settings;
}

GtkPageSetup* gtk_page(const PdfPrintSettings& wanted) {
  GtkPageSetup* page = gtk_page_setup_new();
  GtkPaperSize* paper = gtk_paper_size_new_custom("quirn-a4", "A4", wanted.page_width, wanted.page_height, GTK_UNIT_INCH);
  gtk_page_setup_set_paper_size(page, paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(page, wanted.orientation == PdfPrintSettings::Orientation::Portrait
                                           ? GTK_PAGE_ORIENTATION_PORTRAIT
                                           : GTK_PAGE_ORIENTATION_LANDSCAPE);
  gtk_page_setup_set_top_margin(page, wanted.margin_top, GTK_UNIT_INCH);
  gtk_page_setup_set_bottom_margin(page, wanted.margin_bottom, GTK_UNIT_INCH);
  gtk_page_setup_set_left_margin(page, wanted.margin_left, GTK_UNIT_INCH);
  gtk_page_setup_set_right_margin(page, wanted.margin_right, GTK_UNIT_INCH);
  return page;
}

void end_run(PrintRun* run, const std::optional<std::string>& error) {
  run->app->report_print_job(run->job, run->window_serial, error);
  g_object_unref(run->operation);
  delete run;
}

gboolean check_file(gpointer data) {
  auto* run = static_cast<PrintRun*>(data);
  const auto problem = printed_file_problem(run->job->file_path(), run->target_before);
  if (problem && ++run->file_checks < kFileChecks) return G_SOURCE_CONTINUE;
  end_run(run, problem);
  return G_SOURCE_REMOVE;
}

// "failed" comes before "finished", which ends every printing.
void on_failed(WebKitPrintOperation*, GError* error, PrintRun* run) {
  if (!run->failure) run->failure = print_failed_text(error && error->message ? error->message : "unknown error");
}

void on_finished(WebKitPrintOperation* operation, PrintRun* run) {
  g_signal_handlers_disconnect_by_data(operation, run);
  if (run->failure) return end_run(run, run->failure);
  if (check_file(run) == G_SOURCE_CONTINUE) g_timeout_add(kFileCheckIntervalMs, check_file, run);
}

}  // namespace

std::optional<std::string> Application::print_window_to_pdf(std::string_view label, const std::string& file_path,
                                                             const std::string& token) {
  AppWindow* target = window(label);
  if (!target) return std::string("window not found");
  auto job = std::make_shared<PdfPrintJob>(token, std::string(label), file_path);
  const std::uint64_t serial = target->serial();
  print_jobs_[job->window_label()] = PendingPrint{job, serial};

  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(file_path.c_str(), nullptr, &error);
  if (!uri) {
    // Nothing is printed; the outcome still goes out as the event.
    const std::string text = error ? error->message : "the path cannot be written as an address";
    if (error) g_error_free(error);
    report_print_job(job, serial, text);
    return std::nullopt;
  }
  const PdfPrintSettings wanted = pdf_print_settings();
  // WebKitGTK prints no header or footer of its own: print_header_and_footer needs no setting.
  webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(target->web_view()), wanted.print_backgrounds);
  WebKitPrintOperation* operation = webkit_print_operation_new(target->web_view());
  GtkPrintSettings* settings = gtk_settings(wanted, uri);
  GtkPageSetup* page = gtk_page(wanted);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, page);
  g_object_unref(settings);
  g_object_unref(page);
  g_free(uri);

  // The user chose to overwrite an existing file: it is not the printing's until it changes.
  auto* run = new PrintRun{this, job, serial, operation, file_stamp(file_path), std::nullopt};
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), run);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), run);
  webkit_print_operation_print(operation);
  return std::nullopt;
}

void Application::report_print_job(const std::shared_ptr<PdfPrintJob>& job, std::uint64_t window_serial,
                                   const std::optional<std::string>& error) {
  const auto payload = job->report(error);
  if (!payload) return;
  const std::string label = job->window_label();
  if (auto it = print_jobs_.find(label); it != print_jobs_.end() && it->second.job == job) print_jobs_.erase(it);
  emit(kPdfExportDoneEvent, *payload);
  // The window that printed, not a later one made under the same label.
  AppWindow* printed = window(label);
  if (printed && printed->serial() == window_serial && closes_after_printing(label)) printed->close();
}

void Application::export_page_ended(AppWindow& window, std::string_view reason) {
  const std::string error = export_page_stopped_text(reason);
  if (auto it = print_jobs_.find(window.label()); it != print_jobs_.end() && it->second.window_serial == window.serial()) {
    const PendingPrint pending = it->second;
    report_print_job(pending.job, pending.window_serial, error);
    return;
  }
  // The page ended before it asked for the printing: its export is over too. A
  // window already closing has had its outcome told (by the host or its page).
  if (window.label() == kExportWindowLabel && !window.closing())
    emit(kPdfExportDoneEvent, pdf_export_done_payload(export_token_of_page(window.start_uri()), error));
}

}  // namespace quirn::shell
