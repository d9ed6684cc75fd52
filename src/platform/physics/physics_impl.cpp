#include "platform/physics/physics_impl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_shapes.h"

namespace carcity {
namespace {

ObjectInfo* InfoOf(const btCollisionObject* o) {
  return o ? static_cast<ObjectInfo*>(o->getUserPointer()) : nullptr;
}

// Whether the body's object or one of its colliders' objects changed after `readAt`.
bool MovedSince(const Rigidbody::Entry& b, uint64_t readAt) {
  if (readAt == 0 || b.transform->changedAt() > readAt) return true;
  for (const Collider::Entry* c : b.children)
    if (c->transform->changedAt() > readAt) return true;
  return false;
}

// Rotations compare by their components (q and -q are one rotation): a float dot product of
// two equal rotations read back through a hierarchy can miss 1 by a few units in the last place,
// which would count as a move and wake the body.
bool SamePose(Vector3 a, Quaternion qa, Vector3 b, Quaternion qb) {
  if ((a - b).sqrMagnitude() >= 1e-10f) return false;
  auto sq = [](float x, float y, float z, float w) { return x * x + y * y + z * z + w * w; };
  float minus = sq(qa.x - qb.x, qa.y - qb.y, qa.z - qb.z, qa.w - qb.w);
  float plus = sq(qa.x + qb.x, qa.y + qb.y, qa.z + qb.z, qa.w + qb.w);
  return std::min(minus, plus) < 1e-11f;
}

// Bullet's damping: v *= (1 - d)^dt; the game's drag: v *= e^(-drag dt).
btScalar Damping(float drag) {
  return std::clamp<btScalar>(1 - std::exp(-std::max(drag, 0.f)), 0, 1);
}

// A side nothing can push and that senses nothing: a kinematic body, or a solid collider with no
// body. Two of them never touch (a kinematic limb that follows the animation against the ground
// or another limb), so they are never paired and cost no contact work; rays still see both.
bool Still(const ObjectInfo& i) {
  if (i.dynamic || i.trigger) return false;
  return i.body != nullptr || (i.collider && !i.collider->owner);
}

}  // namespace

uint32_t LayerBit(const Collider& c) {
  return 1u << std::clamp(c.gameObject()->layer, 0, 31);
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* a = InfoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  auto* b = InfoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;
  if (!a->moving && !b->moving) return false;
  if (Still(*a) && Still(*b)) return false;
  // A body never touches its own colliders (its triggers, its triangle meshes).
  Rigidbody* ra = a->body ? a->body->raw : (a->collider ? a->collider->owner : nullptr);
  Rigidbody* rb = b->body ? b->body->raw : (b->collider ? b->collider->owner : nullptr);
  if (ra && ra == rb) return false;
  return ((matrix[a->layer] >> b->layer) & 1) != 0;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  dynamics.getSolverInfo().m_numIterations = 10;
}

PhysicsWorld::Impl::~Impl() {
  Clear();
}

World* PhysicsWorld::Impl::world() const {
  return owner.world_;
}

void PhysicsWorld::Impl::Clear() {
  for (auto& j : joints) TearDown(j.get());
  joints.clear();
  for (auto& e : colliders)
    if (e->object && e->inWorld) dynamics.removeCollisionObject(e->object.get());
  for (auto& b : bodies)
    if (b->body && b->inWorld) dynamics.removeRigidBody(b->body.get());
  colliders.clear();
  bodies.clear();
  wheels.clear();
  pairs.clear();
}

void PhysicsWorld::Impl::RefilterPairs() {
  auto* cache = dynamics.getPairCache();
  auto& objs = dynamics.getCollisionObjectArray();
  for (int i = 0; i < objs.size(); ++i)
    if (objs[i]->getBroadphaseHandle())
      cache->cleanProxyFromPairs(objs[i]->getBroadphaseHandle(), &dispatcher);
  for (int i = 0; i < objs.size(); ++i) objs[i]->activate(true);
}

Collider::Entry* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object,
                                                int childIndex) const {
  ObjectInfo* info = InfoOf(object);
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  if (!info->body) return nullptr;
  auto& ch = info->body->children;
  if (ch.empty()) return nullptr;
  for (Collider::Entry* c : ch)
    if (c->childIndex == childIndex) return c;
  return ch.front();
}

// ---- binding colliders to bodies

