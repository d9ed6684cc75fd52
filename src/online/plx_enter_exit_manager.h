#pragma once
// The scene's enter/exit manager: listens to the players' and cars' events, does the switch
// between on foot and in a car for the local player, and tells the other clients through the
// character's buffered remote calls "RPCEnterVehicle" / "RPCExitVehicle".
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class Plx_EnterExitPlayer;
class Plx_EnterExitVehicle;
class Plx_EnterExitCharacterUICanvas;

class Plx_EnterExitManager : public Component {
  CARCITY_COMPONENT(Plx_EnterExitManager)
  CARCITY_FIELD_TABLE(Plx_EnterExitManager)

 public:
  static constexpr const char* kObjectName = "_PlxEnterExitManager";
  static constexpr float kMinSwitchInterval = 1;  // s between two switches

  bool playerCanvasActive = false;
  Ref<Plx_EnterExitPlayer> activePlayer;
  std::vector<Ref<GameObject>> cachedMainCameras;
  std::vector<Ref<Plx_EnterExitPlayer>> cachedPlayers;
  std::vector<Ref<Plx_EnterExitVehicle>> cachedVehicles;
  Ref<Plx_EnterExitCharacterUICanvas> cachedCanvas;
  float waitTime = 5;

  // The scene's manager: the registered one, else one found in the scene, else a new object
  // named "_PlxEnterExitManager" with one on it.
  static Plx_EnterExitManager* Instance(World& world);

  // The on-screen enter/exit button.
  void Interact();

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // The switches (also reached through the events).
  void GetIn(Plx_EnterExitPlayer* player, Plx_EnterExitVehicle* vehicle);
  void GetOut(Plx_EnterExitPlayer* player, Plx_EnterExitVehicle* vehicle);

 private:
  void Subscribe();
  void Unsubscribe();
  void SetPanels(int displayType);
  int tokens_[6] = {};
  bool subscribed_ = false;
};

// Where a driver is put on getting out: the car's get-out point, else 1.5 units to its left, and
// the car's heading about the world up axis.
void PlaceBesideVehicle(Transform* character, const Plx_EnterExitVehicle& vehicle);
// Hides the character's object and seats it at the car's origin.
void SeatInVehicle(Transform* character, Transform* vehicle);

}  // namespace carcity
