#pragma once
// The simple online car selection: the demo cars stand one at a time on a stand; the chosen one
// is made over the network ("Tarn Vehicles/<name>") and becomes the player's car.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/prefab.h"
#include "platform/core/ref.h"

namespace carcity {

class CarCameraRig;
class Transform;
class VehicleController;

// The demo car list, a settings asset in the resources at kPath; null when it is missing.
struct Kmx_TarnDemoVehicles {
  static constexpr const char* kPath = "Kmx Assets/Kmx_TarnDemoVehicles";
  std::vector<std::shared_ptr<const Prefab>> vehicles;
  static std::shared_ptr<Kmx_TarnDemoVehicles> instance(World& world);
};

class Kmx_TarnCarSelectionExample : public Component {
  CARCITY_COMPONENT(Kmx_TarnCarSelectionExample)
  CARCITY_FIELD_TABLE(Kmx_TarnCarSelectionExample)

 public:
  static constexpr const char* kSelectedKey = "SelectedKmxVehicle";
  static constexpr const char* kNetworkFolder = "Tarn Vehicles/";

  std::vector<Ref<VehicleController>> _spawnedVehicles;
  Ref<VehicleController> selectedVehicle;
  Ref<Transform> spawnPosition;
  int selectedIndex = 0;
  Ref<CarCameraRig> KmxCamera;
  std::string nextScene;
  // The car the player drives now (a preview, or the networked car once selected).
  Ref<VehicleController> activePlayerVehicle;
  // How many networked cars this screen has made (each stays in the world).
  int selectedCount = 0;

  void Start() override;
  void NextVehicle();
  void PreviousVehicle();
  void SelectVehicle();
  void DeSelectVehicle() {}
  void OpenScene();

 private:
  void Show();
};

}  // namespace carcity
