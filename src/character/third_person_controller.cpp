/*
 * Turns stick and button input into motion of a physics body, with the animator fed from the same
 * state. Update reads input, picks a camera-relative heading and turns the body, while FixedUpdate
 * sets velocities, so the two halves meet in shared fields such as HorizontalX, IsMoving and
 * VelocityMultiplier. VelocityMultiplier is the eased throttle: input and slope choose its target,
 * a wall ahead damps it, and speed, footstep rate and step climbing scale with it. Work that
 * animation events or timers finish later is reached by name through the method table. On copies
 * owned by another player, the per-frame, physics and contact handlers return early.
 */
#include "character/third_person_controller.h"

#include <cmath>

#include "character/advanced_ragdoll_controller.h"
#include "character/cam_pivot_controller.h"
#include "character/foot_placement.h"
#include "character/game_manager_and_ui.h"
#include "character/orto_input.h"
#include "character/vehicle.h"
#include "character/weapon.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_render.h"

namespace carcity {

// Invoke finds its targets here by string, for example "_disablejump" and "EnableMove", so a
// renamed method needs its entry and those strings changed together. The compiler checks the
// member pointers but not the names.
CARCITY_METHODS(ThirdPersonController,
                .Add("OnAnimatorMove", &ThirdPersonController::OnAnimatorMove)
                    .Add("_disablejump", &ThirdPersonController::_disablejump)
                    .Add("_disableroll", &ThirdPersonController::_disableroll)
                    .Add("nomove", &ThirdPersonController::nomove)
                    .Add("move", &ThirdPersonController::move)
                    .Add("noik", &ThirdPersonController::noik)
                    .Add("ik", &ThirdPersonController::ik)
                    .Add("roll", &ThirdPersonController::roll)
                    .Add("rollout", &ThirdPersonController::rollout)
                    .Add("DisableLocomotion", &ThirdPersonController::DisableLocomotion)
                    .Add("DisableLocomotionForTime",
                         &ThirdPersonController::DisableLocomotionForTime)
                    .Add("EnableMove", &ThirdPersonController::EnableMove)
                    .Add("PunchAttack", &ThirdPersonController::PunchAttack)
                    .Add("uppunch", &ThirdPersonController::uppunch)
                    .Add("Rpunch", &ThirdPersonController::Rpunch)
                    .Add("Lpunch", &ThirdPersonController::Lpunch)
                    .Add("OnAnimatorIK", &ThirdPersonController::OnAnimatorIK)
                    .Add("WeaponRecoil", &ThirdPersonController::WeaponRecoil)
                    .Add("reload", &ThirdPersonController::reload)
                    .Add("bulletcasing", &ThirdPersonController::bulletcasing))

CARCITY_FIELDS(ThirdPersonController,
               .Add("Health", &ThirdPersonController::Health)
                   .Add("VelocityMultiplier", &ThirdPersonController::VelocityMultiplier)
                   .Add("BodyRotation", &ThirdPersonController::BodyRotation)
                   .Add("GroundAngle", &ThirdPersonController::GroundAngle)
                   .Add("IsDead", &ThirdPersonController::IsDead)
                   .Add("isDeadOnline", &ThirdPersonController::isDeadOnline)
                   .Add("CanMove", &ThirdPersonController::CanMove)
                   .Add("IsMoving", &ThirdPersonController::IsMoving)
                   .Add("IsRunning", &ThirdPersonController::IsRunning)
                   .Add("IsCrouched", &ThirdPersonController::IsCrouched)
                   .Add("IsJumping", &ThirdPersonController::IsJumping)
                   .Add("IsGrounded", &ThirdPersonController::IsGrounded)
                   .Add("IsRolling", &ThirdPersonController::IsRolling)
                   .Add("IsSliding", &ThirdPersonController::IsSliding)
                   .Add("IsAttacking", &ThirdPersonController::IsAttacking)
                   .Add("WeaponID", &ThirdPersonController::WeaponID)
                   .Add("IsArmed", &ThirdPersonController::IsArmed)
                   .Add("IsDriving", &ThirdPersonController::IsDriving)
                   .Add("WallInFront", &ThirdPersonController::WallInFront)
                   .Add("position",
                        [](const ThirdPersonController& c) { return c.transform()->position(); }))

namespace {
using In = OrtoInput;

Vector3 WithY(Vector3 v, float y) {
  return {v.x, y, v.z};
}

// A rotation with its x and z components dropped: its yaw.
Quaternion YawOnly(Quaternion q) {
  // Keeping y and w and scaling them back to unit length leaves the turn about the vertical axis.
  // When both are near zero, as after a half turn about x, no yaw can be recovered and identity
  // avoids a division by zero.
  Quaternion y{0, q.y, 0, q.w};
  float m = std::sqrt(y.y * y.y + y.w * y.w);
  return m > 1e-6f ? Quaternion{0, y.y / m, 0, y.w / m} : Quaternion::identity();
}

// Moves an angle in degrees along the shorter way round. From 350 to 10, the difference of -340
// becomes 20, so t = 0.5 gives 360 rather than 180. The result is not wrapped back into 0 to 360.
float AngleLerp(float a, float b, float t) {
  float d = std::fmod(b - a, 360.f);
  if (d < 0) d += 360;
  if (d > 180) d -= 360;
  return a + d * Mathf::Clamp01(t);
}
}  // namespace

// Without a network view the character counts as owned, so the same code runs in a game with no
// network object.
bool ThirdPersonController::IsOwner() const {
  NetworkView* v = tarnView.get();
  return !v || v->isMine();
}

// Replaces the whole velocity and does not test rb, so callers check it first. Callers that mean
// to keep falling or jumping add VerticalSpeed back along the body's up.
void ThirdPersonController::Drive(Vector3 v) {
  rb->SetVelocity(v);
}

float ThirdPersonController::Dt() const {
  return world().time().deltaTime;
}

// Measured along the body's own up, not the world's, to match the up vector it is multiplied by
// when a new velocity is put together.
float ThirdPersonController::VerticalSpeed() const {
  return rb ? Vector3::Dot(rb->velocity(), transform()->up()) : 0.f;
}

// Layer 1 carries the armed pose. The count is tested so that an animator with only a base layer
// is left alone.
void ThirdPersonController::SetArmedLayerWeight(float w) {
  if (anim && anim->layerCount() > 1) anim->SetLayerWeight(1, w);
}

// Takes the first hit, in the order RaycastAll returns them, that is not a trigger, the
// character's own body or one of its children. A single raycast could stop at the character's own
// collider and hide the ground behind it. On a miss `out` is left as it was.
bool ThirdPersonController::GroundRay(Vector3 origin, Vector3 dir, float length,
                                      RaycastHit& out) const {
  for (const RaycastHit& h : Physics::RaycastAll(world(), origin, dir, length, WhatIsGround)) {
    if (!h.collider || h.collider->isTrigger) continue;
    if (rb && h.collider->attachedRigidbody() == rb.get()) continue;
    if (h.transform && h.transform->IsChildOf(transform())) continue;
    out = h;
    return true;
  }
  return false;
}

// ---- start

void ThirdPersonController::Start() {
  World& w = world();
  Game = w.FindObjectOfType<GameManagerAndUI>(true);
  if (!anim) anim = gameObject()->GetComponent<Animator>();
  if (!rb) rb = gameObject()->GetComponent<Rigidbody>();
  if (!AudioS) AudioS = gameObject()->GetComponent<AudioSource>();
  if (!tarnView) tarnView = gameObject()->GetComponentInParent<NetworkView>();
  // Copies owned elsewhere stop here with the component references but without the helper
  // transforms made below. Code that may run without those falls back to the body's own forward.
  if (!IsOwner()) return;
  gameObject()->tag = std::string(tags::PlayerLocal);
  WeaponID = -1;
  WeaponLayer =
      LayerMask::GetMask("Default", "Terrain", "Vehicle Mesh Collider", "Walls", "Weapon");
  if (!MyCamera) MyCamera = gameObject()->GetComponentInChildren<Camera>(true);
  if (!MyPivotCamera) MyPivotCamera = w.FindObjectOfType<CamPivotController>(true);
  if (!HumanoidSpine && anim) {
    // The upper chest is an optional humanoid bone, so skeletons without it use the chest.
    Transform* t = anim->GetBoneTransform(HumanBodyBones::UpperChest);
    HumanoidSpine = t ? t : anim->GetBoneTransform(HumanBodyBones::Chest);
  }
  if (!advancedRagdollController)
    advancedRagdollController = gameObject()->GetComponent<AdvancedRagdollController>();
  if (!FootPlacerIK) FootPlacerIK = gameObject()->GetComponent<OrtoFootPlacement>();
  // The helpers are children of the body and move with it. Rotate sets the direction helper's
  // world rotation afresh, so the heading can differ from the way the body faces.
  auto hidden = [&](const char* name) {
    GameObject* go = w.CreateGameObject(name, transform());
    go->transform()->SetPosition(transform()->position());
    return go->transform();
  };
  DirectionTransform = hidden("Direction Transform");
  IKPositionLeftHand = hidden("Left Hand IK Target");
  IKPositionRightHand = hidden("Right Hand IK Target");
  DirectionTransform->SetRotation(YawOnly(transform()->rotation()));
}

// ---- per frame

void ThirdPersonController::Update() {
  if (!IsOwner() || isDeadOnline) return;
  // Runs every frame after death. It clears the state again, keeps the body upright by dropping
  // pitch and roll, and makes the colliders solid so it rests on the ground. Only the vertical
  // speed is kept, so a character killed in the air still falls but no longer travels.
  if (IsDead) {
    Health = 0;
    CanMove = IsArmed = IsRolling = IsDriving = Shot = WallInFront = InverseKinematics = IsRunning =
        IsCrouched = IsJumping = IsGrounded = false;
    SetArmedLayerWeight(0);
    transform()->SetRotation(YawOnly(transform()->rotation()));
    if (rb) {
      for (Collider* c : gameObject()->GetComponents<Collider>()) c->isTrigger = false;
      rb->useGravity = true;
      Drive(transform()->up() * VerticalSpeed());
    }
    return;
  }
  if (!DisableAllMove) {
    // Inputs comes first because the later steps use the axes, camera yaw and flags it sets in the
    // same frame.
    Inputs();
    Rotate();
    FootstepsTimer();
    FootPlacementIKController();
    WeaponControl();
    WeaponIKControl();
    DriveControl();
    WeaponPickup();
  }
  // Tested again instead of using an else, so that if a step above sets the flag, the armed layer
  // and IK weight are cleared in that same frame.
  if (DisableAllMove) {
    SetArmedLayerWeight(0);
    WeightIK = 0;
  }
}

void ThirdPersonController::Inputs() {
  World& w = world();
  // 1. death by health
  if (Health <= 0 && !IsDead) {
    if (anim) anim->SetTrigger("die");
    if (SlowmotionWhenDie && MyPivotCamera) MyPivotCamera->DoSlowMotion(0.1f, 4);
    if (RagdollWhenDie && advancedRagdollController) {
      advancedRagdollController->State = RagdollState::Ragdolled;
      advancedRagdollController->TimeToGetUp = 900;
    }
    // Update takes its dead branch from the next frame on; the rest of this frame's steps still
    // run. The flag also keeps the death trigger from firing twice.
    IsDead = true;
  }
  // 2. move input and the camera's yaw
  HorizontalX = Mathf::Clamp(In::GetAxis(w, In::Axis::MoveHorizontal), -1.f, 1.f);
  VerticalY = Mathf::Clamp(In::GetAxis(w, In::Axis::MoveVertical), -1.f, 1.f);
  // With no camera the stick is read along the world axes.
  DesiredCameraRotation =
      MyCamera ? YawOnly(MyCamera->transform()->rotation()) : Quaternion::identity();
  // 3. crouch
  if (IsGrounded && !IsRunning && !IsDriving) {
    if (In::GetButtonDown(w, In::Buttons::CrouchButton)) IsCrouched = !IsCrouched;
    if (In::GetButton(w, In::Buttons::CrouchButton)) IsCrouched = true;
    if (In::GetButtonUp(w, In::Buttons::CrouchButton)) IsCrouched = false;
  }
  if (anim) anim->SetBool("crouched", IsCrouched);
  // 4. ground check
  if (!IsDriving) {
    bool ground = false;
    Vector3 c = transform()->position() + transform()->up() * GroundCheckHeighOfsset;
    for (Collider* col : Physics::OverlapBox(
             w, c, {GroundCheckRadious, GroundCheckSize, GroundCheckRadious},
             transform()->rotation(), WhatIsGround, QueryTriggerInteraction::Ignore)) {
      // The check box overlaps the character's own colliders, which would otherwise count as
      // ground and keep it grounded in mid-air.
      if (rb && col->attachedRigidbody() == rb.get()) continue;
      if (col->transform()->IsChildOf(transform())) continue;
      ground = true;
      break;
    }
    // Just after take-off the box still touches the floor. IsJumping masks that until _disablejump
    // runs half a second later; without it the jump would be cancelled at once.
    IsGrounded = ground && !IsJumping;
    if (anim) {
      anim->SetBool("isgrounded", IsGrounded);
      anim->SetBool("jumping", IsJumping);
    }
  }
  // 5. wall check
  RaycastHit hit;
  Vector3 fwd = DirectionTransform ? DirectionTransform->forward() : transform()->forward();
  // Looks 0.6 units along the heading from one unit above the body's origin. Besides the damping
  // here, Movement does not raise the multiplier while WallInFront is set, so the two do not
  // fight.
  if (GroundRay(transform()->position() + transform()->up(), fwd, 0.6f, hit)) {
    WallInFront = true;
    VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0, 5 * Dt());
  } else {
    WallInFront = false;
  }
  // 6. jump
  if (In::GetButtonDown(w, In::Buttons::JumpButton) && IsGrounded && !IsJumping && !IsRolling &&
      !IsDriving) {
    // With the default JumpForce of 2.5 the impulse is 500, so the height reached depends on the
    // rigid body's mass.
    if (rb) rb->AddForce(transform()->up() * (200 * JumpForce), ForceMode::Impulse);
    IsGrounded = false;
    IsCrouched = false;
    IsJumping = true;
    Invoke("_disablejump", 0.5f);
  }
  // 7. roll
  if (In::GetButtonDown(w, In::Buttons::RollButton) && IsGrounded && !IsRolling) {
    // Only the animation is started here. IsRolling is set by roll(), and the timer clears it one
    // second after the press even if rollout() has not been called.
    if (anim) anim->SetTrigger("roll");
    Invoke("_disableroll", 1);
  }
  // 8. run
  IsRunning = In::GetButton(w, In::Buttons::RunButton);
  // Placed after the crouch step so that running wins when both buttons are held.
  if (IsRunning) IsCrouched = false;
  if (anim) anim->SetBool("running", IsRunning);
  // 9. punch request and the attack timer
  if (EnabledPunchAttacks && In::GetButtonDown(w, In::Buttons::ShotButton) && !IsRolling &&
      !IsDriving && !IsArmed && !WeaponInUse)
    PunchAttack();
  if (IsAttacking) {
    // An attack lasts 0.7 seconds from the latest blow, since PunchAttack and Blow both set this
    // timer back to zero.
    currenttimetodisable_isattacking += Dt();
    if (currenttimetodisable_isattacking >= 0.7f) {
      currenttimetodisable_isattacking = 0;
      IsAttacking = false;
    }
  }
  // 10, 11: aim, fire and reload; weapon switching
  if (IsArmed && WeaponInUse) WeaponInputs();
  if (!IsDriving) SwitchInputs();
}

