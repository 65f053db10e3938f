/*
 * Keeps, per window, the events its page listens to and a queue of payloads that came too early.
 * offer() either lets an event pass or queues it, and listened() drains the queue for one event.
 */
#include "shell/held_events.h"

namespace quirn::shell {

void HeldEvents::page_reset(std::string_view window) {
  // Only the subscriptions go; held payloads stay for the next page to collect.
  if (auto it = windows_.find(window); it != windows_.end()) it->second.listening.clear();
}

bool HeldEvents::offer(std::string_view window, std::string_view event, std::string payload_json) {
  auto it = windows_.find(window);
  if (it == windows_.end()) it = windows_.emplace(std::string(window), WindowEvents{}).first;
  if (it->second.listening.count(event)) return true;
  it->second.held.push_back({std::string(event), std::move(payload_json)});
  return false;
}

std::vector<std::string> HeldEvents::listened(std::string_view window, std::string_view event) {
  auto it = windows_.find(window);
  if (it == windows_.end()) it = windows_.emplace(std::string(window), WindowEvents{}).first;
  it->second.listening.emplace(event);
  std::vector<std::string> due;
  auto& held = it->second.held;
  // With a, b, a held, subscribing to a returns both of its payloads in order and leaves b queued.
  // erase() returns the next element, so the iterator advances only in the other branch.
  for (auto h = held.begin(); h != held.end();) {
    if (h->event == event) {
      due.push_back(std::move(h->payload_json));
      h = held.erase(h);
    } else {
      ++h;
    }
  }
  return due;
}

void HeldEvents::forget(std::string_view window) {
  if (auto it = windows_.find(window); it != windows_.end()) windows_.erase(it);
}

std::size_t HeldEvents::held_count(std::string_view window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.held.size();
}

}  // namespace quirn::shell
