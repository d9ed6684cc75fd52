#include "garage/car_selector.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "garage/selector_link.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_synth.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/store/open_settings_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

// Stands in for a garage shop: remembers when it was told which car.
class StandInShop : public Component, public SelectorLink {
  CARCITY_COMPONENT_NO_METHODS(StandInShop)
 public:
  // World time and car index of each call, in order of arrival; the latency test measures its
  // delays from the times.
  std::vector<std::pair<double, int>> told;
  void OnSelectorCar(int car) override { told.emplace_back(world().time().time, car); }
};

struct Garage {
  std::unique_ptr<World> world = std::make_unique<World>();
  CarSelector* sel = nullptr;
  ScriptedInputSource* keys = nullptr;
  std::vector<GameObject*> carObjs;
  StandInShop *details, *paint, *body, *performance, *livery;

  // A selector with `prices.size()` cars, its labels, buttons, bars, sounds and five stand-in shops.
  explicit Garage(std::vector<int> prices, float latency = 0, std::shared_ptr<SettingsStore> store = nullptr) {
    World& w = *world;
    // The store goes in before the selector exists, so the selector's first read already finds it.
    if (store) w.SetService<SettingsStore>(store);
    auto src = std::make_unique<ScriptedInputSource>();
    // The pointer is taken before the move, since src is empty afterwards. It lets tests send keys
    // to the source that InstallInput took over.
    keys = src.get();
    InstallInput(w, std::move(src));
    InstallAudio(w, false);
    // Everything up to EndBatch is created and wired as one batch, and only then does the frame
    // run that starts the selector.
    w.BeginBatch();
    GameObject* manager = w.CreateGameObject("CarManager");
    manager->AddComponent<AudioSource>()->playOnAwake = false;
    sel = manager->AddComponent<CarSelector>();
    sel->LatencyTime = latency;
    sel->ButtonSound = synth::MakeClick();
    sel->BuySound = synth::MakeBuyChime();
    sel->NotMoneySound = synth::MakeRefusalBuzz();
    for (size_t i = 0; i < prices.size(); ++i) {
      Cars c;
      c.name = "Car" + std::to_string(i);
      carObjs.push_back(w.CreateGameObject(c.name));
      c.carObj = carObjs.back();
      c.price = prices[i];
      // The figures grow with the index, so a bar's value tells which car it follows: torque is
      // 100 for car 0 and 200 for car 1.
      c.Torque = 100.f * (i + 1);
      c.HorsePower = 50.f * (i + 1);
      c.BrakeTorque = 1000.f * (i + 1);
      sel->car.push_back(c);
    }
    auto label = [&](const char* n) { return w.CreateGameObject(n)->AddComponent<Text>(); };
    sel->Locked = label("Locked");
    sel->CarName = label("CarName");
    sel->CarPrice = label("CarPrice");
    sel->MoneyText = label("MoneyText");
    sel->Buy = w.CreateGameObject("Buy");
    sel->Select = w.CreateGameObject("Select");
    sel->NotMoney = w.CreateGameObject("NotMoney");
    sel->NotMoney->SetActive(false);
    auto bar = [&](const char* n) {
      auto* s = w.CreateGameObject(n)->AddComponent<Slider>();
      // The largest garage built here has four cars, so the highest figure is a brake torque of
      // 4000, well within this range.
      s->maxValue = 10000;
      return s;
    };
    sel->CarTorqueUI = bar("T");
    sel->CarHpUI = bar("H");
    sel->CarBrakeUI = bar("B");
    auto shop = [&](const char* n) { return w.CreateGameObject(n)->AddComponent<StandInShop>(); };
    details = shop("details");
    paint = shop("paint");
    body = shop("body");
    performance = shop("performance");
    livery = shop("livery");
    sel->DetailsScript = details;
    sel->ColorScript = paint;
    sel->BodyScript = body;
    sel->PerformanceScript = performance;
    sel->DecalsSystemScript = livery;
    w.EndBatch();
    w.Frame(0.02f);  // Start
  }

