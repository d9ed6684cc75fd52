#pragma once
// Position, rotation and scale in a parent-child hierarchy. Local values are stored; world values
// are derived through the parents.
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/matrix4x4.h"

namespace carcity {

class Transform : public Component {
  CARCITY_COMPONENT_NO_METHODS(Transform)

 public:
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; Changed(); }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); Changed(); }
  void SetLocalScale(Vector3 s) { localScale_ = s; Changed(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q) { SetPosition(p); SetRotation(q); }

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }

  void Translate(Vector3 d, bool world = false);
  void Rotate(Vector3 euler, bool world = false);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 up = Vector3::up());

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; otherwise the local values stay as they are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path "A/B/C" below this transform; nullptr when absent.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // The World's transform count at the last change of this transform or of an ancestor that
  // reached it (a change made while its world pose had not been read since the one before may
  // leave it at that one). Larger than a count taken when its pose was read: it moved since.
  uint64_t changedAt() const { return changedAt_; }

 private:
  friend class GameObject;
  friend class World;
  void Changed();

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 cachedWorld_;
  mutable Quaternion cachedRotation_;
  mutable Vector3 cachedScale_;
  mutable bool dirty_ = true;
  mutable bool rotationDirty_ = true;
  mutable bool scaleDirty_ = true;
  uint64_t changedAt_ = 0;
};

}  // namespace carcity