void ThirdPersonController::Rotate() {
  // The heading and facing stay fixed during a punch, so the lunge goes where the character was
  // looking.
  if (IsDriving || IsAttacking || !DirectionTransform) return;
  Transform* body = transform();
  const float dt = Dt();
  DesiredDirection = {HorizontalX, 0, VerticalY};
  float yaw = body->eulerAngles().y;
  if (IsMoving) {
    // IsMoving is updated in the physics step and clears only at exactly zero input, so the stick
    // may be nearly centred here. The last heading is then kept, as LookRotation needs a direction
    // with length.
    if (std::fabs(HorizontalX) > 0.01f || std::fabs(VerticalY) > 0.01f) {
      // The stick direction is turned by the camera's yaw: with the camera at 90 degrees and the
      // stick fully right, another 90, the heading is 180. The tilt then aligns the heading's up
      // with the body's.
      Quaternion look = DesiredCameraRotation * Quaternion::LookRotation(DesiredDirection);
      Quaternion tilt = Quaternion::FromToRotation(look * Vector3::up(), body->up());
      DirectionTransform->SetRotation(tilt * look);
    }
    DirectionTransform->SetPosition(body->position());
    yaw = AngleLerp(yaw, DirectionTransform->eulerAngles().y, RotationSpeed * dt);
  }
  Vector3 bf = body->forward(), df = DirectionTransform->forward();
  float A = Vector3::Angle(bf, df);
  if (IsMoving && BodyInclination && CanMove && !WallInFront) {
    if (IsGrounded) {
      // Vector3::Angle has no sign, so the cross product against up tells which side the heading
      // lies on. The lean aims at S / 180: a heading 90 degrees off gives 0.5 or -0.5. Within 10
      // degrees the lean is also eased back to zero while the body settles onto the heading.
      Vector3 cross = Vector3::Cross(bf, df);
      float S = Vector3::Dot(cross, body->up()) >= 0 ? A : -A;
      BodyRotation = AngleLerp(BodyRotation, S / 180, 2.5f * dt);
      if (std::fabs(S) < 10) {
        BodyRotation = AngleLerp(BodyRotation, 0, 2 * dt);
        body->SetRotation(
            Quaternion::Lerp(body->rotation(), DirectionTransform->rotation(), 3 * dt));
      }
    } else {
      BodyRotation = Mathf::Lerp(BodyRotation, 0, 8 * dt);
    }
  } else {
    BodyRotation = Mathf::Lerp(BodyRotation, 0, 8 * dt);
  }
  if (anim) anim->SetFloat("bodyrotation", BodyRotation);
  // Armed, the body faces where the camera looks and the stick only strafes; unarmed, it turns
  // towards the heading. With root motion rotation on, OnAnimatorMove turns the unarmed body, so
  // the yaw is not written here.
  if (IsArmed && WeaponInUse) {
    if (!IsRolling)
      body->SetRotation(Quaternion::Slerp(body->rotation(), DesiredCameraRotation, 15 * dt));
  } else if (!(RootMotion && RootMotionRotation)) {
    Vector3 e = body->eulerAngles();
    body->SetEulerAngles({e.x, yaw, e.z});
  }
  SetArmedLayerWeight(IsArmedWeight);
  if (anim) anim->SetBool("armed", IsArmed);
  // A roll fades the armed pose out and steers the body towards the stick. A centred stick leaves
  // the facing alone.
  if (IsRolling) {
    InverseKinematics = false;
    CanMove = false;
    IsArmedWeight = Mathf::Lerp(IsArmedWeight, 0, 5 * dt);
    if (DesiredDirection.sqrMagnitude() > 0)
      body->SetRotation(Quaternion::Slerp(
          body->rotation(), DesiredCameraRotation * Quaternion::LookRotation(DesiredDirection),
          8 * dt));
  }
}

