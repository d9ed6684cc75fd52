/*
 * Runs two timers each frame: how long a living, ragdolled body has lain still, and how long a
 * dead character has been dead. The first ends by moving the ragdoll to WaitStablePosition, the
 * second by opening the death panel. Respawn clears the death flags and hands the body to the
 * ragdoll or straight back to movement; the next Update then resets the death timer.
 */
#include "character/offline_respawn.h"

#include "character/advanced_ragdoll_controller.h"
#include "character/game_manager_and_ui.h"
#include "character/third_person_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace carcity {

CARCITY_METHODS(OfflineRespawn, .Add("Respawn", &OfflineRespawn::Respawn))

void OfflineRespawn::Start() {
  SpawnPosition = transform()->position();
  SpawnRotation = transform()->rotation();
}

void OfflineRespawn::Update() {
  auto* p = gameObject()->GetComponent<ThirdPersonController>();
  auto* ragdoll = gameObject()->GetComponent<AdvancedRagdollController>();
  if (p && !p->IsDead && ragdoll && ragdoll->State == RagdollState::Ragdolled &&
      ragdoll->HipsRigidbody) {
    Vector3 hips = ragdoll->HipsRigidbody->transform()->position();
    // Zero means no resting place is recorded yet. The distance is taken from that fixed place,
    // not from the previous frame, so a slow slide also restarts the count.
    if (stillFor_ > 0 && Vector3::Distance(hips, restingAt_) < StillDistance) {
      stillFor_ += world().time().deltaTime;
    } else {
      restingAt_ = hips;
      stillFor_ = 1e-6f;  // counting from here
    }
    if (stillFor_ >= ragdoll->TimeToGetUp) {
      stillFor_ = 0;
      ragdoll->State = RagdollState::WaitStablePosition;
    }
  } else {
    stillFor_ = 0;
  }
  if (!p || !p->IsDead) {
    deadFor_ = 0;
    return;
  }
  float before = deadFor_;
  deadFor_ += world().time().deltaTime;
  // True only in the frame that crosses the delay: with 1.5, a step from 1.49 to 1.51 opens the
  // panel and later frames leave it alone.
  if (before < PanelDelay && deadFor_ >= PanelDelay)
    if (auto* game = world().FindObjectOfType<GameManagerAndUI>(true); game && game->deathPanel)
      game->deathPanel->SetActive(true);
}

void OfflineRespawn::Respawn() {
  auto* p = gameObject()->GetComponent<ThirdPersonController>();
  if (!p) return;
  p->Health = 100;
  p->IsDead = false;
  p->isDeadOnline = false;
  p->IsGrounded = true;
  p->CanMove = p->InverseKinematics = true;
  // The death that went straight to the ragdoll left its "die" trigger unused; it would take
  // the standing body back to the death clip.
  if (auto* an = gameObject()->GetComponent<Animator>()) an->ResetTrigger("die");
  auto* ragdoll = gameObject()->GetComponent<AdvancedRagdollController>();
  if (RespawnAtSpawn) transform()->SetPositionAndRotation(SpawnPosition, SpawnRotation);
  // While the ragdoll still has the body, DisableAllMove is left as it is.
  if (ragdoll && ragdoll->State != RagdollState::Animated)
    ragdoll->State = RagdollState::WaitStablePosition;
  else
    p->DisableAllMove = false;
  if (auto* game = world().FindObjectOfType<GameManagerAndUI>(true); game && game->deathPanel)
    game->deathPanel->SetActive(false);
}

}  // namespace carcity
