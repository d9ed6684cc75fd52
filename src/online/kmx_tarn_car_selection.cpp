/*
 * Lets the player browse demo cars and then make the chosen one over the network. Start builds a
 * local preview of each usable prefab, all at the same spot and hidden, and Show switches on one
 * of them and points the camera at it. NextVehicle and PreviousVehicle only move selectedIndex and
 * call Show. SelectVehicle hides the previews and hands control and camera to a newly made
 * networked car.
 */
#include "online/kmx_tarn_car_selection.h"

#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "platform/vehicle/car_camera_rig.h"
#include "platform/vehicle/vehicle_controller.h"
#include "profile/prefs.h"

namespace carcity {

CARCITY_METHODS(Kmx_TarnCarSelectionExample,
                .Add("NextVehicle", &Kmx_TarnCarSelectionExample::NextVehicle)
                    .Add("PreviousVehicle", &Kmx_TarnCarSelectionExample::PreviousVehicle)
                    .Add("SelectVehicle", &Kmx_TarnCarSelectionExample::SelectVehicle)
                    .Add("DeSelectVehicle", &Kmx_TarnCarSelectionExample::DeSelectVehicle)
                    .Add("OpenScene", &Kmx_TarnCarSelectionExample::OpenScene))
CARCITY_FIELDS(Kmx_TarnCarSelectionExample,
               .Add("selectedIndex", &Kmx_TarnCarSelectionExample::selectedIndex)
                   .Add("selectedCount", &Kmx_TarnCarSelectionExample::selectedCount)
                   .Add("previews", [](const Kmx_TarnCarSelectionExample& k) {
                     return static_cast<int>(k._spawnedVehicles.size());
                   }))

std::shared_ptr<Kmx_TarnDemoVehicles> Kmx_TarnDemoVehicles::instance(World& world) {
  return world.resources().Load<Kmx_TarnDemoVehicles>(kPath);
}

void Kmx_TarnCarSelectionExample::Start() {
  World& w = world();
  // A rig already set is kept; the search is only a fallback.
  if (!KmxCamera) KmxCamera = w.FindObjectOfType<CarCameraRig>();
  auto list = Kmx_TarnDemoVehicles::instance(w);
  if (!list) {
    w.log().Write(std::string("Car selection: no demo car list at ") + Kmx_TarnDemoVehicles::kPath);
    return;
  }
  Vector3 at = spawnPosition ? spawnPosition->position() : transform()->position();
  Quaternion rot = spawnPosition ? spawnPosition->rotation() : transform()->rotation();
  for (const auto& prefab : list->vehicles) {
    if (!prefab) continue;
    GameObject* car = w.Instantiate(*prefab, at, rot);
    auto* vc = car ? car->GetComponent<VehicleController>() : nullptr;
    if (!vc) {
      // An object without a VehicleController cannot be shown or driven here, so it is removed and
      // does not stay on the stand.
      if (car) w.Destroy(car);
      continue;
    }
    // A preview takes no control and has its engine off; SelectVehicle turns both on for the
    // networked car.
    vc->canControl = false;
    vc->KillEngine();
    car->SetActive(false);
    _spawnedVehicles.emplace_back(vc);
  }
  // Show indexes the list without a check, so it must not be called while there are no previews;
  // the browsing methods test for the same thing.
  if (!_spawnedVehicles.empty()) {
    selectedIndex = 0;
    Show();
  }
}

void Kmx_TarnCarSelectionExample::Show() {
  for (auto& v : _spawnedVehicles)
    if (v) v->gameObject()->SetActive(false);
  VehicleController* shown = _spawnedVehicles[selectedIndex].get();
  // If the selected preview no longer exists, the stand stays empty and the camera and
  // activePlayerVehicle keep their last car.
  if (!shown) return;
  shown->gameObject()->SetActive(true);
  activePlayerVehicle = shown;
  if (KmxCamera) KmxCamera->Follow(*shown);
}

void Kmx_TarnCarSelectionExample::NextVehicle() {
  if (_spawnedVehicles.empty()) return;
  // Wraps at the end: with 3 previews, index 2 goes to 3 % 3 = 0.
  selectedIndex = (selectedIndex + 1) % static_cast<int>(_spawnedVehicles.size());
  Show();
}

void Kmx_TarnCarSelectionExample::PreviousVehicle() {
  if (_spawnedVehicles.empty()) return;
  int n = static_cast<int>(_spawnedVehicles.size());
  // Adding n keeps the left side from going negative, since % in C++ keeps the sign: with 3
  // previews, index 0 gives (0 - 1 + 3) % 3 = 2, while -1 % 3 would be -1.
  selectedIndex = (selectedIndex - 1 + n) % n;
  Show();
}

void Kmx_TarnCarSelectionExample::SelectVehicle() {
  World& w = world();
  auto list = Kmx_TarnDemoVehicles::instance(w);
  if (!list || selectedIndex < 0 || selectedIndex >= static_cast<int>(list->vehicles.size()) ||
      !list->vehicles[selectedIndex])
    return;
  Vector3 at = spawnPosition ? spawnPosition->position() : transform()->position();
  Quaternion rot = spawnPosition ? spawnPosition->rotation() : transform()->rotation();
  // The networked template is found by name, the folder plus the preview prefab's name, so the two
  // names must match.
  GameObject* car =
      Network(w).Instantiate(kNetworkFolder + list->vehicles[selectedIndex]->name, at, rot);
  auto* vc = car ? car->GetComponent<VehicleController>() : nullptr;
  if (!vc) return;  // not in a room, or no networked template: the log says which
  selectedVehicle = vc;
  ++selectedCount;
  // The previews are hidden only after the networked car exists, so a failed attempt leaves the
  // stand as it was.
  for (auto& v : _spawnedVehicles)
    if (v) v->gameObject()->SetActive(false);
  activePlayerVehicle = vc;
  vc->StartEngine();
  vc->canControl = true;
  if (KmxCamera) KmxCamera->Follow(*vc);
  // Reached only on success, so the stored choice is always a car that was really made.
  Prefs(w).SetInt(kSelectedKey, selectedIndex);
}

void Kmx_TarnCarSelectionExample::OpenScene() {
  if (!world().LoadScene(nextScene))
    world().log().Write("Car selection: there is no scene named " + nextScene);
}

}  // namespace carcity