void ThirdPersonController::FootstepsTimer() {
  if (!IsGrounded || IsRolling || IsDriving || !CanMove || FootstepAudioClips.empty()) return;
  if (std::fabs(HorizontalX) <= 0.02f && std::fabs(VerticalY) <= 0.02f) {
    // Standing still restarts the interval, so the first step sounds after a full one.
    currentFootstepTime = 0;
    return;
  }
  // The timer runs at the pace of the throttle: with the default 0.45 second interval, walking at
  // 0.5 gives a step every 0.9 seconds, and a throttle of 1 or more gives one every 0.45.
  currentFootstepTime += Dt() * Mathf::Clamp01(VelocityMultiplier);
  if (currentFootstepTime < MaxFootstepTime) return;
  RaycastHit hit;
  // On a miss the timer stays full, so the ground is probed again next frame instead of after
  // another interval.
  if (!GroundRay(transform()->position() + transform()->up() * 0.5f, -transform()->up(), 1, hit))
    return;
  const std::string& tag = hit.transform ? hit.transform->gameObject()->tag : std::string();
  for (const FootstepAudios& e : FootstepAudioClips) {
    if (e.SurfaceTag != tag) continue;
    if (!e.AudioClips.empty() && AudioS)
      AudioS->PlayOneShot(e.AudioClips[static_cast<size_t>(
          world().random().Range(0, static_cast<int>(e.AudioClips.size())))]);
    currentFootstepTime = 0;
  }
}

