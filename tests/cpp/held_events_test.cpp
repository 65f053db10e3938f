/*
 * Checks the store that keeps events for a window's page until that page listens for them, keyed
 * by window label and event name. offer answers true when the event may go straight to the page
 * and false when it is held; listened hands over what was held, in order, and marks that event as
 * listened to. page_reset takes that mark away but keeps the held events, while forget drops them.
 */
#include <gtest/gtest.h>

#include "shell/held_events.h"

using quirn::shell::HeldEvents;
using Payloads = std::vector<std::string>;

namespace {
constexpr const char* kOpen = "open-file-from-args";
}

TEST(HeldEvents, HeldUntilThePageListensThenGivenOutInOrder) {
  HeldEvents events;
  EXPECT_FALSE(events.offer("main", kOpen, R"("/a.md")"));
  EXPECT_FALSE(events.offer("main", kOpen, R"("/b.md")"));
  EXPECT_EQ(events.held_count("main"), 2u);
  EXPECT_EQ(events.listened("main", kOpen), (Payloads{R"("/a.md")", R"("/b.md")"}));
  EXPECT_EQ(events.held_count("main"), 0u);
  // Listening now: later events go straight to the page, and none is given twice.
  EXPECT_TRUE(events.offer("main", kOpen, R"("/c.md")"));
  EXPECT_EQ(events.listened("main", kOpen), Payloads{});
}

TEST(HeldEvents, OnlyTheListenedEventOfThatWindowIsGivenOut) {
  HeldEvents events;
  events.offer("main", kOpen, "1");
  events.offer("main", "other", "2");
  events.offer("export", kOpen, "3");
  EXPECT_EQ(events.listened("main", "other"), Payloads{"2"});
  EXPECT_EQ(events.listened("main", kOpen), Payloads{"1"});
  // Both of main's events are gone by now, yet the same event name is still held for export.
  EXPECT_EQ(events.held_count("export"), 1u);
  EXPECT_EQ(events.listened("export", kOpen), Payloads{"3"});
}

TEST(HeldEvents, ANewPageListensToNothingUntilItSubscribesAgain) {
  HeldEvents events;
  events.listened("main", kOpen);
  // Without this reset the mark left by listened would still stand, and the next offer would
  // answer true.
  events.page_reset("main");
  EXPECT_FALSE(events.offer("main", kOpen, "1"));
  EXPECT_FALSE(events.offer("main", kOpen, "2"));
  // Events held across a reload survive it.
  events.page_reset("main");
  EXPECT_EQ(events.listened("main", kOpen), (Payloads{"1", "2"}));
}

TEST(HeldEvents, AWindowThatIsGoneHoldsNothing) {
  HeldEvents events;
  events.offer("export", kOpen, "1");
  events.forget("export");
  EXPECT_EQ(events.held_count("export"), 0u);
  EXPECT_EQ(events.listened("export", kOpen), Payloads{});
  events.page_reset("never-seen");
  EXPECT_EQ(events.held_count("never-seen"), 0u);
}
