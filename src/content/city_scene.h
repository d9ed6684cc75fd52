#pragma once
// The online city (build index 2): the city's streets and buildings, the networked templates and
// the spawner, the zones (work, look shop, car shop, ragdoll, dead) and the lights. Loaded by the
// room's master client for everybody in the room.
#include <string>

#include "platform/core/world.h"
#include "platform/render/mesh.h"

namespace carcity {

inline constexpr int kCityBuildIndex = 2;
inline constexpr const char* kCitySceneName = "City";

void BuildCityScene(World& world, Scene& scene);

// Shows a panel (and calls a method by name on entering and leaving) while the local player's
// character stands inside a box of the city: the look shop and the car shop.
class CityZonePanel : public Component {
  CARCITY_COMPONENT_NO_METHODS(CityZonePanel)
  CARCITY_FIELD_TABLE(CityZonePanel)
 public:
  Bounds zone;
  Ref<GameObject> panel;
  Ref<Component> target;
  std::string onEnter, onExit;
  bool inside = false;
  void Update() override;

 private:
  Ref<GameObject> local_;  // the local character, looked up again only when it is gone or hidden
};

// Leaves the room when the city goes (the exit button loads the menu, build index 1).
class CityRoomLink : public Component {
  CARCITY_COMPONENT_NO_METHODS(CityRoomLink)
 public:
  void OnDestroy() override;
};

}  // namespace carcity