void ThirdPersonController::FootPlacementIKController() {
  OrtoFootPlacement* f = FootPlacerIK.get();
  if (!f) return;
  if (!IsGrounded || IsJumping || IsDriving || IsDead || IsRolling) {
    // During a roll the smooth transition setting is left as it was; the other cases in this
    // branch turn it off.
    if (!IsRolling) f->SmoothIKTransition = false;
    f->BlockBodyPositioning = true;
    f->EnableDynamicBodyPlacing = false;
  } else {
    f->SmoothIKTransition = true;
    f->EnableDynamicBodyPlacing = !IsCrouched;
  }
}

// ---- per physics step

void ThirdPersonController::FixedUpdate() {
  if (!IsOwner() || IsDead || !rb) return;
  // Movement updates IsMoving and the throttle, which StepCorrect then uses in the same step.
  Movement();
  StepCorrect();
}

void ThirdPersonController::SlopeSlide() {
  RaycastHit hit;
  // The ray starts 0.3 above the origin and reaches 0.7 below it. If it finds nothing, the last
  // angle and sliding state remain.
  if (!GroundRay(transform()->position() + transform()->up() * 0.3f, -transform()->up(), 1, hit))
    return;
  if (hit.normal.sqrMagnitude() < 1e-12f) {
    GroundAngle = 0;
    IsSliding = false;
    return;
  }
  GroundAngle = Vector3::Angle(Vector3::up(), hit.normal);
  // The first step on a slope over 45 degrees only resets the speed. Later steps add gravity to
  // SlidingVelocity and write it as the vertical velocity, so each slide builds up from rest.
  if (GroundAngle > 45) {
    if (!IsSliding) {
      SlidingVelocity = 0;
      IsSliding = true;
    } else {
      SlidingVelocity += Physics::gravity(world()).y * Dt();
      Drive(WithY(rb->velocity(), SlidingVelocity));
    }
  } else {
    IsSliding = false;
  }
}

