#include "online/c_player.h"

#include <cmath>

#include "character/advanced_ragdoll_controller.h"
#include "character/game_manager_and_ui.h"
#include "character/third_person_controller.h"
#include "online/kill_feed.h"
#include "platform/core/tags_layers.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/net/pose_sync.h"
#include "platform/ui/image.h"

namespace carcity {

CARCITY_METHODS(CPlayer, .Add("Respawn", &CPlayer::Respawn))
CARCITY_FIELDS(CPlayer, .Add("health", &CPlayer::health)
                            .Add("spawnPoint", &CPlayer::spawnPoint)
                            .Add("shownLook", &CPlayer::shownLook)
                            .Add("down", [](const CPlayer& p) { return p.down(); })
                            .Add("tag", [](const CPlayer& p) { return p.gameObject()->tag; })
                            .Add("healthBarFill", [](const CPlayer& p) {
                              return p.healthBarImage ? p.healthBarImage->fillAmount : -1.f;
                            }))

namespace {

constexpr int kLookVariants = 6;

template <class T>
const T* Arg(const net::Values& args, size_t i) {
  return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

}  // namespace

NetworkView* CPlayer::View() const {
  // Buffered calls can reach a copy built this frame, before it has started.
  return PV ? PV.get() : gameObject()->GetComponent<NetworkView>();
}

bool CPlayer::Mine() const {
  NetworkView* v = View();
  return !v || v->isMine();
}

bool CPlayer::SentByOwner(const net::Player& sender) const {
  NetworkView* v = View();
  return !v || !v->service || sender.actor == v->ownerActor;
}

std::string CPlayer::OwnerNickname() const {
  NetworkView* v = View();
  if (v && v->service)
    if (const net::Player* p = v->service->client().FindPlayer(v->ownerActor)) return p->nickname;
  return "Player";
}

CPlayer* CPlayer::OtherByView(int32_t viewId) const {
  NetworkView* v = View();
  // A character outside a room names itself with view id 0.
  if ((v ? v->viewID : 0) == viewId) return const_cast<CPlayer*>(this);
  if (!v || !v->service) return nullptr;
  GameObject* go = v->service->FindObject(viewId);
  return go ? go->GetComponent<CPlayer>() : nullptr;
}

void CPlayer::Start() {
  PV = gameObject()->GetComponent<NetworkView>();
  if (!PV || !PV->service || !PV->isMine()) return;
  net::Client& client = PV->service->client();
  const net::Player* owner = client.FindPlayer(PV->ownerActor);
  int index = owner ? client.room().IndexOfUser(owner->user_id) : -1;
  if (index >= 0 && index < static_cast<int>(spawnPos.size())) {
    spawnPoint = spawnPos[index];
    transform()->SetPosition(spawnPoint);
  } else {
    // A template with too few spawn points: stand where the spawner put us.
    spawnPoint = transform()->position();
    world().log().Write("CPlayer: no spawn point for player " + std::to_string(index + 1) + " of " +
                        std::to_string(spawnPos.size()));
  }
  PV->RPC("RPC_SetCustomization", net::RpcTarget::kAllBuffered, {PV->viewID});
  PV->RPC("RPC_SetPlayerTag", net::RpcTarget::kAllBuffered, {});
}

void CPlayer::TakeDamage(float damage, const std::string& attacker) {
  if (PV && PV->service) {
    PV->RPC("RPC_TakeDamage", net::RpcTarget::kAllBuffered, {damage, attacker});
    return;
  }
  // Not networked (a character outside a room): the damage is ours to apply.
  ApplyDamage(damage, attacker);
}

void CPlayer::ApplyDamage(float damage, const std::string& attacker) {
  health -= damage;
  const int32_t id = PV ? PV->viewID : 0;
  auto send = [&](const char* method, net::RpcTarget target, const net::Values& args) {
    if (PV && PV->service)
      PV->RPC(method, target, args);
    else
      OnRpc(method, args, net::Player{});
  };
  if (health <= 0) {
    send("RPC_PlayerKilled", net::RpcTarget::kAllBuffered, {OwnerNickname(), attacker, id});
    if (GameObject* hud = world().FindWithTag(tags::GameManager))
      if (auto* game = hud->GetComponent<GameManagerAndUI>(); game && game->deathPanel)
        game->deathPanel->SetActive(true);
    if (auto* c = gameObject()->GetComponent<ThirdPersonController>()) c->isDeadOnline = true;
  }
  // The HUD's bar reads the character's own health: it follows ours, never below 0. A death
  // has set isDeadOnline first, so the character's own death by health does not run as well.
  if (auto* c = gameObject()->GetComponent<ThirdPersonController>())
    c->Health = Mathf::Clamp(health, 0.f, kFullHealth);
  send("RPC_SetHealthBar", net::RpcTarget::kAllBuffered, {id, health});
}

void CPlayer::Respawn() {
  if (!Mine()) return;
  health = kFullHealth;
  const int32_t id = PV ? PV->viewID : 0;
  // Stand up here and now: our own "RPC_SetRagdoll" comes back from the server a few frames
  // later, and until then a lying body would pull the character back to where it lies.
  StandUp();
  if (PV && PV->service) {
    PV->RPC("RPC_SetHealthBar", net::RpcTarget::kAllBuffered, {id, kFullHealth});
    PV->RPC("RPC_SetRagdoll", net::RpcTarget::kAll, {id});
  } else {
    OnRpc("RPC_SetHealthBar", {id, kFullHealth}, net::Player{});
    OnRpc("RPC_SetRagdoll", {id}, net::Player{});
  }
  if (auto* c = gameObject()->GetComponent<ThirdPersonController>()) {
    c->Health = kFullHealth;  // before the flag clears, so it never sees a dead body's 0
    c->isDeadOnline = false;
  }
  transform()->SetPosition(spawnPoint);
}

bool CPlayer::OnRpc(std::string_view method, const net::Values& args, const net::Player& sender) {
  if (method == "RPC_SetCustomization") {
    if (auto* id = Arg<int32_t>(args, 0)) RPC_SetCustomization(*id);
    return true;
  }
  if (method == "RPC_SetPlayerTag") {
    RPC_SetPlayerTag();
    return true;
  }
  if (method == "RPC_TakeDamage") {
    auto* damage = Arg<float>(args, 0);
    auto* attacker = Arg<std::string>(args, 1);
    if (damage && attacker) RPC_TakeDamage(*damage, *attacker, sender);
    return true;
  }
  if (method == "RPC_PlayerKilled") {
    auto* dead = Arg<std::string>(args, 0);
    auto* killer = Arg<std::string>(args, 1);
    auto* id = Arg<int32_t>(args, 2);
    if (dead && killer && id) RPC_PlayerKilled(*dead, *killer, *id, sender);
    return true;
  }
  if (method == "RPC_SetHealthBar") {
    auto* id = Arg<int32_t>(args, 0);
    auto* value = Arg<float>(args, 1);
    if (id && value) RPC_SetHealthBar(*id, *value, sender);
    return true;
  }
  if (method == "RPC_SetRagdoll") {
    if (auto* id = Arg<int32_t>(args, 0)) RPC_SetRagdoll(*id, sender);
    return true;
  }
  return false;
}

void CPlayer::RPC_SetCustomization(int32_t playerId) {
  CPlayer* target = OtherByView(playerId);
  if (target) target->ShowLook(world().random().Range(0, kLookVariants));
}

void CPlayer::ShowLook(int index) {
  if (index >= static_cast<int>(customizationPrefabs.size())) {
    world().log().Write("CPlayer: the character has no look variant " + std::to_string(index));
    return;
  }
  for (size_t i = 0; i < customizationPrefabs.size(); ++i)
    if (customizationPrefabs[i]) customizationPrefabs[i]->SetActive(static_cast<int>(i) == index);
  shownLook = index;
}

void CPlayer::RPC_SetPlayerTag() {
  if (!Mine()) gameObject()->tag = std::string(tags::PlayerOther);
}

void CPlayer::RPC_TakeDamage(float damage, const std::string& attacker, const net::Player& sender) {
  NetworkView* v = View();
  if (!v || !Mine()) return;
  if (v->service && attacker != sender.nickname) {
    world().log().Write("CPlayer: damage in the name of " + attacker + " sent by " +
                        sender.nickname + " ignored");
    return;
  }
  if (!std::isfinite(damage) || damage <= 0) {
    world().log().Write("CPlayer: damage of " + std::to_string(damage) + " from " + attacker +
                        " ignored");
    return;
  }
  ApplyDamage(damage, attacker);
}

void CPlayer::RPC_PlayerKilled(const std::string& dead, const std::string& killer, int32_t deadId,
                               const net::Player& sender) {
  CPlayer* victim = OtherByView(deadId);
  if (!SentByOwner(sender) || !victim || victim != this) {
    world().log().Write("CPlayer: a kill of view " + std::to_string(deadId) +
                        " not sent by its owner ignored");
    return;
  }
  world().log().Write(killer + " killed " + dead);
  if (KillFeed* feed = KillFeed::instance(world()))
    feed->AddNewKillListing(killer + " убил " + dead);
  FallDown();
}

void CPlayer::RPC_SetHealthBar(int32_t playerViewId, float value, const net::Player& sender) {
  NetworkView* v = View();
  if (!SentByOwner(sender) || (v && v->viewID != playerViewId)) return;
  if (!Mine()) health = value;  // the copy shows the owner's figure
  const float fill = Mathf::Clamp01(value / kFullHealth);
  if (healthBarImage) healthBarImage->fillAmount = fill;
  if (healthBarFill) {
    Vector3 s = healthBarFill->localScale();
    healthBarFill->SetLocalScale({fill, s.y, s.z});
  }
  // Health above 0 after a kill is a respawn; a client that joined after the stand-up call
  // learns it here from the buffered bar.
  if (value > 0 && down_) StandUp();
}

void CPlayer::RPC_SetRagdoll(int32_t viewId, const net::Player& sender) {
  CPlayer* target = OtherByView(viewId);
  if (!SentByOwner(sender) || target != this) return;
  StandUp();
}

void CPlayer::FallDown() {
  down_ = true;
  if (auto* r = gameObject()->GetComponent<AdvancedRagdollController>())
    r->State = RagdollState::Ragdolled;
}

void CPlayer::StandUp() {
  if (!down_) return;
  down_ = false;
  // A copy stands up where the owner respawned: no gliding there from the body's last poses.
  if (!Mine())
    if (auto* sync = gameObject()->GetComponent<PoseSync>()) sync->Rebase();
  auto* r = gameObject()->GetComponent<AdvancedRagdollController>();
  if (!r) return;
  if (r->State == RagdollState::Ragdolled && !r->RagdollEnabled)
    r->State = RagdollState::Animated;  // told to fall and to stand in one go: never fell
  else if (r->State == RagdollState::Ragdolled || r->State == RagdollState::Dead) {
    r->State = RagdollState::WaitStablePosition;
    r->BeginGetUp();  // the hips back under the root before anything moves it
  }
}

}  // namespace carcity
