#pragma once
// On the character: finds a car in front of it (a ray 1.5 units long), shows the prompt for the
// local player's own car and asks the manager to get in on the enter/exit key; takes the remote
// get-in and get-out calls for its copies on the other clients.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/net/world_link.h"

namespace carcity {

class Camera;
class Plx_EnterExitVehicle;

class Plx_EnterExitPlayer : public Component, public RpcReceiver {
  CARCITY_COMPONENT(Plx_EnterExitPlayer)
  CARCITY_FIELD_TABLE(Plx_EnterExitPlayer)

 public:
  static constexpr float kReach = 1.5f;
  static constexpr const char* kPrompt = "Сесть в машину";

  bool isTPSController = true;
  float rayHeight = 1.5f;
  bool canControl = true;
  bool showGui = false;
  Ref<Plx_EnterExitVehicle> targetVehicle;
  bool playerStartsAsInVehicle = false;
  Ref<Plx_EnterExitVehicle> inVehicle;
  Ref<Camera> characterCamera;

  void GetIn(Plx_EnterExitVehicle* vehicle);
  void GetOut();
  void RPCEnterVehicle(int playerId, int vehicleId);
  void RPCExitVehicle(int playerId, int vehicleId);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;
  bool OnRpc(std::string_view method, const net::Values& args, const net::Player& sender) override;

  // The sender of a get-in or get-out call must own the character it moves; calls from anybody
  // else are ignored (one log line).
  bool SenderOwns(int playerId, const net::Player& sender);

 private:
  Routine EnterAfterStep();
  bool announced_ = false;
};

}  // namespace carcity
