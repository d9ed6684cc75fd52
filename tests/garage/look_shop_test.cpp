/*
 * Pages through head items and body colours, buys them, and checks what the preview wears against
 * what the profile and its file hold. Shop builds the preview inactive, fills in its lists, prices
 * and labels, and leaves it to Open to start the component. Profile changes meant to affect the
 * opening look therefore go between the constructor and Open. Paging always shows an entry but
 * puts it in the profile only when it is owned, and BuyElements acts on the entry currently shown.
 * The last test puts a saved look on a separate model through CustomSet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "city_profile_fixture.h"
#include "garage/change_player.h"
#include "garage/custom_set.h"
#include "platform/render/material.h"
#include "platform/ui/text.h"

namespace carcity {
namespace {

using testing::CityProfile;

// Three entries to go with the three colour prices in Shop, since a colour and its price share an
// index.
const std::vector<Color> kColours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

// The shop on a preview with head items 1..3 (0 is none) and three colours.
struct Shop : CityProfile {
  ChangePlayer* shop = nullptr;
  // Slot 0 is null, as in HeadElements, so an index here is also the item number.
  std::vector<GameObject*> items{nullptr};
  // Shared with the shop, so a colour the shop sets can be read back through this pointer.
  std::shared_ptr<Material> body = std::make_shared<Material>();
  GameObject *buyHead = nullptr, *buyBody = nullptr;
  Text *priceHead = nullptr, *priceColor = nullptr;

  // Sets only which entries are worn. A test that starts with something other than entry 0 must
  // mark it as unlocked itself.
  explicit Shop(int money, int wornHead = 0, int wornColour = 0) : CityProfile(money) {
    profile->customHead = wornHead;
    profile->customBody = wornColour;
    GameObject* preview = world.CreateGameObject("Preview");
    // Kept inactive so that the component does not start on empty lists.
    preview->SetActive(false);
    shop = preview->AddComponent<ChangePlayer>();
    shop->HeadElements.emplace_back(nullptr);
    for (int i = 1; i <= 3; ++i) {
      GameObject* item = world.CreateGameObject("Item" + std::to_string(i), preview->transform());
      item->SetActive(false);
      items.push_back(item);
      shop->HeadElements.emplace_back(item);
    }
    // Prices run parallel to HeadElements and colorMas. Entry 0 is the free default, so item 2
    // costs 250 and colour 1 costs 40.
    shop->priceHeadElements = {0, 100, 250, 900};
    shop->priceColorElements = {0, 40, 60};
    shop->colorMas = kColours;
    shop->ColorBody = body;
    buyHead = world.CreateGameObject("BuyHead");
    buyBody = world.CreateGameObject("BuyBody");
    shop->BuyButHead = buyHead;
    shop->BuyButBody = buyBody;
    priceHead = world.CreateGameObject("PriceHead")->AddComponent<Text>();
    priceColor = world.CreateGameObject("PriceColor")->AddComponent<Text>();
    shop->priceHead = priceHead;
    shop->priceColor = priceColor;
  }
  // Activates the preview and runs one frame, in which the saved look is put on and the profile is
  // saved. From here on a file exists.
  void Open() {
    shop->gameObject()->SetActive(true);
    Frames();
  }
  // The item numbers shown on the preview.
  std::vector<int> Shown() const {
    std::vector<int> out;
    // Starts at 1 because slot 0 holds no object.
    for (size_t i = 1; i < items.size(); ++i)
      if (items[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  Color BodyColour() const { return body->GetColor("_Color"); }
};

TEST(ChangePlayer, OpeningWearsTheSavedLookAndSavesEvenWhenNothingChanged) {
  Shop s(10, /*wornHead=*/2, /*wornColour=*/1);
  (*s.profile->customHeadUnlocked)[2] = true;
  (*s.profile->customBodyUnlocked)[1] = true;
  ASSERT_FALSE(s.Stored()) << "no file before the shop opens";
  s.Open();
  // The braces make a list with the single element 2, not a list of two elements.
  EXPECT_EQ(s.Shown(), std::vector<int>{2});
  EXPECT_EQ(s.BodyColour(), kColours[1]);
  // Both lengths include entry 0, so three head items give 4.
  EXPECT_EQ(s.shop->lenHead, 4);
  EXPECT_EQ(s.shop->lenColor, 3);
  auto stored = s.Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->customHead, 2);
  EXPECT_EQ(stored->money, 10);
}

