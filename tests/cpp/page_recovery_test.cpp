/*
 * Checks what is done when a window's web process ends: main gets its page reloaded until too many
 * reloads fall within kReloadSpan, and other windows are closed. respond is given the time of the
 * crash, so the tests run through whole spans without waiting. The rest covers the address used
 * for the reload and the line that reports the crash.
 */
#include <gtest/gtest.h>

#include "shell/page_recovery.h"

using namespace quirn::shell;
using namespace std::chrono_literals;

namespace {
// An arbitrary fixed start; the tests depend only on the distances from it.
const PageRecovery::Clock::time_point t0{};
}

TEST(PageRecovery, MainIsReloadedAFewTimesThenGivenUpOn) {
  PageRecovery recovery;
  for (int i = 0; i < PageRecovery::kMaxReloads; ++i)
    EXPECT_EQ(recovery.respond("main", t0 + i * 1s), CrashResponse::ReloadPage) << i;
  EXPECT_EQ(recovery.respond("main", t0 + 5s), CrashResponse::GiveUp);
  EXPECT_EQ(recovery.respond("main", t0 + 6s), CrashResponse::GiveUp);
}

TEST(PageRecovery, CrashesFarApartAreEachReloaded) {
  PageRecovery recovery;
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(recovery.respond("main", t0 + i * PageRecovery::kReloadSpan), CrashResponse::ReloadPage) << i;
  // Once the oldest of the recent reloads is far enough back, one more is allowed.
  PageRecovery burst;
  // These reloads fill the allowance, the oldest of them at t0. One second before the span is over
  // the answer is GiveUp; at exactly kReloadSpan the one at t0 no longer counts. The refused crash
  // in between must not count as a reload either, or it would take the freed place.
  for (int i = 0; i < PageRecovery::kMaxReloads; ++i) burst.respond("main", t0 + i * 1s);
  EXPECT_EQ(burst.respond("main", t0 + PageRecovery::kReloadSpan - 1s), CrashResponse::GiveUp);
  EXPECT_EQ(burst.respond("main", t0 + PageRecovery::kReloadSpan), CrashResponse::ReloadPage);
}

TEST(PageRecovery, OtherWindowsAreClosed) {
  PageRecovery recovery;
  for (const char* label : {"export", "pdf-export", ""}) EXPECT_EQ(recovery.respond(label, t0), CrashResponse::CloseWindow) << label;
  EXPECT_EQ(recovery.respond("main", t0), CrashResponse::ReloadPage);
}

TEST(PageRecovery, RestartedUriCarriesTheFlag) {
  const struct {
    const char* uri;
    const char* expected;
  } cases[] = {
      {"quirn://localhost/index.html", "quirn://localhost/index.html?restarted=1"},
      {"quirn://localhost/index.html?a=b", "quirn://localhost/index.html?a=b&restarted=1"},
      {"quirn://localhost/index.html?", "quirn://localhost/index.html?restarted=1"},
      {"quirn://localhost/index.html#top", "quirn://localhost/index.html?restarted=1#top"},
      {"quirn://localhost/x.html?a=b#f?g", "quirn://localhost/x.html?a=b&restarted=1#f?g"},
  };
  // The flag belongs to the query, so it goes before any '#'. It is joined with '&' after existing
  // parameters and with nothing after a bare '?'. In the last case the '?' behind '#' is part of
  // the fragment and must not be taken for a query.
  for (const auto& c : cases) EXPECT_EQ(restarted_page_uri(c.uri), c.expected) << c.uri;
}

TEST(PageRecovery, ReportIsOneLineWithTheReason) {
  const auto line = crash_report_line("main", "crashed", CrashResponse::ReloadPage);
  EXPECT_EQ(line, "quirn: the web process of window \"main\" ended (crashed); reloading its page");
  for (auto response : {CrashResponse::ReloadPage, CrashResponse::GiveUp, CrashResponse::CloseWindow})
    EXPECT_EQ(crash_report_line("export", "crashed", response).find('\n'), std::string::npos);
}
