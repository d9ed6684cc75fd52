#pragma once
// One physics world per World: a service and a frame system, stepped once per fixed step after
// FixedUpdate. Colliders, rigid bodies and wheels register themselves when enabled; the step
// brings their poses and fields in, simulates, writes poses back and calls the contact callbacks.
// Layers are the World's layer numbers (0..31) and collide as the collision matrix says (all
// pairs by default).
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics_types.h"

namespace carcity {

class CharacterJoint;
class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsWorld : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The World's physics, installed (service and system) on first use.
  static PhysicsWorld& Of(World& world);
  // Without installing: null when nothing physical was ever made in this World.
  static PhysicsWorld* Find(World& world) { return world.service<PhysicsWorld>(); }

  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);

  // The collision matrix: symmetric; ignoring a pair also removes its contacts now.
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  // Layers that `layer` collides with, as a mask.
  int CollisionMaskOf(int layer) const;

  void BeginFrame(World& world) override;  // before the fixed steps: simulated poses back
  void PhysicsStep(World& world, float dt) override;
  void UiEvents(World& world) override;  // after the frame's fixed steps: interpolated poses
  // One step outside the frame (benchmarks, tools).
  void Simulate(float dt);

  // Queries (see Physics:: in physics.h for the usual entry points).
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers) const;
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                     int layerMask, QueryTriggerInteraction triggers) const;
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                  float maxDistance, int layerMask, QueryTriggerInteraction triggers) const;
  std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                    int layerMask, QueryTriggerInteraction triggers) const;
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask,
                                       QueryTriggerInteraction triggers) const;

  int bodyCount() const;      // rigid bodies in the simulation
  int colliderCount() const;  // colliders in the simulation

  // Internal: registration by the components.
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  void Add(WheelCollider* w);
  void Remove(WheelCollider* w);
  void Add(CharacterJoint* j);
  void Remove(CharacterJoint* j);

  struct Impl;

 private:
  World* world_ = nullptr;
  Vector3 gravity_{0, -9.81f, 0};
  int matrix_[32];
  std::unique_ptr<Impl> impl_;
};

}  // namespace carcity
