// The kill feed's seed lines, the newest line on top, and the oldest going once it is full.
#include "online/kill_feed.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace carcity {
namespace {

// Sets maxLines and killListingItem before any frame has run; each test then steps one frame
// before it reads the seed lines. The returned pointer belongs to an object in w, so it must not
// outlive that World.
KillFeed* MakeFeed(World& w, int maxLines) {
  GameObject* go = w.CreateGameObject("KillFeed");
  go->AddComponent<RectTransform>();
  auto* feed = go->AddComponent<KillFeed>();
  feed->maxLines = maxLines;
  feed->killListingItem = Prefab{"KillLine", [](World& w) {
                                   GameObject* line = w.CreateGameObject("KillLine");
                                   line->AddComponent<RectTransform>();
                                   // The label sits below the line's root, as in a styled line.
                                   GameObject* label =
                                       w.CreateGameObject("Label", line->transform());
                                   label->AddComponent<RectTransform>();
                                   label->AddComponent<Text>();
                                   return line;
                                 }};
  return feed;
}

TEST(KillFeedTest, SeedLinesThenNewestOnTop) {
  World w;
  KillFeed* feed = MakeFeed(w, 8);
  w.Frame(0.02f);
  EXPECT_EQ(KillFeed::instance(w), feed);
  // Two of the five seed lines are the same, and both must show: equal lines are not merged. With
  // room for eight, the line added next pushes nothing out.
  EXPECT_EQ(feed->Lines(),
            "Игрок 5 убил игрока 6 | Игрок 5 убил игрока 6 | Игрок 3 убил игрока 4 | "
            "Игрок 2 убил игрока 3 | Игрок 1 убил игрока 2");
  feed->AddNewKillListing("boris убил anna");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
  // on a match, npos otherwise.
  EXPECT_EQ(feed->Lines().rfind("boris убил anna | Игрок 5", 0), 0u);
  // Lines stack downwards in the order they are shown.
  const auto& lines = feed->transform()->children();
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_GT(lines[i]->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y,
              lines[i - 1]->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y);
}

TEST(KillFeedTest, AFullFeedDropsItsOldestLine) {
  World w;
  // Five seeds and the first added line fill the six places. The second makes seven, so the oldest
  // seed, "Игрок 1 убил игрока 2", has to go.
  KillFeed* feed = MakeFeed(w, 6);
  w.Frame(0.02f);
  feed->AddNewKillListing("a убил b");
  feed->AddNewKillListing("c убил d");
  // The children are counted after another frame, not straight after the adds.
  w.Frame(0.02f);
  ASSERT_EQ(feed->transform()->children().size(), 6u);
  EXPECT_EQ(feed->Lines(),
            "c убил d | a убил b | Игрок 5 убил игрока 6 | Игрок 5 убил игрока 6 | "
            "Игрок 3 убил игрока 4 | Игрок 2 убил игрока 3");
}

}  // namespace
}  // namespace carcity
