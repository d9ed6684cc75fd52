// The simple online car selection (previews in a ring, networked cars on selection) and the room
// entry and chat line.
#include <gtest/gtest.h>

#include "online/kmx_tarn_car_selection.h"
#include "online/kmx_tarn_ui.h"
#include "online/network_room_manager.h"
#include "online/room_worlds.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "profile/prefs.h"

namespace carcity::testing {
namespace {

// The lambda holds its own copy of the name, since the prefab is built long after this call has
// returned. The car object carries the same name, which Shown and the lookups by name rely on. A
// kinematic body keeps forces and gravity from moving the car.
Prefab DemoCar(const std::string& name) {
  return Prefab{name, [name](World& w) {
                  GameObject* car = w.CreateGameObject(name);
                  car->AddComponent<Rigidbody>()->isKinematic = true;
                  car->AddComponent<VehicleController>();
                  return car;
                }};
}

// Three demo cars, each with its networked twin under "Tarn Vehicles/".
void WithDemoCars(World& w) {
  auto list = std::make_shared<Kmx_TarnDemoVehicles>();
  for (const char* name : {"Coupe", "Pickup", "Racer"}) {
    auto prefab = std::make_shared<const Prefab>(DemoCar(name));
    list->vehicles.push_back(prefab);
    w.resources().AddPrefab(std::string("Tarn Vehicles/") + name, DemoCar(name));
  }
  // Add runs this setup while the Peer is being built, so the list is in place before Selection
  // creates the component that looks for it.
  w.resources().Add(Kmx_TarnDemoVehicles::kPath, list);
}

class KmxTest : public RoomWorlds {
 protected:
  Kmx_TarnCarSelectionExample* Selection(Peer& p) {
    GameObject* go = p.world->CreateGameObject("CarSelection");
    auto* s = go->AddComponent<Kmx_TarnCarSelectionExample>();
    s->nextScene = "City";
    // The previews are there only once the component has started, so a frame runs before the
    // caller reads _spawnedVehicles.
    p.world->Frame(0.02f);
    return s;
  }
  // Joins the names of the active previews. One visible car gives just its name, none gives an
  // empty string and two would run together as "CoupePickup", so comparing with a single name also
  // proves the others are hidden.
  static std::string Shown(Kmx_TarnCarSelectionExample* s) {
    std::string out;
    for (auto& v : s->_spawnedVehicles)
      if (v->gameObject()->activeSelf()) out += v->gameObject()->name;
    return out;
  }
};

TEST_F(KmxTest, PreviewsStepInARing) {
  Peer& p = Add(WithDemoCars);
  auto* s = Selection(p);
  ASSERT_EQ(s->_spawnedVehicles.size(), 3u);
  for (auto& v : s->_spawnedVehicles) {
    EXPECT_FALSE(v->canControl);
    EXPECT_FALSE(v->engineRunning);
  }
  EXPECT_EQ(Shown(s), "Coupe");
  // Starts from Coupe at index 0: one step back wraps to Racer at 2, the next step forward wraps
  // to 0 again, then 1, 2 and once more 0. Both ends of the ring are crossed.
  const std::pair<bool, const char*> steps[] = {
      {false, "Racer"}, {true, "Coupe"}, {true, "Pickup"}, {true, "Racer"}, {true, "Coupe"}};
  for (auto [next, expected] : steps) {
    next ? s->NextVehicle() : s->PreviousVehicle();
    EXPECT_EQ(Shown(s), expected);
    // The index and the active pointer must move together, also when a step wraps.
    EXPECT_EQ(s->activePlayerVehicle.get(), s->_spawnedVehicles[s->selectedIndex].get());
  }
}

TEST_F(KmxTest, EachSelectionMakesANetworkedCarAndTheFirstStays) {
  Peer& a = Add(WithDemoCars);
  Peer& b = Add(WithDemoCars);
  // Both clients are in the same room before anything is selected: selecting needs a room, and b
  // has to be there to receive the cars.
  JoinRoom(a, "a");
  JoinRoom(b, "b");
  auto* s = Selection(a);
  s->NextVehicle();  // Pickup
  s->SelectVehicle();
  ASSERT_TRUE(s->selectedVehicle);
  // Kept because the second selection points selectedVehicle at another car, leaving no other
  // handle on this one.
  VehicleController* first = s->selectedVehicle.get();
  s->NextVehicle();  // Racer
  s->SelectVehicle();
  ASSERT_TRUE(s->selectedVehicle);
  EXPECT_NE(s->selectedVehicle.get(), first);
  EXPECT_TRUE(first->gameObject()->activeInHierarchy()) << "the first car stays in the world";
  EXPECT_TRUE(s->selectedVehicle->canControl);
  EXPECT_TRUE(s->selectedVehicle->engineRunning);
  EXPECT_EQ(Shown(s), "") << "the previews are put away";
  // The list order is Coupe 0, Pickup 1, Racer 2, so the saved index is that of the last
  // selection. The default of -1 would show that nothing was saved.
  EXPECT_EQ(Prefs(*a.world).GetInt(Kmx_TarnCarSelectionExample::kSelectedKey, -1), 2);
  // The other client builds both cars from the same templates.
  ASSERT_TRUE(Frames([&] { return b.world->Find("Pickup") && b.world->Find("Racer"); }));
  // A view id means the same object on both clients, so the id read in a's world finds b's copy.
  // The prefab is recorded by its full resource path, while the object itself is named just
  // "Pickup".
  EXPECT_EQ(b.client().FindView(first->gameObject()->GetComponent<NetworkView>()->viewID)->prefab,
            "Tarn Vehicles/Pickup");
}

TEST_F(KmxTest, WithoutTheCarListOrARoomNothingIsMade) {
  Peer& bare = Add();
  auto* s = Selection(bare);
  EXPECT_TRUE(s->_spawnedVehicles.empty());
  s->NextVehicle();
  s->SelectVehicle();
  EXPECT_FALSE(s->selectedVehicle);
  // Stepping and selecting without a list must neither crash nor log the message again.
  EXPECT_EQ(bare.world->log().Count("no demo car list at Kmx Assets/Kmx_TarnDemoVehicles"), 1u);

  Peer& alone = Add(WithDemoCars);  // cars, but not in a room
  auto* t = Selection(alone);
  // The list is loaded here, so only the missing room can stop the selection.
  t->SelectVehicle();
  EXPECT_FALSE(t->selectedVehicle);
  EXPECT_EQ(Shown(t), "Coupe") << "the preview stays up";
}

TEST_F(KmxTest, ARoomEntryJoinsItsRoomAndAChatLineShowsItsText) {
  Peer& p = Add();
  GameObject* lineObject = p.world->CreateGameObject("ChatLine");
  Text* label = lineObject->AddComponent<Text>();
  auto* line = lineObject->AddComponent<Kmx_TarnUIChatLine>();
  p.world->Frame(0.02f);
  line->Line("привет");
  EXPECT_EQ(label->text(), "привет");

  GameObject* go = p.world->CreateGameObject("Entry");
  auto* entry = go->AddComponent<Kmx_TarnUIRoom>();
  entry->roomName = p.world->CreateGameObject("Name")->AddComponent<Text>();
  entry->maxPlayers = p.world->CreateGameObject("Max")->AddComponent<Text>();
  entry->Check("4", "10");
  EXPECT_EQ(entry->roomName->text(), "4");
  EXPECT_EQ(entry->maxPlayers->text(), "10");
  GameObject* screen = p.world->CreateGameObject("Screen");
  auto* manager = screen->AddComponent<NetworkRoomManager>();
  // Connect returns once the client is ready for room requests, which has to come before the entry
  // asks for its room.
  Connect(p, "p");
  entry->manager = manager;
  // Takes no room argument: the name comes from what Check left in the entry. The join needs the
  // server's answer, hence the wait for InRoom before the room is read.
  entry->JoinRoom();
  ASSERT_TRUE(Frames([&] { return p.client().InRoom(); }));
  EXPECT_EQ(p.client().room().name, "4");
  EXPECT_EQ(p.client().room().options.max_players, 10);
}

}  // namespace
}  // namespace carcity::testing
