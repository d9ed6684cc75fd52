// Spawning in the online city with a real room server: one character and one city car per
// player, the car at the parking slot of the player's place in the room, the profile's city car,
// control following ownership, and the room playing on when its master leaves.
#include "character/game_manager_and_ui.h"
#include "city_session.h"
#include "content/online_templates.h"
#include "platform/core/tags_layers.h"

namespace carcity::testing {
namespace {

using Spawning = CitySession;

// Where the owner put its car (the views' positions follow the poses since).
Vector3 SpawnedAt(const CityClient& c) {
  CarModel* m = c.Of<CarModel>();
  EXPECT_TRUE(m && m->spawnedCar.get() == c.Car()->gameObject());
  return m ? m->spawnedAt : Vector3{};
}

TEST_F(Spawning, EachPlayerParksAtTheSlotOfItsPlaceInTheRoom) {
  for (int i = 0; i < 10; ++i) {
    CityClient& c = Add(i % kCityCarCount);
    Join(c, "p" + std::to_string(i));
  }
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }, 20000));
  CityClient& first = *clients.front();
  for (int i = 0; i < 10; ++i) {
    CityClient& c = *clients[static_cast<size_t>(i)];
    SCOPED_TRACE("player " + std::to_string(i));
    Vector3 expected{5.07f, 2.13f, 5.f * static_cast<float>(i) - 22.41f};
    EXPECT_EQ(SpawnedAt(c), expected);
    EXPECT_EQ(c.Of<CarModel>()->slot, i);
    // One character, one car controller and one car of each player on every client.
    EXPECT_EQ(first.world->FindObjectsOfType<CarModel>(true).size(), 10u);
  }
  EXPECT_EQ(SpawnedAt(*clients[9]).z - SpawnedAt(first).z, 45.f);
  EXPECT_EQ(first.world->FindObjectsOfType<Plx_EnterExitVehicle>(true).size(), 10u);
  EXPECT_EQ(first.world->FindObjectsOfType<Plx_EnterExitPlayer>(true).size(), 10u);
  // The active player is this client's own character, and only it takes input.
  for (auto& c : clients) {
    EXPECT_EQ(c->Manager()->activePlayer.get(), c->Character());
    for (Plx_EnterExitPlayer* p : c->world->FindObjectsOfType<Plx_EnterExitPlayer>(true))
      EXPECT_EQ(p->canControl, p == c->Character());
  }
}

TEST_F(Spawning, TheProfilesCityCarIsTheOneSpawnedAndOthersOnlyReceiveIt) {
  CityClient& a = Add(3);
  CityClient& b = Add(0);
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  auto prefabOf = [](const Plx_EnterExitVehicle* car) {
    return car->gameObject()->GetComponent<NetworkView>()->prefab;
  };
  EXPECT_EQ(prefabOf(a.Car()), "cars/CityCar3");
  EXPECT_EQ(prefabOf(b.Car(a.actor())), "cars/CityCar3");
  EXPECT_EQ(prefabOf(b.Car()), "cars/CityCar0");
  // Each client created exactly its own five objects (character, manager, car controller,
  // camera, car); the copies of the others came from the room.
  for (CityClient* c : {&a, &b}) {
    int own = 0;
    for (auto& [id, view] : c->net->client().views()) own += view.owner == c->actor();
    EXPECT_EQ(own, 5);
    EXPECT_EQ(c->net->client().views().size(), 10u);
  }
}

TEST_F(Spawning, ControlFollowsTheCarsOwnerFromTheNextFrame) {
  CityClient& a = Add();
  CityClient& b = Add();
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  auto* onA = a.Car()->gameObject()->GetComponent<VehicleController>();
  auto* onB = b.Car(a.actor())->gameObject()->GetComponent<VehicleController>();
  Frames(2);
  EXPECT_FALSE(onA->externalController);
  EXPECT_TRUE(onB->externalController);
  EXPECT_FALSE(onB->canControl);

  // b asks for a's car; a's car answers by handing it over at once.
  Plx_EnterExitVehicle* onBCar = b.Car(a.actor());
  auto* viewOnA = a.Car()->gameObject()->GetComponent<NetworkView>();
  auto* viewOnB = onBCar->gameObject()->GetComponent<NetworkView>();
  viewOnB->RequestOwnership();
  ASSERT_TRUE(
      Frames([&] { return viewOnA->ownerActor == b.actor() && viewOnB->ownerActor == b.actor(); }));
  Frames(1);
  // The former owner's copy is driven from outside; the new owner's copy takes its driver's keys.
  EXPECT_TRUE(onA->externalController);
  EXPECT_FALSE(onA->canControl);
  EXPECT_FALSE(onB->externalController);
  b.Manager()->waitTime = 5;
  b.Character()->GetIn(onBCar);
  Frames(1);
  EXPECT_TRUE(onB->canControl);
}

// The master client leaves: the next player is master, and what the others own stays as it was,
// a character in its car included.
TEST_F(Spawning, TheRoomPlaysOnWhenItsMasterLeaves) {
  CityClient& a = Add();
  CityClient& b = Add();
  CityClient& c = Add();
  Join(a, "a");
  Join(b, "b");
  Join(c, "c");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  Frames(5);
  b.Manager()->waitTime = 5;
  b.Character()->GetIn(b.Car());
  ASSERT_TRUE(Frames([&] { return Hidden(c.Character(b.actor())); }));
  int aActor = a.actor();
  a.net->client().LeaveRoom();
  ASSERT_TRUE(Frames([&] { return b.net->client().IsMasterClient() && !c.Character(aActor); }));
  for (CityClient* o : {&b, &c}) {
    EXPECT_EQ(o->world->activeScene()->name(), kCitySceneName);
    EXPECT_TRUE(o->Character(b.actor()) && o->Car(b.actor()) && o->Character(c.actor()) &&
                o->Car(c.actor()));
    EXPECT_EQ(o->world->FindObjectsOfType<Plx_EnterExitVehicle>(true).size(), 2u);
  }
  EXPECT_TRUE(Hidden(c.Character(b.actor())));
  EXPECT_EQ(c.Car(b.actor())->SeatedPlayer(), b.actor());
  EXPECT_EQ(b.Character()->inVehicle.get(), b.Car());
}

}  // namespace
}  // namespace carcity::testing

namespace carcity::testing {
namespace {

// The HUD's exit button loads the menu: the player leaves the room and its character and car go
// from everybody's city.
TEST_F(Spawning, TheExitButtonLeavesTheRoomAndLoadsTheMenu) {
  CityClient& a = Add();
  CityClient& b = Add();
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  int aActor = a.actor();
  GameObject* hud = a.world->FindWithTag(tags::GameManager);
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->GetComponent<GameManagerAndUI>()->CallMethod("ExitLevel"));
  ASSERT_TRUE(Frames([&] {
    return a.world->activeScene()->name() == "Menu" && !a.net->client().InRoom() &&
           !b.Character(aActor) && !b.Car(aActor);
  }));
  EXPECT_TRUE(b.Character() && b.Car());
}

}  // namespace
}  // namespace carcity::testing
