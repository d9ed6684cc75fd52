#pragma once
// In a driving scene: creates the car chosen in the garage ("CarSelected") at its own pose, and
// shows or hides the pause panel on the pause key. Pausing leaves the time scale alone.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab.h"
#include "platform/input/key_code.h"

namespace carcity {

class CarSpawner : public Component {
  CARCITY_COMPONENT(CarSpawner)
  CARCITY_FIELD_TABLE(CarSpawner)

 public:
  int ObjToSpawn = 0;
  Ref<Transform> SpawnPoint;
  std::vector<std::shared_ptr<const Prefab>> ObjSelected;  // by garage car number
  KeyCode PauseKeyCode = KeyCode::Escape;
  bool IsGamePaused = false;
  Ref<GameObject> PauseUI;
  Ref<GameObject> spawned;  // the car created at start

  void Start() override;
  void Update() override;

  void Back(const std::string& lev);
  void PauseTheGame();
};

}  // namespace carcity
