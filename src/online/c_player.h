#pragma once
// The networked player on the online city's character template: where it spawns, its random
// look, the tag that tells the local character from the others, health and the overhead health
// bar, and the damage, death and respawn calls that keep every client's copy in step.
//
// Only the owner's client changes health. The calls that report the owner's result ("RPC_Player
// Killed", "RPC_SetHealthBar", "RPC_SetRagdoll") are taken only when they come from the owner of
// the character; "RPC_TakeDamage" comes from the attacker and is taken only when the attacker it
// names is the player who sent it and the damage is a positive amount.
#include <string>
#include <vector>

#include "character/damage_receiver.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vector.h"
#include "platform/net/world_link.h"

namespace carcity {

class Image;
class Transform;

class CPlayer : public Component, public DamageReceiver, public RpcReceiver {
  CARCITY_COMPONENT(CPlayer)
  CARCITY_FIELD_TABLE(CPlayer)

 public:
  static constexpr float kFullHealth = 100;

  Ref<NetworkView> PV;
  float health = kFullHealth;
  Vector3 spawnPoint;
  // The overhead bar: its fill is health / 100, held to [0, 1].
  Ref<Image> healthBarImage;
  // The same fill on a bar in the world (its x scale), for characters without a UI canvas.
  Ref<Transform> healthBarFill;
  std::vector<Vector3> spawnPos;
  std::vector<Ref<GameObject>> customizationPrefabs;
  // The look variant this client drew (-1 before "RPC_SetCustomization").
  int shownLook = -1;

  void Start() override;
  // DamageReceiver: called on the victim's copy by the attacker's client.
  void TakeDamage(float damage, const std::string& attacker) override;
  // The death panel's respawn button, on the local player's character.
  void Respawn();
  bool OnRpc(std::string_view method, const net::Values& args, const net::Player& sender) override;

  // True while this copy shows the character down (killed and not stood up again).
  bool down() const { return down_; }

 private:
  void RPC_SetCustomization(int32_t playerId);
  void RPC_SetPlayerTag();
  void RPC_TakeDamage(float damage, const std::string& attacker, const net::Player& sender);
  void RPC_PlayerKilled(const std::string& dead, const std::string& killer, int32_t deadId,
                        const net::Player& sender);
  void RPC_SetHealthBar(int32_t playerViewId, float value, const net::Player& sender);
  void RPC_SetRagdoll(int32_t viewId, const net::Player& sender);

  NetworkView* View() const;
  bool Mine() const;
  bool SentByOwner(const net::Player& sender) const;
  std::string OwnerNickname() const;
  void ApplyDamage(float damage, const std::string& attacker);
  void ShowLook(int index);
  void FallDown();
  void StandUp();
  CPlayer* OtherByView(int32_t viewId) const;

  bool down_ = false;
};

}  // namespace carcity
