/*
 * Start checks the stored garage choice against the template list and creates that car at this
 * object's position and rotation, keeping it in spawned. After that Update only watches the pause
 * key, which flips the flag and the panel together.
 */
#include "garage/car_spawner.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_FIELDS(CarSpawner, .Add("ObjToSpawn", &CarSpawner::ObjToSpawn)
                               .Add("IsGamePaused", &CarSpawner::IsGamePaused))

CARCITY_METHODS(CarSpawner,
                .Add("Back", &CarSpawner::Back).Add("PauseTheGame", &CarSpawner::PauseTheGame))

void CarSpawner::Start() {
  ObjToSpawn = Prefs(world()).GetInt(keys::CarSelected, 0);
  SpawnPoint = transform();
  int count = static_cast<int>(ObjSelected.size());
  if (count == 0) {
    world().log().Write("CarSpawner on " + name() + " has no car templates");
    return;
  }
  // An empty slot is refused just like an index out of range: 5 with 3 templates falls back to 0.
  if (ObjToSpawn < 0 || ObjToSpawn >= count || !ObjSelected[static_cast<size_t>(ObjToSpawn)]) {
    world().log().Write("Stored CarSelected " + std::to_string(ObjToSpawn) +
                        " has no drivable car; spawning car 0");
    ObjToSpawn = 0;
  }
  const Prefab* p = ObjSelected[static_cast<size_t>(ObjToSpawn)].get();
  // The fallback slot 0 may be empty too; then no car is created and spawned is left as it was.
  if (!p) return;
  spawned = world().Instantiate(*p, SpawnPoint->position(), SpawnPoint->rotation());
}

void CarSpawner::Update() {
  Input* in = world().service<Input>();
  if (in && in->GetKeyDown(PauseKeyCode)) PauseTheGame();
}

void CarSpawner::PauseTheGame() {
  IsGamePaused = !IsGamePaused;
  if (PauseUI) PauseUI->SetActive(IsGamePaused);
}

void CarSpawner::Back(const std::string& lev) {
  world().LoadScene(lev);
}

}  // namespace carcity
