/*
 * Checks the parts of PDF export that need no running web engine: page settings, message texts,
 * the token in the export page's address, and the verdict on whether a PDF was written. That
 * verdict compares the target with a file_stamp taken before printing, since an old file at the
 * same path would otherwise pass for a new one. PdfPrintJob then turns the outcome into one
 * payload for the page and gives out no second one.
 */
#include "shell/pdf_print_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "scratch_folder.h"

using namespace quirn::shell;
using quirn::testing::ScratchFolder;

TEST(PdfPrintSettings, A4PortraitWithoutMarginsWithBackgroundsAndNoHeaderOrFooter) {
  const PdfPrintSettings s = pdf_print_settings();
  EXPECT_EQ(s.orientation, PdfPrintSettings::Orientation::Portrait);
  EXPECT_DOUBLE_EQ(s.scale_factor, 1.0);
  // 210 x 297 mm in inches, to two decimals.
  EXPECT_DOUBLE_EQ(s.page_width, 8.27);
  EXPECT_DOUBLE_EQ(s.page_height, 11.69);
  // Rounding to two decimals of an inch can be off by 0.005 in, which is 0.127 mm, hence the
  // tolerance of 0.13. Here 8.27 in is 210.058 mm and 11.69 in is 296.926 mm.
  EXPECT_NEAR(s.page_width * 25.4, 210, 0.13);
  EXPECT_NEAR(s.page_height * 25.4, 297, 0.13);
  for (double margin : {s.margin_top, s.margin_bottom, s.margin_left, s.margin_right}) EXPECT_EQ(margin, 0);
  EXPECT_TRUE(s.print_backgrounds);
  EXPECT_FALSE(s.print_header_and_footer);
}

// An absent error means success, and an absent token is written as JSON null. That is why both are
// optionals and not strings that might be empty.
struct PayloadCase {
  std::optional<std::string> token;
  std::optional<std::string> error;
  std::string json;
};

