#include "physics_fixture.h"
#include "platform/core/tags_layers.h"

namespace carcity::test {
namespace {

// A 2x2 quad in the object's XZ plane facing up, with UVs running 0..1 across it.
std::shared_ptr<Mesh> UvQuad() {
  auto m = std::make_shared<Mesh>();
  m->positions = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
  m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

TEST_F(PhysicsTest, RaycastReportsPointNormalDistanceAndCollider) {
  GameObject* wall = Box("wall", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.transform, wall->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  ExpectNear(hit.point, {0, 0, 9.5f});
  ExpectNear(hit.normal, {0, 0, -1});
  EXPECT_EQ(hit.triangleIndex, -1);
  // Too short, pointing away, or a zero direction: no hit.
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, hit, 9.f));
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, 0}, {0, 0, -1}, hit));
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 0}, hit));
  // The direction need not be normalised.
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 7}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsTest, RaysHitLargeShapesExactly) {
  // A 10 km ground box and a big ball: the hit is where the surface is, wherever along it.
  Box("strip", {0, -0.5f, 5000}, {200, 1, 10000});
  Ball("dome", {0, 0, -300}, 100);
  for (float z : {0.f, 1.f, 2500.f, 9990.f}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world, {3, 0.59f, z}, {0, -1, 0}, hit, 1)) << z;
    EXPECT_NEAR(hit.distance, 0.59f, 1e-4f) << z;
    EXPECT_NEAR(hit.point.y, 0.f, 1e-4f) << z;
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, -150}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 50.f, 1e-3f);
  ExpectNear(hit.normal, {0, 0, 1});
  // A ray starting inside a shape does not hit that shape.
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, -300}, {0, 1, 0}, hit, 50));
}

