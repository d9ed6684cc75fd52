#pragma once
// Death and respawn away from a room: the online player does this in a room; offline (the demo
// level) this shows the death panel a moment after the character dies and, on "Respawn", stands
// it up again with full health. A body dropped by a ragdoll zone (alive) gets up by itself once
// it has lain still for the ragdoll's TimeToGetUp: its hips stayed within StillDistance of one
// place (a body at rest on its joints still twitches, so its speed alone never settles).
#include "platform/core/component.h"
#include "platform/math/quaternion.h"

namespace carcity {

class OfflineRespawn : public Component {
  CARCITY_COMPONENT(OfflineRespawn)
 public:
  float PanelDelay = 1.5f;  // scaled seconds after death
  Vector3 SpawnPosition;
  Quaternion SpawnRotation;
  bool RespawnAtSpawn = false;  // false: get up where the body lies
  float StillDistance = 0.1f;   // metres the hips may wander while lying still

  void Start() override;
  void Update() override;
  void Respawn();

 private:
  float deadFor_ = 0;
  float stillFor_ = 0;
  Vector3 restingAt_;  // where the hips lay when they last counted as still
};

}  // namespace carcity
