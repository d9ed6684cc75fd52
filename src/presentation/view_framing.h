#pragma once
// The garage's Wheel, Rear and Centre views. Each one works out where to look from the car on the
// stand and from where the camera is now: the wheel nearest the camera seen from its own side, the
// car's tail from behind, or the whole car at a distance that fits it in the frame. The pivot
// glides there through MoveCameraPivot's presets and the orbit turns and zooms to match; the
// turntable holds still while a close view is up, so the framing stays put.
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace carcity {

class CarContainerAnimation;
class ModelViewControls;
class MoveCameraPivot;

class ViewFraming : public Component {
  CARCITY_COMPONENT(ViewFraming)
 public:
  struct FramedCar {
    Ref<GameObject> root;
    std::array<Ref<Transform>, 4> wheels;  // FL, FR, RL, RR
    float length = 4.2f, width = 1.8f, height = 1.3f;
  };
  std::vector<FramedCar> cars;  // the stand's cars; the shown one is framed
  Ref<ModelViewControls> orbit;
  Ref<MoveCameraPivot> glide;  // preset 0 is the wheel, preset 1 the rear
  Ref<CarContainerAnimation> turntable;
  float wheelDistance = 2.6f, rearDistance = 4.6f;
  float wheelPitch = 8, rearPitch = 14;
  float fitMargin = 1.15f;  // the whole car plus this share around it

  void FrameWheel();
  void FrameRear();
  void FrameCentre();

  // Where each view puts things, in world space (also what the tests check).
  struct Aim {
    Vector3 pivot;  // the point looked at
    float yaw = 0;  // orbit angles, degrees
    float pitch = 0;
    float distance = 0;
  };
  const FramedCar* ShownCar() const;
  Aim WheelAim() const;
  Aim RearAim() const;
  Aim CentreAim() const;

 private:
  void Apply(const Aim& aim, int preset);
  void HoldTurntable(bool hold);
  float heldIntensity_ = -1;  // the turntable's speed while held; -1 when it turns
};

}  // namespace carcity
