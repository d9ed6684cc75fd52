/*
 * Runs a simple wheel-collider car with its dashboard, crash effects, a key-driven mover, a
 * slide-in animation and button sounds. The smart car reads its body's velocity each frame to set
 * speed, brake lights and engine pitch, and applies motor and steering in the fixed step. The
 * dashboard shows the speed that update stored, while the other components work independently of
 * it.
 */
#include "presentation/demo_car.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/scene_render.h"
#include "platform/ui/text.h"
#include "presentation/follow_rigs.h"

namespace carcity {

CARCITY_FIELDS(SmartCarController,
               .Add("Speed", &SmartCarController::Speed)
                   .Add("RPM", &SmartCarController::RPM)
                   .Add("isReversed", &SmartCarController::isReversed)
                   .Add("maxMotorTorque", &SmartCarController::maxMotorTorque)
                   .Add("maxSteeringAngle", &SmartCarController::maxSteeringAngle))
CARCITY_METHODS(ButtonSound, .Add("MakeSound", &ButtonSound::MakeSound))

namespace {

float Axis(World& w, const char* name) {
  Input* in = w.service<Input>();
  return in ? in->GetAxis(name) : 0.f;
}

bool Held(World& w, KeyCode k) {
  Input* in = w.service<Input>();
  return in && in->GetKey(k);
}

}  // namespace

void SmartCarController::Start() {
  if (!rigid) rigid = gameObject()->GetComponent<Rigidbody>();
  if (!source) source = gameObject()->GetComponent<AudioSource>();
  if (source) {
    source->loop = true;
    source->playOnAwake = true;
    source->clip = EngineSound;
    source->Play();
  }
}

void SmartCarController::Update() {
  Vector3 v = rigid ? rigid->velocity() : Vector3{};
  Speed = std::nearbyint(v.magnitude() * 3.6f);  // halves to even
  // Local z must be below -1 m/s, so a slight backward roll doesn't count as reversing.
  isReversed = transform()->InverseTransformDirection(v).z < -1;
  float vertical = Axis(world(), "Vertical");
  // With the axis at zero the lights keep their last intensity.
  if (vertical != 0)
    for (const Ref<Light>& l : BrakeLights)
      if (l) l->intensity = vertical < 0 ? 5.f : 0.f;
  // This is a pitch scale rather than real revolutions: 150 km/h gives 1.5, and with a multiplier
  // of 1 the pitch is 1.5 too, while anything under 50 km/h stays at 0.5.
  RPM = Speed * 0.01f;
  if (source) source->pitch = std::clamp(RPM * PerformanceMultiplier, 0.5f, 2.f);
}

void SmartCarController::FixedUpdate() {
  float motor = maxMotorTorque * Axis(world(), "Vertical");
  float steer = maxSteeringAngle * Axis(world(), "Horizontal");
  for (AxleInfo& a : axleInfos) {
    for (const Ref<WheelCollider>& w : {a.leftWheel, a.rightWheel}) {
      if (!w) continue;
      if (a.steering) w->steerAngle = steer;
      // Each wheel of a motor axle gets the full torque; it isn't divided between them.
      if (a.motor) w->motorTorque = motor;
      // The first child is taken as the visible wheel. The check comes after steering and torque,
      // so a collider without a child still drives.
      if (w->transform()->childCount() == 0) continue;
      Vector3 pos;
      Quaternion rot;
      w->GetWorldPose(pos, rot);
      w->transform()->GetChild(0)->SetPositionAndRotation(pos, rot);
    }
  }
}

void UIdashboard::Update() {
  if (!controller || !speed) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g Km/h", static_cast<double>(controller->Speed));
  speed->SetText(buf);
}

void CrashSound::Start() {
  if (!source) source = gameObject()->GetComponent<AudioSource>();
  if (UseShake && !CamShake) CamShake = world().FindObjectOfType<CameraShake>();
}

void CrashSound::OnTriggerEnter(Collider*) {
  if (source && !crashs.empty()) {
    // The index stays in bounds because the integer Range leaves out its upper end. An empty clip
    // slot plays nothing, and the shake below doesn't depend on the sound.
    auto& clip =
        crashs[static_cast<size_t>(world().random().Range(0, static_cast<int>(crashs.size())))];
    if (clip) source->PlayOneShot(clip);
  }
  if (UseShake && CamShake) CamShake->CollisionAnimation();
}

void CarController::Update() {
  World& w = world();
  Transform* t = transform();
  float move = TuningSpeed + CarMaxSpeed, turn = TuningBrake + CarBrakeTorque;
  // Forward is the object's local -z. The keys are tested separately, so opposite keys held
  // together cancel out.
  if (Held(w, KeyCode::W)) t->Translate({0, 0, -move});
  if (Held(w, KeyCode::S)) t->Translate({0, 0, move});
  if (Held(w, KeyCode::A)) t->Rotate({0, -turn, 0});
  if (Held(w, KeyCode::D)) t->Rotate({0, turn, 0});
}

void CarAnimation::Awake() {
  initialPosition = transform()->position();
}

void CarAnimation::Update() {
  Vector3 p = transform()->position();
  // Covers a tenth of the remaining distance each frame, so a gap of 10 becomes 9, then 8.1,
  // slowing as it nears the target.
  transform()->SetPosition(p + (finalPosition - p) * 0.1f);
}

void CarAnimation::OnDisable() {
  // Going back to the position saved in Awake lets the slide play again from the start when the
  // component is next enabled.
  transform()->SetPosition(initialPosition);
}

void ButtonSound::MakeSound(int i) {
  // The negative test must come before the cast to size_t, which would turn -1 into a huge index.
  // A bad index or empty slot is silently ignored.
  if (!Source || i < 0 || i >= static_cast<int>(Clips.size()) || !Clips[static_cast<size_t>(i)])
    return;
  Source->PlayOneShot(Clips[static_cast<size_t>(i)]);
}

}  // namespace carcity