void ThirdPersonController::Movement() {
  const float dt = Dt();
  Transform* body = transform();
  SlopeSlide();
  if (anim) anim->SetBool("sliding", IsSliding);
  if (RootMotion && anim) anim->applyRootMotion = IsGrounded && !IsJumping && !IsRolling;
  // Input above 0.01 starts movement and only exact zero ends it. Values between keep the previous
  // state, so a tiny stick drift does not make it flicker.
  if (std::fabs(VerticalY) > 0.01f || std::fabs(HorizontalX) > 0.01f) IsMoving = true;
  if (VerticalY == 0 && HorizontalX == 0) IsMoving = false;
  Vector3 dirFwd = DirectionTransform ? DirectionTransform->forward() : body->forward();
  if (WeaponInUse && !IsDriving && !IsRolling) {
    IsArmedWeight = Mathf::Lerp(IsArmedWeight, 1, 5 * dt);
    float k = Game && Game->IsMobile ? 8.f : 4.f;
    if (anim) {
      // The blend values are three times the throttle: on flat ground, walking forward settles
      // near 1.5 and running near 3.
      anim->SetFloat("vertical", Mathf::Lerp(anim->GetFloat("vertical"),
                                             VelocityMultiplier * 3 * VerticalY, k * dt));
      anim->SetFloat("horizontal", Mathf::Lerp(anim->GetFloat("horizontal"),
                                               VelocityMultiplier * 3 * HorizontalX, k * dt));
    }
    if (CanMove && IsGrounded)
      Drive(dirFwd * (VelocityMultiplier * Speed) + body->up() * VerticalSpeed());
    // Slopes lower the target speed. At 30 degrees the armed run aims at 1 - 30/90, about 0.67,
    // and the walk at 0.5 - 30/400, or 0.425.
    if (IsRunning && !WallInFront && IsGrounded && IsMoving)
      VelocityMultiplier =
          Mathf::Lerp(VelocityMultiplier, 1 - GroundAngle / 90, (GroundAngle / 40 + 2) * dt);
    else if (!WallInFront && IsGrounded && IsMoving)
      VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0.5f - GroundAngle / 400, 5 * dt);
    if (!IsMoving) VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0, 5 * dt);
  } else if (!IsDriving) {
    IsArmedWeight = Mathf::Lerp(IsArmedWeight, 0, 5 * dt);
    if (anim) anim->SetFloat("velocity", VelocityMultiplier);
    if (IsGrounded && CanMove && !IsAttacking && !RootMotion) {
      // Curved movement drives along the body's facing, which lags behind the heading, so a change
      // of direction becomes an arc. Otherwise the body moves straight along the heading.
      Vector3 F = CurvedMovement ? body->forward() : dirFwd;
      Drive(F * (VelocityMultiplier * Speed) + body->up() * VerticalSpeed());
    }
    if (!IsMoving || IsAttacking) {
      VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0, 5 * dt);
      IsRunning = false;
    } else if (IsRunning && !WallInFront) {
      // The unarmed run aims at 1.5 on the flat, or 4.5 units a second at the default Speed of 3,
      // and at 0.75 on a 30 degree slope.
      VelocityMultiplier =
          Mathf::Lerp(VelocityMultiplier, 1.5f - GroundAngle / 40, (GroundAngle / 40 + 2) * dt);
    } else if (!WallInFront) {
      VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0.5f - GroundAngle / 400, 5 * dt);
    }
  }
  SetArmedLayerWeight(IsArmedWeight);
  if (anim) anim->SetBool("armed", IsArmed);
  if (IsRolling && !WallInFront) {
    // The roll moves the body by position, at 4 units a second. The throttle is zeroed so that it
    // builds up from rest afterwards.
    body->SetPosition(body->position() + body->forward() * (4 * world().time().fixedDeltaTime));
    VelocityMultiplier = 0;
  }
  if (IsGrounded) {
    // Given back on every grounded step, so nomove() holds only until the next one.
    CanMove = true;
    LastVelMult = VelocityMultiplier;
    LastX = HorizontalX;
    LastY = VerticalY;
  } else {
    body->SetPosition(body->position() - body->up() * dt);
    // In the air the input only adds a little velocity along the heading, so momentum from the
    // take-off is kept.
    if (IsMoving) Drive(rb->velocity() + dirFwd * (AirInfluenceControll / 10 * dt));
  }
}

