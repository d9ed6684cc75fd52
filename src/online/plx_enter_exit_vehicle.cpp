/*
 * Keeps one enterable car's state up to date and listens for the exit key while somebody drives.
 * Enabling looks for the camera rig, subscribes for later rigs, makes sure an exit point exists,
 * and announces the car at the end of that frame. Disabling ends the camera subscription. The
 * driver is only read here: getting out runs through the driver's own GetOut.
 */
#include "online/plx_enter_exit_vehicle.h"

#include "online/plx_enter_exit_player.h"
#include "online/plx_enter_exit_settings.h"
#include "online/plx_events.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/net/world_link.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_camera_rig.h"
#include "platform/vehicle/vehicle_controller.h"

namespace carcity {

CARCITY_FIELDS(
    Plx_EnterExitVehicle,
    .Add("speed", &Plx_EnterExitVehicle::speed)
        .Add("driver",
             [](const Plx_EnterExitVehicle& v) {
               return std::string(v.driver ? v.driver->gameObject()->name : "");
             })
        .Add("hasCamera",
             [](const Plx_EnterExitVehicle& v) { return static_cast<bool>(v.correspondingCamera); })
        .Add("position", [](const Plx_EnterExitVehicle& v) { return v.transform()->position(); })
        .Add("seated", &Plx_EnterExitVehicle::SeatedPlayer))

int Plx_EnterExitVehicle::SeatedPlayer() const {
  // The character sitting in this copy of the car, as this client sees it: the one seated under
  // it, named by the room's number of its owner.
  for (Plx_EnterExitPlayer* p : gameObject()->GetComponentsInChildren<Plx_EnterExitPlayer>(true)) {
    // A character component on the car's own object is not an occupant; the first one below it is.
    if (p->gameObject() == gameObject()) continue;
    auto* view = p->gameObject()->GetComponent<NetworkView>();
    // An occupant without a network view gives -1, which keeps it apart from the 0 of an empty
    // car.
    return view ? view->ownerActor : -1;
  }
  return 0;
}

void Plx_EnterExitVehicle::Awake() {
  rigid = gameObject()->GetComponent<Rigidbody>();
  if (auto* c = gameObject()->GetComponent<VehicleController>()) c->canControl = false;
}

void Plx_EnterExitVehicle::OnEnable() {
  FindCamera();
  if (!getOutPosition) {
    if (Transform* t = transform()->Find(kGetOutName)) {
      getOutPosition = t;
    } else {
      GameObject* go = world().CreateGameObject(kGetOutName, transform());
      go->transform()->SetLocalPosition({-1.5f, 0, 0});
      go->transform()->SetRotation(transform()->rotation());
      getOutPosition = go->transform();
    }
  }
  // The handler replaces whatever FindCamera found, so the newest rig wins.
  Ref<Plx_EnterExitVehicle> self(this);
  cameraToken_ = VehiclePlatform::Of(world()).OnCameraSpawned.Subscribe([self](CarCameraRig* rig) {
    if (self && rig) self->correspondingCamera = rig->gameObject();
  });
  // Waiting for the end of the frame lets listeners that subscribe later in this same frame still
  // hear of the car.
  StartCoroutine(AnnounceAtEndOfFrame());
}

Routine Plx_EnterExitVehicle::AnnounceAtEndOfFrame() {
  co_await EndOfFrame{};
  PlxEvents::Of(world()).OnPlxVehicleSpawned.Raise(this);
}

void Plx_EnterExitVehicle::OnDisable() {
  VehiclePlatform::Of(world()).OnCameraSpawned.Unsubscribe(cameraToken_);
  // Tokens start at 1, so 0 matches no subscription and a second disable removes nothing.
  cameraToken_ = 0;
}

void Plx_EnterExitVehicle::FindCamera() {
  // A camera that is already set stays, and an object without a VehicleController searches for
  // none.
  if (correspondingCamera || !gameObject()->GetComponent<VehicleController>()) return;
  if (GameObject* go = world().FindWithTag(tags::CarCameraLocal)) {
    correspondingCamera = go;
    return;
  }
  // The rig waits switched off until somebody drives.
  for (CarCameraRig* rig : world().FindObjectsOfType<CarCameraRig>(true))
    if (rig->gameObject()->CompareTag(tags::CarCameraLocal)) {
      correspondingCamera = rig->gameObject();
      return;
    }
}

void Plx_EnterExitVehicle::Update() {
  if (!driver) return;
  Input* in = world().service<Input>();
  if (in && in->GetKeyDown(Plx_EnterExitSettings::Instance(world()).enterExitVehicleKB))
    driver->GetOut();
}

void Plx_EnterExitVehicle::FixedUpdate() {
  // Metres per second to km/h: a velocity of length 10 gives 36.
  if (rigid) speed = rigid->velocity().magnitude() * 3.6f;
}

}  // namespace carcity
