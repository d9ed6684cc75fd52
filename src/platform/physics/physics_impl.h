#pragma once
// Inside the physics layer only: the Bullet world of one PhysicsWorld and its step.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_types.h"

namespace carcity {

// Pairs that may touch: at least one side moves, the sides are not one body, and the layers
// collide in the matrix.
struct LayerFilter : btOverlapFilterCallback {
  const int* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// One touching pair of colliders during a step.
struct PairRecord {
  Ref<Collider> a, b;  // a has the smaller id
  bool trigger = false;
  std::vector<ContactPoint> contacts;  // as seen from a
  Vector3 impulseOnA;
  Vector3 relativeVelocity;  // a minus b, before the step
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;

  std::vector<std::unique_ptr<Collider::Entry>> colliders;  // in registration order
  std::vector<std::unique_ptr<Rigidbody::Entry>> bodies;
  std::vector<Ref<WheelCollider>> wheels;
  std::vector<std::unique_ptr<CharacterJoint::Entry>> joints;
  uint64_t nextId = 1;
  bool bindingDirty = true;
  uint64_t hierarchyGen = 0;
  float lastDt = 0.02f;
  // The World's transform count when the current step or query began bringing poses in.
  uint64_t syncGeneration = 0;
  std::map<std::pair<uint64_t, uint64_t>, PairRecord> pairs;  // touching after the last step

  void Clear();
  void Step(float dt);
  // Brings colliders and moved bodies on `layerMask`'s layers in without stepping, so a query on
  // those layers sees the scene as it is. The rest wait for a query that looks at them or for
  // the step.
  void PrepareQueries(int layerMask);
  void Interpolate(float alpha);
  // Before the frame's fixed steps: interpolated bodies back to their simulated poses, so code in
  // the fixed step reads and moves them from there.
  void RestoreSimulated();
  void RefilterPairs();
  void RemoveCollider(Collider::Entry* e);
  void RemoveBody(Rigidbody::Entry* e);
  void RemoveJoint(CharacterJoint::Entry* e);
  // Takes a joint's constraint out of the simulation (it is rebuilt at the next step if wanted).
  void TearDown(CharacterJoint::Entry* e);

  // The collider a hit or contact on `object` belongs to (`childIndex` for a body's compound).
  Collider::Entry* ColliderOf(const btCollisionObject* object, int childIndex) const;
  World* world() const;

  // Ray hits from `from` to `to` (nearest only when !all), skipping colliders of `ignore`.
  std::vector<RaycastHit> Ray(Vector3 from, Vector3 to, int layerMask,
                              QueryTriggerInteraction triggers, const Rigidbody* ignore,
                              bool all) const;

 private:
  void Bind();
  void DetachCollider(Collider::Entry* e);
  // `query`: for a query, which skips the pose look of a collider that a query since the step
  // already brought in at the World's current transform count. `layers`: only colliders on
  // these layers (a query's); the step brings all in.
  void SyncColliders(bool query = false, uint32_t layers = ~0u);
  void SyncBody(Rigidbody::Entry* b, float dt, bool query, bool posesKnown = false);
  void SyncQueryPose(Rigidbody::Entry* b);
  void RebuildCompound(Rigidbody::Entry* b);
  void ApplyMass(Rigidbody::Entry* b);
  void StepWheels(float dt);
  void SyncJoints();
  static bool Moves(const Rigidbody::Entry* a, const Rigidbody::Entry* b);
  void Simulate(CharacterJoint::Entry* e, bool on);
  void SweepFastBodies();
  void WriteBack();
  void Contacts();
  void Deliver(const std::vector<std::pair<int, PairRecord>>& events);
};

// The bit of the layer of a collider's object.
uint32_t LayerBit(const Collider& c);

// Where a body's object sits for a Bullet pose (Bullet's origin is the centre of mass).
void ObjectPoseOf(const Rigidbody::Entry& b, const btTransform& t, Vector3& pos, Quaternion& rot);

}  // namespace carcity
