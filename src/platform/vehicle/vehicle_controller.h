#pragma once
// The car: engine with a torque curve, automatic gearbox, differential, tyres on four wheel
// colliders, nitrous, turbo, rev limiter, exhaust flames and a synthesised engine sound, driven
// from the "Vertical"/"Horizontal" axes while the player controls it, or through the inputs by
// AI, network or tests. The tunables are public fields the garage's loaders add to before the car
// is driven; the state fields (speed, engineRPM, currentGear, ...) are readable by name.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vector.h"

namespace carcity {

class AudioSource;
class AudioClip;
class CarCameraRig;
class ParticleSystem;
class Rigidbody;
class Text;
class Transform;
class VehicleWheel;
class WheelCollider;

enum class DriveType { RearWheel, FrontWheel, AllWheel };

class VehicleController : public Component {
  CARCITY_COMPONENT(VehicleController)
  CARCITY_FIELD_TABLE(VehicleController)

 public:
  // ---- tunables (the loaders add to these before the car starts)
  float maxspeed = 180.f;         // km/h: the top gear's speed at the rev limit; also the engine's
                                  // strength (its torque scales with maxspeed / 180)
  float maxEngineTorque = 300.f;  // N·m at the top of the torque curve
  float brakeTorque = 800.f;      // N·m per wheel at full brake
  float steerAngle = 30.f;        // degrees at full lock (less at speed)
  bool useNOS = false;
  bool useRevLimiter = false;
  bool useTurbo = false;
  bool useExhaustFlame = false;
  float minEngineSoundPitch = 0.6f;
  float maxEngineSoundPitch = 1.6f;
  float minEngineSoundVolume = 0.3f;
  float maxEngineSoundVolume = 0.8f;
  bool canControl = true;           // the player's input reaches the car
  bool externalController = false;  // something else (AI, network) sets the inputs

  Ref<VehicleWheel> FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel;

  // ---- the rest of the car (constructor values suit a 1200 kg road car)
  DriveType driveType = DriveType::RearWheel;
  float minEngineRPM = 900.f;
  float maxEngineRPM = 7000.f;
  std::vector<float> gearRatios{3.6f, 2.2f, 1.55f, 1.2f, 1.0f, 0.85f};
  float reverseRatio = 3.4f;
  float maxReverseSpeed = 25.f;  // km/h
  float shiftTime = 0.2f;        // seconds without drive while a gear changes
  float engineInertia = 0.1f;    // kg·m²; through the gears it steadies the driven wheels
  bool tractionControl = true;   // eases the throttle while the driven tyres spin
  float tractionGrip = 0.9f;  // traction control: torque for this much of the tyres' peak grip (the
                              // rest spins up the drivetrain)
  bool antiLockBrakes = true;      // no wheel is braked harder than its tyre grips
  float differentialLock = 0.2f;   // 0 open: torque split evenly; 1 drives both wheels as one
  float dragCoefficient = 0.42f;   // air drag force = this × speed² (N at m/s)
  float rollingResistance = 12.f;  // N per m/s
  float downforce = 1.2f;          // N per (m/s)²
  float handbrakeTorque = 3000.f;
  float handbrakeGrip = 0.5f;           // sideways grip of the rear tyres with the handbrake on
  float nitrousTorque = 0.6f;           // extra fraction of engine torque while boosting
  float nitrousCapacity = 5.f;          // seconds of boost in a full bottle
  float nitrousRefill = 0.25f;          // bottle seconds regained per second without boost
  float turboBoost = 0.25f;             // extra fraction of torque at full spool
  float steerSpeedReduction = 0.6f;     // at 200 km/h full lock is this much smaller
  Vector3 centerOfMassOffset{0, 0, 0};  // the body's centre of mass, set when the car starts
  Ref<Transform> exhaustPoint;          // where flames come out; the car's back when empty
  Ref<CarCameraRig> carCamera;
  Ref<Text> infoText;  // shows infoLabel when set

  // ---- inputs, each -1..1 or 0..1; the player's axes write them while canControl &&
  // !externalController, otherwise whoever drives the car does
  float throttleInput = 0;  // 0..1
  float brakeInput = 0;     // 0..1; at a standstill holding it reverses
  float steerInput = 0;     // -1 left .. 1 right
  bool handbrakeInput = false;
  bool boostInput = false;

  // ---- state (read only for everyone else)
  float speed = 0;  // km/h along the car, negative backwards
  float engineRPM = 0;
  int currentGear = 1;  // -1 reverse, 1.. forward
  bool engineRunning = true;
  float nitrousLeft = 0;  // seconds of boost left
  float turboSpool = 0;   // 0..1
  bool revLimiterActive = false;
  bool flameActive = false;  // the exhaust is spitting flames this frame
  std::string infoLabel;     // the info line shown now; empty when none

  void StartEngine();
  void KillEngine();
  // Shows `text` in the info line for `seconds`.
  void ShowInfo(const std::string& text, float seconds);

  Rigidbody* body() const;
  // The four wheels in the order FL, FR, RL, RR (null where a field is empty).
  std::vector<VehicleWheel*> wheels() const;
  // Engine torque at `rpm` with full throttle, before turbo and nitrous.
  float EngineTorqueAt(float rpm) const;
  // Ground speed in km/h at which `gear` (1-based) reaches maxEngineRPM.
  float GearTopSpeed(int gear) const;
  // The axle ratio that lets the top gear reach maxspeed at maxEngineRPM.
  float FinalDrive() const;
  // The engine sound's pitch now: minEngineSoundPitch at idle .. maxEngineSoundPitch at the limit.
  float engineSoundPitch() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void ReadPlayerInput();
  void Drive(float dt);
  void Shift(float dt, float forwardSpeed, float groundRpm);
  void UpdateSound();
  void UpdateFlames(float dt);
  float DrivenWheelSpin() const;

  Ref<Rigidbody> body_;
  Ref<AudioSource> engineSource_;
  Ref<ParticleSystem> flames_;
  std::shared_ptr<AudioClip> backfire_;
  CarCameraRig* followed_ = nullptr;  // the rig told to follow (compared, never dereferenced)
  float currentSteer_ = 0;
  bool wasFlaming_ = false;
  float shiftTimer_ = 0;
  float infoTimer_ = 0;
  float limiterTimer_ = 0;
  float flameTimer_ = 0;
};

}  // namespace carcity
