#pragma once
// Short-lived effect objects of shots and blows (muzzle flashes, impacts, bullet holes, casings,
// punch hits) are taken from a pool and handed back when their time is up, instead of being made
// and destroyed for every shot. Each template has a cap: past it, the oldest one alive is moved
// to the new place, so what a long fire fight leaves lying about stays bounded.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"

namespace carcity {

class EffectPool : public Component {
  CARCITY_COMPONENT_NO_METHODS(EffectPool)
 public:
  // The scene's pool (an object "[Effects]", made on first use).
  static EffectPool& Of(World& world);

  // An effect from the template `prefab` at `position`, under `parent` when given, for `lifetime`
  // seconds. Null when there is no such template.
  GameObject* Spawn(const std::string& prefab, Vector3 position, Quaternion rotation,
                    float lifetime, Transform* parent = nullptr);
  // At most this many of one template alive at once.
  void SetCap(const std::string& prefab, int cap);
  int Alive(const std::string& prefab) const;
  int Made(const std::string& prefab) const;

  void Update() override;

 private:
  struct Live {
    Ref<GameObject> go;
    double until = 0;
  };
  struct Kind {
    int cap = 64;
    int made = 0;
    std::deque<Live> live;  // oldest first
    std::vector<Ref<GameObject>> idle;
  };
  void Park(GameObject* go);
  std::unordered_map<std::string, Kind> kinds_;
};

}  // namespace carcity

namespace carcity {

// A flash: shows the object's renderers for `VisibleSeconds` each time it is activated, then
// hides them, while the object itself lives on for as long as its pool or owner keeps it (a
// muzzle flash is kept two seconds but is seen for a blink).
class BriefFlash : public Component {
  CARCITY_COMPONENT_NO_METHODS(BriefFlash)
 public:
  float VisibleSeconds = 0.06f;
  void OnEnable() override;
  void Update() override;

 private:
  void Show(bool on);
  float shown_ = 0;
};

}  // namespace carcity