void PhysicsWorld::Impl::DetachCollider(Collider::Entry* e) {
  if (e->object && e->inWorld) {
    if (e->object->getBroadphaseHandle())
      dynamics.getPairCache()->cleanProxyFromPairs(e->object->getBroadphaseHandle(), &dispatcher);
    dynamics.removeCollisionObject(e->object.get());
  }
  e->inWorld = false;
  e->object.reset();
  if (e->body) {
    auto& ch = e->body->children;
    ch.erase(std::remove(ch.begin(), ch.end(), e), ch.end());
    e->body->shapeDirty = true;
    e->body = nullptr;
  }
  e->childIndex = -1;
  e->placed = false;
}

void PhysicsWorld::Impl::RemoveCollider(Collider::Entry* e) {
  DetachCollider(e);
  colliders.erase(
      std::remove_if(colliders.begin(), colliders.end(),
                     [e](const std::unique_ptr<Collider::Entry>& p) { return p.get() == e; }),
      colliders.end());
  bindingDirty = true;
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody::Entry* b) {
  for (auto& j : joints)
    if (j->a == b || j->b == b) TearDown(j.get());
  for (Collider::Entry* c : std::vector<Collider::Entry*>(b->children)) DetachCollider(c);
  for (auto& c : colliders)
    if (c->owner == b->raw) {
      DetachCollider(c.get());
      c->owner = nullptr;
    }
  if (b->body && b->inWorld) {
    if (b->body->getBroadphaseHandle())
      dynamics.getPairCache()->cleanProxyFromPairs(b->body->getBroadphaseHandle(), &dispatcher);
    dynamics.removeRigidBody(b->body.get());
  }
  bodies.erase(
      std::remove_if(bodies.begin(), bodies.end(),
                     [b](const std::unique_ptr<Rigidbody::Entry>& p) { return p.get() == b; }),
      bodies.end());
  bindingDirty = true;
}

void PhysicsWorld::Impl::Bind() {
  World* w = world();
  uint64_t gen = w ? w->hierarchyGeneration() : 0;
  if (!bindingDirty && gen == hierarchyGen) return;
  bindingDirty = false;
  hierarchyGen = gen;
  for (auto& up : colliders) {
    Collider::Entry* e = up.get();
    Collider* c = e->raw;
    Rigidbody* rb = c->attachedRigidbody();
    Rigidbody::Entry* be = rb ? rb->entry_ : nullptr;
    bool child = be && !c->isTrigger &&
                 !(c->kind() == ColliderKind::Mesh && !static_cast<MeshCollider*>(c)->convex);
    bool same = e->owner == rb && (child ? e->body == be : (e->body == nullptr));
    if (same) continue;
    DetachCollider(e);
    e->owner = rb;
    if (child) {
      e->body = be;
      be->children.push_back(e);
      be->shapeDirty = true;
    }
  }
  // Children in registration order, so the compound is built the same way every run.
  for (auto& b : bodies) {
    std::sort(b->children.begin(), b->children.end(),
              [](const Collider::Entry* x, const Collider::Entry* y) { return x->id < y->id; });
    b->wheelCount = 0;
  }
  for (auto& wr : wheels)
    if (WheelCollider* wc = wr.get())
      if (Rigidbody* rb = wc->attachedRigidbody(); rb && rb->entry_) ++rb->entry_->wheelCount;
}

// ---- colliders with objects of their own

