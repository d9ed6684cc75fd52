// The car shop before the city's showroom with a real room server: it opens while the player
// stands in its zone, sells the city cars for city money, and its play button replaces the
// player's parked car with the shown one on every client; a car somebody sits in stays.
#include "online/city_car_shop.h"

#include "city_session.h"
#include "content/online_templates.h"
#include "garage/car_selection.h"
#include "platform/core/file_io.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/player_data_codec.h"
#include "profile/profile_file.h"

namespace carcity::testing {
namespace {

class CityCarShopTest : public CitySession {
 protected:
  static SaveManager* Profile(CityClient& c) { return SaveManager::instance(*c.world); }
  static CityCarShop* Seller(CityClient& c) { return c.world->FindObjectOfType<CityCarShop>(true); }
  static Button* ButtonNamed(CityClient& c, const std::string& name) {
    for (Button* b : c.world->FindObjectsOfType<Button>(true))
      if (b->gameObject()->name == name) return b;
    return nullptr;
  }
  // Stands the client's character at a point, held there.
  static void StandAt(CityClient& c, Vector3 at) {
    c.Character()->transform()->SetPosition(at);
    if (auto* rb = c.Character()->gameObject()->GetComponent<Rigidbody>()) {
      rb->isKinematic = true;
      rb->SetVelocity(Vector3::zero());
    }
  }
  static Bounds ShopZone(CityClient& c) {
    for (CityZonePanel* z : c.world->FindObjectsOfType<CityZonePanel>(true))
      if (z->target.get() == Seller(c)) return z->zone;
    ADD_FAILURE() << "no zone opens the car shop";
    return {};
  }
  // The prefab of each car that player `owner` has on this client.
  static std::vector<std::string> CarsOf(const CityClient& c, int owner) {
    std::vector<std::string> out;
    for (Plx_EnterExitVehicle* v : c.world->FindObjectsOfType<Plx_EnterExitVehicle>(true)) {
      auto* view = v->gameObject()->GetComponent<NetworkView>();
      if (view->ownerActor == owner && !v->gameObject()->destroyed()) out.push_back(view->prefab);
    }
    return out;
  }
};

TEST_F(CityCarShopTest, BuysTheShownCarAndParksItForEveryoneInPlaceOfTheOldOne) {
  CityClient& a = Add(0);
  CityClient& b = Add(0);
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  CityCarShop* seller = Seller(a);
  ASSERT_NE(seller, nullptr);
  CarSelection* shop = seller->shop.get();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->transform()->childCount(), kCityCarCount);
  Profile(a)->money = kCityCarPrices[3];  // exactly the price of city car 3

  // Standing before the showroom opens the shop; nothing opens it on the other client.
  EXPECT_FALSE(seller->open);
  Bounds zone = ShopZone(a);
  StandAt(a, {zone.center().x, zone.min.y + 0.1f, zone.center().z});
  ASSERT_TRUE(Frames([&] { return seller->open; }));
  EXPECT_TRUE(seller->panel->activeSelf());
  EXPECT_FALSE(Seller(b)->open);

  Button* next = ButtonNamed(a, "CarShopNext");
  Button* buy = ButtonNamed(a, "CarShopBuy");
  Button* play = ButtonNamed(a, "CarShopPlay");
  ASSERT_TRUE(next && buy && play);
  for (int i = 0; i < 3; ++i) next->Press();
  Frames(1);
  EXPECT_EQ(shop->currentCar, 3);
  EXPECT_EQ(Profile(a)->currentCar, 3);
  EXPECT_TRUE(buy->gameObject()->activeInHierarchy());
  EXPECT_FALSE(play->gameObject()->activeInHierarchy());
  EXPECT_TRUE(buy->interactable);
  EXPECT_EQ(shop->priceText->text(), std::to_string(kCityCarPrices[3]) + "₽");

  buy->Press();
  EXPECT_EQ(Profile(a)->money, 0);
  EXPECT_TRUE((*Profile(a)->carsUnlocked)[3]);
  auto bytes =
      ReadWholeFile(a.world->dataFolder + "/playerInfo.dat", kMaxProfileFileBytes, nullptr);
  ASSERT_TRUE(bytes);
  auto stored = DecodeProfileNrbf(*bytes).profile;
  ASSERT_TRUE(stored && stored->carsUnlocked);
  EXPECT_EQ(stored->money, 0);
  EXPECT_TRUE((*stored->carsUnlocked)[3]);
  EXPECT_TRUE(play->gameObject()->activeInHierarchy());
  EXPECT_EQ(shop->priceText->text(), "");