TEST_F(PhysicsTest, RaycastOnMeshGivesTriangleBarycentricAndTextureCoord) {
  GameObject* go = world.CreateGameObject("decal surface");
  go->transform()->SetPosition({5, 1, 0});
  go->transform()->SetLocalScale({2, 1, 2});  // the quad spans x 3..7, z -2..2
  go->AddComponent<MeshCollider>()->sharedMesh = UvQuad();

  struct Case {
    Vector3 at;
    Vector2 uv;
  };
  for (Case c : {Case{{5, 0, 0}, {0.5f, 0.5f}}, Case{{3.5f, 0, 1}, {0.125f, 0.75f}},
                 Case{{6.8f, 0, -1.6f}, {0.95f, 0.1f}}}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world, c.at + Vector3{0, 5, 0}, {0, -1, 0}, hit))
        << c.at.x << "," << c.at.z;
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    ExpectNear(hit.normal, {0, 1, 0});
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-3f);
    ASSERT_GE(hit.triangleIndex, 0);
    ASSERT_LT(hit.triangleIndex, 2);
    Vector3 b = hit.barycentricCoordinate;
    EXPECT_NEAR(b.x + b.y + b.z, 1.f, 1e-4f);
    EXPECT_GE(std::min({b.x, b.y, b.z}), -1e-4f);
  }
  // (3.5, 1) lies in the first triangle (0, 1, 2), (6.8, -1.6) in the second (0, 2, 3).
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {3.5f, 5, 1}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.triangleIndex, 0);
  ASSERT_TRUE(Physics::Raycast(world, {6.8f, 5, -1.6f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.triangleIndex, 1);
  // Outside the scaled quad.
  EXPECT_FALSE(Physics::Raycast(world, {7.5f, 5, 0}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, MeshWithoutUvsGivesZeroTextureCoord) {
  auto mesh = UvQuad();
  mesh->uvs.clear();
  world.CreateGameObject("floor")->AddComponent<MeshCollider>()->sharedMesh = mesh;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0.5f, 3, 0.5f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.textureCoord.x, 0.f);
  EXPECT_EQ(hit.textureCoord.y, 0.f);
  EXPECT_GE(hit.triangleIndex, 0);
}

TEST_F(PhysicsTest, LinecastFindsWhatIsBetweenTwoPoints) {
  GameObject* pillar = Box("pillar", {0, 0, 5}, {1, 10, 1});
  RaycastHit hit;
  EXPECT_TRUE(Physics::Linecast(world, {0, 0, 0}, {0, 0, 10}, hit));
  EXPECT_EQ(hit.collider, pillar->GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_FALSE(Physics::Linecast(world, {0, 0, 0}, {0, 0, 4}));   // stops short
  EXPECT_FALSE(Physics::Linecast(world, {3, 0, 0}, {3, 0, 10}));  // passes beside
  EXPECT_FALSE(Physics::Linecast(world, {0, 0, 0}, {0, 0, 0}));   // no length
}

TEST_F(PhysicsTest, LayerMasksFilterRaycastsAndOverlaps) {
  GameObject* near = Box("near wall", {0, 0, 5}, {4, 4, 1});
  near->layer = layers::Walls;
  GameObject* far = Box("far wall", {0, 0, 10}, {4, 4, 1});
  far->layer = layers::Terrain;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, near->transform());
  ASSERT_TRUE(Physics::Raycast(world, {}, {0, 0, 1}, hit, Physics::kInfinity,
                               LayerMask::GetMask("Terrain")));
  EXPECT_EQ(hit.transform, far->transform());
  EXPECT_FALSE(Physics::Raycast(world, {}, {0, 0, 1}, hit, Physics::kInfinity,
                                LayerMask::GetMask("Weapon")));
  // "Ignore Raycast" is skipped by default but can be asked for.
  near->layer = layers::IgnoreRaycast;
  ASSERT_TRUE(Physics::Raycast(world, {}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, far->transform());
  ASSERT_TRUE(Physics::Raycast(world, {}, {0, 0, 1}, hit, 100, 1 << layers::IgnoreRaycast));
  EXPECT_EQ(hit.transform, near->transform());

  // A box around both walls finds both, a mask keeps one, a box between them neither.
  auto all = Physics::OverlapBox(world, {0, 0, 7.5f}, {1, 1, 3});
  EXPECT_EQ(all.size(), 2u);
  auto terrain = Physics::OverlapBox(world, {0, 0, 7.5f}, {1, 1, 3}, Quaternion::identity(),
                                     LayerMask::GetMask("Terrain"));
  ASSERT_EQ(terrain.size(), 1u);
  EXPECT_EQ(terrain[0]->gameObject(), far);
  EXPECT_TRUE(Physics::OverlapBox(world, {0, 0, 7.5f}, {1, 1, 1}).empty());
  // Turned 90 degrees about y, a box long in x reaches along z.
  EXPECT_EQ(
      Physics::OverlapBox(world, {0, 0, 7.5f}, {3, 1, 0.5f}, Quaternion::Euler(0, 90, 0)).size(),
      2u);
}

TEST_F(PhysicsTest, TriggersCanBeSkippedByQueries) {
  GameObject* zone = Box("zone", {0, 0, 5}, {4, 4, 1});
  zone->GetComponent<Collider>()->isTrigger = true;
  Box("wall", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, zone->transform());
  auto& physics = PhysicsWorld::Of(world);
  ASSERT_TRUE(
      physics.Raycast({}, {0, 0, 1}, hit, 100, kAllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.transform->gameObject()->name, "wall");
  EXPECT_EQ(
      physics.RaycastAll({}, {0, 0, 1}, 100, kAllLayers, QueryTriggerInteraction::Collide).size(),
      2u);
}

TEST_F(PhysicsTest, CollidersFollowTheirTransformAndLeaveWhenDisabledOrDestroyed) {
  GameObject* parent = world.CreateGameObject("rig");
  GameObject* crate = Box("crate", {0, 0, 5}, {1, 1, 1}, 0, parent->transform());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // Scaling the parent scales the box (its centre moves too).
  parent->transform()->SetLocalScale({1, 1, 2});
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9.f, 1e-3f);
  // Moving it moves the shape.
  parent->transform()->SetPosition({3, 0, 0});
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
  ASSERT_TRUE(Physics::Raycast(world, {3, 0, 0}, {0, 0, 1}, hit));
  // Deactivated, disabled or destroyed: gone.
  crate->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(world, {3, 0, 0}, {0, 0, 1}, hit));
  crate->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(world, {3, 0, 0}, {0, 0, 1}, hit));
  crate->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(world, {3, 0, 0}, {0, 0, 1}, hit));
  crate->GetComponent<Collider>()->SetEnabled(true);
  world.Destroy(crate);
  Steps(1);
  EXPECT_FALSE(Physics::Raycast(world, {3, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(PhysicsWorld::Of(world).colliderCount(), 0);
}

TEST_F(PhysicsTest, SphereAndCapsuleShapes) {
  Ball("ball", {0, 0, 10}, 2);
  GameObject* pole = world.CreateGameObject("pole");
  pole->transform()->SetPosition({10, 0, 0});
  auto* cap = pole->AddComponent<CapsuleCollider>();
  cap->radius = 0.5f;
  cap->height = 6;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 8.f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(world, {10, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 7.f, 1e-3f);  // the top of the capsule at y = 3
  cap->direction = 0;                     // lying along x: its end at x = 7
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 7.f, 1e-3f);
  RaycastHit sweep;
  ASSERT_TRUE(Physics::SphereCast(world, {0, 0, 0}, 1, {0, 0, 1}, sweep));
  EXPECT_NEAR(sweep.distance, 7.f, 1e-2f);  // the surfaces meet 7 m on
}

// Between steps every query sees the scene as it is now, however many queries came before:
// moves of bodies and static colliders, and edits of a shape.
TEST_F(PhysicsTest, QueriesBetweenStepsSeeEachChangeSinceTheLast) {
  GameObject* wall = Box("wall", {0, 0, 5}, {2, 2, 0.2f});
  GameObject* crate = Box("crate", {3, 0, 5}, {1, 1, 1}, 1);
  crate->GetComponent<Rigidbody>()->isKinematic = true;
  Steps(1);
  RaycastHit hit;
  auto distance = [&](Vector3 from) {
    return Physics::Raycast(world, from, {0, 0, 1}, hit, 100) ? hit.distance : -1.f;
  };
  EXPECT_NEAR(distance({0, 0, 0}), 4.9f, 1e-3f);
  EXPECT_NEAR(distance({0, 0, 0}), 4.9f, 1e-3f);  // nothing changed
  wall->transform()->SetPosition({0, 0, 7});
  EXPECT_NEAR(distance({0, 0, 0}), 6.9f, 1e-3f);
  wall->GetComponent<BoxCollider>()->size = {2, 2, 2};  // no move, a bigger shape
  EXPECT_NEAR(distance({0, 0, 0}), 6.f, 1e-3f);
  EXPECT_NEAR(distance({3, 0, 0}), 4.5f, 1e-3f);
  crate->transform()->SetPosition({3, 0, 8});
  EXPECT_NEAR(distance({3, 0, 0}), 7.5f, 1e-3f);
}

// Bodies whose objects did not move are not looked at again by the next query, so every way a
// body can move between queries must still reach it: its parent moved (twice without a look in
// between), a collider on a child object moved, other bodies moved in between.
TEST_F(PhysicsTest, QueriesSeeBodiesMovedThroughTheirParents) {
  GameObject* rig = world.CreateGameObject("rig");
  GameObject* limb = Box("limb", {0, 0, 5}, {1, 1, 1}, 1, rig->transform());
  limb->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* part = world.CreateGameObject("part", limb->transform());
  part->AddComponent<BoxCollider>()->size = {1, 1, 1};
  part->transform()->SetLocalPosition({0, 3, 0});
  GameObject* other = Box("other", {10, 0, 5}, {1, 1, 1}, 1);
  other->GetComponent<Rigidbody>()->isKinematic = true;
  Steps(1);
  RaycastHit hit;
  auto distance = [&](Vector3 from) {
    return Physics::Raycast(world, from, {0, 0, 1}, hit, 100) ? hit.distance : -1.f;
  };
  EXPECT_NEAR(distance({0, 0, 0}), 4.5f, 1e-3f);
  rig->transform()->SetPosition({0, 0, 2});
  rig->transform()->SetPosition({0, 0, 3});  // twice, no look between
  other->transform()->SetPosition({10, 0, 6});
  EXPECT_NEAR(distance({0, 0, 0}), 7.5f, 1e-3f);
  EXPECT_NEAR(distance({0, 3, 0}), 7.5f, 1e-3f);  // the child's collider came along
  EXPECT_NEAR(distance({10, 0, 0}), 5.5f, 1e-3f);
  part->transform()->SetLocalPosition({0, 3, 2});  // only the child's collider moves
  EXPECT_NEAR(distance({0, 3, 0}), 9.5f, 1e-3f);
  EXPECT_NEAR(distance({0, 0, 0}), 7.5f, 1e-3f);
  rig->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));  // the rig turns: limb up there
  EXPECT_NEAR(distance({-3, 0, 0}), 9.5f, 1e-3f);
  Steps(1);
  EXPECT_NEAR(distance({-3, 0, 0}), 9.5f, 1e-3f);
}

}  // namespace
}  // namespace carcity::test