  // Returns the indices of all active cars, so comparing with a one-element list also proves that
  // the others are hidden.
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (size_t i = 0; i < carObjs.size(); ++i)
      if (carObjs[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  // Clips that started on the selector's source since the last call.
  std::vector<std::shared_ptr<AudioClip>> Played() {
    std::vector<AudioSource::Sound> sounds;
    sel->AuSource->CollectSounds(sounds);
    std::vector<std::shared_ptr<AudioClip>> out;
    // A sound that is still playing is collected again on a later call, and its id, no longer
    // above lastSound, keeps it out. The sounds must come in rising id order, or one listed after
    // a higher id would be skipped.
    for (auto& s : sounds)
      if (s.id > lastSound) out.push_back(s.clip), lastSound = std::max(lastSound, s.id);
    return out;
  }
  SettingsStore& prefs() { return Prefs(*world); }
  uint64_t lastSound = 0;
};

TEST(CarSelector, FreshInstallShowsStartMoneyAndEveryCarLocked) {
  Garage g({1000, 2000, 3000});
  EXPECT_EQ(g.sel->MoneyText->text(), "50000 $");
  EXPECT_EQ(g.sel->CarSelected, 0);
  EXPECT_EQ(g.Shown(), std::vector<int>{0});
  EXPECT_EQ(g.sel->Locked->text(), "Locked");
  EXPECT_EQ(g.sel->CarPrice->text(), "1000 $");
  EXPECT_EQ(g.sel->CarName->text(), "Car0");
  EXPECT_TRUE(g.sel->Buy->activeSelf());
  EXPECT_FALSE(g.sel->Select->activeSelf());
  for (auto& c : g.sel->car) EXPECT_FALSE(c.Unlocked);
  EXPECT_TRUE(g.prefs().All().empty()) << "reading creates no keys";
}

// With three cars, Previous from 0 wraps to 2 and Next from 2 wraps to 0.
TEST(CarSelector, StepsRoundTheListBothWays) {
  Garage g({1, 2, 3});
  struct Step { const char* op; int expected; };
  for (Step s : {Step{"Previous", 2}, Step{"Previous", 1}, Step{"Next", 2}, Step{"Next", 0}, Step{"Next", 1}}) {
    // Calling by name also checks that both methods are registered under these names.
    g.sel->CallMethod(s.op);
    EXPECT_EQ(g.sel->CarSelected, s.expected) << s.op;
    EXPECT_EQ(g.Shown(), std::vector<int>{s.expected});
    EXPECT_EQ(g.sel->CarName->text(), "Car" + std::to_string(s.expected));
  }
  g.sel->SetCarFromList(7);  // outside the list: ignored with a log line
  EXPECT_EQ(g.sel->CarSelected, 1);
  EXPECT_EQ(g.world->log().Count("SetCarFromList"), 1u);
}

// The start money is 50000, so a price of 50000 leaves 0 and 50001 is one too many. AutoBuyCar
// decides whether the purchase also stores the car as the choice.
TEST(CarSelector, BuyingWithExactlyThePriceAndOneShort) {
  struct Case {
    int price;
    bool autoBuy;
    bool bought;
  };
  for (Case c : {Case{50000, true, true}, Case{50000, false, true}, Case{50001, true, false}}) {
    SCOPED_TRACE(testing::Message() << "price " << c.price << " autoBuy " << c.autoBuy);
    Garage g({10, c.price});
    g.sel->AutoBuyCar = c.autoBuy;
    // Moves to car 1, which has the price under test; car 0 costs 10.
    g.sel->Next();
    // Drops the sounds started so far, so the count below covers BuyFunc alone.
    g.Played();
    g.sel->BuyFunc();
    auto played = g.Played();
    // The click, the choosing's own click when the purchase also chooses, then the outcome.
    ASSERT_EQ(played.size(), c.bought && c.autoBuy ? 3u : 2u);
    EXPECT_EQ(played[0], g.sel->ButtonSound);
    if (c.bought) {
      EXPECT_EQ(played.back(), g.sel->BuySound);
      EXPECT_EQ(g.prefs().GetInt("Money", -1), 0);
      EXPECT_EQ(g.sel->MoneyText->text(), "0 $");
      EXPECT_EQ(g.prefs().GetInt("1CarUnlocked"), 1);
      EXPECT_TRUE(g.sel->car[1].Unlocked);
      EXPECT_EQ(g.sel->Locked->text(), "Unlocked");
      EXPECT_EQ(g.sel->CarPrice->text(), "");
      EXPECT_TRUE(g.sel->Select->activeSelf());
      EXPECT_FALSE(g.sel->Buy->activeSelf());
      // Without AutoBuyCar the car is owned but not chosen, so the key must be missing.
      EXPECT_EQ(g.prefs().HasKey("CarSelected"), c.autoBuy);
      EXPECT_FALSE(g.sel->NotMoney->activeSelf());
    } else {
      EXPECT_EQ(played.back(), g.sel->NotMoneySound);
      EXPECT_TRUE(g.sel->NotMoney->activeSelf());
      EXPECT_TRUE(g.prefs().All().empty()) << "a refused purchase stores nothing";
      EXPECT_EQ(g.sel->MoneyText->text(), "50000 $");
    }
  }
}

TEST(CarSelector, BackReturnsToTheStoredChoiceAndTellsTheShops) {
  Garage g({1, 2, 3, 4});
  // Stored after the selector has started on car 0, so the choice has to be picked up from the
  // store later and not at the start.
  g.prefs().SetInt("CarSelected", 2);
  g.sel->Next();
  g.sel->Next();
  EXPECT_EQ(g.sel->CarSelected, 2);
  g.sel->Next();
  EXPECT_EQ(g.sel->CarSelected, 3);
  // Clears the calls caused by the steps, leaving just the one from BackFunc to count.
  for (auto* s : {g.details, g.paint, g.body, g.performance, g.livery}) s->told.clear();
  g.sel->BackFunc();
  EXPECT_EQ(g.sel->CarSelected, 2);
  EXPECT_EQ(g.Shown(), std::vector<int>{2});
  for (auto* s : {g.details, g.paint, g.body, g.performance, g.livery}) {
    ASSERT_EQ(s->told.size(), 1u) << s->name();
    EXPECT_EQ(s->told[0].second, 2);
  }
}

// With a latency of 0.5 s the shops are told one after another, at 0.5, 1.0, 1.5 and 2.0 s after
// the change. Thirty frames of 0.1 s cover them all.
TEST(CarSelector, LatencySpreadsTheShopUpdatesAndSkipsTheLiveryPainter) {
  Garage g({1, 2, 3}, 0.5f);
  const double changedAt = g.world->time().time;
  g.sel->Next();
  for (int i = 0; i < 30; ++i) g.world->Frame(0.1f);
  struct Expect { StandInShop* shop; double after; };
  for (Expect e : {Expect{g.details, 0.5}, Expect{g.paint, 1.0}, Expect{g.body, 1.5}, Expect{g.performance, 2.0}}) {
    // One call in all also means that starting the garage told this shop nothing.
    ASSERT_EQ(e.shop->told.size(), 1u) << e.shop->name();
    // The tolerance is smaller than one 0.1 s frame, so a call that comes a frame late fails.
    EXPECT_NEAR(e.shop->told[0].first - changedAt, e.after, 0.02 + 1e-6) << e.shop->name();
    EXPECT_EQ(e.shop->told[0].second, 1);
  }
  EXPECT_TRUE(g.livery->told.empty());

  // A second change during the routine: the later steps use the new car; both routines run on.
  for (auto* s : {g.details, g.paint, g.body, g.performance}) s->told.clear();
  g.sel->Next();  // car 2
  for (int i = 0; i < 7; ++i) g.world->Frame(0.1f);  // 0.7 s: details told 2
  g.sel->Next();  // car 0
  for (int i = 0; i < 30; ++i) g.world->Frame(0.1f);
  // The first routine tells details car 2 at 0.5 s. The second starts at 0.7 s and tells it car 0
  // at about 1.2 s. Paint's first turn comes at 1.0 s, after the change, so it already gets car 0.
  ASSERT_EQ(g.details->told.size(), 2u);
  EXPECT_EQ(g.details->told[0].second, 2);
  EXPECT_EQ(g.details->told[1].second, 0);
  ASSERT_EQ(g.paint->told.size(), 2u);
  EXPECT_EQ(g.paint->told[0].second, 0) << "reads CarSelected when it runs";
}

// A 0.1 s frame closes 0.3 of the gap to the shown car's figure: from 0 towards 100 gives 30, from
// 100 towards 200 gives 130.
TEST(CarSelector, StatBarsApproachTheShownCar) {
  Garage g({1, 2});
  Slider* torque = g.sel->CarTorqueUI.get();
  // Puts the bar at a known value, whatever the frame in the constructor did to it.
  torque->SetValue(0);
  g.world->Frame(0.1f);
  EXPECT_NEAR(torque->value(), 100 * 0.3f, 1e-3);
  g.world->Frame(1.0f);  // factor clamped to 1
  EXPECT_NEAR(torque->value(), 100, 1e-3);
  g.sel->Next();
  g.world->Frame(0.1f);
  EXPECT_NEAR(torque->value(), 100 + (200 - 100) * 0.3f, 1e-3);
}

TEST(CarSelector, ArrowKeysStepOncePerPress) {
  Garage g({1, 2, 3});
  g.keys->KeyDown(KeyCode::Right);
  g.world->Frame(0.02f);
  g.world->Frame(0.02f);  // still held: no second step
  g.keys->KeyUp(KeyCode::Right);
  g.world->Frame(0.02f);
  EXPECT_EQ(g.sel->CarSelected, 1);
  g.keys->KeyPress(KeyCode::Left);
  g.world->Frame(0.02f);
  g.world->Frame(0.02f);
  EXPECT_EQ(g.sel->CarSelected, 0);
  g.sel->CanKeyboardChange = false;
  g.keys->KeyPress(KeyCode::Left);
  g.world->Frame(0.02f);
  g.world->Frame(0.02f);
  // Left from car 0 would have wrapped to car 2, so staying at 0 shows that the key was ignored.
  EXPECT_EQ(g.sel->CarSelected, 0);
}

TEST(CarSelector, PurchasesAndChoiceSurviveARestart) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("carcity-selector-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    // This garage lives in its own block, so it is destroyed before the second one opens the same
    // folder.
    Garage g({100, 200, 300}, 0, OpenSettingsStore(dir.string(), *std::make_unique<Log>()));
    g.sel->Next();
    g.sel->Next();
    g.sel->BuyFunc();
  }
  Log log;
  Garage g({100, 200, 300}, 0, OpenSettingsStore(dir.string(), log));
  EXPECT_EQ(g.sel->CarSelected, 2);
  EXPECT_TRUE(g.sel->car[2].Unlocked);
  EXPECT_FALSE(g.sel->car[1].Unlocked);
  // Car 2 costs 300, and 50000 - 300 = 49700.
  EXPECT_EQ(g.sel->MoneyText->text(), "49700 $");
  EXPECT_EQ(g.sel->Locked->text(), "Unlocked");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace carcity
