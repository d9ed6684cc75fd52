/*
 * Ties a named object to the components it owns and to its place in the transform tree.
 * AddComponent builds a component and passes it through Attach to the World; the lookups search
 * this object, its children or its parents by dynamic_cast. Whether an object counts as active
 * depends on its own flag and its ancestors' flags, cached until the World's hierarchy generation
 * moves on.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a Transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace carcity {

class Scene;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  World& world() const { return *world_; }
  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool destroyed() const { return destroyed_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // Set before Attach, which announces the component to the World.
    raw->steps_ = StepsOf<T>();
    Attach(std::move(c));
    return raw;
  }
  // T may be a base class, since the match is by dynamic_cast. The earliest attached match wins,
  // and a component marked destroyed is skipped even while it is still in the list.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // This object first, then its children depth first. Inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search for its whole branch, because nothing below it can be
    // active either.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_->children())
      if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Starts at this object itself, then climbs to the root. Active flags are not looked at.
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls `method` on every component of this object that has it; true when one did.
  bool SendMessage(std::string_view method, const MethodArg& arg = {});

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_->children())
      c->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  void HierarchyChanged();
  // `wasActive` must be read before the flag or parent changes; if the state comes out the same,
  // no component is called.
  void PropagateActive(bool wasActive);

  World* world_;
  Scene* scene_ = nullptr;
  // Not owned here: it points at the Transform held in `components_`, which the constructor
  // attaches first.
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool dying_ = false;  // its destruction is running (callbacks may ask for it again)
  // activeInHierarchy as of the World's hierarchy generation `activeGen_`.
  mutable uint64_t activeGen_ = 0;
  mutable bool activeCached_ = true;
};

}  // namespace carcity