class DonePayload : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(DonePayload, TokenOkAndErrorOnlyOnFailure) {
  EXPECT_EQ(pdf_export_done_payload(GetParam().token, GetParam().error), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DonePayload,
    ::testing::Values(PayloadCase{"pdf-1-a", std::nullopt, R"({"token":"pdf-1-a","ok":true})"},
                      PayloadCase{"pdf-1-a", "PrintToPdf failed: x", R"({"token":"pdf-1-a","ok":false,"error":"PrintToPdf failed: x"})"},
                      // A failure with an empty text is still a failure.
                      PayloadCase{"t", "", R"({"token":"t","ok":false,"error":""})"},
                      PayloadCase{std::nullopt, "stopped", R"({"token":null,"ok":false,"error":"stopped"})"},
                      PayloadCase{"\"q\"\n中", std::nullopt, R"({"token":"\"q\"\n中","ok":true})"}));

TEST(PdfPrintTexts, EngineMessageStandsWhereTheCodeWould) {
  // The engine's own text is put after the fixed prefix unchanged, curly quotes included.
  EXPECT_EQ(print_failed_text("Error opening file “/nope/a.pdf”: No such file or directory"),
            "PrintToPdf failed: Error opening file “/nope/a.pdf”: No such file or directory");
  EXPECT_EQ(pdf_not_written_text("/tmp/a.pdf"), "PrintToPdf failed: no PDF was written to /tmp/a.pdf");
  EXPECT_EQ(export_page_stopped_text("crashed"),
            "The export page stopped before the PDF was written (its web process crashed)");
}

TEST(PrintedFileProblem, OnlyANonEmptyRegularFileCounts) {
  ScratchFolder folder;
  const std::string written = folder / "a.pdf", empty = folder / "empty.pdf", missing = folder / "missing.pdf";
  // The unnamed stream is destroyed at the end of the statement, so the text is on disk before the
  // checks look at the file.
  std::ofstream(written) << "%PDF-1.4";
  // Creates an empty file. The braces matter: with parentheses this would declare a stream
  // variable called empty.
  std::ofstream{empty};
  // No stamp means nothing was at the path before printing, so a non-empty regular file there is
  // enough.
  EXPECT_EQ(printed_file_problem(written, std::nullopt), std::nullopt);
  EXPECT_EQ(printed_file_problem(empty, std::nullopt), pdf_not_written_text(empty));
  EXPECT_EQ(printed_file_problem(missing, std::nullopt), pdf_not_written_text(missing));
  // The folder itself exists but isn't a regular file, so it is reported just like a missing PDF.
  EXPECT_EQ(printed_file_problem(folder.path().string(), std::nullopt), pdf_not_written_text(folder.path().string()));
  EXPECT_EQ(file_stamp(missing), std::nullopt);
  EXPECT_EQ(file_stamp(folder.path().string()), std::nullopt);
}

// An existing PDF the user chose to overwrite, then what the printing did to it.
struct OverwriteCase {
  const char* name;
  // Stands in for the printing. A plain function pointer is enough because the lambdas in the
  // table capture nothing.
  void (*print)(const std::filesystem::path& target);
  // Whether the target should count as freshly printed afterwards.
  bool printed;
};

// GoogleTest finds this overload by argument type and uses it in its messages; otherwise it would
// dump the struct's bytes, which are mostly pointers.
void PrintTo(const OverwriteCase& c, std::ostream* out) { *out << c.name; }

class PrintedOverExistingFile : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(PrintedOverExistingFile, OnlyAChangedNonEmptyFileCounts) {
  ScratchFolder folder;
  const std::filesystem::path target = folder / "old.pdf";
  std::ofstream(target) << "%PDF-1.4 the old export";
  // Has to be taken before the print step, as it is the only record of the old file. Were it
  // absent, the check below would treat the target as new and the untouched case would prove
  // nothing, hence the fatal assertion.
  const auto before = file_stamp(target.string());
  ASSERT_TRUE(before.has_value());
  GetParam().print(target);
  EXPECT_EQ(printed_file_problem(target.string(), before),
            GetParam().printed ? std::nullopt : std::optional(pdf_not_written_text(target.string())));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedOverExistingFile,
    ::testing::Values(
        OverwriteCase{"Untouched", [](const std::filesystem::path&) {}, false},
        OverwriteCase{"ReplacedByANewFile",
                      [](const std::filesystem::path& target) {
                        // Written beside the target and then renamed over it, as a program that
                        // replaces files in one step does. The text is the same 23 bytes as the
                        // old one, so the size can't give the change away.
                        const auto fresh = std::filesystem::path(target).replace_extension("part");
                        std::ofstream(fresh) << "%PDF-1.4 the old export";
                        std::filesystem::rename(fresh, target);
                      },
                      true},
        OverwriteCase{"RewrittenInPlace",
                      [](const std::filesystem::path& target) { std::ofstream(target) << "%PDF-1.4 a new, longer export"; },
                      true},
        // The same length written again in place: only its times tell (set apart here, as a
        // printing that takes any time sets them).
        OverwriteCase{"RewrittenInPlaceSameLength",
                      [](const std::filesystem::path& target) {
                        std::ofstream(target) << "%PDF-1.4 the new export";
                        std::filesystem::last_write_time(target, std::filesystem::last_write_time(target) +
                                                                     std::chrono::seconds(1));
                      },
                      true},
        OverwriteCase{"Emptied", [](const std::filesystem::path& target) { std::ofstream{target}; }, false},
        OverwriteCase{"Removed", [](const std::filesystem::path& target) { std::filesystem::remove(target); },
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClosesAfterPrinting, OnlyTheExportWindowNeverMain) {
  EXPECT_TRUE(closes_after_printing("pdf-export"));
  EXPECT_FALSE(closes_after_printing("main"));
  // The label is compared whole; sharing the start "pdf-export" isn't enough.
  EXPECT_FALSE(closes_after_printing("pdf-export-2"));
}

TEST(ExportTokenOfPage, TheDecodedTokenOfTheQuery) {
  EXPECT_EQ(export_token_of_page("quirn://localhost/pdf-export.html?token=pdf-17-abc"), "pdf-17-abc");
  // The query has to be split at '&' before it is decoded. Decoding first would turn %26 into a
  // separator and cut the token down to "x y". The fragment isn't part of the value.
  EXPECT_EQ(export_token_of_page("quirn://localhost/pdf-export.html?a=1&token=x%20y%26z#frag"), "x y&z");
  EXPECT_EQ(export_token_of_page("quirn://localhost/pdf-export.html?token=a+b"), "a b");
  // The parameter name must match whole, so "mytoken" doesn't count. An empty token, and one that
  // stands in the fragment, are likewise treated as none.
  EXPECT_EQ(export_token_of_page("quirn://localhost/pdf-export.html?mytoken=a"), std::nullopt);
  EXPECT_EQ(export_token_of_page("quirn://localhost/pdf-export.html?token="), std::nullopt);
  EXPECT_EQ(export_token_of_page("quirn://localhost/pdf-export.html#token=a"), std::nullopt);
  EXPECT_EQ(export_token_of_page("quirn://localhost/pdf-export.html"), std::nullopt);
}

TEST(PdfPrintJob, ReportsItsOutcomeOnceWhateverComesSecond) {
  PdfPrintJob job("t1", "pdf-export", "/tmp/a.pdf");
  EXPECT_FALSE(job.reported());
  EXPECT_EQ(job.report(std::nullopt), R"({"token":"t1","ok":true})");
  EXPECT_TRUE(job.reported());
  // The first report settles the job. A web process that ends after a successful print must not
  // send the page a contradicting failure, and the failed job below can't turn into a success.
  EXPECT_EQ(job.report(export_page_stopped_text("crashed")), std::nullopt);
  PdfPrintJob failed("t2", "main", "/x");
  EXPECT_EQ(failed.report("boom"), R"({"token":"t2","ok":false,"error":"boom"})");
  EXPECT_EQ(failed.report(std::nullopt), std::nullopt);
}