TEST(ChangePlayer, HeadItemsFormARingAndOnlyOwnedOnesAreWorn) {
  Shop s(0);
  (*s.profile->customHeadUnlocked)[1] = true;
  s.Open();
  EXPECT_TRUE(s.Shown().empty()) << "item 0 shows nothing";

  s.shop->NextHead(true);  // 1, owned
  // The whole list is compared, so an earlier item left visible would fail as well.
  EXPECT_EQ(s.Shown(), std::vector<int>{1});
  EXPECT_EQ(s.profile->customHead, 1);
  EXPECT_FALSE(s.buyHead->activeSelf());
  EXPECT_EQ(s.priceHead->text(), "");

  s.shop->NextHead(true);  // 2, not owned: shown with its price, 1 stays worn
  EXPECT_EQ(s.Shown(), std::vector<int>{2});
  EXPECT_EQ(s.profile->customHead, 1);
  EXPECT_TRUE(s.buyHead->activeSelf());
  EXPECT_EQ(s.priceHead->text(), "250₽");

  s.shop->NextHead(true);  // 3
  s.shop->NextHead(true);  // back to 0, the last item hidden
  EXPECT_EQ(s.shop->iHead, 0);
  EXPECT_TRUE(s.Shown().empty());
  // Entry 0 counts as owned, so coming back to it takes off item 1, which was still worn while 2
  // and 3 were on show.
  EXPECT_EQ(s.profile->customHead, 0);
  EXPECT_FALSE(s.buyHead->activeSelf());

  // The step wraps to lenHead - 1, which is 3. That item is not owned, so it is shown with its
  // price while 0 stays worn.
  s.shop->NextHead(false);  // from 0 to the last
  EXPECT_EQ(s.shop->iHead, 3);
  EXPECT_EQ(s.Shown(), std::vector<int>{3});
  EXPECT_EQ(s.priceHead->text(), "900₽");
  EXPECT_EQ(s.profile->customHead, 0);
}

TEST(ChangePlayer, ColoursFormARingInBothDirections) {
  Shop s(0);
  s.Open();
  // From 0, the third step passes the last colour and wraps to 0.
  const int right[] = {1, 2, 0, 1};
  for (int expected : right) {
    s.shop->NextColor(true);
    EXPECT_EQ(s.shop->iColor, expected);
    EXPECT_EQ(s.BodyColour(), kColours[static_cast<size_t>(expected)]);
  }
  // Continues from colour 1, where the steps to the right ended. The second step wraps from 0 to
  // 2.
  const int left[] = {0, 2, 1};
  for (int expected : left) {
    s.shop->NextColor(false);
    EXPECT_EQ(s.shop->iColor, expected);
  }
  EXPECT_EQ(s.priceColor->text(), "40₽");
  EXPECT_TRUE(s.buyBody->activeSelf());
  // Colours 1 and 2 were on the preview several times, but neither is owned, so the profile keeps
  // 0.
  EXPECT_EQ(s.profile->customBody, 0) << "worn: the last owned colour";
}

