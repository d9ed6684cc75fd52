#include "character/effect_pool.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/render/scene_render.h"

namespace carcity {

namespace {
// Where a World keeps its pool between calls, so a shot does not search the scene for it.
struct EffectPoolLink {
  Ref<EffectPool> pool;
};

// Caps of the combat effects: ten shooters at ten shots a second fill them in a second or two;
// the oldest then make way (a hole lives 10 s, a casing 5 s unless the cap is reached first).
const std::pair<const char*, int> kCaps[] = {
    {"BulletHole", 200},  {"BulletCasing", 60}, {"MuzzleFlash", 40},
    {"BulletImpact", 60}, {"PunchHit", 16},
};
}  // namespace

EffectPool& EffectPool::Of(World& w) {
  auto* link = w.service<EffectPoolLink>();
  if (!link) link = w.SetService(std::make_shared<EffectPoolLink>());
  if (EffectPool* p = link->pool.get(); p && !p->gameObject()->destroyed()) return *p;
  GameObject* go = w.CreateGameObject("[Effects]");
  auto* pool = go->AddComponent<EffectPool>();
  for (const auto& [name, cap] : kCaps) pool->SetCap(name, cap);
  link->pool = pool;
  return *pool;
}

void EffectPool::SetCap(const std::string& prefab, int cap) {
  kinds_[prefab].cap = std::max(1, cap);
}

int EffectPool::Alive(const std::string& prefab) const {
  auto it = kinds_.find(prefab);
  if (it == kinds_.end()) return 0;
  int n = 0;
  for (const Live& l : it->second.live)
    if (l.go) ++n;
  return n;
}

int EffectPool::Made(const std::string& prefab) const {
  auto it = kinds_.find(prefab);
  return it == kinds_.end() ? 0 : it->second.made;
}

void EffectPool::Park(GameObject* go) {
  go->SetActive(false);
  go->transform()->SetParent(transform(), false);
}

GameObject* EffectPool::Spawn(const std::string& prefab, Vector3 position, Quaternion rotation,
                              float lifetime, Transform* parent) {
  if (prefab.empty()) return nullptr;
  World& w = world();
  Kind& k = kinds_[prefab];
  // Effects destroyed with what they stuck to are gone from the lists.
  std::erase_if(k.live, [](const Live& l) { return !l.go; });
  std::erase_if(k.idle, [](const Ref<GameObject>& g) { return !g; });
  GameObject* go = nullptr;
  if (!k.idle.empty()) {
    go = k.idle.back().get();
    k.idle.pop_back();
  } else if (static_cast<int>(k.live.size()) >= k.cap) {
    go = k.live.front().go.get();
    k.live.pop_front();
  } else {
    auto p = w.resources().LoadPrefab(prefab);
    if (!p) return nullptr;
    go = w.Instantiate(*p, transform());
    go->SetActive(false);
    ++k.made;
  }
  go->transform()->SetParent(parent, false);
  go->transform()->SetPositionAndRotation(position, rotation);
  go->SetActive(true);
  k.live.push_back({go, w.time().time + lifetime});
  return go;
}

void EffectPool::Update() {
  const double now = world().time().time;
  for (auto& [name, k] : kinds_) {
    for (auto it = k.live.begin(); it != k.live.end();) {
      if (!it->go) {
        it = k.live.erase(it);
      } else if (now >= it->until) {
        Park(it->go.get());
        k.idle.push_back(it->go);
        it = k.live.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace carcity

namespace carcity {

void BriefFlash::Show(bool on) {
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
    r->SetEnabled(on);
}

void BriefFlash::OnEnable() {
  shown_ = 0;
  Show(true);
}

void BriefFlash::Update() {
  if (shown_ > VisibleSeconds) return;
  shown_ += world().time().deltaTime;
  if (shown_ > VisibleSeconds) Show(false);
}

}  // namespace carcity