namespace carcity::test {
namespace {

// Static colliders keep the pose they were last read at while their objects stay put, so each
// way such a collider can change between queries must still reach it, with other Transforms
// changing in between (the scene is never still): a parent moved or scaled, its own centre.
TEST_F(PhysicsTest, QueriesSeeStaticCollidersChangedThroughParentsScaleAndCentre) {
  GameObject* shelf = world.CreateGameObject("shelf");
  GameObject* wall = Box("wall", {0, 0, 5}, {2, 2, 0.2f}, 0, shelf->transform());
  GameObject* busy = world.CreateGameObject("busy");  // moved before every query
  Steps(1);
  RaycastHit hit;
  float x = 0;
  auto distance = [&](Vector3 from) {
    busy->transform()->SetPosition({x += 1, 0, 0});
    return Physics::Raycast(world, from, {0, 0, 1}, hit, 100) ? hit.distance : -1.f;
  };
  EXPECT_NEAR(distance({0, 0, 0}), 4.9f, 1e-3f);
  EXPECT_NEAR(distance({0, 0, 0}), 4.9f, 1e-3f);
  shelf->transform()->SetPosition({0, 0, 1});
  EXPECT_NEAR(distance({0, 0, 0}), 5.9f, 1e-3f);
  shelf->transform()->SetLocalScale({1, 1, 10});  // the wall 2 m thick, 51 m away
  EXPECT_NEAR(distance({0, 0, 0}), 50.f, 1e-3f);
  shelf->transform()->SetLocalScale({1, 1, 1});
  EXPECT_NEAR(distance({0, 0, 0}), 5.9f, 1e-3f);
  wall->GetComponent<BoxCollider>()->center = {0, 0, 1};  // no object moved
  EXPECT_NEAR(distance({0, 0, 0}), 6.9f, 1e-3f);
  Steps(1);
  EXPECT_NEAR(distance({0, 0, 0}), 6.9f, 1e-3f);
  wall->transform()->SetLocalPosition({0, 0, 2});
  EXPECT_NEAR(distance({0, 0, 0}), 3.9f, 1e-3f);
}

// The body a collider belongs to follows every change of the hierarchy and its components:
// a body added above it, the collider moved under another body or out from under one, the
// body destroyed or removed with its object.
TEST_F(PhysicsTest, AttachedBodyFollowsHierarchyAndComponentChanges) {
  GameObject* cart = world.CreateGameObject("cart");
  GameObject* other = world.CreateGameObject("other");
  auto* otherBody = other->AddComponent<Rigidbody>();
  GameObject* part = world.CreateGameObject("part", cart->transform());
  auto* box = part->AddComponent<BoxCollider>();
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  auto* cartBody = cart->AddComponent<Rigidbody>();
  EXPECT_EQ(box->attachedRigidbody(), cartBody);
  part->transform()->SetParent(other->transform());
  EXPECT_EQ(box->attachedRigidbody(), otherBody);
  part->transform()->SetParent(nullptr);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  part->transform()->SetParent(cart->transform());
  EXPECT_EQ(box->attachedRigidbody(), cartBody);
  world.Destroy(cartBody);  // gone at once for lookups, though freed at the end of the frame
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  Steps(1);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  auto* own = part->AddComponent<Rigidbody>();
  EXPECT_EQ(box->attachedRigidbody(), own);
  part->transform()->SetParent(other->transform());
  EXPECT_EQ(box->attachedRigidbody(), own);  // the nearest body: its own object's
  world.Destroy(own);
  EXPECT_EQ(box->attachedRigidbody(), otherBody);
}

}  // namespace
}  // namespace carcity::test