void ThirdPersonController::StepCorrect() {
  Transform* body = transform();
  Vector3 up = body->up();
  Vector3 dirFwd = DirectionTransform ? DirectionTransform->forward() : body->forward();
  if (IsGrounded && IsMoving && EnableStepCorrection) {
    RaycastHit down;
    // Looks for ground just ahead that lies more than 0.05 below the feet, and pushes the body
    // down so it follows stairs and slopes instead of floating off the edge.
    if (GroundRay(body->position() + up * 1.5f + dirFwd * 0.3f, -up, 2, down) &&
        down.point.y + 0.05f < body->position().y)
      rb->AddForce({0, -10, 0}, ForceMode::Impulse);
    RaycastHit step;
    // With the defaults the ray starts 0.55 above the feet, 0.3 ahead, and is 0.5 long, so it
    // finds surfaces between 0.05 and 0.55 high. Lower bumps are ignored and taller ones are not
    // climbed.
    if (GroundRay(body->position() + up * FootstepHeight + dirFwd * ForwardStepOffset, -up,
                  FootstepHeight - StepHeight, step)) {
      Step_Hit = step;
      if (!AdjustHeight && Step_Hit.point.y > body->position().y + 0.03f) AdjustHeight = true;
    } else {
      // The empty hit has a zero point, which the test below reads as no step found.
      Step_Hit = RaycastHit{};
    }
  }
  if (!AdjustHeight) return;
  // A missed probe leaves no point; the climb also ends there, or it would wait forever.
  if (Step_Hit.point == Vector3{}) {
    AdjustHeight = false;
    return;
  }
  // The target lies above the step by ForwardStepOffset, so the lerp passes the step's height
  // instead of creeping towards it; the test below then ends the climb. The rate follows the
  // throttle, so a body at rest is not lifted.
  if (IsGrounded)
    body->SetPosition(Vector3::Lerp(body->position(), Step_Hit.point + up * ForwardStepOffset,
                                    VelocityMultiplier * 3 * Dt()));
  if ((body->position() - Step_Hit.point).sqrMagnitude() < 1e-10f ||
      body->position().y >= Step_Hit.point.y)
    AdjustHeight = false;
}