void PhysicsWorld::Impl::SyncColliders(bool query, uint32_t layers) {
  for (auto& up : colliders) {
    Collider::Entry* e = up.get();
    if (e->body) continue;  // part of a compound
    Collider* c = e->raw;
    if (layers != ~0u && !(layers & LayerBit(*c))) continue;
    // No Transform changed since a query brought it in: its pose needs no look.
    const bool posesKnown = query && syncGeneration != 0 && e->queryAt == syncGeneration;
    e->queryAt = query ? syncGeneration : 0;
    // Its object unchanged since its pose was read: the scale and pose read then still hold.
    const bool unmoved = posesKnown || (e->shape && e->poseReadAt != 0 &&
                                        e->transform->changedAt() <= e->poseReadAt);
    if (unmoved && e->shape && e->object && e->inWorld && SameShape(*c, e->key)) {
      // Neither its object nor its shape changed: only its layer, kind and centre can have.
      int flags = (e->owner ? btCollisionObject::CF_KINEMATIC_OBJECT
                            : btCollisionObject::CF_STATIC_OBJECT) |
                  (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
      if (e->object->getCollisionFlags() == flags &&
          e->info.layer == std::clamp(c->gameObject()->layer, 0, 31) &&
          (posesKnown || CenterOf(*c) == e->poseCenter)) {
        if (!posesKnown) {
          e->object->setFriction(c->friction);
          e->object->setRestitution(c->bounciness);
        }
        continue;
      }
    }
    bool rebuilt = RebuildShape(*e, unmoved);
    if (!e->shape) {
      if (e->inWorld) DetachCollider(e);
      continue;
    }
    int layer = std::clamp(c->gameObject()->layer, 0, 31);
    bool moving = e->owner != nullptr;
    int flags =
        (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
        (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    bool recreate =
        rebuilt || !e->object || e->object->getCollisionFlags() != flags || e->info.layer != layer;
    if (posesKnown && !recreate) continue;  // fields below are applied at the step
    if (unmoved && !recreate && CenterOf(*c) == e->poseCenter) {
      e->object->setFriction(c->friction);
      e->object->setRestitution(c->bounciness);
      continue;
    }
    btTransform pose = ColliderWorldFrame(*c);
    if (!unmoved) e->poseReadAt = syncGeneration;
    e->poseCenter = CenterOf(*c);
    if (recreate) {
      if (e->object && e->inWorld) {
        if (e->object->getBroadphaseHandle())
          dynamics.getPairCache()->cleanProxyFromPairs(e->object->getBroadphaseHandle(),
                                                       &dispatcher);
        dynamics.removeCollisionObject(e->object.get());
      }
      e->object = std::make_unique<btCollisionObject>();
      e->object->setCollisionShape(e->shape.get());
      e->object->setCollisionFlags(flags);
      e->object->setUserPointer(&e->info);
      e->object->setFriction(c->friction);
      e->object->setRestitution(c->bounciness);
      e->object->setWorldTransform(pose);
      e->object->setInterpolationWorldTransform(pose);
      if (moving) e->object->setActivationState(DISABLE_DEACTIVATION);
      e->info.layer = layer;
      e->info.moving = moving;
      e->info.dynamic = false;
      e->info.trigger = c->isTrigger;
      dynamics.addCollisionObject(e->object.get(), btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
      e->inWorld = true;
      e->lastPose = pose;
      continue;
    }
    e->object->setFriction(c->friction);
    e->object->setRestitution(c->bounciness);
    if (!(pose == e->lastPose)) {
      e->object->setWorldTransform(pose);
      e->object->setInterpolationWorldTransform(pose);
      dynamics.updateSingleAabb(e->object.get());
      e->lastPose = pose;
    }
  }
}

// ---- bodies

void ObjectPoseOf(const Rigidbody::Entry& b, const btTransform& t, Vector3& pos, Quaternion& rot) {
  rot = Cc(t.getRotation()).normalized();
  pos = Cc(t.getOrigin()) - rot * b.com;
}

void PhysicsWorld::Impl::RebuildCompound(Rigidbody::Entry* b) {
  Rigidbody* rb = b->raw;
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->children.size()));
  btTransform bodyFrame(
      Bt(rb->transform()->rotation()),
      Bt(rb->transform()->position() + rb->transform()->rotation() * rb->centerOfMass));
  btTransform inv = bodyFrame.inverse();
  int index = 0;
  for (Collider::Entry* c : b->children) {
    RebuildShape(*c);
    if (!c->shape) {
      c->childIndex = -1;
      continue;
    }
    compound->addChildShape(inv * ColliderWorldFrame(*c->raw), c->shape.get());
    c->childIndex = index++;
  }
  bool wasIn = b->inWorld;
  if (wasIn) {
    if (b->body->getBroadphaseHandle())
      dynamics.getPairCache()->cleanProxyFromPairs(b->body->getBroadphaseHandle(), &dispatcher);
    dynamics.removeRigidBody(b->body.get());
    b->inWorld = false;
  }
  b->compound = std::move(compound);
  if (!b->body) {
    btRigidBody::btRigidBodyConstructionInfo ci(rb->mass, nullptr, b->compound.get());
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(&b->info);
    b->body->setWorldTransform(bodyFrame);
    b->body->setInterpolationWorldTransform(bodyFrame);
    b->currPos = b->prevPos = rb->transform()->position();
    b->currRot = b->prevRot = rb->transform()->rotation();
  } else {
    b->body->setCollisionShape(b->compound.get());
  }
  b->shapeDirty = false;
  b->mass = -1;  // mass properties again for the new shape
}

void PhysicsWorld::Impl::ApplyMass(Rigidbody::Entry* b) {
  Rigidbody* rb = b->raw;
  btRigidBody* body = b->body.get();
  bool kinematic = rb->isKinematic;
  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setCollisionFlags(flags);
    float m = std::max(rb->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (b->compound && b->compound->getNumChildShapes() > 0)
      b->compound->calculateLocalInertia(m, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.4f * m * 0.25f);  // a 0.5 m ball
    body->setMassProps(m, inertia);
    body->forceActivationState(ACTIVE_TAG);
  }
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body->updateInertiaTensor();
  b->mass = rb->mass;
  b->kinematic = kinematic;
  b->info.dynamic = !kinematic;
  b->info.moving = true;
}

void PhysicsWorld::Impl::SyncBody(Rigidbody::Entry* b, float dt, bool query, bool posesKnown) {
  Rigidbody* rb = b->raw;
  // A query with no Transform changed since the last one: poses, scales and the body's other
  // fields are as the last one left them (the rest waits for the step), so only the colliders'
  // fields are looked at.
  if (query && b->written && b->body && b->inWorld && !b->shapeDirty &&
      (posesKnown || !MovedSince(*b, b->poseReadAt))) {
    bool same = true;
    for (Collider::Entry* c : b->children)
      if (!c->shape || !SameShape(*c->raw, c->key)) {
        same = false;
        break;
      }
    if (same) return;
  }
  Transform* t = rb->transform();
  // Shapes: rebuild when a child's shape changed or the centre of mass moved.
  bool comChanged = !(rb->centerOfMass == b->com);
  if (!b->shapeDirty)
    for (Collider::Entry* c : b->children) {
      // A child whose object has not changed since the body's poses were read keeps its scale.
      bool scaleKnown =
          c->shape &&
          (posesKnown || (b->poseReadAt != 0 && c->transform->changedAt() <= b->poseReadAt));
      if (scaleKnown ? !SameShape(*c->raw, c->key) : !(KeyOf(*c->raw) == c->key))
        b->shapeDirty = true;
    }
  if (b->shapeDirty || comChanged || !b->body) {
    b->com = rb->centerOfMass;
    RebuildCompound(b);
  }
  btRigidBody* body = b->body.get();
  if (b->mass != rb->mass || b->kinematic != rb->isKinematic) {
    if (b->inWorld) {
      dynamics.removeRigidBody(body);
      b->inWorld = false;
    }
    ApplyMass(b);
  }
  int layer = std::clamp(rb->gameObject()->layer, 0, 31);
  if (b->info.layer != layer && b->inWorld && body->getBroadphaseHandle()) {
    dynamics.getPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &dispatcher);
  }
  b->info.layer = layer;
  if (!b->inWorld) {
    dynamics.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->inWorld = true;
  }
  if (query && posesKnown && b->written) return;
  // Children that moved relative to the body (a door opening, a collider nudged by code).
  if (b->compound) {
    btTransform bodyFrame(Bt(t->rotation()), Bt(t->position() + t->rotation() * rb->centerOfMass));
    btTransform inv = bodyFrame.inverse();
    bool moved = false;
    for (Collider::Entry* c : b->children) {
      if (c->childIndex < 0) continue;
      btTransform local = inv * ColliderWorldFrame(*c->raw);
      const btTransform& old = b->compound->getChildTransform(c->childIndex);
      if ((local.getOrigin() - old.getOrigin()).length2() > 1e-10 ||
          std::fabs(local.getRotation().dot(old.getRotation())) < 1 - 1e-7) {
        b->compound->updateChildTransform(c->childIndex, local, false);
        moved = true;
      }
    }
    if (moved) b->compound->recalculateLocalAabb();
  }
  b->poseReadAt = syncGeneration;
  if (query) {
    // Queries see shapes and poses only: the rest waits for the step.
    SyncQueryPose(b);
    return;
  }
  // Material of the body: the first child's.
  if (!b->children.empty()) {
    body->setFriction(b->children.front()->raw->friction);
    body->setRestitution(b->children.front()->raw->bounciness);
  }
  body->setDamping(Damping(rb->drag), Damping(rb->angularDrag));
  body->setGravity(rb->useGravity && !rb->isKinematic ? Bt(owner.gravity_) : btVector3(0, 0, 0));
  if (b->constraints != rb->constraints) {
    int k = rb->constraints;
    body->setLinearFactor(btVector3(k & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                    k & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                    k & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
    body->setAngularFactor(btVector3(k & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                     k & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                     k & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
    b->constraints = k;
  }
  // Bullet's own swept tests skip compound shapes; SweepFastBodies does ours after the step.
  body->setCcdMotionThreshold(0);

  // Pose: scene code moving the object (or a kinematic body) places the body there.
  Vector3 pos = t->position();
  Quaternion rot = t->rotation();
  if (rb->hasMoveTarget_) {
    pos = rb->movePosition_;
    rot = rb->moveRotation_;
    rb->hasMoveTarget_ = false;
    t->SetPositionAndRotation(pos, rot);
  }
  bool moved = !b->written || !SamePose(pos, rot, b->writtenPos, b->writtenRot);
  if (rb->isKinematic) {
    btTransform target(Bt(rot), Bt(pos + rot * rb->centerOfMass));
    btTransform current = body->getWorldTransform();
    btVector3 lin = (target.getOrigin() - current.getOrigin()) / dt;
    btVector3 ang(0, 0, 0);
    btTransformUtil::calculateVelocity(current, target, dt, lin, ang);
    body->setLinearVelocity(lin);
    body->setAngularVelocity(ang);
    body->setWorldTransform(target);
    body->setInterpolationWorldTransform(target);
    b->writtenPos = pos;
    b->writtenRot = rot;
    b->written = true;
    rb->velocity_ = Cc(lin);
    rb->angularVelocity_ = Cc(ang);
  } else if (moved) {
    btTransform target(Bt(rot), Bt(pos + rot * rb->centerOfMass));
    body->setWorldTransform(target);
    body->setInterpolationWorldTransform(target);
    body->activate(true);
    b->prevPos = b->currPos = pos;
    b->prevRot = b->currRot = rot;
    b->writtenPos = pos;
    b->writtenRot = rot;
    b->written = true;
  }
  if (!rb->isKinematic) {
    bool setVelocity = rb->velocityDirty_;
    btVector3 v = setVelocity ? Bt(rb->velocity_) : body->getLinearVelocity();
    btVector3 w = setVelocity ? Bt(rb->angularVelocity_) : body->getAngularVelocity();
    rb->velocityDirty_ = false;
    v += Bt(rb->velocityChange_ + rb->impulse_ / std::max(rb->mass, 1e-4f));
    btVector3 dw =
        Bt(rb->angularVelocityChange_) + body->getInvInertiaTensorWorld() * Bt(rb->angularImpulse_);
    w += dw;
    body->setLinearVelocity(v * body->getLinearFactor());
    body->setAngularVelocity(w * body->getAngularFactor());
    btVector3 force = Bt(rb->force_ + rb->acceleration_ * rb->mass);
    btVector3 torque = Bt(rb->torque_);
    btVector3 alpha = Bt(rb->angularAcceleration_);
    if (!alpha.isZero()) {
      btMatrix3x3 inertiaWorld =
          body->getWorldTransform().getBasis() *
          btMatrix3x3::getIdentity().scaled(btVector3(
              body->getInvInertiaDiagLocal().x() > 0 ? 1 / body->getInvInertiaDiagLocal().x() : 0,
              body->getInvInertiaDiagLocal().y() > 0 ? 1 / body->getInvInertiaDiagLocal().y() : 0,
              body->getInvInertiaDiagLocal().z() > 0 ? 1 / body->getInvInertiaDiagLocal().z()
                                                     : 0)) *
          body->getWorldTransform().getBasis().transpose();
      torque += inertiaWorld * alpha;
    }
    // A velocity set by scene code wakes a sleeping body as a push does.
    bool pushed = setVelocity || !force.isZero() || !torque.isZero() ||
                  rb->impulse_.sqrMagnitude() > 0 || rb->velocityChange_.sqrMagnitude() > 0 ||
                  !dw.isZero();
    body->applyCentralForce(force);
    body->applyTorque(torque);
    if (pushed) body->activate(true);
  }
  rb->force_ = rb->torque_ = rb->impulse_ = rb->angularImpulse_ = Vector3{};
  rb->acceleration_ = rb->angularAcceleration_ = Vector3{};
  rb->velocityChange_ = rb->angularVelocityChange_ = Vector3{};
  b->preVelocity = Cc(body->getLinearVelocity());
  b->preAngular = Cc(body->getAngularVelocity());
  b->preCom = Cc(body->getWorldTransform().getOrigin());
}

// Between steps only the pose of a body that scene code moved changes.
void PhysicsWorld::Impl::SyncQueryPose(Rigidbody::Entry* b) {
  Rigidbody* rb = b->raw;
  Transform* t = rb->transform();
  btRigidBody* body = b->body.get();
  Vector3 pos = t->position();
  Quaternion rot = t->rotation();
  if (!b->written || !SamePose(pos, rot, b->writtenPos, b->writtenRot)) {
    btTransform target(Bt(rot), Bt(pos + rot * rb->centerOfMass));
    body->setWorldTransform(target);
    body->setInterpolationWorldTransform(target);
    dynamics.updateSingleAabb(body);
    b->writtenPos = pos;
    b->writtenRot = rot;
    b->written = true;
    b->prevPos = b->currPos = pos;
    b->prevRot = b->currRot = rot;
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& up : bodies) {
    Rigidbody::Entry* b = up.get();
    Rigidbody* rb = b->raw;
    if (!b->inWorld || rb->isKinematic) continue;
    btRigidBody* body = b->body.get();
    btVector3 w = body->getAngularVelocity();
    if (w.length() > rb->maxAngularVelocity && rb->maxAngularVelocity > 0) {
      w *= rb->maxAngularVelocity / w.length();
      body->setAngularVelocity(w);
    }
    Vector3 pos;
    Quaternion rot;
    ObjectPoseOf(*b, body->getWorldTransform(), pos, rot);
    b->prevPos = b->currPos;
    b->prevRot = b->currRot;
    b->currPos = pos;
    b->currRot = rot;
    rb->transform()->SetPositionAndRotation(pos, rot);
    // Read back what the Transform holds (parents may round), so the next step sees no move.
    b->writtenPos = rb->transform()->position();
    b->writtenRot = rb->transform()->rotation();
    b->written = true;
    rb->velocity_ = Cc(body->getLinearVelocity());
    rb->angularVelocity_ = Cc(w);
  }
}

void PhysicsWorld::Impl::RestoreSimulated() {
  for (auto& up : bodies) {
    Rigidbody::Entry* b = up.get();
    Rigidbody* rb = b->raw;
    if (!b->inWorld || rb->isKinematic || rb->interpolation != RigidbodyInterpolation::Interpolate)
      continue;
    Transform* t = rb->transform();
    if (!b->written || !SamePose(t->position(), t->rotation(), b->writtenPos, b->writtenRot))
      continue;  // scene code put it somewhere since it was drawn: a teleport for the next step
    if (SamePose(b->currPos, b->currRot, b->writtenPos, b->writtenRot)) continue;
    t->SetPositionAndRotation(b->currPos, b->currRot);
    b->writtenPos = t->position();
    b->writtenRot = t->rotation();
  }
}

void PhysicsWorld::Impl::Interpolate(float alpha) {
  for (auto& up : bodies) {
    Rigidbody::Entry* b = up.get();
    Rigidbody* rb = b->raw;
    if (!b->inWorld || rb->isKinematic || rb->interpolation != RigidbodyInterpolation::Interpolate)
      continue;
    if (!b->written || !SamePose(rb->transform()->position(), rb->transform()->rotation(),
                                 b->writtenPos, b->writtenRot))
      continue;  // scene code moved it since the step: leave it where it was put
    Vector3 pos = Vector3::Lerp(b->prevPos, b->currPos, alpha);
    Quaternion rot = Quaternion::Slerp(b->prevRot, b->currRot, alpha);
    rb->transform()->SetPositionAndRotation(pos, rot);
    b->writtenPos = rb->transform()->position();
    b->writtenRot = rb->transform()->rotation();
  }
}

// ---- continuous collision

namespace {

struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
  SweepFilter(const btVector3& a, const btVector3& b, const btCollisionObject* me, const int* m,
              int layer)
      : ClosestConvexResultCallback(a, b), me(me), matrix(m), layer(layer) {}
  const btCollisionObject* me;
  const int* matrix;
  int layer;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    ObjectInfo* info = InfoOf(o);
    if (o == me || !info || !o->hasContactResponse()) return false;
    ObjectInfo* mine = InfoOf(me);
    if (info->collider && mine && mine->body && info->collider->owner == mine->body->raw)
      return false;
    return ((matrix[layer] >> info->layer) & 1) != 0;
  }
};

}  // namespace

// A body marked continuous that moved further in one step than its own size is swept as a ball
// from where it was to where it went; at the first thing in the way it is put back just short of
// it and loses the speed it had into that surface (keeping a bounce from its bounciness).
void PhysicsWorld::Impl::SweepFastBodies() {
  for (auto& up : bodies) {
    Rigidbody::Entry* b = up.get();
    Rigidbody* rb = b->raw;
    if (!b->inWorld || rb->isKinematic ||
        rb->collisionDetectionMode != CollisionDetectionMode::Continuous || !b->compound ||
        b->compound->getNumChildShapes() == 0)
      continue;
    btRigidBody* body = b->body.get();
    btVector3 from = Bt(b->preCom);
    btVector3 to = body->getWorldTransform().getOrigin();
    float radius = std::max(SmallestHalfExtent(*b->compound), 0.01f);
    if ((to - from).length() < radius) continue;
    btSphereShape ball(radius * 0.9f);
    SweepFilter cb(from, to, body, filter.matrix, b->info.layer);
    dynamics.convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), from),
                             btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) continue;
    btVector3 n = cb.m_hitNormalWorld.normalized();
    btScalar back = radius * 0.1f / std::max<btScalar>((to - from).length(), 1e-6);
    btScalar f = std::max<btScalar>(cb.m_closestHitFraction - back, 0);
    btTransform t = body->getWorldTransform();
    t.setOrigin(from.lerp(to, f));
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    btVector3 v = body->getLinearVelocity();
    btScalar into = v.dot(n);
    if (into < 0) {
      float bounce = b->children.empty() ? 0.f : b->children.front()->raw->bounciness;
      body->setLinearVelocity(v - n * into * (1 + bounce));
    }
  }
}

