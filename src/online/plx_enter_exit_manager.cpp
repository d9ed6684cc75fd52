/*
 * Carries out the change between walking and driving. Characters, cars and the panel switch
 * announce themselves through the world's events, and the manager caches them. An enter or exit
 * event leads to GetIn or GetOut, which tells the other clients, moves the character, and hands
 * over panels, cameras, engine and control. Both share waitTime, which Update counts up and a
 * finished switch resets. The two placement functions are free functions because the remote calls
 * on the character use them too.
 */
#include "online/plx_enter_exit_manager.h"

#include "online/plx_enter_exit_canvas.h"
#include "online/plx_enter_exit_player.h"
#include "online/plx_enter_exit_settings.h"
#include "online/plx_enter_exit_vehicle.h"
#include "online/plx_events.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "platform/render/scene_render.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_camera_rig.h"
#include "platform/vehicle/vehicle_controller.h"

namespace carcity {

CARCITY_METHODS(Plx_EnterExitManager, .Add("Interact", &Plx_EnterExitManager::Interact))
CARCITY_FIELDS(Plx_EnterExitManager,
               .Add("playerCanvasActive", &Plx_EnterExitManager::playerCanvasActive)
                   .Add("waitTime", &Plx_EnterExitManager::waitTime)
                   .Add("cachedPlayers",
                        [](const Plx_EnterExitManager& m) {
                          return static_cast<int>(m.cachedPlayers.size());
                        })
                   .Add("cachedVehicles",
                        [](const Plx_EnterExitManager& m) {
                          return static_cast<int>(m.cachedVehicles.size());
                        })
                   .Add("activePlayer", [](const Plx_EnterExitManager& m) {
                     return std::string(m.activePlayer ? m.activePlayer->gameObject()->name : "");
                   }))

namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
  for (auto& r : list)
    if (r.get() == item) return;
  list.emplace_back(item);
}

template <class T>
void Remove(std::vector<Ref<T>>& list, T* item) {
  // Entries whose object is gone are dropped as well, so dead references do not pile up.
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == item; });
}

int ViewIdOf(const Component* c) {
  auto* v = c->gameObject()->GetComponent<NetworkView>();
  return v ? v->viewID : 0;
}

Plx_EnterExitCharacterUICanvas* Panels(World& w) {
  GameObject* gm = w.FindWithTag(tags::GameManager);
  // The panels' switch sits on the HUD object or on a child of it (where it may hide itself on a
  // desktop without hiding the HUD).
  return gm ? gm->GetComponentInChildren<Plx_EnterExitCharacterUICanvas>(true) : nullptr;
}

}  // namespace

Plx_EnterExitManager* Plx_EnterExitManager::Instance(World& world) {
  if (auto* m = world.single<Plx_EnterExitManager>()) return m;
  auto* m = world.FindObjectOfType<Plx_EnterExitManager>(true);
  if (!m) m = world.CreateGameObject(kObjectName)->AddComponent<Plx_EnterExitManager>();
  // Registering here spares later calls the search, and covers a manager whose Awake has not run.
  world.SetSingle(m);
  return m;
}

void Plx_EnterExitManager::Awake() {
  if (!world().single<Plx_EnterExitManager>()) world().SetSingle(this);
  Subscribe();
}

