#pragma once
// Which copies take input: the character and the cars follow whether this client owns them,
// every frame; a car's owner hands it to any client that asks. And a self-contained
// connect-and-spawn manager for scenes that carry it instead of the room screen's flow.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab.h"
#include "platform/net/client_model.h"

namespace carcity {

namespace net {
class Client;
}
class NetworkView;
class Plx_EnterExitPlayer;
class VehicleController;

class Plx_TarnPlayer : public Component {
  CARCITY_COMPONENT_NO_METHODS(Plx_TarnPlayer)
 public:
  Ref<Plx_EnterExitPlayer> player;
  void Awake() override;
  void Update() override;
};

class Plx_TarnVehicle : public Component, public net::ClientListener {
  CARCITY_COMPONENT_NO_METHODS(Plx_TarnVehicle)
  CARCITY_FIELD_TABLE(Plx_TarnVehicle)
 public:
  Ref<VehicleController> carController;
  ~Plx_TarnVehicle() override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // ClientListener: ownership of this car's view.
  void OnOwnershipRequest(const net::NetworkView& view, const net::Player& requester) override;
  void OnOwnershipTransferFailed(const net::NetworkView& view, const net::Player& sender) override;

 private:
  void Unregister();
  NetworkView* view_ = nullptr;
  net::Client* registered_ = nullptr;
};

class Plx_TarnManagerEnterExit : public Component, public net::ClientListener {
  CARCITY_COMPONENT(Plx_TarnManagerEnterExit)
 public:
  std::string player;  // the walking character's template, by resource name
  Ref<Transform> spawnPos;
  std::vector<Ref<GameObject>> enableOnJoin, disableOnJoin;
  // The scene's own set-up of the character just spawned (its camera and HUD, say).
  std::function<void(GameObject*)> onSpawned;

  ~Plx_TarnManagerEnterExit() override;
  void Start() override;
  void OnDestroy() override;
  void Spawn();

  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;

 private:
  void Info(const std::string& line);
  void Unregister();
  net::Client* registered_ = nullptr;
};

}  // namespace carcity
