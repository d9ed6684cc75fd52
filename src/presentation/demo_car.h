#pragma once
// The self-contained demo car of the menu: SmartCarController turns the "Vertical" and
// "Horizontal" axes into wheel-collider torque and steering and reports its speed; around it a
// speed label, a crash sound with a camera jolt, a keyboard mover for a display car, a slide-in
// for menu cars and a button-sound player.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace carcity {

class AudioSource;
struct AudioClip;
class CameraShake;
class Light;
class Rigidbody;
class Text;
class WheelCollider;

struct AxleInfo {
  Ref<WheelCollider> leftWheel, rightWheel;  // each has its visible wheel as its first child
  bool motor = false;
  bool steering = false;
};

class SmartCarController : public Component {
  CARCITY_COMPONENT_NO_METHODS(SmartCarController)
  CARCITY_FIELD_TABLE(SmartCarController)

 public:
  std::vector<AxleInfo> axleInfos;
  float maxMotorTorque = 0;
  float maxSteeringAngle = 0;
  Ref<Rigidbody> rigid;
  std::vector<Ref<Light>> BrakeLights;
  Ref<AudioSource> source;
  std::shared_ptr<AudioClip> EngineSound;
  float PerformanceMultiplier = 1;
  float Speed = 0;  // km/h, whole number
  float RPM = 0;
  bool isReversed = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

class UIdashboard : public Component {
  CARCITY_COMPONENT_NO_METHODS(UIdashboard)

 public:
  Ref<SmartCarController> controller;
  Ref<Text> speed;
  void Update() override;
};

class CrashSound : public Component {
  CARCITY_COMPONENT_NO_METHODS(CrashSound)

 public:
  Ref<AudioSource> source;
  std::vector<std::shared_ptr<AudioClip>> crashs;
  bool UseShake = true;
  Ref<CameraShake> CamShake;
  void Start() override;
  void OnTriggerEnter(Collider* other) override;
};

// Moves a display car with W/S and turns it with A/D, a fixed step per frame.
class CarController : public Component {
  CARCITY_COMPONENT_NO_METHODS(CarController)

 public:
  float CarMaxSpeed = 0.1f, CarTorque = 0.1f, CarBrakeTorque = 0.1f;
  float TuningSpeed = 0, TuningTorque = 0, TuningBrake = 0;
  void Update() override;
};

// Slides to `finalPosition` (10 % of the rest each frame); jumps back when disabled.
class CarAnimation : public Component {
  CARCITY_COMPONENT_NO_METHODS(CarAnimation)

 public:
  Vector3 finalPosition, initialPosition;
  void Awake() override;
  void Update() override;
  void OnDisable() override;
};

class ButtonSound : public Component {
  CARCITY_COMPONENT(ButtonSound)

 public:
  Ref<AudioSource> Source;
  std::vector<std::shared_ptr<AudioClip>> Clips;
  void MakeSound(int i);
};

}  // namespace carcity
