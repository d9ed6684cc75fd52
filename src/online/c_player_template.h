#pragma once
// What a character template needs to be a networked player: the CPlayer with the spawn points,
// six look variants on the head (all hidden), and the overhead canvas with the owner's name and
// a health bar turned toward the camera.
#include <vector>

#include "platform/core/world.h"

namespace carcity {

class CPlayer;

CPlayer* AddNetworkedPlayer(World& world, GameObject* character, std::vector<Vector3> spawnPos);

}  // namespace carcity
