/*
 * Covers two shops that keep their state in different places: the city car shop uses a SaveManager
 * profile written to playerInfo.dat, the track list uses the settings store. Both fixtures build
 * the shop on an inactive object, fill in its fields and then activate it, so it starts fully
 * wired. CityShop does this in its constructor, whereas TrackShop waits for Start so that a test
 * can store money and owned tracks first. The car tests also decode the profile from disk to see
 * what was really saved, and the track tests run a frame before they read labels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../platform/store/temp_folder.h"
#include "garage/car_selection.h"
#include "garage/purchase.h"
#include "garage/race_selection.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/player_data_codec.h"
#include "profile/prefs.h"
#include "profile/profile_file.h"
#include "profile/save_manager.h"

namespace carcity {
namespace {

// 441 samples at 44100 per second make a mono clip of a hundredth of a second; the first sample is
// set so that it is not all silence.
std::shared_ptr<AudioClip> Clip(const char* name) {
  auto c = AudioClip::Create(name, 441, 1, 44100);
  c->data[0] = 0.5f;
  return c;
}

// The city car shop with four cars on its stand and a profile in a temporary folder.
struct CityShop {
  // Declared before the world and so destroyed after it, which keeps the folder in place while the
  // world shuts down.
  test::TempFolder folder;
  World world;
  SaveManager* profile = nullptr;
  CarSelection* shop = nullptr;
  Button *play = nullptr, *buy = nullptr;
  Text* price = nullptr;

  explicit CityShop(int money, int startCar = 0) {
    // Set before the SaveManager exists, so its file belongs to the temporary folder from the
    // start. Stored reads from the same path.
    world.dataFolder = folder.path();
    profile = world.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
    // The manager gets its first frame before money and car are set, so nothing it does on
    // starting can overwrite them.
    world.Frame(0.02f);
    profile->money = money;
    profile->currentCar = startCar;
    GameObject* stand = world.CreateGameObject("CarStand");
    stand->SetActive(false);
    for (int i = 0; i < 4; ++i)
      world.CreateGameObject("City" + std::to_string(i), stand->transform());
    stand->AddComponent<AudioSource>()->playOnAwake = false;
    shop = stand->AddComponent<CarSelection>();
    // Prices go by child index, so the stand needs one child for each entry.
    shop->carPrices = {0, 1000, 2500, 9000};
    shop->purchase = Clip("purchase");
    play = world.CreateGameObject("Play")->AddComponent<Button>();
    buy = world.CreateGameObject("Buy")->AddComponent<Button>();
    price = world.CreateGameObject("Price")->AddComponent<Text>();
    shop->play = play;
    shop->buy = buy;
    shop->priceText = price;
    // Activated last, once prices, sound, buttons and label are in place.
    stand->SetActive(true);
    world.Frame(0.02f);
  }
  // Gives the index of the one visible car, -1 when none is visible and -2 when several are. With
  // cars 1 and 3 active, shown goes from -1 to 1 and then to -2, where it stays.
  int ShownChild() const {
    int shown = -1;
    for (int i = 0; i < shop->transform()->childCount(); ++i)
      if (shop->transform()->GetChild(i)->gameObject()->activeSelf()) shown = shown == -1 ? i : -2;
    return shown;
  }
  // Reads the file and not the manager's fields, so a change that was never saved shows up. Gives
  // nothing when the file cannot be read.
  std::optional<PlayerDataStorage> Stored() const {
    auto bytes = ReadWholeFile(world.dataFolder + "/playerInfo.dat", kMaxProfileFileBytes, nullptr);
    if (!bytes) return std::nullopt;
    return DecodeProfileNrbf(*bytes).profile;
  }
  int StoredCurrentCar() const {
    auto p = Stored();
    // -1 matches no car, so a missing profile fails a comparison with an index.
    return p ? p->currentCar : -1;
  }
};

// From car 0 a step of -1 wraps to car 3, and a step of 1 from there returns to car 0. Car 3 is
// saved as the current car although it is not owned.
TEST(CarSelection, StepsInARingAndSavesEveryStepAsTheProfilesCar) {
  CityShop s(0);
  EXPECT_EQ(s.ShownChild(), 0);
  EXPECT_TRUE(s.play->gameObject()->activeSelf());  // car 0 comes with the profile
  EXPECT_FALSE(s.buy->gameObject()->activeSelf());
  s.shop->ChangeCar(-1);
  EXPECT_EQ(s.shop->currentCar, 3);
  EXPECT_EQ(s.ShownChild(), 3);
  EXPECT_EQ(s.profile->currentCar, 3);
  EXPECT_EQ(s.StoredCurrentCar(), 3);
  EXPECT_FALSE(s.play->gameObject()->activeSelf());
  EXPECT_TRUE(s.buy->gameObject()->activeSelf());
  EXPECT_EQ(s.price->text(), "9000₽");
  s.shop->ChangeCar(1);
  EXPECT_EQ(s.ShownChild(), 0);
  EXPECT_EQ(s.StoredCurrentCar(), 0);
  EXPECT_EQ(s.price->text(), "") << "an owned car shows no price, not the last one's";
}

TEST(CarSelection, BuysWithExactlyTheBalanceAndRefusesWhatItCannotPay) {
  // The balance equals the price of car 2, so buying it leaves 0.
  CityShop s(2500, 2);
  EXPECT_EQ(s.ShownChild(), 2);  // the profile's car is shown at start
  // A frame runs before interactable is read, here and after the step to car 3.
  s.world.Frame(0.02f);
  EXPECT_TRUE(s.buy->interactable);
  s.shop->BuyCar();
  EXPECT_EQ(s.profile->money, 0);
  EXPECT_TRUE((*s.profile->carsUnlocked)[2]);
  EXPECT_TRUE(s.play->gameObject()->activeSelf());
  EXPECT_FALSE(s.buy->gameObject()->activeSelf());
  EXPECT_EQ(s.ShownChild(), 2);
  EXPECT_EQ(s.shop->gameObject()->GetComponent<AudioSource>()->oneShotCount(), 1u);

  s.shop->ChangeCar(1);  // car 3, 9000₽, with 0₽
  s.world.Frame(0.02f);
  EXPECT_FALSE(s.buy->interactable);
  s.shop->BuyCar();  // called by name despite the disabled button
  EXPECT_EQ(s.profile->money, 0);
  EXPECT_FALSE((*s.profile->carsUnlocked)[3]);
  // The file must hold the accepted purchase and no trace of the refused one.
  auto stored = s.Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->money, 0);
  ASSERT_TRUE(stored->carsUnlocked);
  EXPECT_TRUE((*stored->carsUnlocked)[2]);
  EXPECT_FALSE((*stored->carsUnlocked)[3]);
}

// ---------------------------------------------------------------- the track list

struct TrackShop {
  World world;
  ScriptedInputSource* keys = nullptr;
  RaceSelection* list = nullptr;
  AudioSource* audio = nullptr;
  GameObject *buy = nullptr, *select = nullptr, *notMoney = nullptr;
  Text *state = nullptr, *price = nullptr, *money = nullptr, *best = nullptr, *name = nullptr;
  std::string loaded;  // the scene the loading screen was asked for

  // Takes the place of the loading screen and writes the requested scene name through target,
  // which must be set before LoadScene is called.
  struct FakeLoading : Component {
    CARCITY_COMPONENT(FakeLoading)
    std::string* target = nullptr;
    void LoadScene(const std::string& s) { *target = s; }
  };

  TrackShop() {
    auto src = std::make_unique<ScriptedInputSource>();
    keys = src.get();
    InstallInput(world, std::move(src));
    // Empty scenes under the track names, so that a direct load by name has something to open.
    for (const char* n : {"Circuit", "Drift", "City"})
      world.RegisterScene(world.sceneCountInBuild() + 3, n, [](World&, Scene&) {});
    GameObject* go = world.CreateGameObject("RaceSelection");
    go->SetActive(false);
    audio = go->AddComponent<AudioSource>();
    audio->playOnAwake = false;
    list = go->AddComponent<RaceSelection>();
    for (auto [n, price] : {std::pair{"Circuit", 3000}, {"Drift", 8000}, {"City", 12000}}) {
      Tracks t;
      // Label and scene share one name, so either can be compared with the same text.
      t.name = t.SceneName = n;
      t.price = price;
      list->track.push_back(t);
    }
    list->ButtonSound = Clip("click");
    list->BuySound = Clip("buy");
    list->NotMoneySound = Clip("refuse");
    auto* fake = go->AddComponent<FakeLoading>();
    fake->target = &loaded;
    list->LoadingScript = fake;
    buy = world.CreateGameObject("Buy");
    select = world.CreateGameObject("Select");
    notMoney = world.CreateGameObject("NotMoney");
    notMoney->SetActive(false);
    list->Buy = buy;
    list->Select = select;
    list->NotMoney = notMoney;
    auto label = [&](const char* n) { return world.CreateGameObject(n)->AddComponent<Text>(); };
    state = label("State");
    price = label("Price");
    money = label("Money");
    best = label("Best");
    name = label("Name");
    list->StateText = state;
    list->TrackPrice = price;
    list->MoneyText = money;
    list->BestScoreText = best;
    list->TrackName = name;
  }
  // Call this after storing settings: it activates the list and runs the frame after which the
  // labels are read.
  void Start() {
    list->gameObject()->SetActive(true);
    Frame();
  }
  void Frame() { world.Frame(0.02f); }
};
CARCITY_METHODS(TrackShop::FakeLoading, .Add("LoadScene", &TrackShop::FakeLoading::LoadScene))

// A fresh install shows the garage's one balance (its start money), as every garage shop does, so
// the first track bought is charged from the money the player sees.
TEST(RaceSelection, AFreshInstallShowsEveryTrackLockedAndTheGaragesStartMoney) {
  TrackShop s;
  s.Start();
  // Three steps in a ring of three end on track 0 again, which is the track bought below.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.state->text(), "Locked") << i;
    EXPECT_EQ(s.best->text(), "0");
    EXPECT_TRUE(s.buy->activeSelf());
    EXPECT_FALSE(s.select->activeSelf());
    s.list->Next();
    s.Frame();
  }
  EXPECT_EQ(s.money->text(), std::to_string(kGarageStartMoney) + " $");
  // Showing the start money does not store it; the key appears with the first purchase.
  EXPECT_FALSE(Prefs(s.world).HasKey("Money"));
  s.list->BuyFunc();  // track 0 costs 3000
  EXPECT_EQ(Prefs(s.world).GetInt("Money", -1), kGarageStartMoney - 3000);
}

TEST(RaceSelection, TheListIsARingAndTheArrowKeysStepOncePerPress) {
  TrackShop s;
  s.Start();
  // Goes from track 0 round to 2, and Next returns to 0.
  s.list->Previous();
  EXPECT_EQ(s.list->TrackSelected, 2);
  s.list->Next();
  EXPECT_EQ(s.list->TrackSelected, 0);
  size_t clicks = s.audio->oneShotCount();
  s.keys->KeyDown(KeyCode::Right);
  for (int i = 0; i < 10; ++i) s.Frame();  // held: one step
  EXPECT_EQ(s.list->TrackSelected, 1);
  EXPECT_EQ(s.name->text(), "Drift");
  s.keys->KeyUp(KeyCode::Right);
  s.Frame();
  s.keys->KeyPress(KeyCode::Left);
  s.Frame();
  EXPECT_EQ(s.list->TrackSelected, 0);
  EXPECT_GE(s.audio->oneShotCount(), clicks);  // one-shots finish; the count is not a history
}

TEST(RaceSelection, BuyingWithExactlyThePriceOwnsTheTrackAndShortMoneyIsRefused) {
  TrackShop s;
  // Exactly the price of track 0, so the purchase leaves 0 and the next track, at 8000, must be
  // refused.
  Prefs(s.world).SetInt("Money", 3000);
  // Keys begin with the track's index, so this score belongs to track 1.
  Prefs(s.world).SetInt("1TrackScore", 420);
  s.Start();
  s.list->BuyFunc();
  EXPECT_EQ(Prefs(s.world).GetInt("Money", -1), 0);
  EXPECT_EQ(Prefs(s.world).GetInt("0TrackUnlocked", 0), 1);
  s.Frame();
  EXPECT_EQ(s.state->text(), "Unloked");
  EXPECT_EQ(s.price->text(), "");
  EXPECT_TRUE(s.select->activeSelf());
  EXPECT_FALSE(s.buy->activeSelf());
  EXPECT_EQ(s.money->text(), "0 $");

  s.list->Next();
  s.Frame();
  EXPECT_EQ(s.best->text(), "420");
  EXPECT_EQ(s.price->text(), "8000 $");
  s.list->BuyFunc();
  EXPECT_TRUE(s.notMoney->activeSelf());
  EXPECT_EQ(Prefs(s.world).GetInt("Money", -1), 0);
  // A refused purchase must not even create the key.
  EXPECT_FALSE(Prefs(s.world).HasKey("1TrackUnlocked"));
}

TEST(RaceSelection, SelectStartsAnOwnedTrackThroughTheLoadingScreenOrDirectly) {
  TrackShop s;
  Prefs(s.world).SetInt("2TrackUnlocked", 1);
  s.Start();
  s.list->SelectFunc();  // track 0 is not owned
  EXPECT_EQ(s.loaded, "");
  // Wraps from track 0 to track 2, the only owned one.
  s.list->Previous();
  s.list->SelectFunc();
  EXPECT_EQ(s.loaded, "City");
  s.list->ShowLoadingScreen = false;
  s.list->SelectFunc();
  // The list loads the scene itself this time. The recorded name is already City from the call
  // before, so the check uses the active scene, after a frame for the change to happen.
  s.Frame();
  EXPECT_EQ(s.world.activeScene()->name(), "City");
}

}  // namespace
}  // namespace carcity
