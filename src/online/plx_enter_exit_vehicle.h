#pragma once
// On every enterable car: its driver, its speed in km/h (every physics step), its camera rig and
// the point where the driver gets out ("Get Out Pos", 1.5 units to its left when the car has none).
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class Rigidbody;
class Plx_EnterExitPlayer;

class Plx_EnterExitVehicle : public Component {
  CARCITY_COMPONENT_NO_METHODS(Plx_EnterExitVehicle)
  CARCITY_FIELD_TABLE(Plx_EnterExitVehicle)

 public:
  static constexpr const char* kGetOutName = "Get Out Pos";

  Ref<Rigidbody> rigid;
  Ref<Plx_EnterExitPlayer> driver;
  Ref<GameObject> correspondingCamera;
  Ref<Transform> getOutPosition;
  float speed = 0;

  // The owner's room number of the character seated in this copy (0 when empty).
  int SeatedPlayer() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void FindCamera();
  Routine AnnounceAtEndOfFrame();
  int cameraToken_ = 0;
};

}  // namespace carcity
