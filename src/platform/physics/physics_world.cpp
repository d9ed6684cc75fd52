/*
 * Connects the World's frame phases to the simulation held in Impl and keeps the register of
 * components that take part. Each registered collider or body gets an Entry owned by Impl while
 * the component keeps a plain pointer to it, so the two sides must be unlinked together. In a
 * frame, BeginFrame puts simulated poses back, PhysicsStep advances the simulation and UiEvents
 * blends poses for display.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/game_object.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_shapes.h"

namespace carcity {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
  std::fill(std::begin(matrix_), std::end(matrix_), ~0);
  impl_->filter.matrix = matrix_;
  impl_->dynamics.setGravity(Bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the physics world (World teardown order) must not call back in.
  for (auto& e : impl_->colliders)
    if (Collider* c = e->collider.get()) {
      // With entry_ and physics_ null, a component destroyed later finds no world to call.
      c->entry_ = nullptr;
      c->physics_ = nullptr;
    }
  for (auto& e : impl_->bodies)
    if (Rigidbody* b = e->rb.get()) {
      b->entry_ = nullptr;
      b->physics_ = nullptr;
    }
  // Wheels have no entry; their destructor tests physics_ alone.
  for (auto& w : impl_->wheels)
    if (WheelCollider* p = w.get()) p->physics_ = nullptr;
  for (auto& e : impl_->joints)
    if (CharacterJoint* j = e->joint.get()) {
      j->entry_ = nullptr;
      j->physics_ = nullptr;
      j->built_ = false;
    }
  // Comes last because the loops above still read the entries.
  impl_->Clear();
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
  // Later calls return here, so the system is added once per World.
  if (auto* p = world.service<PhysicsWorld>()) return *p;
  auto* p = world.SetService(std::make_shared<PhysicsWorld>());
  p->world_ = &world;
  world.AddSystem(p);
  return *p;
}

void PhysicsWorld::SetGravity(Vector3 g) {
  gravity_ = g;
  impl_->dynamics.setGravity(Bt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (ignore) {
    // Both rows change to keep the matrix symmetric: ignoring 3 and 8 clears bit 8 of row 3 and
    // bit 3 of row 8.
    matrix_[a] &= ~(1 << b);
    matrix_[b] &= ~(1 << a);
  } else {
    matrix_[a] |= 1 << b;
    matrix_[b] |= 1 << a;
  }
  impl_->RefilterPairs();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !((matrix_[a] >> b) & 1);
}

int PhysicsWorld::CollisionMaskOf(int layer) const {
  return layer >= 0 && layer < 32 ? matrix_[layer] : 0;
}

void PhysicsWorld::BeginFrame(World& world) {
  world_ = &world;
  impl_->RestoreSimulated();
}

void PhysicsWorld::PhysicsStep(World& world, float dt) {
  world_ = &world;
  Simulate(dt);
}

void PhysicsWorld::UiEvents(World& world) {
  const Time& t = world.time();
  // Fraction of a fixed step since the last one: time 2.005, fixedTime 2.0 and a step of 0.02 give
  // 0.25.
  float alpha =
      t.fixedDeltaTime > 0 ? static_cast<float>((t.time - t.fixedTime) / t.fixedDeltaTime) : 1.f;
  impl_->Interpolate(std::clamp(alpha, 0.f, 1.f));
}

void PhysicsWorld::Simulate(float dt) {
  if (dt <= 0) return;
  impl_->Step(dt);
}

int PhysicsWorld::bodyCount() const {
  int n = 0;
  for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
  return n;
}

int PhysicsWorld::colliderCount() const {
  int n = 0;
  // A collider counts if it is in the world by itself or holds a child slot in a body's shape.
  for (auto& c : impl_->colliders) n += (c->inWorld || (c->body && c->childIndex >= 0)) ? 1 : 0;
  return n;
}

void PhysicsWorld::Add(Collider* c) {
  // A set entry_ means already registered, so repeated calls add nothing.
  if (c->entry_) return;
  auto e = std::make_unique<Collider::Entry>();
  e->collider = c;
  e->raw = c;
  e->transform = c->transform();
  e->id = impl_->nextId++;
  e->info.collider = e.get();
  c->entry_ = e.get();
  c->physics_ = this;
  // Moving the unique_ptr leaves the Entry at its address, so the pointers taken above stay valid.
  impl_->colliders.push_back(std::move(e));
  impl_->bindingDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
  if (!c->entry_) return;
  impl_->RemoveCollider(c->entry_);
  c->entry_ = nullptr;
}

void PhysicsWorld::Add(Rigidbody* b) {
  if (b->entry_) return;
  auto e = std::make_unique<Rigidbody::Entry>();
  e->rb = b;
  e->raw = b;
  e->transform = b->transform();
  e->id = impl_->nextId++;
  e->info.body = e.get();
  b->entry_ = e.get();
  b->physics_ = this;
  impl_->bodies.push_back(std::move(e));
  impl_->bindingDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* b) {
  if (!b->entry_) return;
  impl_->RemoveBody(b->entry_);
  b->entry_ = nullptr;
}

void PhysicsWorld::Add(WheelCollider* w) {
  for (auto& r : impl_->wheels)
    if (r.get() == w) return;
  impl_->wheels.emplace_back(w);
  w->physics_ = this;
  impl_->bindingDirty = true;
}

void PhysicsWorld::Remove(WheelCollider* w) {
  auto& v = impl_->wheels;
  // Also drops references whose wheel is already gone.
  v.erase(std::remove_if(v.begin(), v.end(),
                         [w](const Ref<WheelCollider>& r) { return !r || r.get() == w; }),
          v.end());
  impl_->bindingDirty = true;
}

}  // namespace carcity
