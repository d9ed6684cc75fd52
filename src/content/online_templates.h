#pragma once
// The online city's networked templates, registered in the World's resources under the names
// the network instantiates them by: the character ("OnlinePlayer"), the manager
// ("OnlineManager"), the car controller with `CarModel` ("OnlineCarController"), the camera object
// ("OnlineCamera") and the 14 city cars ("cars/CityCar0" .. "cars/CityCar13").
#include <memory>
#include <string>
#include <vector>

#include "platform/core/prefab.h"
#include "platform/math/vector.h"

namespace carcity {

class World;
class GameObject;
class Transform;

inline constexpr int kCityCarCount = 14;
// The city car shop's prices in ₽, by city car number; the first six as on the menu's stand.
inline constexpr int kCityCarPrices[kCityCarCount] = {
    0, 8000, 15000, 25000, 40000, 60000, 12000, 20000, 30000, 35000, 50000, 70000, 90000, 120000};
inline constexpr const char* kOnlinePlayerName = "OnlinePlayer";
inline constexpr const char* kOnlineManagerName = "OnlineManager";
inline constexpr const char* kOnlineCarControllerName = "OnlineCarController";
inline constexpr const char* kOnlineCameraName = "OnlineCamera";
inline constexpr const char* kTarnPlayerName = "TarnPlayer";

struct OnlineTemplates {
  std::shared_ptr<const Prefab> player, manager, carController, camera;
  std::vector<std::shared_ptr<const Prefab>> cars;  // by city car number; names "CityCar<i>"
};

// Adds the templates to the World's resources (once; later calls return the same set). The
// character spawns at spawnPoints[its place in the room].
const OnlineTemplates& RegisterOnlineTemplates(World& world,
                                               const std::vector<Vector3>& spawnPoints);

// The 14 city cars alone, "cars/CityCar0" .. "cars/CityCar13" (once).
void RegisterCityCars(World& world);

// "TarnPlayer": the walking character of scenes that connect and spawn by themselves
// (Plx_TarnManagerEnterExit): the kit's character, networked with its poses and remote copies and
// the enter/exit components, without the city's networked player (it stands where it spawns).
void RegisterTarnPlayer(World& world);

// City car `number` as the shop's stand shows it: the same body and paint as its template, with
// no physics.
GameObject* BuildCityCarDisplay(World& world, int number, Transform* parent);

// The local player's own kit around its character: the camera rig, the on-foot HUD (with the
// exit button and the death panel) and the enter/exit panels.
void BuildLocalPlayerKit(World& world, GameObject* character, bool mobile);

}  // namespace carcity