void ThirdPersonController::OnAnimatorMove() {
  // Stands in for the unarmed drive in Movement, which is skipped when RootMotion is set. Armed
  // movement still sets its own velocity, so it is excluded here.
  if (!anim || !rb || !RootMotion || !IsGrounded || IsJumping || IsArmed || IsDriving) return;
  anim->updateMode = AnimatorUpdateMode::AnimatePhysics;
  RootMotionDeltaPosition = anim->deltaPosition() * world().time().fixedDeltaTime;
  Drive(RootMotionDeltaPosition * (10000 * RootMotionSpeed) + transform()->up() * VerticalSpeed());
  if (RootMotionRotation) transform()->Rotate({0, anim->deltaRotation().y * 160, 0});
}

// ---- contacts

void ThirdPersonController::ZoneTouched(const GameObject* other) {
  if (!other) return;
  // Getting up, the body turns from kinematic back to dynamic and the physics meets the zone it
  // lies in anew: that is not walking in, or a body would never get out of a zone.
  if (advancedRagdollController && advancedRagdollController->State == RagdollState::BlendToAnim)
    return;
  // Only the health is changed; Inputs sees it on a later Update and runs the usual death steps.
  if (other->CompareTag(tags::DeadZone)) Health = 0;
  if (other->CompareTag(tags::RagdollZone) && advancedRagdollController)
    advancedRagdollController->State = RagdollState::Ragdolled;
}

