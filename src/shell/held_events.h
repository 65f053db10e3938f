#pragma once
// Events that must not be lost while a window's page is not listening yet: a later
// start can hand over its file before the page has set itself up. Such events are
// held per window until that window's page subscribes to them, then given out in
// the order they came. No GTK here, so the rule is tested directly.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quirn::shell {

class HeldEvents {
 public:
  // A new page in `window` (or its page is gone): it listens to nothing yet.
  void page_reset(std::string_view window);
  // Answers true when the page of `window` listens to `event`, so it may have the
  // event now; otherwise keeps the payload for later and answers false.
  bool offer(std::string_view window, std::string_view event, std::string payload_json);
  // The page of `window` subscribed to `event`: answers the payloads held for it,
  // oldest first, and holds them no longer.
  std::vector<std::string> listened(std::string_view window, std::string_view event);
  // The window is gone, and whatever was held for it.
  void forget(std::string_view window);
  std::size_t held_count(std::string_view window) const;

 private:
  struct Held {
    std::string event;
    std::string payload_json;
  };
  struct WindowEvents {
    std::set<std::string, std::less<>> listening;
    std::deque<Held> held;
  };
  std::map<std::string, WindowEvents, std::less<>> windows_;
};

}  // namespace quirn::shell
