// Getting into and out of cars in the online city, with a real room server and a World per
// player: the prompt and the key, the one-second guard, the speed limit and the place beside the
// car, and every other client (a late joiner too) seeing the same.
#include <algorithm>

#include "city_session.h"
#include "online/c_player.h"

namespace carcity::testing {
namespace {

using EnterExit = CitySession;

bool SeatedIn(const Plx_EnterExitPlayer* p, const Plx_EnterExitVehicle* v) {
  return p->transform()->parent() == v->transform();
}

TEST_F(EnterExit, PromptOnlyForOwnCarAndTheKeyGetsInOnceWithinASecond) {
  CityClient& a = Add();
  CityClient& b = Add();
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  Plx_EnterExitPlayer* me = a.Character();

  // Facing the other player's car from 1.4 units: found, but no prompt and no entry.
  Plx_EnterExitVehicle* theirs = a.Car(b.actor());
  FaceCar(a, theirs, 1.4f);
  Frames(3);
  EXPECT_EQ(me->targetVehicle.get(), theirs);
  EXPECT_FALSE(me->showGui);
  a.keys->KeyPress(KeyCode::E);
  Frames(3);
  EXPECT_FALSE(me->inVehicle);

  // Turned away (the ray meets nothing), then facing its own car: the first frame finds it, the
  // second shows the prompt.
  Transform* body = me->transform();
  body->SetRotation(Quaternion::LookRotation(-body->forward(), Vector3::up()));
  Frames(1);
  EXPECT_FALSE(me->targetVehicle);
  Plx_EnterExitVehicle* own = a.Car();
  FaceCar(a, own, 1.4f);
  Frames(1);
  ASSERT_TRUE(Frames([&] { return me->targetVehicle.get() == own; }, 500));
  Frames(1);
  EXPECT_TRUE(me->showGui);
  EXPECT_EQ(VehiclePlatform::Of(*a.world).infoText, Plx_EnterExitPlayer::kPrompt);

  // E twice within a second: in, and still in.
  a.Manager()->waitTime = 5;
  a.keys->KeyPress(KeyCode::E);
  Frames(1);
  ASSERT_EQ(me->inVehicle.get(), own);
  EXPECT_TRUE(Hidden(me));
  EXPECT_TRUE(SeatedIn(me, own));
  EXPECT_EQ(own->driver.get(), me);
  auto* controller = own->gameObject()->GetComponent<VehicleController>();
  EXPECT_TRUE(controller->canControl);
  EXPECT_FALSE(controller->externalController);
  Frames(10);  // 0.2 s
  a.keys->KeyPress(KeyCode::E);
  Frames(2);
  EXPECT_EQ(me->inVehicle.get(), own) << "a second press within a second gets straight out";
  // After the second, the key gets out.
  Frames(50);
  a.keys->KeyPress(KeyCode::E);
  Frames(2);
  EXPECT_FALSE(me->inVehicle);
  EXPECT_FALSE(Hidden(me));
}

// Getting out: refused above the speed limit; below it the driver stands at the car's get-out
// point (or 1.5 units to its left), facing the car's heading, and the engine keeps running.
TEST_F(EnterExit, GettingOutHonoursTheSpeedLimitAndPlacesTheDriverBesideTheCar) {
  CityClient& a = Add();
  Join(a, "a");
  Plx_EnterExitPlayer* me = a.Character();
  Plx_EnterExitVehicle* car = a.Car();
  Frames(5);
  a.Manager()->waitTime = 5;
  me->GetIn(car);
  ASSERT_EQ(me->inVehicle.get(), car);
  a.Manager()->waitTime = 5;

  // The car turned to a heading of 30 degrees, moving at a set speed.
  car->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  auto* controller = car->gameObject()->GetComponent<VehicleController>();
  struct Case {
    float kmh;
    bool out;
    bool hasGetOutPoint;
  };
  for (Case c : {Case{25, false, true}, Case{15, true, true}, Case{15, true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.kmh << " km/h, get-out point " << c.hasGetOutPoint);
    if (!me->inVehicle) {
      a.Manager()->waitTime = 5;
      me->GetIn(car);
      ASSERT_EQ(me->inVehicle.get(), car);
      a.Manager()->waitTime = 5;
    }
    if (!c.hasGetOutPoint) car->getOutPosition = nullptr;
    car->speed = c.kmh;  // as the physics step measured it
    me->GetOut();
    if (!c.out) {
      EXPECT_EQ(me->inVehicle.get(), car);
      EXPECT_TRUE(Hidden(me));
      continue;
    }
    ASSERT_FALSE(me->inVehicle);
    Transform* t = me->transform();
    EXPECT_EQ(t->parent(), nullptr);
    Transform* v = car->transform();
    Vector3 expected = c.hasGetOutPoint ? v->Find(Plx_EnterExitVehicle::kGetOutName)->position()
                                        : v->position() - v->right() * 1.5f;
    EXPECT_LT((t->position() - expected).magnitude(), 1e-3f);
    EXPECT_NEAR(t->eulerAngles().y, 30, 0.01f);
    EXPECT_NEAR(t->eulerAngles().x, 0, 0.01f);
    EXPECT_TRUE(controller->engineRunning);
    EXPECT_FALSE(controller->canControl);
    EXPECT_TRUE(controller->externalController);
    EXPECT_FALSE(car->driver);
    if (c.hasGetOutPoint) {
      // The default point is 1.5 to the left at the car's side; the city cars carry their own.
      EXPECT_LT(v->Find(Plx_EnterExitVehicle::kGetOutName)->localPosition().x, -1.f);
    }
  }
}

// Every other client follows through the buffered calls; one that joins while a player sits in
// a car sees that character hidden inside it; getting out shows it beside the car everywhere.
TEST_F(EnterExit, OthersAndALateJoinerSeeTheSameSeat) {
  CityClient& a = Add();
  CityClient& b = Add();
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  Frames(5);
  a.Manager()->waitTime = 5;
  a.Character()->GetIn(a.Car());
  ASSERT_TRUE(Frames([&] {
    Plx_EnterExitPlayer* copy = b.Character(a.actor());
    return copy && Hidden(copy) && SeatedIn(copy, b.Car(a.actor()));
  }));
  // On the copy only the seat changes: no driver, no control.
  EXPECT_FALSE(b.Car(a.actor())->driver);
  EXPECT_FALSE(b.Character(a.actor())->inVehicle);
  EXPECT_EQ(b.Car(a.actor())->SeatedPlayer(), a.actor());
  EXPECT_FALSE(b.Car(a.actor())->gameObject()->GetComponent<VehicleController>()->canControl);

  CityClient& c = Add();
  Join(c, "c");
  ASSERT_TRUE(Frames([&] {
    Plx_EnterExitPlayer* copy = c.Character(a.actor());
    return copy && c.Car(a.actor()) && Hidden(copy) && SeatedIn(copy, c.Car(a.actor()));
  })) << "the late joiner replays the buffered get-in";

  a.Manager()->waitTime = 5;
  a.Character()->GetOut();
  ASSERT_FALSE(a.Character()->inVehicle);
  Vector3 beside = a.Character()->transform()->position();
  for (CityClient* other : {&b, &c}) {
    ASSERT_TRUE(Frames([&] { return !Hidden(other->Character(a.actor())); }));
    Transform* t = other->Character(a.actor())->transform();
    EXPECT_EQ(t->parent(), nullptr);
    // Beside the car from the first frame on, where the owner's poses keep it: never back at
    // the spot it got in from, where its last poses before the ride were.
    float farthest = 0;
    for (int i = 0; i < 40; ++i) {
      farthest = std::max(farthest, (t->position() - beside).magnitude());
      Frames(1);
    }
    EXPECT_LT(farthest, 0.5f);
  }
}

// After a short ride the copy comes out beside the car and stays there: the poses from before
// the ride (at the spot it got in from, metres away) are not played again on the way out.
TEST_F(EnterExit, ACopyGettingOutGoesStraightToTheCarsSide) {
  CityClient& a = Add();
  CityClient& b = Add();
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  Frames(10);
  Vector3 before = a.Character()->transform()->position();
  a.Manager()->waitTime = 5;
  a.Character()->GetIn(a.Car());
  ASSERT_TRUE(Frames([&] { return Hidden(b.Character(a.actor())); }));
  Frames(10);
  a.Manager()->waitTime = 5;
  a.Character()->GetOut();
  Vector3 beside = a.Character()->transform()->position();
  ASSERT_GT((beside - before).magnitude(), 3.f) << "got in from a spot away from the car";
  Transform* copy = b.Character(a.actor())->transform();
  ASSERT_TRUE(Frames([&] { return !Hidden(b.Character(a.actor())); }));
  float farthest = 0;
  for (int i = 0; i < 40; ++i) {
    farthest = std::max(farthest, (copy->position() - beside).magnitude());
    Frames(1);
  }
  EXPECT_LT(farthest, 0.5f);
}

// A respawn takes the copy from the body straight to the spawn point, never across the ground
// between them.
TEST_F(EnterExit, ARespawnedCopyGoesStraightToTheSpawnPoint) {
  CityClient& a = Add();
  CityClient& b = Add();
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  CPlayer* mine = a.Of<CPlayer>();
  Vector3 away = mine->spawnPoint + Vector3{0, 0, 12};
  mine->transform()->SetPosition(away);
  Transform* copy = b.Character(a.actor())->transform();
  ASSERT_TRUE(Frames([&] { return (copy->position() - away).magnitude() < 0.5f; }));
  b.Of<CPlayer>(a.actor())->TakeDamage(100, "b");
  ASSERT_TRUE(Frames([&] { return b.Of<CPlayer>(a.actor())->down() && mine->down(); }));
  Frames(5);
  mine->Respawn();
  // The owner is at the spawn point from the respawn on, its own stand-up call coming back from
  // the server included; the copy jumps there, never gliding over the 12 m.
  bool arrived = false;
  for (int i = 0; i < 300; ++i) {
    ASSERT_LT((mine->transform()->position() - mine->spawnPoint).magnitude(), 0.3f)
        << "frame " << i << ": the owner left the spawn point";
    float fromSpawn = (copy->position() - mine->spawnPoint).magnitude();
    ASSERT_TRUE(fromSpawn < 0.5f || fromSpawn > 9.f)
        << "frame " << i << ": " << fromSpawn << " m from the spawn point";
    arrived = fromSpawn < 0.5f && !b.Of<CPlayer>(a.actor())->down();
    if (arrived && i >= 100) break;  // and the get-up is over
    Frames(1);
  }
  EXPECT_TRUE(arrived) << "the copy stands at the spawn point";
}

// A get-in call naming a character its sender does not own moves nobody.
TEST_F(EnterExit, CallsFromAPlayerWhoDoesNotOwnTheCharacterAreIgnored) {
  CityClient& a = Add();
  CityClient& b = Add();
  Join(a, "a");
  Join(b, "b");
  ASSERT_TRUE(Frames([&] { return AllSeeEveryone(); }));
  // b sends, on its copy of a's character, a call that seats a in b's car.
  auto* aView = b.Character(a.actor())->gameObject()->GetComponent<NetworkView>();
  auto* bCar = b.Car()->gameObject()->GetComponent<NetworkView>();
  ASSERT_TRUE(aView->RPC("RPCEnterVehicle", net::RpcTarget::kOthersBuffered,
                         {int32_t{aView->viewID}, int32_t{bCar->viewID}}));
  ASSERT_TRUE(Frames([&] { return a.world->log().Count("which it does not own: ignored") == 1; }));
  EXPECT_FALSE(Hidden(a.Character()));
  EXPECT_EQ(a.Character()->transform()->parent(), nullptr);
}

}  // namespace
}  // namespace carcity::testing