  Vector3 slot = a.Of<CarModel>()->spawnedAt;
  play->Press();
  EXPECT_EQ(a.Of<CarModel>()->spawnedModel, 3);
  EXPECT_EQ(seller->lastMessage, "Машина ждёт на стоянке, место 1");
  ASSERT_TRUE(Frames([&] {
    return CarsOf(a, a.actor()) == std::vector<std::string>{"cars/CityCar3"} &&
           CarsOf(b, a.actor()) == std::vector<std::string>{"cars/CityCar3"};
  })) << "the old car goes and the new one stands in its place on both clients";
  EXPECT_EQ(a.Of<CarModel>()->spawnedAt, slot);
  EXPECT_EQ(a.Of<CarModel>()->spawnedCar.get(), a.Car()->gameObject());
  ASSERT_TRUE(Frames([&] {
    Vector3 d = b.Car(a.actor())->transform()->position() - slot;
    return std::abs(d.x) < 0.3f && std::abs(d.z) < 0.3f;
  })) << "B sees A's new car at A's slot";
  // B's own car is untouched, and the same model again is not spawned twice.
  EXPECT_EQ(CarsOf(b, b.actor()), std::vector<std::string>{"cars/CityCar0"});
  play->Press();
  EXPECT_EQ(seller->lastMessage, "Эта машина уже ваша");
  next->Press();  // the line was about the car no longer shown
  Frames(1);
  EXPECT_EQ(seller->lastMessage, "");
  EXPECT_EQ(seller->message->text(), "");

  // Walking away closes the shop.
  StandAt(a, a.Of<CarModel>()->spawnedAt + Vector3{11, 0.1f, 0});
  ASSERT_TRUE(Frames([&] { return !seller->open; }));
  EXPECT_FALSE(seller->panel->activeSelf());
}

TEST_F(CityCarShopTest, KeepsTheCarWhileItIsNotOwnedOrAnybodySitsInIt) {
  CityClient& a = Add(0);
  CityClient& b = Add(0);
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  CityCarShop* seller = Seller(a);
  CarSelection* shop = seller->shop.get();
  seller->Open();
  Profile(a)->money = kCityCarPrices[1] - 1;
  shop->ChangeCar(1);
  Frames(1);
  EXPECT_FALSE(ButtonNamed(a, "CarShopBuy")->interactable) << "1₽ short";
  shop->BuyCar();  // by name, past the disabled button
  EXPECT_EQ(Profile(a)->money, kCityCarPrices[1] - 1);
  seller->Play();
  EXPECT_EQ(seller->lastMessage, "Сначала купите эту машину");
  EXPECT_EQ(CarsOf(a, a.actor()), std::vector<std::string>{"cars/CityCar0"});

  (*Profile(a)->carsUnlocked)[1] = true;
  // A in its own car.
  a.Manager()->waitTime = 5;
  a.Character()->GetIn(a.Car());
  ASSERT_TRUE(a.Character()->inVehicle);
  seller->Play();
  EXPECT_EQ(seller->lastMessage, "В машине сидят: сначала выйдите из неё");
  a.Manager()->waitTime = 5;
  a.Character()->GetOut();
  ASSERT_FALSE(a.Character()->inVehicle);

  // B gets into A's car with the on-screen button (which does not ask who owns the car): on A's
  // client B's character rides under A's car, and taking the car away would take it too.
  b.Manager()->waitTime = 5;
  b.Character()->GetIn(b.Car(a.actor()));
  ASSERT_TRUE(Frames([&] {
    Plx_EnterExitPlayer* copy = a.Character(b.actor());
    return copy && copy->transform()->parent() == a.Car()->transform();
  }));
  seller->Play();
  EXPECT_EQ(seller->lastMessage, "В машине сидят: сначала выйдите из неё");
  Frames(10);
  EXPECT_EQ(CarsOf(a, a.actor()), std::vector<std::string>{"cars/CityCar0"});
  EXPECT_EQ(CarsOf(b, a.actor()), std::vector<std::string>{"cars/CityCar0"});
  ASSERT_NE(b.Character(), nullptr);

  b.Manager()->waitTime = 5;
  b.Character()->GetOut();
  ASSERT_TRUE(Frames([&] { return a.Character(b.actor())->transform()->parent() == nullptr; }));
  seller->Play();
  EXPECT_EQ(seller->lastMessage, "Машина ждёт на стоянке, место 1");
  ASSERT_TRUE(
      Frames([&] { return CarsOf(b, a.actor()) == std::vector<std::string>{"cars/CityCar1"}; }));
  EXPECT_NE(b.Character(), nullptr);
  EXPECT_NE(a.Character(b.actor()), nullptr);
}

}  // namespace
}  // namespace carcity::testing
