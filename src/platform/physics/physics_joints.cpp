// Joints: each CharacterJoint becomes a Bullet six-degree constraint with its linear axes locked
// and its angular axes limited (x twist, y swing 1, z swing 2), measured from the connected body
// (or the world) to the joint's own body.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_impl.h"

namespace carcity {

CARCITY_FIELDS(CharacterJoint, .Add("lowTwistLimit", &CharacterJoint::lowTwistLimit)
                                   .Add("highTwistLimit", &CharacterJoint::highTwistLimit)
                                   .Add("swing1Limit", &CharacterJoint::swing1Limit)
                                   .Add("swing2Limit", &CharacterJoint::swing2Limit)
                                   .Add("enableCollision", &CharacterJoint::enableCollision)
                                   .Add("active", &CharacterJoint::active))

CharacterJoint::~CharacterJoint() {
  if (physics_ && entry_) physics_->Remove(this);
}

void CharacterJoint::OnEnable() {
  PhysicsWorld::Of(world()).Add(this);
}

void CharacterJoint::OnDisable() {
  if (physics_) physics_->Remove(this);
}

void CharacterJoint::OnDestroy() {
  OnDisable();
}

void PhysicsWorld::Add(CharacterJoint* j) {
  if (j->entry_) return;
  auto e = std::make_unique<CharacterJoint::Entry>();
  e->joint = j;
  e->raw = j;
  j->entry_ = e.get();
  j->physics_ = this;
  impl_->joints.push_back(std::move(e));
}

void PhysicsWorld::Remove(CharacterJoint* j) {
  if (!j->entry_) return;
  impl_->RemoveJoint(j->entry_);
  j->entry_ = nullptr;
  j->built_ = false;
}

void PhysicsWorld::Impl::TearDown(CharacterJoint::Entry* e) {
  if (e->constraint && e->inWorld) dynamics.removeConstraint(e->constraint.get());
  // The bodies may have been asleep against the joint.
  if (e->a && e->a->body) e->a->body->activate(true);
  if (e->b && e->b->body) e->b->body->activate(true);
  e->constraint.reset();
  e->inWorld = false;
  e->a = e->b = nullptr;
  if (CharacterJoint* j = e->joint.get()) j->built_ = false;
}

void PhysicsWorld::Impl::RemoveJoint(CharacterJoint::Entry* e) {
  TearDown(e);
  joints.erase(
      std::remove_if(joints.begin(), joints.end(),
                     [e](const std::unique_ptr<CharacterJoint::Entry>& p) { return p.get() == e; }),
      joints.end());
}

namespace {

JointKey KeyOf(const CharacterJoint& j) {
  return {j.anchorPoint,    j.axis,        j.swingAxis,   j.lowTwistLimit,
          j.highTwistLimit, j.swing1Limit, j.swing2Limit, j.enableCollision};
}

// The joint's frame in the world: at the anchor, x along the twist axis, y along swing 1.
btTransform JointFrame(const CharacterJoint& j) {
  Transform* t = j.transform();
  Vector3 x = (t->rotation() * j.axis).normalized();
  if (x.sqrMagnitude() < 0.5f) x = t->rotation() * Vector3{1, 0, 0};
  Vector3 y = t->rotation() * j.swingAxis;
  y = (y - x * Vector3::Dot(x, y)).normalized();
  if (y.sqrMagnitude() < 0.5f) {
    // Swing axis along the twist axis (or unset): any axis square to it.
    Vector3 any = std::fabs(x.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    y = (any - x * Vector3::Dot(x, any)).normalized();
  }
  Vector3 z = Vector3::Cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return btTransform(basis, Bt(t->TransformPoint(j.anchorPoint)));
}

btScalar Rad(float degrees) {
  return static_cast<btScalar>(degrees * Mathf::Deg2Rad);
}

}  // namespace

// Whether the solver has anything to do with a joint: one of its bodies is dynamic. A joint
// between kinematic limbs (a ragdoll following the animation) keeps the frames it was built with
// and waits outside the solver until the ragdoll takes over.
bool PhysicsWorld::Impl::Moves(const Rigidbody::Entry* a, const Rigidbody::Entry* b) {
  return a->info.dynamic || (b && b->info.dynamic);
}

void PhysicsWorld::Impl::Simulate(CharacterJoint::Entry* e, bool on) {
  if (e->inWorld == on) return;
  if (on) {
    dynamics.addConstraint(e->constraint.get(), !e->raw->enableCollision);
    e->constraint->getRigidBodyA().activate(true);
    e->constraint->getRigidBodyB().activate(true);
  } else {
    dynamics.removeConstraint(e->constraint.get());
  }
  e->inWorld = on;
}

void PhysicsWorld::Impl::SyncJoints() {
  for (auto& up : joints) {
    CharacterJoint::Entry* e = up.get();
    CharacterJoint* j = e->raw;
    Rigidbody* own = e->own.get();
    if (!own || !own->entry_) {
      own = j->gameObject()->GetComponent<Rigidbody>();
      e->own = own;
    }
    Rigidbody* connected = j->connectedBody.get();
    Rigidbody::Entry* a = own ? own->entry_ : nullptr;
    Rigidbody::Entry* b = connected ? connected->entry_ : nullptr;
    bool ready = a && a->body && a->inWorld && (!connected || (b && b->body && b->inWorld)) &&
                 connected != own;
    // A joint whose connected body went away lets go rather than pin the limb to the world.
    if (e->connected && !connected) ready = false;
    JointKey key = KeyOf(*j);
    if (e->constraint && ready && e->a == a && e->b == b && key == e->key) {
      Simulate(e, Moves(a, b));
      continue;
    }
    if (e->constraint) TearDown(e);
    if (!ready) continue;

    btTransform frame = JointFrame(*j);
    btTransform inOwn = a->body->getWorldTransform().inverse() * frame;
    std::unique_ptr<btGeneric6DofConstraint> c;
    if (b) {
      btTransform inConnected = b->body->getWorldTransform().inverse() * frame;
      c = std::make_unique<btGeneric6DofConstraint>(*b->body, *a->body, inConnected, inOwn, true);
      j->connectedAnchor_ = connected->transform()->InverseTransformPoint(Cc(frame.getOrigin()));
    } else {
      c = std::make_unique<btGeneric6DofConstraint>(*a->body, inOwn, false);
      j->connectedAnchor_ = Cc(frame.getOrigin());
    }
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    // The middle axis of the angle decomposition only reaches a quarter turn.
    float s1 = std::clamp(j->swing1Limit, 0.f, 89.f), s2 = std::clamp(j->swing2Limit, 0.f, 180.f);
    float lo = std::clamp(j->lowTwistLimit, -180.f, 180.f);
    float hi = std::clamp(j->highTwistLimit, lo, 180.f);
    // The constraint reads the twist the other way round from the turn about the axis.
    c->setAngularLowerLimit(btVector3(Rad(-hi), Rad(-s1), Rad(-s2)));
    c->setAngularUpperLimit(btVector3(Rad(-lo), Rad(s1), Rad(s2)));
    e->constraint = std::move(c);
    Simulate(e, Moves(a, b));
    e->a = a;
    e->b = b;
    e->connected = connected;
    e->key = key;
    j->built_ = true;
  }
}

}  // namespace carcity
