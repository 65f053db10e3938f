/*
 * Decides what follows when a window's web process ends, and builds the restarted page's address
 * and the report line. Reload times are remembered so that a page that keeps crashing is not
 * reloaded endlessly.
 */
#include "shell/page_recovery.h"

namespace quirn::shell {

CrashResponse PageRecovery::respond(std::string_view window, Clock::time_point now) {
  // Other windows are closed at once and leave no reload history.
  if (window != "main") return CrashResponse::CloseWindow;
  auto it = reloads_.find(window);
  if (it == reloads_.end()) it = reloads_.emplace(std::string(window), std::deque<Clock::time_point>{}).first;
  auto& recent = it->second;
  while (!recent.empty() && now - recent.front() >= kReloadSpan) recent.pop_front();
  // Times older than the span were removed above, so this counts recent reloads only. Giving up
  // records nothing, so reloading becomes possible again once old entries expire.
  if (static_cast<int>(recent.size()) >= kMaxReloads) return CrashResponse::GiveUp;
  recent.push_back(now);
  return CrashResponse::ReloadPage;
}

std::string restarted_page_uri(std::string_view uri) {
  const std::size_t hash = uri.find('#');
  const std::string_view base = uri.substr(0, hash);
  const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : uri.substr(hash);
  // The flag must precede the fragment: "/index.html#a" gets "?" and the flag before "#a". An
  // existing query gets "&", unless it already ends in "?" or "&".
  const char joint = base.find('?') == std::string_view::npos ? '?' : base.back() == '?' || base.back() == '&' ? '\0' : '&';
  std::string out(base);
  if (joint) out += joint;
  out += kRestartedFlag;
  out += "=1";
  out += fragment;
  return out;
}

std::string crash_report_line(std::string_view window, std::string_view reason, CrashResponse response) {
  std::string line = "quirn: the web process of window \"" + std::string(window) + "\" ended (" + std::string(reason) + "); ";
  switch (response) {
    case CrashResponse::ReloadPage: line += "reloading its page"; break;
    case CrashResponse::GiveUp: line += "it ended too often to reload again"; break;
    case CrashResponse::CloseWindow: line += "closing the window"; break;
  }
  return line;
}

}  // namespace quirn::shell
