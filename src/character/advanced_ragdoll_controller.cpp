#include "character/advanced_ragdoll_controller.h"

#include "character/humanoid_clips.h"
#include "character/third_person_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace carcity {

CARCITY_METHODS(AdvancedRagdollController,
                .Add("GetUp", &AdvancedRagdollController::GetUp)
                    .Add("SetTransformRotationToBodyDirection",
                         &AdvancedRagdollController::SetTransformRotationToBodyDirection)
                    .Add("SetWaitStablePositionInvoked",
                         &AdvancedRagdollController::SetWaitStablePositionInvoked))
CARCITY_FIELDS(AdvancedRagdollController,
               .Add("State", &AdvancedRagdollController::State)
                   .Add("RagdollEnabled", &AdvancedRagdollController::RagdollEnabled)
                   .Add("GetUpFromBelly", &AdvancedRagdollController::GetUpFromBelly)
                   .Add("BlendAmount", &AdvancedRagdollController::BlendAmount))

void AdvancedRagdollController::Start() {
  GameObject* go = gameObject();
  player = go->GetComponent<ThirdPersonController>();
  animator = go->GetComponent<Animator>();
  rigidBody = go->GetComponent<Rigidbody>();
  if (!animator || !player) return;  // stays idle
  Hips = animator->GetBoneTransform(HumanBodyBones::Hips);
  Head = animator->GetBoneTransform(HumanBodyBones::Head);
  if (!Hips) return;
  HipsParent = Hips->parent();
  HipsRigidbody = Hips->gameObject()->GetComponent<Rigidbody>();
  for (Rigidbody* b : Hips->gameObject()->GetComponentsInChildren<Rigidbody>(true))
    RagdollBones.emplace_back(b);
  std::vector<Transform*> stack{Hips.get()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    AllBones.emplace_back(t);
    bones.push_back({t, t->localPosition(), t->localRotation()});
    for (Transform* c : t->children()) stack.push_back(c);
  }
  ready_ = true;
  SetActiveRagdoll(false, false);
}

void AdvancedRagdollController::SetActiveRagdoll(bool Enabled, bool Inertia) {
  for (auto& b : RagdollBones)
    if (b) b->isKinematic = !Enabled;
  RagdollEnabled = Enabled;
  if (animator) animator->SetEnabled(!Enabled);
  if (Inertia && rigidBody)
    for (auto& b : RagdollBones)
      if (b) {
        b->SetVelocity(rigidBody->velocity());
        b->SetAngularVelocity({});
        b->angularDrag = RagdollDrag;
      }
  if (Enabled && Inertia && animator) {
    // Loose limbs balanced upright would stand a moment before they fold: start the upper body
    // falling the way the body moves (backwards from standing).
    Transform* chest = animator->GetBoneTransform(HumanBodyBones::Chest);
    if (Rigidbody* body = chest ? chest->gameObject()->GetComponent<Rigidbody>() : nullptr) {
      Vector3 v = rigidBody ? rigidBody->velocity() : Vector3{};
      Vector3 dir{v.x, 0, v.z};
      dir = dir.magnitude() > 0.2f ? dir.normalized() : -transform()->forward();
      body->AddForce(dir * 1.5f, ForceMode::VelocityChange);
    }
  }
  if (Enabled) {
    if (player) {
      player->VelocityMultiplier = player->VerticalY = player->HorizontalX = 0;
      player->DisableAllMove = true;
      player->IsDriving = false;
      // A kit vehicle in reach is switched off by the driving code.
    }
    if (rigidBody) {
      rigidBody->isKinematic = true;
      rigidBody->SetVelocity({});
    }
  } else if (rigidBody) {
    rigidBody->isKinematic = false;
  }
  if (rigidBody) rigidBody->collisionDetectionMode = CollisionDetectionMode::Continuous;
  for (Collider* c : gameObject()->GetComponents<Collider>()) c->SetEnabled(!Enabled);
}