void Plx_EnterExitManager::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  PlxEvents& e = PlxEvents::Of(world());
  // The callbacks hold a Ref instead of a raw pointer, so one that fires after the manager is gone
  // does nothing.
  Ref<Plx_EnterExitManager> self(this);
  tokens_[0] = e.OnPlxPlayerSpawned.Subscribe([self](Plx_EnterExitPlayer* p) {
    if (!self) return;
    AddOnce(self->cachedPlayers, p);
    // A character announced while none is active becomes the active one; others are only cached.
    if (!self->activePlayer) self->activePlayer = p;
  });
  tokens_[1] = e.OnPlxPlayerDestroyed.Subscribe([self](Plx_EnterExitPlayer* p) {
    if (!self) return;
    Remove(self->cachedPlayers, p);
    if (self->activePlayer.get() == p) self->activePlayer = nullptr;
  });
  tokens_[2] = e.OnPlxPlayerEnteredAVehicle.Subscribe(
      [self](Plx_EnterExitPlayer* p, Plx_EnterExitVehicle* v) {
        if (self) self->GetIn(p, v);
      });
  tokens_[3] = e.OnPlxPlayerExitedFromAVehicle.Subscribe(
      [self](Plx_EnterExitPlayer* p, Plx_EnterExitVehicle* v) {
        if (self) self->GetOut(p, v);
      });
  tokens_[4] = e.OnPlxVehicleSpawned.Subscribe([self](Plx_EnterExitVehicle* v) {
    if (self) AddOnce(self->cachedVehicles, v);
  });
  tokens_[5] = e.OnPlxPlayerCanvasSpawned.Subscribe([self](Plx_EnterExitCharacterUICanvas* c) {
    if (!self) return;
    self->cachedCanvas = c;
    // The panels may appear when the player is already driving, so they take the player's present
    // state. With no active player displayType keeps its value.
    if (Plx_EnterExitPlayer* p = self->activePlayer.get()) {
      bool driving = static_cast<bool>(p->inVehicle);
      c->displayType = driving ? DisplayType::InVehicle : DisplayType::OnFoot;
      self->playerCanvasActive = !driving;
    }
  });
}

// Tokens are given back by the index Subscribe stored them under, so another event needs the same
// slot in both methods and a larger array. The flag lets OnDisable and OnDestroy both call this:
// the second call does nothing.
void Plx_EnterExitManager::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  PlxEvents& e = PlxEvents::Of(world());
  e.OnPlxPlayerSpawned.Unsubscribe(tokens_[0]);
  e.OnPlxPlayerDestroyed.Unsubscribe(tokens_[1]);
  e.OnPlxPlayerEnteredAVehicle.Unsubscribe(tokens_[2]);
  e.OnPlxPlayerExitedFromAVehicle.Unsubscribe(tokens_[3]);
  e.OnPlxVehicleSpawned.Unsubscribe(tokens_[4]);
  e.OnPlxPlayerCanvasSpawned.Unsubscribe(tokens_[5]);
}

void Plx_EnterExitManager::OnDisable() {
  Unsubscribe();
}
void Plx_EnterExitManager::OnDestroy() {
  Unsubscribe();
}

void Plx_EnterExitManager::Update() {
  // Seconds since the last switch. It starts at 5, above the one-second minimum, so the first
  // switch need not wait.
  waitTime += world().time().deltaTime;
  VehiclePlatform& vp = VehiclePlatform::Of(world());
  if (!vp.infoText.empty() && world().time().time >= vp.infoUntil) {
    vp.infoText.clear();
    if (Text* t = vp.infoLabel.get()) t->SetText("");
  }
}

void Plx_EnterExitManager::Interact() {
  Plx_EnterExitPlayer* p = activePlayer.get();
  if (!p) return;
  // On foot with no car targeted this ends in GetOut, which returns at once because inVehicle is
  // empty.
  if (!p->inVehicle && p->targetVehicle)
    p->GetIn(p->targetVehicle.get());
  else
    p->GetOut();
}

void Plx_EnterExitManager::SetPanels(int displayType) {
  if (auto* c = Panels(world())) c->displayType = static_cast<DisplayType>(displayType);
}

void SeatInVehicle(Transform* character, Transform* vehicle) {
  character->gameObject()->SetActive(false);
  // As a child of the car, the hidden character travels with it until PlaceBesideVehicle detaches
  // it.
  character->SetParent(vehicle, true);
  character->SetLocalPosition(Vector3::zero());
  character->SetLocalRotation(Quaternion::identity());
  character->SetPosition(vehicle->position());
}

