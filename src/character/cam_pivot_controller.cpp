/*
 * Carries the look input through to a camera pose in three stages. Update turns the pivot from the
 * axes, FixedUpdate drags it towards the spine or vehicle, and LateUpdate places the camera from
 * wherever the pivot then stands. Inside LateUpdate the order is the priority: the normal, aiming,
 * death and driving positions overwrite one another, and the obstacle check corrects the result
 * last. Start must find the character first, since without one the pivot does not follow anything.
 */
#include "character/cam_pivot_controller.h"

#include "character/game_manager_and_ui.h"
#include "character/orto_input.h"
#include "character/phone_controls.h"
#include "character/third_person_controller.h"
#include "character/vehicle.h"
#include "character/virtual_controls.h"
#include "character/weapon.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"

namespace carcity {

// DoSlowMotion asks for DisableSlowmotion by this string, so a rename has to change both places.
CARCITY_METHODS(CamPivotController,
                .Add("DisableSlowmotion", &CamPivotController::DisableSlowmotion)
                    .Add("Shake", &CamPivotController::Shake))
CARCITY_FIELDS(CamPivotController, .Add("rotX", &CamPivotController::rotX)
                                       .Add("rotY", &CamPivotController::rotY)
                                       .Add("rotxtarget", &CamPivotController::rotxtarget)
                                       .Add("ActualDistance", &CamPivotController::ActualDistance)
                                       .Add("Aiming", &CamPivotController::Aiming)
                                       .Add("cameraPosition", [](const CamPivotController& c) {
                                         return c.mCamera ? c.mCamera->transform()->position()
                                                          : Vector3{};
                                       }))

namespace {
using In = OrtoInput;
}

// A rig with no NetworkView above it counts as our own, so it also runs without a network object.
bool CamPivotController::Owner() const {
  NetworkView* v = tarnView.get();
  return !v || v->isMine();
}

// Falls back from the spine bone to a point 1.3 above the character's origin, then to the pivot's
// own position, which leaves a rig without a character where it is.
Vector3 CamPivotController::SpinePosition() const {
  if (SpineTarget) return SpineTarget->position();
  return PlayerTarget ? PlayerTarget->transform()->position() + Vector3{0, 1.3f, 0}
                      : transform()->position();
}

void CamPivotController::OnEnable() {
  if (!mCamera) mCamera = gameObject()->GetComponentInChildren<Camera>(true);
}

void CamPivotController::Start() {
  World& w = world();
  tarnView = gameObject()->GetComponentInParent<NetworkView>();
  if (!Owner()) {
    gameObject()->SetActive(false);  // remote players' rigs never run
    return;
  }
  if (GameObject* local = w.FindWithTag(tags::PlayerLocal))
    PlayerTarget = local->GetComponent<ThirdPersonController>();
  mCamera = gameObject()->GetComponentInChildren<Camera>(true);
  if (mCamera) StartCameraFOV = mCamera->fieldOfView;
  if (auto* game = w.FindObjectOfType<GameManagerAndUI>(true)) IsMobile = game->IsMobile;
  StartTargetHeight = TargetHeight;
  // The character gets its local tag only once it runs, so the tag search can come up empty; this
  // takes a controller from the world instead.
  if (!PlayerTarget) PlayerTarget = w.FindObjectOfType<ThirdPersonController>();
  if (PlayerTarget) {
    rotY = PlayerTarget->transform()->eulerAngles().y;
    SpineTarget = PlayerTarget->HumanoidSpine;
    // Jumps straight to the follow point, so the first frames do not glide in from where the rig
    // was created.
    transform()->SetPosition(SpinePosition() + PlayerTarget->transform()->up() * TargetHeight);
  }
  if (IsMobile) {
    if (GameObject* t = FindIncludingInactive(w, "Touch"))
      touchfield = t->GetComponent<class Touchfield>();
    if (GameObject* s = FindIncludingInactive(w, "ShotButton"))
      touch_shootbutton = s->GetComponent<class Touchfield>();
  }
  if (Screen* screen = w.service<Screen>()) {
    if (!IsMobile) {
      screen->SetCursor(true, false);
      // Remembered so that Update and OnDestroy react only to a cursor this rig took.
      lockedCursor_ = true;
    }
    screen->targetFrameRate = FPS_Limit;
  }
}

void CamPivotController::OnDestroy() {
  // The next scene (a menu) gets its pointer back.
  if (Screen* screen = lockedCursor_ ? world().service<Screen>() : nullptr)
    screen->SetCursor(false, true);
}

void CamPivotController::Update() {
  if (!Owner()) return;
  World& w = world();
  const float dt = w.time().deltaTime;
  bool dead = PlayerTarget && (PlayerTarget->IsDead || PlayerTarget->isDeadOnline);
  if (!dead) {
    float a = Aiming ? 50.f : 100.f;
    // A panel that freed the cursor we locked (a shop) has the mouse: moving to its buttons
    // must not swing the camera.
    Screen* screen = lockedCursor_ ? w.service<Screen>() : nullptr;
    if (screen && !screen->cursorLocked) a = 0;
    // The vertical axis drives pitch and is subtracted below, because a larger rotX looks further
    // down. With the axis at 1, a 0.02 s frame and RotationSpeed 5, the pitch target moves 100 *
    // 0.02 * 5 = 10 degrees, or 5 while aiming.
    xmouse = In::GetAxis(w, In::Axis::RotateVertical) * a * dt;
    ymouse = In::GetAxis(w, In::Axis::RotateHorizontal) * a * dt;
    rotxtarget = Mathf::Clamp(rotxtarget - xmouse * RotationSpeed, MinRotation, MaxRotation);
    // Only the target is clamped; rotX chases it, closing 30 * 0.02 = 60% of the gap per frame at
    // the normal fixed step.
    rotX = Mathf::Lerp(rotX, rotxtarget, 30 * w.time().fixedDeltaTime);
    rotY += ymouse * RotationSpeed;
    transform()->SetEulerAngles({rotX, rotY, 0});
    if (PlayerTarget && PlayerTarget->IsDriving) {
      // The kit vehicle's yaw and pitch come with the driving code; the timer runs here.
      if (xmouse != 0 || ymouse != 0) {
        CurrentTimeToAutoRotation = 0;
        VehicleCameraAutoRotation = false;
      }
      // Once input stops, the timer runs up to 3 seconds, raises the flag and rests at zero until
      // new input lowers the flag again.
      if (!VehicleCameraAutoRotation || xmouse != 0 || ymouse != 0) {
        CurrentTimeToAutoRotation += dt;
        if (CurrentTimeToAutoRotation >= 3) {
          VehicleCameraAutoRotation = true;
          CurrentTimeToAutoRotation = 0;
        }
      }
    }
  }
  // Kept outside the check for death, so time still recovers when the character dies in slow
  // motion.
  if (EnableSlowmotion) {
    Time& t = w.time();
    // Unscaled time keeps the recovery from being slowed by the very effect it ends. With a length
    // of 10 the scale gains 0.1 per real second.
    t.timeScale = Mathf::Clamp(t.timeScale + (1 / SlowDownLenght) * t.unscaledDeltaTime, 0.f, 1.f);
    if (!IsMobile && SlowMotionKey)
      if (Input* in = w.service<Input>(); in && in->GetKeyUp(KeyCode::L)) DoSlowMotion(0.1f, 10);
  }
}

void CamPivotController::FixedUpdate() {
  if (!Owner() || !PlayerTarget || PlayerTarget->IsDead || PlayerTarget->isDeadOnline) return;
  Vector3 target = SpinePosition() + PlayerTarget->transform()->up() * TargetHeight;
  if (PlayerTarget->IsDriving && PlayerTarget->VehicleInArea) {
    // The pivot follows the vehicle's origin here, not the seated character's spine.
    Transform* v = PlayerTarget->VehicleInArea->transform();
    target = v->position() + PlayerTarget->transform()->up() * Y_adjustDriving +
             v->forward() * Z_adjustDriving;
  }
  // At 5 * 0.02 each step covers a tenth of the remaining way, which gives the lag.
  transform()->SetPosition(Vector3::Lerp(transform()->position(), target,
                                         MovementSpeed * world().time().fixedDeltaTime));
}

void CamPivotController::LateUpdate() {
  if (!Owner()) return;
  if (!mCamera) mCamera = gameObject()->GetComponentInChildren<Camera>(true);
  if (!mCamera) return;
  World& w = world();
  const float dt = w.time().deltaTime;
  Transform* pivot = transform();
  Transform* cam = mCamera->transform();
  ThirdPersonController* p = PlayerTarget.get();
  bool driving = p && p->IsDriving;
  // Aiming still holds last frame's value here. While it is set, the camera keeps its last offset
  // as a child of the pivot unless a case below moves it.
  if (!driving && !Aiming)
    cam->SetPosition(pivot->position() - pivot->forward() * ActualDistance +
                     pivot->right() * X_adjust + pivot->up() * Y_adjust);
  Aiming = p && p->IsAiming;
  // Aiming: the camera comes close to the weapon and narrows; a weapon without an aim mode
  // keeps the normal camera and field of view.
  Weapon* wpn = p ? p->WeaponInUse.get() : nullptr;
  if (Aiming && wpn && wpn->AimMode != WeaponAimMode::None) {
    Transform* wt = wpn->transform();
    const Vector3 at = wpn->CameraAimingPosition;
    // Sideways and upward offsets follow the weapon, but depth follows the pivot, so it stays
    // along the line of sight.
    cam->SetPosition(wt->position() + wt->right() * at.x + wt->up() * at.y +
                     pivot->forward() * at.z);
    mCamera->fieldOfView = Mathf::Lerp(mCamera->fieldOfView, wpn->CameraFOV, 5 * dt);
  } else {
    mCamera->fieldOfView = Mathf::Lerp(mCamera->fieldOfView, StartCameraFOV, 10 * dt);
  }
  if (p && (p->IsDead || p->isDeadOnline)) {
    // FixedUpdate stops following a dead character, so the pivot is pinned to the spine here to
    // stay with the falling body.
    pivot->SetPosition(SpinePosition());
    cam->SetPosition(SpinePosition() - pivot->forward() * Distance + pivot->right());
    cam->LookAt(SpinePosition());
  }
  // Used by the next frame's placement. Drawing a weapon eases the distance from 3 to 1: at 60
  // frames a second the first step covers a twelfth of the gap, to about 2.83.
  ActualDistance =
      Mathf::Lerp(ActualDistance, p && p->IsArmed ? IsArmedDistance : Distance, 5 * dt);
  if (driving) {
    const bool bike =
        p->VehicleInArea && p->VehicleInArea->TypeOfVehicle == VehicleType::Motorcycle;
    const float d = bike ? DistanceMotocycleDriving : DistanceCarDriving;
    cam->SetPosition(pivot->position() - pivot->forward() * d + pivot->right() * X_adjustDriving +
                     pivot->up() * Y_adjustDriving);
  }
  // Obstacles: pull the camera in front of what is between it and the pivot.
  Vector3 from = driving ? pivot->position()
                         : pivot->position() + pivot->right() * (X_adjust * 0.5f) +
                               pivot->up() * (Y_adjust * 0.5f);
  RaycastHit hit;
  // The loop skips only the character's own colliders, so a driving mask that included the
  // vehicle's layers would let the vehicle itself pull the camera in.
  int mask = driving ? CameraCollisionDrivingLayer : CameraCollisionLayer;
  // The first accepted hit ends the loop, which relies on the hits coming nearest first.
  for (const RaycastHit& h : Physics::RaycastAll(w, from, cam->position() - from,
                                                 (cam->position() - from).magnitude(), mask)) {
    if (!h.collider || h.collider->isTrigger) continue;
    if (p && h.transform && h.transform->IsChildOf(p->transform()))
      continue;  // the character itself
    hit = h;
    // The small step along the normal keeps the camera off the surface it would otherwise sit in.
    cam->SetPosition(hit.point + hit.normal * 0.05f);
    break;
  }
  // A dead character's camera keeps the LookAt rotation set above.
  if (!(p && (p->IsDead || p->isDeadOnline))) cam->SetRotation(pivot->rotation());
}

void CamPivotController::DoSlowMotion(float timescale, float duration) {
  SlowDownFactor = timescale;
  SlowDownLenght = duration > 0 ? duration : 1;  // the recovery divides by it
  Time& t = world().time();
  t.timeScale = timescale;
  // The physics step shrinks with the time scale, so motion stays smooth: at 0.1 it is 0.002,
  // still about 50 steps per real second.
  t.fixedDeltaTime = timescale * 0.02f;
  Invoke("DisableSlowmotion", duration * 0.4f);
}

// Update raises only the time scale; the physics step returns to 0.02 here, so this call has to
// follow every DoSlowMotion.
void CamPivotController::DisableSlowmotion() {
  SlowDownFactor = 1;
  SlowDownLenght = 1;
  Time& t = world().time();
  t.timeScale = 1;
  t.fixedDeltaTime = 0.02f;
}

// Kicks rotX but not rotxtarget, so Update pulls the view back by itself: a kick of 1 degree is
// down to 0.4 after one frame at the normal step.
void CamPivotController::Shake(float Strenght) {
  if (CameraShakeWhenShooting) rotX += CameraShakeSensibility * Strenght;
}

}  // namespace carcity