Vector3 AdvancedRagdollController::BodyDirection() const {
  if (!Hips || !Head) return {};
  Vector3 d = Hips->position() - Head->position();
  d.y = 0;
  d = d.magnitude() < 1e-5f ? Vector3{} : d.normalized();
  return GetUpFromBelly ? -d : d;
}

void AdvancedRagdollController::SetTransformRotationToBodyDirection() {
  Vector3 dir = BodyDirection();
  if (dir.sqrMagnitude() < 1e-10f) return;
  Transform* t = transform();
  // Turning the root must not move the hips (they are detached, or re-attached and posed by us).
  t->SetRotation(Quaternion::FromToRotation(t->forward(), dir) * t->rotation());
}

void AdvancedRagdollController::GetUp() {
  SetTransformRotationToBodyDirection();
  SetActiveRagdoll(false, false);
  BlendAmount = 1;
  if (animator) animator->Play(GetUpFromBelly ? kGetUpFromBellyState : kGetUpFromBackState, 0, 0);
}

void AdvancedRagdollController::Update() {
  if (!ready_) return;
  if (State == RagdollState::Animated && animator && !animator->enabled()) {
    animator->SetEnabled(true);
    RagdollEnabled = false;
    SetActiveRagdoll(false, false);
    if (player) player->DisableAllMove = false;
  }
  auto activate = [&] {
    if (RagdollEnabled) return;
    SetActiveRagdoll(true, true);
    Hips->SetParent(nullptr);  // keeps its world pose
  };
  if (State == RagdollState::Dead) activate();
  if (State == RagdollState::Ragdolled) {
    activate();
    if (!Hips->parent()) {
      SetTransformRotationToBodyDirection();
      transform()->SetPosition(Hips->position());  // the root follows the ragdoll
    }
  }
  if (State == RagdollState::WaitStablePosition) BeginGetUp();
  // Which way up it lies matters only off its feet: a standing body makes no ray.
  probed_ = State != RagdollState::Animated;
  if (probed_) ProbeFaceDown();
}

void AdvancedRagdollController::BeginGetUp() {
  if (!ready_) return;
  // Told to get up straight from standing: no lying pose has been looked at yet.
  if (!probed_) ProbeFaceDown();
  if (HipsParent && Hips->parent() != HipsParent.get()) Hips->SetParent(HipsParent.get());
  for (BoneTransformInfo& b : bones)
    if (b.Transform) {
      b.StoredPosition = b.Transform->localPosition();
      b.StoredRotation = b.Transform->localRotation();
    }
  GetUp();
  State = RagdollState::BlendToAnim;
}

void AdvancedRagdollController::ProbeFaceDown() {
  // Face down when the ground lies just ahead of the hips.
  GetUpFromBelly = false;
  for (const RaycastHit& h : Physics::RaycastAll(world(), Hips->position(), Hips->forward(), 0.5f,
                                                 LayerMask::GetMask("Default", "Terrain", "Walls")))
    if (h.collider && !h.collider->isTrigger && h.transform &&
        !h.transform->IsChildOf(transform()) && !h.transform->IsChildOf(Hips.get())) {
      GetUpFromBelly = true;
      break;
    }
}

void AdvancedRagdollController::LateUpdate() {
  if (!ready_ || State != RagdollState::BlendToAnim) return;
  for (BoneTransformInfo& b : bones) {
    if (!b.Transform) continue;
    b.Transform->SetLocalPosition(
        Vector3::Lerp(b.Transform->localPosition(), b.StoredPosition, BlendAmount));
    b.Transform->SetLocalRotation(
        Quaternion::Slerp(b.Transform->localRotation(), b.StoredRotation, BlendAmount));
  }
  BlendAmount = Mathf::MoveTowards(BlendAmount, 0, BlendSpeed * world().time().deltaTime);
  if (BlendAmount <= 0) State = RagdollState::Animated;
}

}  // namespace carcity