void PlaceBesideVehicle(Transform* character, const Plx_EnterExitVehicle& vehicle) {
  Transform* car = vehicle.transform();
  character->SetParent(nullptr, true);
  // Only the heading is taken: a car tilted to angles (10, 90, 5) leaves the character upright at
  // (0, 90, 0).
  character->SetRotation(Quaternion::Euler(0, car->eulerAngles().y, 0));
  // Without a get-out point, an unrotated car at (10, 0, 5) puts the character at (8.5, 0, 5).
  if (Transform* out = vehicle.getOutPosition.get())
    character->SetPosition(out->position());
  else
    character->SetPosition(car->position() - car->right() * 1.5f);
  // Shown last, so it appears at its new place and not at the seat.
  character->gameObject()->SetActive(true);
}

void Plx_EnterExitManager::GetIn(Plx_EnterExitPlayer* p, Plx_EnterExitVehicle* v) {
  if (!p || !v) return;
  // A switch too soon after the last is dropped, not queued: at 0.4 nothing happens, at 1.0 it
  // goes through.
  if (waitTime < kMinSwitchInterval) return;
  // Only the others are told, as this client does the switch itself below. A character without a
  // networked view switches locally alone.
  if (auto* view = p->gameObject()->GetComponent<NetworkView>(); view && view->service)
    view->RPC("RPCEnterVehicle", net::RpcTarget::kOthersBuffered,
              {int32_t{view->viewID}, int32_t{ViewIdOf(v)}});
  p->inVehicle = v;
  SeatInVehicle(p->transform(), v->transform());
  if (p->isTPSController && p->characterCamera) p->characterCamera->gameObject()->SetActive(false);
  SetPanels(static_cast<int>(DisplayType::InVehicle));
  auto* controller = v->gameObject()->GetComponent<VehicleController>();
  if (GameObject* cam = v->correspondingCamera.get()) {
    cam->SetActive(true);
    // The rig may sit on an inactive child, and it is tied to the car only when the car has a
    // controller.
    if (auto* rig = cam->GetComponentInChildren<CarCameraRig>(true); rig && controller) {
      controller->carCamera = rig;
      rig->Follow(*controller);
    }
  }
  if (controller) {
    controller->canControl = true;
    controller->externalController = false;
    controller->StartEngine();
  }
  v->driver = p;
  // Null when the car has no VehicleController.
  VehiclePlatform::Of(world()).activePlayerVehicle = controller;
  // Reset only by a completed switch, so refused tries do not lengthen the wait.
  waitTime = 0;
}

// The counterpart of GetIn. The speed limit is not checked here but in
// Plx_EnterExitPlayer::GetOut, before the event is raised.
void Plx_EnterExitManager::GetOut(Plx_EnterExitPlayer* p, Plx_EnterExitVehicle* v) {
  if (!p || !v) return;
  if (waitTime < kMinSwitchInterval) return;
  if (auto* view = p->gameObject()->GetComponent<NetworkView>(); view && view->service)
    view->RPC("RPCExitVehicle", net::RpcTarget::kOthersBuffered,
              {int32_t{view->viewID}, int32_t{ViewIdOf(v)}});
  p->inVehicle = nullptr;
  SetPanels(static_cast<int>(DisplayType::OnFoot));
  PlaceBesideVehicle(p->transform(), *v);
  if (p->isTPSController && p->characterCamera) p->characterCamera->gameObject()->SetActive(true);
  if (GameObject* cam = v->correspondingCamera.get()) cam->SetActive(false);
  if (auto* controller = v->gameObject()->GetComponent<VehicleController>()) {
    // Control is taken away whether or not the settings keep the engine running.
    controller->canControl = false;
    controller->externalController = true;
    if (Plx_EnterExitSettings::Instance(world()).keepEnginesAlive)
      controller->StartEngine();
    else
      controller->KillEngine();
  }
  v->driver = nullptr;
  VehiclePlatform::Of(world()).activePlayerVehicle = nullptr;
  waitTime = 0;
}

}  // namespace carcity
