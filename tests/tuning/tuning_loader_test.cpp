/*
 * Checks that a tuning loader turns stored settings into visible car parts and plate text. Each
 * test builds a LoaderCar, whose root stays inactive, writes settings into that car's own world,
 * then calls Start to activate the root and run one frame. Settings and changes to the loader's
 * fields therefore have to come before Start, and the expectations after it.
 */
#include "tuning/tuning_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/render/text_mesh.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

// A car with three variants in every part list and three wheel sets, plus a plate.
struct LoaderCar {
  // Has to stay the first member: members initialise in declaration order, and root's initialiser
  // already calls into world.
  World world;
  GameObject* root = world.CreateGameObject("Car");
  TuningLoader* loader = nullptr;
  TextMesh* plate = nullptr;

  VariantList List(const std::string& name, int n) {
    VariantList l;
    for (int i = 0; i < n; ++i)
      l.push_back(world.CreateGameObject(name + std::to_string(i), root->transform()));
    return l;
  }
  explicit LoaderCar(int carNumber = 2) {
    root->SetActive(false);  // the loader starts when the test activates the car
    loader = root->AddComponent<TuningLoader>();
    loader->CarNumber = carNumber;
    loader->FrontBumpers = List("FB", 3);
    loader->RearBumpers = List("RB", 3);
    loader->SideSkirts = List("SS", 3);
    loader->Hoods = List("HO", 3);
    loader->Roofs = List("RO", 3);
    loader->spoilers = List("SP", 3);
    loader->WheelFR = List("WFR", 3);
    loader->WheelFL = List("WFL", 3);
    loader->WheelRR = List("WRR", 3);
    loader->WheelRL = List("WRL", 3);
    plate = world.CreateGameObject("PlateText", root->transform())->AddComponent<TextMesh>();
    plate->text = "TEMPLATE";
    loader->PlateText = plate;
  }
  void Start() {
    root->SetActive(true);
    world.Frame(0.02f);
  }
  // Folds a list's state into one number: the index when exactly one variant is active, otherwise
  // -1 - count. None active gives -1, two give -3 and three give -4, so a failure never looks like
  // a valid index.
  static int Shown(const VariantList& l) {
    int shown = -1, count = 0;
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i]->activeSelf()) shown = static_cast<int>(i), ++count;
    return count == 1 ? shown : -1 - count;
  }
};

TEST(TuningLoader, StockCarWithNoKeysShowsVariantZeroAndTheDefaultPlate) {
  LoaderCar car;
  car.Start();
  for (const VariantList* l :
       {&car.loader->FrontBumpers, &car.loader->RearBumpers, &car.loader->SideSkirts,
        &car.loader->Hoods, &car.loader->Roofs, &car.loader->spoilers, &car.loader->WheelFR,
        &car.loader->WheelFL, &car.loader->WheelRR, &car.loader->WheelRL})
    EXPECT_EQ(LoaderCar::Shown(*l), 0);
  EXPECT_EQ(car.plate->text, "KVR");
}

TEST(TuningLoader, ShowsTheFittedVariantsOfItsOwnCarNumber) {
  LoaderCar car(2);
  SettingsStore& p = Prefs(car.world);
  p.SetInt("2FrontBumperSelected", 1);
  p.SetInt("2RearBumperSelected", 2);
  p.SetInt("2SideSkirtSelected", 1);
  p.SetInt("2HoodSelected", 2);
  p.SetInt("2RoofSelected", 1);
  p.SetInt("2SpoilerSelected", 2);
  // One wheel key drives all four wheel lists, so index 2 is expected at every corner below.
  p.SetInt("2WheelSelected", 2);
  p.SetInt("3HoodSelected", 1);  // another car's choice
  p.SetString("Plate_Text2", "A 123");
  car.Start();
  EXPECT_EQ(LoaderCar::Shown(car.loader->FrontBumpers), 1);
  EXPECT_EQ(LoaderCar::Shown(car.loader->RearBumpers), 2);
  EXPECT_EQ(LoaderCar::Shown(car.loader->SideSkirts), 1);
  EXPECT_EQ(LoaderCar::Shown(car.loader->Hoods), 2);
  EXPECT_EQ(LoaderCar::Shown(car.loader->Roofs), 1);
  EXPECT_EQ(LoaderCar::Shown(car.loader->spoilers), 2);
  for (const VariantList* l :
       {&car.loader->WheelFR, &car.loader->WheelFL, &car.loader->WheelRR, &car.loader->WheelRL})
    EXPECT_EQ(LoaderCar::Shown(*l), 2);
  EXPECT_EQ(car.plate->text, "A 123");
  EXPECT_EQ(car.loader->PlateTextLoaded, "A 123");
}

TEST(TuningLoader, WithLoadPlateClearedThePlateKeepsTheTemplateText) {
  LoaderCar car;
  Prefs(car.world).SetString("Plate_Text2", "STORED");
  car.loader->LoadPlate = false;
  car.Start();
  EXPECT_EQ(car.plate->text, "TEMPLATE");
  // The field holds the four-character text "null" here, not an empty string or a null pointer.
  EXPECT_EQ(car.loader->PlateTextLoaded, "null");
}

TEST(TuningLoader, EmptyListsAreLeftAloneAndBadIndicesFallBackToStock) {
  LoaderCar car;
  GameObject* loose = car.world.CreateGameObject("Loose", car.root->transform());
  car.loader->Roofs.clear();
  car.loader->WheelFL.clear();  // no FL list: the wheels stay as they are
  // With all three active, Shown gives -4; had the loader picked variant 1 for this list, it would
  // give 1.
  for (auto& w : car.loader->WheelFR) w->SetActive(true);
  // Valid indices for the three hoods are 0 to 2, so 7 is out of range: variant 0 is shown and the
  // log gets one matching entry.
  Prefs(car.world).SetInt("2HoodSelected", 7);
  Prefs(car.world).SetInt("2WheelSelected", 1);
  car.Start();
  // The object hangs under the car root but is in no list, so clearing Roofs must not lead to it
  // being hidden.
  EXPECT_TRUE(loose->activeSelf());
  EXPECT_EQ(LoaderCar::Shown(car.loader->Hoods), 0);
  EXPECT_EQ(LoaderCar::Shown(car.loader->WheelFR), -4);  // all three still shown
  EXPECT_EQ(car.world.log().Count("Hood variant 7"), 1u);
}

}  // namespace
}  // namespace carcity