// ---- the step

void PhysicsWorld::Impl::PrepareQueries(int layerMask) {
  Bind();
  World* w = world();
  uint64_t now = w ? w->transformGeneration() : 0;
  const uint32_t want = static_cast<uint32_t>(layerMask);
  syncGeneration = now;
  SyncColliders(true, want);
  for (auto& up : bodies) {
    Rigidbody::Entry* b = up.get();
    // A body none of whose colliders is on the query's layers cannot be hit by it.
    uint32_t layers = 0;
    for (const Collider::Entry* c : b->children) layers |= LayerBit(*c->raw);
    if (!(layers & want)) continue;
    // No Transform changed since a query brought it in: only fields can have changed.
    const bool posesKnown = now != 0 && b->queryAt == now;
    b->queryAt = now;
    SyncBody(b, lastDt, true, posesKnown);
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  lastDt = dt;
  for (auto& b : bodies) b->queryAt = 0;  // the colliders' are cleared by their sync below
  syncGeneration = world() ? world()->transformGeneration() : 0;
  // Entries whose components went away without telling us (destroyed with their World).
  Bind();
  SyncColliders();
  for (auto& b : bodies) SyncBody(b.get(), dt, false);
  SyncJoints();
  StepWheels(dt);
  for (auto& up : bodies) {
    // Wheel forces were gathered after the bodies were brought in.
    Rigidbody* rb = up->raw;
    btRigidBody* body = up->body.get();
    if (!body || rb->isKinematic) continue;
    btVector3 f = Bt(rb->force_ + rb->acceleration_ * rb->mass);
    btVector3 tq = Bt(rb->torque_);
    if (!f.isZero() || !tq.isZero()) {
      body->applyCentralForce(f);
      body->applyTorque(tq);
      body->activate(true);
    }
    rb->force_ = rb->torque_ = rb->acceleration_ = Vector3{};
  }
  dynamics.stepSimulation(dt, 0, dt);
  SweepFastBodies();
  WriteBack();
  Contacts();
}

}  // namespace carcity