void ThirdPersonController::OnTriggerEnter(Collider* other) {
  if (!other || !IsOwner()) return;
  // Areas are ignored while driving, here and on exit, so VehicleInArea does not change under a
  // driver.
  if (other->gameObject()->CompareTag(tags::VehicleArea) && !IsDriving) {
    ToEnterVehicle = true;
    VehicleInArea = other->gameObject()->GetComponentInParent<Vehicle>();
  }
  ZoneTouched(other->gameObject());
}

void ThirdPersonController::OnTriggerExit(Collider* other) {
  if (!other || !IsOwner()) return;
  if (other->gameObject()->CompareTag(tags::VehicleArea) && !IsDriving) {
    ToEnterVehicle = false;
    VehicleInArea = Ref<Vehicle>();
  }
}

void ThirdPersonController::OnCollisionEnter(const Collision& c) {
  if (IsOwner()) ZoneTouched(c.gameObject);
}

// ---- animation-event toggles and punches

void ThirdPersonController::DisableLocomotion() {
  // FixedUpdate keeps running while Update skips Inputs, so the last stick values would go on
  // moving the body if they were not zeroed here.
  HorizontalX = VerticalY = VelocityMultiplier = 0;
  DisableAllMove = true;
}

void ThirdPersonController::DisableLocomotionForTime(float time) {
  DisableLocomotion();
  Invoke("EnableMove", time);
}

void ThirdPersonController::PunchAttack() {
  if (WeaponInUse || !IsGrounded || IsArmed) return;
  currenttimetodisable_isattacking = 0;
  IsAttacking = true;
  if (anim) anim->SetTrigger("punch");
  IsCrouched = false;
}

// Sets the attack state again because a blow may land late in the punch animation, and the fresh
// 0.7 seconds keeps Movement from overwriting the lunge. The lunge replaces the whole velocity,
// and the same factor is passed on to Probe.
void ThirdPersonController::Blow(float lunge, bool rightArm, const char* line) {
  if (!IsOwner()) return;
  IsAttacking = true;
  currenttimetodisable_isattacking = 0;
  world().log().Write(line);
  if (rb) Drive(transform()->forward() * lunge);
  Probe(lunge, rightArm);
}

}  // namespace carcity
