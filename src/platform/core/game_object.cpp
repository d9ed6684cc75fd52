#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace carcity {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->steps_ = StepsOf<Transform>();
  Attach(std::move(t));
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  // Asked for every component several times a frame: walk the parents only after a change.
  uint64_t gen = world_->hierarchyGeneration();
  if (activeGen_ == gen) return activeCached_;
  bool active = true;
  for (const Transform* t = transform_; t && active; t = t->parent())
    if (!t->gameObject()->activeSelf_) active = false;
  activeGen_ = gen;
  activeCached_ = active;
  return active;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  c->world_ = world_;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_->ComponentAttached(raw);
}

// The objects below `go` (itself included, parents first) whose activeInHierarchy follows the
// one of `go`: children switched off themselves, and what lies below them, do not change.
static void CollectFollowing(GameObject* go, std::vector<Ref<GameObject>>& out) {
  out.emplace_back(go);
  for (Transform* c : go->transform()->children())
    if (c->gameObject()->activeSelf()) CollectFollowing(c->gameObject(), out);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on || destroyed_) return;
  bool was = activeInHierarchy();
  activeSelf_ = on;
  world_->HierarchyChanged();
  PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
  if (destroyed_) return;
  const bool now = activeInHierarchy();
  if (now == wasActive) return;
  // Refs: a callback may destroy objects of the list, or switch them back, on the way.
  std::vector<Ref<GameObject>> changed;
  CollectFollowing(this, changed);
  for (const Ref<GameObject>& ref : changed) {
    GameObject* go = ref.get();
    if (!go || go->destroyed_) continue;
    // Iterate by index: a callback may add components to its own object.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      if (go->activeInHierarchy() != now) break;  // a callback switched it back
      Component* c = go->components_[i].get();
      if (c->destroyed_) continue;
      if (now)
        world_->ActivateComponent(c);
      else
        world_->DeactivateComponent(c);
    }
  }
}

void GameObject::HierarchyChanged() {
  world_->HierarchyChanged();
  world_->StructureChanged();
}

bool GameObject::SendMessage(std::string_view method, const MethodArg& arg) {
  bool any = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_ || !c->methods().Has(method)) continue;
    any = true;
    c->CallMethod(method, arg);
  }
  return any;
}

}  // namespace carcity
