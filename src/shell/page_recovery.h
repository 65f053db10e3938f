#pragma once
// What the host does when a window's web process ends under its page: the main
// window gets its page back, reloaded with a flag that lets the page say so; a
// page that keeps dying is given up on; any other window is closed. No GTK here.
#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace quirn::shell {

enum class CrashResponse {
  ReloadPage,   // load the window's page again, with kRestartedFlag
  GiveUp,       // the page died too often of late: leave a plain message instead
  CloseWindow,  // a window other than `main`: closed, and the others told
};

// The query flag a reloaded page finds in its address.
inline constexpr std::string_view kRestartedFlag = "restarted";

class PageRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  // A page that crashes at every load would otherwise be reloaded for ever.
  static constexpr int kMaxReloads = 3;
  static constexpr Clock::duration kReloadSpan = std::chrono::seconds(30);

  CrashResponse respond(std::string_view window, Clock::time_point now);

 private:
  std::map<std::string, std::deque<Clock::time_point>, std::less<>> reloads_;
};

// `uri` with "restarted=1" added to its query, before any fragment.
std::string restarted_page_uri(std::string_view uri);

// The one line the host writes to standard error about the crash.
std::string crash_report_line(std::string_view window, std::string_view reason, CrashResponse response);

}  // namespace quirn::shell
