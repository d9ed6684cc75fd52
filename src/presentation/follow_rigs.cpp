/*
 * Moves camera rigs towards a car and adds shake and zoom to the camera. The rigs cover a fraction
 * of the remaining gap per step, so they trail the car and slow down as they close in. The shake
 * has two halves: timed calls refresh the speed and pick a random target near the rest position,
 * while Update pulls the camera towards that target. A knock goes from TrackCameraRig::OnImpact to
 * CollisionAnimation, which sets a stronger pull for a moment. Follow must run before the shake
 * can read a tuned car's speed.
 */
#include "presentation/follow_rigs.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/scene_render.h"
#include "platform/vehicle/vehicle_controller.h"
#include "presentation/demo_car.h"

namespace carcity {

// Start hands the first two names to InvokeRepeating as strings, so a rename has to be made in
// both places.
CARCITY_METHODS(CameraShake, .Add("GetCarSpeed", &CameraShake::GetCarSpeed)
                                 .Add("UpdateShakePosition", &CameraShake::UpdateShakePosition)
                                 .Add("CollisionAnimation", &CameraShake::CollisionAnimation))

namespace {

// Keeps a blend factor from passing the target on a long frame: 0.5 s at a rate of 8 gives 4,
// which becomes 1 and lands exactly on it.
float Clamp01(float t) {
  return std::clamp(t, 0.f, 1.f);
}

// Draws points in a cube and keeps the first one inside the unit ball, which spreads them evenly
// through it. About half the draws fit, so 64 tries nearly always suffice, and the bound rules out
// an endless loop.
Vector3 InsideUnitSphere(Random& r) {
  for (int i = 0; i < 64; ++i) {
    Vector3 p{r.Range(-1.f, 1.f), r.Range(-1.f, 1.f), r.Range(-1.f, 1.f)};
    // (0.9, 0.9, 0) has a squared length of 1.62 and is drawn again; (0.5, 0.5, 0.5) has 0.75 and
    // is kept.
    if (p.sqrMagnitude() <= 1) return p;
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------- demo rig

void SmartCameraController::Start() {
  follow_ = transform()->rotation();
}

void SmartCameraController::Update() {
  if (!Car)
    if (GameObject* p = world().FindWithTag("Player")) Car = p->transform();
  // Repeated until a controller is found on the car's own object, since the car may turn up after
  // Start.
  if (!controller && Car) controller = Car->gameObject()->GetComponent<SmartCarController>();
  Input* in = world().service<Input>();
  IsReversed = (controller && controller->isReversed) || (in && in->GetKey(KeyCode::B));
}

void SmartCameraController::FixedUpdate() {
  if (!Car) return;
  float dt = world().time().deltaTime;
  Transform* t = transform();
  t->SetPosition(Vector3::Lerp(t->position(), Car->position(), dt * PositionLerpTime));
  // The smoothed heading lives in follow_, not in the transform. Reading it back from the
  // transform would feed the half turn of looking back into the next blend.
  follow_ = Quaternion::Lerp(follow_, Car->rotation(), dt * RotationLerpTime);
  // Looking back turns the rig half round about its own up axis.
  t->SetRotation(IsReversed ? follow_ * Quaternion::Euler(0, 180, 0) : follow_);
}

// ---------------------------------------------------------------- shake

void CameraShake::Start() {
  // Taken before the first shake moves the camera, because every later offset is measured from
  // this point.
  InitialPosition = transform()->localPosition();
  ShakePosition = InitialPosition;
  if (!CameraController)
    CameraController = gameObject()->GetComponentInParent<SmartCameraController>();
  // The rig may find its car only in its own Update, so the lookup waits 0.2 s. It is tried once.
  if (!Controller && CameraController) StartCoroutine(FindController());
  InvokeRepeating("GetCarSpeed", 1, 1);
  InvokeRepeating("UpdateShakePosition", RefreshAmount, RefreshAmount);
}

Routine CameraShake::FindController() {
  co_await Seconds{0.2f};
  if (CameraController && CameraController->Car)
    Controller = CameraController->Car->gameObject()->GetComponent<SmartCarController>();
}

void CameraShake::GetCarSpeed() {
  if (Controller)
    Speed = Controller->Speed;
  else if (speedSource)
    Speed = std::fabs(speedSource());
  // The pull grows with speed: 200 km/h gives 0.2, and a standing car gives 0, which leaves the
  // camera where it is.
  SmoothAmount = Speed / 1000;
}

void CameraShake::UpdateShakePosition() {
  // Offset from the fixed rest position, not from the current one, so the shake cannot wander off.
  ShakePosition = InitialPosition + InsideUnitSphere(world().random()) * ShakeIntensity;
}

void CameraShake::Update() {
  Transform* t = transform();
  t->SetLocalPosition(
      Vector3::Lerp(t->localPosition(), ShakePosition, world().time().deltaTime * SmoothAmount));
}

void CameraShake::CollisionAnimation() {
  // At 150 km/h this passes 0.3 and 3. The pull is then 20 times the 0.15 that GetCarSpeed sets
  // for the same speed.
  StartCoroutine(DoCollisionAnimation(Speed / 500, Speed / 50));
}

Routine CameraShake::DoCollisionAnimation(float intensity, float smooth) {
  ShakeIntensity = intensity;
  SmoothAmount = smooth;
  // The intensity also serves as the length of the jolt in seconds, so faster crashes shake for
  // longer.
  co_await Seconds{intensity};
  // Worked out from Speed again, as GetCarSpeed may have refreshed it during the wait.
  SmoothAmount = Speed / 1000;
  ShakeIntensity = RestIntensity;
}

// ---------------------------------------------------------------- zoom and the simple rig

void CameraZoom::Start() {
  Cam = gameObject()->GetComponent<Camera>();
}

void CameraZoom::Update() {
  Input* in = world().service<Input>();
  FOW = in && in->GetKey(ZoomKey) ? ZoomFov : NormalFov;
  if (Cam) Cam->fieldOfView += (FOW - Cam->fieldOfView) * Clamp01(world().time().deltaTime * 3);
}

void CameraController::Update() {
  // Looked up each frame, so the rig moves over to a newly tagged car and stays put when there is
  // none.
  GameObject* p = world().FindWithTag("Player");
  Target = p ? p->transform() : nullptr;
  if (!Target) return;
  float k = FollowIntensity * world().time().deltaTime;
  Transform* t = transform();
  t->SetPosition(Vector3::Lerp(t->position(), Target->position(), k));
  t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::identity(), k));
}

// ---------------------------------------------------------------- the tuned cars' rig

void TrackCameraRig::Follow(VehicleController& car) {
  // Jumps straight to the car, so a new target does not make the camera glide across the track.
  followed_ = &car;
  Car = car.transform();
  transform()->SetPositionAndRotation(Car->position(),
                                      Quaternion::Euler(0, Car->eulerAngles().y, 0));
  if (Shake) {
    Ref<VehicleController> ref = &car;
    // The lambda holds a Ref and tests it on each call, so the shake reads 0 once the car is gone.
    Shake->speedSource = [ref] { return ref ? ref->speed : 0.f; };
  }
}

void TrackCameraRig::OnImpact(VehicleController&, float speed) {
  // Only real knocks jolt the camera, not kerbs or a touch of a barrier.
  if (Shake && speed > 3) Shake->CollisionAnimation();
}

void TrackCameraRig::LateUpdate() {
  // Target comes first, then the tagged car. This is retried each frame until a car is found.
  if (!followed_) {
    VehicleController* car = Target.get();
    if (!car)
      if (GameObject* p = world().FindWithTag("Player")) car = p->GetComponent<VehicleController>();
    if (car) Follow(*car);
  }
  if (!Car) return;
  if (followed_) speedKmh = followed_->speed;
  float dt = world().time().deltaTime;
  Transform* t = transform();
  t->SetPosition(Vector3::Lerp(t->position(), Car->position(), Clamp01(dt * PositionLerpTime)));
  // Heading only: the camera stays level when the car rolls or pitches.
  Quaternion heading = Quaternion::Euler(0, Car->eulerAngles().y, 0);
  t->SetRotation(Quaternion::Slerp(t->rotation(), heading, Clamp01(dt * RotationLerpTime)));
}

}  // namespace carcity
