/*
 * Looks for a car with a ray on each update, and turns the key press or a call to GetIn or GetOut
 * into an event; the manager answers it and does the actual switch. On other clients the same
 * change arrives through OnRpc, which checks the arguments, the addressed character and the sender
 * before moving the copy. The character must be announced first, since the manager learns of it
 * from the spawn event.
 */
#include "online/plx_enter_exit_player.h"

#include "online/plx_enter_exit_manager.h"
#include "online/plx_enter_exit_settings.h"
#include "online/plx_enter_exit_vehicle.h"
#include "online/plx_events.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/net/pose_sync.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"

namespace carcity {

CARCITY_METHODS(Plx_EnterExitPlayer, .Add("GetOut", &Plx_EnterExitPlayer::GetOut))
CARCITY_FIELDS(Plx_EnterExitPlayer,
               .Add("canControl", &Plx_EnterExitPlayer::canControl)
                   .Add("showGui", &Plx_EnterExitPlayer::showGui)
                   .Add("isTPSController", &Plx_EnterExitPlayer::isTPSController)
                   .Add("position",
                        [](const Plx_EnterExitPlayer& p) { return p.transform()->position(); })
                   .Add("forward",
                        [](const Plx_EnterExitPlayer& p) { return p.transform()->forward(); })
                   .Add("inVehicle",
                        [](const Plx_EnterExitPlayer& p) {
                          return std::string(p.inVehicle ? p.inVehicle->gameObject()->name : "");
                        })
                   .Add("targetVehicle", [](const Plx_EnterExitPlayer& p) {
                     return std::string(p.targetVehicle ? p.targetVehicle->gameObject()->name : "");
                   }))

namespace {

NetworkService* ServiceOf(World& w) {
  return w.service<NetworkService>();
}

// A networked object's component by view id: through the network service, else (an object not
// networked yet) none.
template <class T>
T* ByViewId(World& w, int viewId) {
  NetworkService* net = ServiceOf(w);
  GameObject* go = net ? net->FindObject(viewId) : nullptr;
  return go ? go->GetComponent<T>() : nullptr;
}

// An object with no view counts as not owned, so a car that is not networked gets no prompt and no
// key.
bool OwnsView(const GameObject* go) {
  auto* v = go->GetComponent<NetworkView>();
  return v && v->isMine();
}

}  // namespace

void Plx_EnterExitPlayer::Awake() {
  if (!characterCamera) characterCamera = gameObject()->GetComponentInChildren<Camera>(true);
}

void Plx_EnterExitPlayer::OnEnable() {
  // The character announces itself once; hiding it in a car and showing it again is no respawn.
  if (announced_) return;
  announced_ = true;
  Plx_EnterExitManager::Instance(world());  // the manager listens before the first event
  PlxEvents::Of(world()).OnPlxPlayerSpawned.Raise(this);
  if (playerStartsAsInVehicle && inVehicle) StartCoroutine(EnterAfterStep());
}

// Waits one fixed step, then tests the car again because it may be gone by then.
Routine Plx_EnterExitPlayer::EnterAfterStep() {
  co_await FixedStep{};
  if (inVehicle) GetIn(inVehicle.get());
}

void Plx_EnterExitPlayer::OnDestroy() {
  if (announced_) PlxEvents::Of(world()).OnPlxPlayerDestroyed.Raise(this);
}

// Only raises the event: the manager sets inVehicle, and it still refuses when the last switch was
// under a second ago.
void Plx_EnterExitPlayer::GetIn(Plx_EnterExitVehicle* vehicle) {
  if (!vehicle) return;
  PlxEvents::Of(world()).OnPlxPlayerEnteredAVehicle.Raise(this, vehicle);
}

void Plx_EnterExitPlayer::GetOut() {
  Plx_EnterExitVehicle* v = inVehicle.get();
  if (!v) return;
  // With the default limit of 20, a car at 25 keeps its player in, and one at exactly 20 lets the
  // player out.
  if (v->speed > Plx_EnterExitSettings::Instance(world()).enterExitSpeedLimit) return;
  PlxEvents::Of(world()).OnPlxPlayerExitedFromAVehicle.Raise(this, v);
}

void Plx_EnterExitPlayer::Update() {
  if (!canControl) return;
  World& w = world();
  VehiclePlatform& platform = VehiclePlatform::Of(w);
  // showGui still holds the result of an earlier update here. The text is renewed while it stays
  // true, so a short display time is enough.
  if (showGui && platform.infoLabel) platform.ShowInfo(w, kPrompt, 0.1f);

  Vector3 origin, dir;
  // With isTPSController set, or with no camera, the ray starts rayHeight above the character:
  // from (0, 0, 0) that is (0, 1.5, 0). Otherwise it follows the camera.
  if (!characterCamera || isTPSController) {
    origin = transform()->position() + Vector3::up() * rayHeight;
    dir = transform()->forward();
  } else {
    origin = characterCamera->transform()->position();
    dir = characterCamera->transform()->forward();
  }
  RaycastHit hit;
  bool found = false;
  // The character's own colliders and triggers are not what it reaches for.
  for (const RaycastHit& h : Physics::RaycastAll(w, origin, dir, kReach)) {
    if (!h.collider || h.collider->isTrigger) continue;
    if (h.transform && h.transform->IsChildOf(transform())) continue;
    // The first hit that passes is taken, so a solid object listed before the car hides it.
    hit = h;
    found = true;
    break;
  }
  if (!found) {
    targetVehicle = nullptr;
    showGui = false;
    return;
  }
  // Finding a car and offering it take two updates: this one stores the target, a later one shows
  // the prompt and reads the key. The collider may sit on a part of the car, hence the search
  // through the parents.
  if (!targetVehicle) {
    targetVehicle = hit.transform
                        ? hit.transform->gameObject()->GetComponentInParent<Plx_EnterExitVehicle>()
                        : nullptr;
    return;
  }
  if (!OwnsView(targetVehicle->gameObject())) return;
  showGui = true;
  Input* in = w.service<Input>();
  if (in && in->GetKeyDown(Plx_EnterExitSettings::Instance(w).enterExitVehicleKB))
    GetIn(targetVehicle.get());
}

bool Plx_EnterExitPlayer::SenderOwns(int playerId, const net::Player& sender) {
  NetworkService* net = ServiceOf(world());
  // A character whose view cannot be found counts as not owned, so its call is refused too.
  const net::NetworkView* view = net ? net->client().FindView(playerId) : nullptr;
  if (view && view->owner == sender.actor) return true;
  world().log().Write("Enter/exit call from player " + std::to_string(sender.actor) +
                      " for character " + std::to_string(playerId) +
                      ", which it does not own: ignored");
  return false;
}

bool Plx_EnterExitPlayer::OnRpc(std::string_view method, const net::Values& args,
                                const net::Player& sender) {
  // The result tells whether the method name was one of these two: a malformed or refused call
  // still returns true.
  bool enter = method == "RPCEnterVehicle";
  if (!enter && method != "RPCExitVehicle") return false;
  // The size is tested before indexing, and get_if gives null for another type, so both pointers
  // are set only for exactly two int32 values.
  const int32_t* player = args.size() == 2 ? std::get_if<int32_t>(&args[0]) : nullptr;
  const int32_t* vehicle = args.size() == 2 ? std::get_if<int32_t>(&args[1]) : nullptr;
  if (!player || !vehicle) {
    world().log().Write(std::string(method) + ": expected two view ids");
    return true;
  }
  // The call travels on the character's own view: one for another character is not ours.
  auto* own = gameObject()->GetComponent<NetworkView>();
  if (own && own->viewID != *player) return true;
  if (!SenderOwns(*player, sender)) return true;
  if (enter)
    RPCEnterVehicle(*player, *vehicle);
  else
    RPCExitVehicle(*player, *vehicle);
  return true;
}

// Moves the character only; panels, cameras and engine are switched by the manager in GetIn. If
// either id finds no object, the call has no effect.
void Plx_EnterExitPlayer::RPCEnterVehicle(int playerId, int vehicleId) {
  NetworkService* net = ServiceOf(world());
  GameObject* character = net ? net->FindObject(playerId) : nullptr;
  GameObject* car = net ? net->FindObject(vehicleId) : nullptr;
  if (!character || !car) return;
  SeatInVehicle(character->transform(), car->transform());
  if (auto* sync = character->GetComponent<PoseSync>()) sync->Rebase();
}

void Plx_EnterExitPlayer::RPCExitVehicle(int playerId, int vehicleId) {
  auto* character = ByViewId<Plx_EnterExitPlayer>(world(), playerId);
  // The component is needed here, not just the object, because it holds the get-out point.
  auto* car = ByViewId<Plx_EnterExitVehicle>(world(), vehicleId);
  if (!character || !car) return;
  PlaceBesideVehicle(character->transform(), *car);
  // The poses from before the ride would walk the copy back to where it got in.
  if (auto* sync = character->gameObject()->GetComponent<PoseSync>()) sync->Rebase();
}

}  // namespace carcity
