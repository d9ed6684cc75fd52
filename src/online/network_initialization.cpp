/*
 * Spawns this client's own set of city objects when the scene starts inside a room, the character
 * first. The other objects are spawned even if the character fails, but the local kit and the
 * active player are set only when there is one.
 */
#include "online/network_initialization.h"

#include "online/plx_enter_exit_manager.h"
#include "online/plx_enter_exit_player.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"

namespace carcity {

CARCITY_FIELDS(NetworkInitialization,
               .Add("spawnedPlayer", [](const NetworkInitialization& n) {
                 return std::string(n.spawnedPlayer ? n.spawnedPlayer->name : "");
               }))

void NetworkInitialization::Start() {
  NetworkService& net = Network(world());
  if (!net.client().InRoom()) {
    world().log().Write("The city was loaded outside a room: nobody is spawned");
    return;
  }
  // A template that is not set yields null and is skipped.
  auto spawn = [&](const std::shared_ptr<const Prefab>& t) -> GameObject* {
    return t ? net.Instantiate(t->name, Vector3::zero(), Quaternion::identity()) : nullptr;
  };
  GameObject* character = spawn(player);
  spawnedPlayer = character;
  // Runs on this client only, for the character it has just spawned; other players' characters do
  // not pass through here.
  if (character && localPlayerKit) localPlayerKit(character);
  spawn(manager);
  spawn(carController);
  spawn(kmxcamera);
  if (character)
    Plx_EnterExitManager::Instance(world())->activePlayer =
        character->GetComponent<Plx_EnterExitPlayer>();
}

}  // namespace carcity
