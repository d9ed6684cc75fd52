#pragma once
// Inside the physics layer only: the Bullet objects behind colliders and bodies.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace carcity {

inline btVector3 Bt(Vector3 v) {
  return {v.x, v.y, v.z};
}
inline Vector3 Cc(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion Bt(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion Cc(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}

// What a Bullet collision object stands for; its user pointer.
struct ObjectInfo {
  Rigidbody::Entry* body = nullptr;     // a body's compound
  Collider::Entry* collider = nullptr;  // a collider with an object of its own
  bool moving = false;                  // dynamic, kinematic, or attached to a body
  bool dynamic = false;
  bool trigger = false;
  int layer = 0;
};

// The parameters a collider's shape was built from; a change rebuilds it.
struct ShapeKey {
  int kind = -1;
  float a = 0, b = 0, c = 0, d = 0;
  Vector3 scale;
  uint64_t meshStamp = 0;
  bool convex = false;
  bool operator==(const ShapeKey&) const = default;
};

struct MeshData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct Collider::Entry {
  Ref<Collider> collider;
  Collider* raw = nullptr;
  Transform* transform = nullptr;  // raw's object's, for the look at what moved
  uint64_t id = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshData> mesh;  // triangles of a non-convex MeshCollider
  ShapeKey key;
  // Either a child of a body's compound...
  Rigidbody::Entry* body = nullptr;
  int childIndex = -1;
  // ...or an object of its own (static colliders, triggers, triangle meshes under a body).
  std::unique_ptr<btCollisionObject> object;
  ObjectInfo info;
  Rigidbody* owner = nullptr;  // the attached body when it was last bound
  btTransform lastPose;
  // The World's transform count when lastPose (and the key's scale) was read from the object,
  // and the shape's centre then: a Transform unchanged since and the same centre give that pose.
  uint64_t poseReadAt = 0;
  Vector3 poseCenter;
  // The World's transform count when a query last brought it in (0: not since the step).
  uint64_t queryAt = 0;
  bool placed = false;
  bool inWorld = false;
};

struct Rigidbody::Entry {
  Ref<Rigidbody> rb;
  Rigidbody* raw = nullptr;
  Transform* transform = nullptr;  // raw's object's, for the look at what moved
  uint64_t id = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btEmptyShape> empty;  // a body without colliders
  ObjectInfo info;
  std::vector<Collider::Entry*> children;
  bool shapeDirty = true;
  bool inWorld = false;
  // Mass properties last applied.
  float mass = -1;
  Vector3 com{1e9f, 0, 0};
  bool kinematic = false;
  int constraints = -1;
  CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
  // The object's pose as the last step wrote it (anything else means scene code moved it).
  Vector3 writtenPos;
  Quaternion writtenRot;
  bool written = false;
  // The World's transform count when the body's pose was last read (see Transform::changedAt).
  uint64_t poseReadAt = 0;
  // The World's transform count when a query last brought it in (0: not since the step).
  uint64_t queryAt = 0;
  // For interpolation: the poses before and after the last step.
  Vector3 prevPos, currPos;
  Quaternion prevRot, currRot;
  Vector3 preVelocity, preAngular, preCom;  // before the step, for impacts
  int wheelCount = 0;
};

// The limits a joint was built with; a change rebuilds it.
struct JointKey {
  Vector3 anchor, axis, swingAxis;
  float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;
  bool collide = false;
  bool operator==(const JointKey&) const = default;
};

struct CharacterJoint::Entry {
  Ref<CharacterJoint> joint;
  CharacterJoint* raw = nullptr;
  std::unique_ptr<btGeneric6DofConstraint> constraint;
  // The bodies it holds together as built (b null: held to the world). Only compared, never
  // followed: removing a body tears its joints down first.
  Rigidbody::Entry* a = nullptr;
  Rigidbody::Entry* b = nullptr;
  Rigidbody* connected = nullptr;  // the connected body as the scene set it
  Ref<Rigidbody> own;              // the body on the joint's object, as last found
  JointKey key;
  bool inWorld = false;
};

}  // namespace carcity
