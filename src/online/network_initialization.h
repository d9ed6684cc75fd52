#pragma once
// The city scene's spawner: when the scene starts in a room, this client instantiates its own
// character, manager, car controller and camera objects over the network (by template name) and
// makes its character the enter/exit manager's active player.
#include <functional>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab.h"

namespace carcity {

class NetworkInitialization : public Component {
  CARCITY_COMPONENT_NO_METHODS(NetworkInitialization)
  CARCITY_FIELD_TABLE(NetworkInitialization)

 public:
  std::shared_ptr<const Prefab> player, manager, carController, kmxcamera;
  Ref<GameObject> spawnedPlayer;
  // Builds what only the local player has around its own character (camera rig, HUD).
  std::function<void(GameObject* character)> localPlayerKit;

  void Start() override;
};

}  // namespace carcity
