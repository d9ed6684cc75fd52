#include "online/work_trigger.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace carcity {
namespace {

constexpr float kDt = 0.02f;
constexpr Vector3 kOutside{20, 1, 0};

// A work zone (a 4 m trigger box at the origin) with the hidden work button, and characters
// that are kinematic capsules moved in and out by their Transforms.
struct Zone {
  World world;
  GameObject* button = nullptr;
  WorkTrigger* trigger = nullptr;

  Zone() {
    button = world.CreateGameObject("WorkButton");
    button->tag = "WorkButton";
    button->SetActive(false);
    GameObject* zone = world.CreateGameObject("WorkZone");
    zone->transform()->SetPosition({0, 1, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {4, 2, 4};
    box->isTrigger = true;
    trigger = zone->AddComponent<WorkTrigger>();
    world.Frame(kDt);
  }
  GameObject* Character(const std::string& tag) {
    GameObject* go = world.CreateGameObject(tag);
    go->tag = tag;
    go->transform()->SetPosition(kOutside);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    go->AddComponent<CapsuleCollider>();
    Steps();
    return go;
  }
  void Move(GameObject* go, Vector3 to) {
    go->transform()->SetPosition(to);
    Steps();
  }
  void Steps() {
    for (int i = 0; i < 3; ++i) world.Frame(kDt);
  }
  bool shown() const { return button->activeSelf(); }
};

TEST(WorkTrigger, TheLocalPlayerShowsTheButtonAndLeavingHidesIt) {
  Zone z;
  EXPECT_EQ(z.trigger->workButton.get(), z.button) << "found by its tag while hidden";
  GameObject* me = z.Character("playerLocal");
  EXPECT_FALSE(z.shown());
  z.Move(me, {0, 1, 0});
  EXPECT_TRUE(z.shown());
  z.Move(me, {0.5f, 1, 0.5f});
  EXPECT_TRUE(z.shown()) << "moving about inside changes nothing";
  z.Move(me, kOutside);
  EXPECT_FALSE(z.shown());
}

TEST(WorkTrigger, AnyOtherColliderComingInOrLeavingHidesTheButton) {
  for (const char* tag : {"PlayerOther", "Player", "Untagged"}) {
    SCOPED_TRACE(tag);
    Zone z;
    GameObject* me = z.Character("playerLocal");
    GameObject* other = z.Character(tag);
    z.Move(me, {0, 1, 0});
    ASSERT_TRUE(z.shown());
    z.Move(other, {1, 1, 1});
    EXPECT_FALSE(z.shown()) << "hidden although the local player is still inside";
    z.Move(me, {-1, 1, -1});  // no new entry of the local player: stays hidden
    EXPECT_FALSE(z.shown());
  }
  // The local player coming in while another is inside shows it; the other leaving hides it.
  Zone z;
  GameObject* other = z.Character("PlayerOther");
  GameObject* me = z.Character("playerLocal");
  z.Move(other, {1, 1, 1});
  z.Move(me, {0, 1, 0});
  EXPECT_TRUE(z.shown());
  z.Move(other, kOutside);
  EXPECT_FALSE(z.shown());
}

TEST(WorkTrigger, TheLocalCharactersOwnLimbsCountAsTheLocalPlayer) {
  Zone z;
  GameObject* me = z.world.CreateGameObject("Me");
  me->tag = "playerLocal";
  me->transform()->SetPosition(kOutside);
  GameObject* hips = z.world.CreateGameObject("Hips", me->transform());
  hips->tag = "Player";  // the limb level triggers look for
  hips->AddComponent<Rigidbody>()->isKinematic = true;
  hips->AddComponent<BoxCollider>();
  z.Steps();
  z.Move(me, {0, 1, 0});
  EXPECT_TRUE(z.shown());
  EXPECT_TRUE(IsLocalPlayerPart(hips));
  EXPECT_FALSE(IsLocalPlayerPart(z.button));
  EXPECT_FALSE(IsLocalPlayerPart(nullptr));
}

}  // namespace
}  // namespace carcity
