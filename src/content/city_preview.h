#pragma once
// "CityPreview": the online city's geometry alone, with parked cars at some slots and a free camera
// (W/S forward and back, A/D sideways, Q/E down and up, arrows turn, Shift faster), for looking
// at the city without a room.
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace carcity {

inline constexpr const char* kCityPreviewSceneName = "CityPreview";
inline constexpr int kCityPreviewBuildIndex = 90;

// The free camera. `View("street")` and the like jump to a named viewpoint.
class CityPreviewCamera : public Component {
  CARCITY_COMPONENT(CityPreviewCamera)
  CARCITY_FIELD_TABLE(CityPreviewCamera)

 public:
  float speed = 12;     // metres a second
  float turnRate = 70;  // degrees a second
  float yaw = 0, pitch = 0;
  void View(const std::string& name);
  void Update() override;
};

void BuildCityPreviewScene(World& world, Scene& scene);

}  // namespace carcity
