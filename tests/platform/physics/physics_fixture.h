#pragma once
// A headless World with physics, stepped at the fixed step with exact dt, and helpers that
// build the small scenes the physics tests use.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"

namespace carcity::test {

class PhysicsTest : public ::testing::Test {
 protected:
  World world;

  // Runs whole frames of exactly one fixed step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(world.time().fixedDeltaTime);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / world.time().fixedDeltaTime + 0.5f)); }

  GameObject* Box(const char* name, Vector3 pos, Vector3 size, float mass = 0,
                  Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    if (mass > 0) go->AddComponent<Rigidbody>()->mass = mass;
    return go;
  }
  GameObject* Ball(const char* name, Vector3 pos, float radius, float mass = 0) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<SphereCollider>()->radius = radius;
    if (mass > 0) go->AddComponent<Rigidbody>()->mass = mass;
    return go;
  }
  GameObject* Ground(float size = 200) { return Box("ground", {0, -0.5f, 0}, {size, 1, size}); }
};

inline void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace carcity::test
