/*
 * Checks how addresses from a drag become local paths, how those paths travel as JSON, and how a
 * tracker matches them to the drop. Paths and the drop are reported by separate calls that carry a
 * drag's number and may come in either order. The first call yields nothing, and whichever
 * completes the pair hands the paths out, once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/dropped_paths.h"

using quirn::shell::DropPathsTracker;
using quirn::shell::dropped_paths_payload;
using quirn::shell::local_paths_of_uris;
using Paths = std::vector<std::string>;

TEST(DroppedPaths, FileAddressesBecomeLocalPathsAndOthersAreLeftOut) {
  struct Case {
    const char* name;
    Paths uris;
    Paths paths;
  };
  // A refused address takes out only itself: in the UTF-8 row %E7 opens a three-byte sequence that
  // never continues, yet good.md stays. Duplicates are judged on the resulting path, so the
  // localhost form of b.md matches the earlier one.
  const Case cases[] = {
      {"a plain path", {"file:///a/b.md"}, {"/a/b.md"}},
      {"escaped spaces", {"file:///home/me/My%20Notes/read%20me.md"}, {"/home/me/My Notes/read me.md"}},
      {"escaped CJK", {"file:///tmp/%E7%AC%94%E8%AE%B0/%E8%AF%BB%E4%B9%A6.md"}, {"/tmp/笔记/读书.md"}},
      {"escaped reserved characters", {"file:///x/a%23b%3Fc%25.md"}, {"/x/a#b?c%.md"}},
      {"localhost as the host", {"file://localhost/x.md", "file://LocalHost/y.md"}, {"/x.md", "/y.md"}},
      {"another machine", {"file://server/share/a.md"}, {}},
      {"web links and other schemes", {"http://example.com/a.md", "https://example.com/b.png", "mailto:a@b.c"}, {}},
      {"bare paths and malformed addresses", {"/abs/path.md", "file:relative.md", "", "file:///bad%zz.md"}, {}},
      {"a path that is not UTF-8", {"file:///bad%E7.md", "file:///good.md"}, {"/good.md"}},
      {"order kept, the same file once", {"file:///b.md", "file:///a.md", "file://localhost/b.md"}, {"/b.md", "/a.md"}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(local_paths_of_uris(c.uris), c.paths) << c.name;
}

TEST(DroppedPaths, PayloadListsThePaths) {
  // nlohmann reads the outer braces as an object because their one element is a pair led by a
  // string; the two plain strings inside become an array.
  const auto payload = nlohmann::json::parse(dropped_paths_payload({"/tmp/读书 笔记.md", "/a \"q\".md"}));
  EXPECT_EQ(payload, (nlohmann::json{{"paths", {"/tmp/读书 笔记.md", "/a \"q\".md"}}}));
}

TEST(DropPathsTracker, PathsReceivedWhileHoveringAreGivenOutOnTheDrop) {
  DropPathsTracker tracker;
  EXPECT_EQ(tracker.received(1, {"/old.md"}), std::nullopt);
  // The web view asks again as the drag moves: the latest answer counts.
  EXPECT_EQ(tracker.received(1, {"/a.md", "/b.md"}), std::nullopt);
  EXPECT_EQ(tracker.dropped(1), (Paths{"/a.md", "/b.md"}));
  // Given out once.
  EXPECT_EQ(tracker.dropped(1), std::nullopt);
}

TEST(DropPathsTracker, PathsArrivingAfterTheDropAreGivenOutThen) {
  DropPathsTracker tracker;
  // The drop is remembered under 7 even though it yields nothing, which is what lets the next
  // received call answer at once.
  EXPECT_EQ(tracker.dropped(7), std::nullopt);
  EXPECT_EQ(tracker.received(7, {"/late.md"}), Paths{"/late.md"});
  // Asked again after the drop: nothing more to give.
  EXPECT_EQ(tracker.received(7, {"/late.md"}), std::nullopt);
}

TEST(DropPathsTracker, ADragThatLeftWithoutDroppingGivesNothingToTheNextDrag) {
  DropPathsTracker tracker;
  tracker.received(1, {"/hovered-only.md"});
  // Another drag (text from a browser, say) brings no addresses and is dropped.
  EXPECT_EQ(tracker.dropped(2), std::nullopt);
  // The next drag's paths are its own, not given out for the earlier drop.
  EXPECT_EQ(tracker.received(3, {"/three.md"}), std::nullopt);
  EXPECT_EQ(tracker.dropped(3), Paths{"/three.md"});
}