TEST(ChangePlayer, APriceEqualToTheBalanceBuysToZeroAndOneMoreRefuses) {
  struct Case {
    int kind;   // 1 head item, 2 colour
    int steps;  // right steps to the entry
    int price;
  };
  for (const Case& c : {Case{1, 2, 250}, Case{2, 1, 40}}) {
    // With a price of 250 the two rounds start with 250 and 249, the balances on either side of
    // the limit.
    for (int extra : {0, -1}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + (extra ? ", one short" : ", exact"));
      Shop s(c.price + extra);
      s.Open();
      // Opening has already written a file, so a refused purchase cannot be shown by a missing
      // one. The later file is compared with this copy instead.
      const auto opened = s.Stored();
      for (int i = 0; i < c.steps; ++i)
        c.kind == 1 ? s.shop->NextHead(true) : s.shop->NextColor(true);
      // The argument picks the list, head or colour, and not the entry. What is bought is the
      // entry the steps above stopped at.
      s.shop->BuyElements(c.kind);
      const auto& unlocked =
          c.kind == 1 ? s.profile->customHeadUnlocked : s.profile->customBodyUnlocked;
      // This is a copy, so it has to be taken after the purchase.
      const int worn = c.kind == 1 ? s.profile->customHead : s.profile->customBody;
      GameObject* buy = c.kind == 1 ? s.buyHead : s.buyBody;
      Text* price = c.kind == 1 ? s.priceHead : s.priceColor;
      // An exact balance buys, unlocks and wears the entry in one call, hides its button and
      // price, and saves.
      if (extra == 0) {
        EXPECT_EQ(s.profile->money, 0);
        EXPECT_TRUE((*unlocked)[static_cast<size_t>(c.steps)]);
        EXPECT_EQ(worn, c.steps);
        EXPECT_FALSE(buy->activeSelf());
        EXPECT_EQ(price->text(), "");
        auto stored = s.Stored();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->money, 0);
        EXPECT_EQ(c.kind == 1 ? stored->customHead : stored->customBody, c.steps);
      } else {
        // A refusal leaves the balance, the unlocked list and the worn entry alone, and the offer
        // stays on show.
        EXPECT_EQ(s.profile->money, c.price - 1);
        EXPECT_FALSE((*unlocked)[static_cast<size_t>(c.steps)]);
        EXPECT_EQ(worn, 0);
        EXPECT_TRUE(buy->activeSelf());
        EXPECT_EQ(price->text(), std::to_string(c.price) + "₽");
        EXPECT_EQ(s.Stored(), opened) << "nothing saved";
      }
    }
  }
}

TEST(ChangePlayer, OtherBuyNumbersDoNothingAndShortStoredListsGrowOnPurchase) {
  Shop s(1000);
  // An index beyond the end of the list counts as not owned, so item 3 below is still offered at
  // its price.
  s.profile->customHeadUnlocked = std::vector<bool>{};  // a stored empty list
  s.Open();
  // Only 1 and 2 name a list, so these calls must leave the money as it is.
  s.shop->BuyElements(0);
  s.shop->BuyElements(3);
  EXPECT_EQ(s.profile->money, 1000);
  s.shop->NextHead(false);  // item 3
  EXPECT_EQ(s.priceHead->text(), "900₽");
  s.shop->BuyElements(1);
  // 1000 less 900 leaves 100. Marking index 3 takes a list of four entries, so the empty one had
  // to grow.
  EXPECT_EQ(s.profile->money, 100);
  ASSERT_EQ(s.profile->customHeadUnlocked->size(), 4u);
  EXPECT_TRUE((*s.profile->customHeadUnlocked)[3]);
  EXPECT_EQ(s.profile->customHead, 3);
}

TEST(CustomSet, PutsTheSavedLookOnAnotherModel) {
  CityProfile p(0);
  // Only the worn numbers are set and no entry is unlocked here. CustomSet puts on what the
  // profile names.
  p.profile->customHead = 2;
  p.profile->customBody = 1;
  GameObject* model = p.world.CreateGameObject("Model");
  // Inactive until the lists are filled, for the same reason as the preview in Shop.
  model->SetActive(false);
  auto* set = model->AddComponent<CustomSet>();
  set->HeadElements.emplace_back(nullptr);
  std::vector<GameObject*> items;
  for (int i = 1; i <= 2; ++i) {
    GameObject* item = p.world.CreateGameObject("Item", model->transform());
    item->SetActive(false);
    items.push_back(item);
    set->HeadElements.emplace_back(item);
  }
  set->colorMas = kColours;
  set->ColorBody = std::make_shared<Material>();
  model->SetActive(true);
  p.Frames();
  // This list has no null slot at the front, unlike the one in Shop, so items[1] is head item 2.
  EXPECT_FALSE(items[0]->activeSelf());
  EXPECT_TRUE(items[1]->activeSelf());
  EXPECT_EQ(set->ColorBody->GetColor("_Color"), kColours[1]);
  EXPECT_EQ(set->iHead, 2);
}

}  // namespace
}  // namespace carcity