namespace carcity::test {
namespace {

// A query brings in only what lies on its layers; a body left out while it moved is in its new
// place for the next query that looks at its layer, also when only its layer changed between.
TEST_F(PhysicsTest, QueriesOnOtherLayersLeaveMovedBodiesForTheirOwn) {
  constexpr int kLimbs = 15;
  const int limbsOnly = 1 << kLimbs, allButLimbs = ~limbsOnly;
  Box("wall", {0, 0, 20}, {40, 40, 1});
  GameObject* limb = Box("limb", {0, 0, 5}, {1, 1, 1}, 1);
  limb->layer = kLimbs;
  limb->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* stone = Box("stone", {2, 0, 5}, {1, 1, 1});
  stone->layer = kLimbs;
  Steps(1);
  RaycastHit hit;
  auto distance = [&](Vector3 from, int mask) {
    return Physics::Raycast(world, from, {0, 0, 1}, hit, 100, mask) ? hit.distance : -1.f;
  };
  EXPECT_NEAR(distance({0, 0, 0}, limbsOnly), 4.5f, 1e-3f);
  EXPECT_NEAR(distance({2, 0, 0}, limbsOnly), 4.5f, 1e-3f);
  EXPECT_NEAR(distance({0, 0, 0}, allButLimbs), 19.5f, 1e-3f);  // through the limb
  limb->transform()->SetPosition({0, 0, 8});
  stone->transform()->SetPosition({2, 0, 9});
  EXPECT_NEAR(distance({0, 0, 0}, allButLimbs), 19.5f, 1e-3f);  // neither looked at
  EXPECT_NEAR(distance({0, 0, 0}, limbsOnly), 7.5f, 1e-3f);
  EXPECT_NEAR(distance({2, 0, 0}, limbsOnly), 8.5f, 1e-3f);
  // Moved while on the limbs' layer, then put on the wall's with nothing moved since the last
  // query on that layer: a query there sees it where it is now.
  limb->transform()->SetPosition({0, 0, 12});
  EXPECT_NEAR(distance({0, 0, 0}, allButLimbs), 19.5f, 1e-3f);
  limb->layer = 0;
  EXPECT_NEAR(distance({0, 0, 0}, allButLimbs), 11.5f, 1e-3f);
  EXPECT_NEAR(distance({0, 0, 0}, limbsOnly), -1.f, 1e-3f);
}

}  // namespace
}  // namespace carcity::test
