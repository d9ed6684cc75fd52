/*
 * Keeps each transform's local values as the truth and works out world values on demand, caching
 * matrix, rotation and scale separately. The world setters convert into the parent's space and go
 * through the local ones. Changed marks the caches of a transform and its descendants stale; the
 * getters refill ancestors first, which is what lets Changed stop early.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace carcity {

void Transform::Changed() {
  if (World* w = worldOrNull()) {
    w->TransformChanged();
    changedAt_ = w->transformGeneration();
  }
  // A world value is only cached after its ancestors' are, so a transform with all marks set
  // has marked children already.
  if (dirty_ && rotationDirty_ && scaleDirty_) return;
  dirty_ = rotationDirty_ = scaleDirty_ = true;
  for (Transform* c : children_) c->Changed();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The recursive call also fills the parent's cache, keeping the rule Changed relies on.
    cachedWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return cachedWorld_;
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

Quaternion Transform::rotation() const {
  if (rotationDirty_) {
    if (parent_) parent_->rotation();  // ancestors first (see Changed)
    // Composed from the local rotations up the chain, not from the parent's cached value, so
    // the result is the same to the bit however the cache was filled.
    Quaternion q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    // Normalizing stops rounding errors from the chain of products from leaving a non-unit
    // rotation.
    cachedRotation_ = q.normalized();
    rotationDirty_ = false;
  }
  return cachedRotation_;
}

// Multiplies the local scales axis by axis up the chain and ignores rotations between them.
Vector3 Transform::lossyScale() const {
  if (scaleDirty_) {
    if (parent_) parent_->lossyScale();  // ancestors first (see Changed)
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    cachedScale_ = s;
    scaleDirty_ = false;
  }
  return cachedScale_;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// World rotation is parent * local, so the local one is inverse(parent) * q.
void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

// A local move is turned by the rotation but not scaled, so its length stays that of `d`.
void Transform::Translate(Vector3 d, bool world) {
  SetPosition(position() + (world ? d : rotation() * d));
}

void Transform::Rotate(Vector3 euler, bool world) {
  Quaternion r = Quaternion::Euler(euler);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (world)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion r = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from `point`, then the object itself by the same amount. Half a turn about
  // the y axis through the origin takes (3, 0, 0) to (-3, 0, 0).
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Refusing itself and its own descendants keeps the tree free of cycles, which would make the
  // upward loops endless.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  // The active state and world values must be read while the old parent is still linked.
  const bool wasActive = gameObject() && gameObject()->activeInHierarchy();
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // With the marks cleared, Changed cannot return early and reaches the children.
  dirty_ = rotationDirty_ = scaleDirty_ = false;
  Changed();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale 6 under a parent of scale 2 gives local 3. An axis where the parent's scale is 0
    // takes the world value undivided.
    auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
    SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  if (gameObject()) {
    gameObject()->HierarchyChanged();
    // Moving under an inactive parent switches the object off, and out from under one on.
    gameObject()->PropagateActive(wasActive);
  }
}

// Walks one name per level, as in "body/wheel". The first child with a matching name is taken
// without trying later namesakes. An empty path gives this transform, and a trailing slash is
// ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject() && c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index applies to the list without this transform: moving A in A, B, C to 2 gives B, C, A.
  // Values out of range go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

}  // namespace carcity
