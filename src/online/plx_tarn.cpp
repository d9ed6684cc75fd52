/*
 * Ties control of characters and cars to network ownership, and runs the way from connecting to a
 * spawned character. The character and car components copy ownership into control flags every
 * frame, so a transfer needs no extra call to take effect. The manager moves forward through
 * client callbacks: connecting leads to the lobby, the lobby to a room, and the room shows the
 * join objects, after which Spawn can create the character. Cars and manager are both registered
 * with the client as listeners and must leave it before they die.
 */
#include "online/plx_tarn.h"

#include "online/plx_enter_exit_manager.h"
#include "online/plx_enter_exit_player.h"
#include "online/plx_enter_exit_vehicle.h"
#include "online/plx_events.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "platform/vehicle/vehicle_controller.h"

namespace carcity {

CARCITY_FIELDS(Plx_TarnVehicle,
               .Add("canControl",
                    [](const Plx_TarnVehicle& t) {
                      return t.carController ? t.carController->canControl : false;
                    })
                   .Add("externalController",
                        [](const Plx_TarnVehicle& t) {
                          return t.carController ? t.carController->externalController : false;
                        })
                   .Add("owner", [](const Plx_TarnVehicle& t) {
                     auto* v = t.gameObject()->GetComponent<NetworkView>();
                     return v ? static_cast<int>(v->ownerActor) : 0;
                   }))

// ---- the character

void Plx_TarnPlayer::Awake() {
  if (!player) player = gameObject()->GetComponent<Plx_EnterExitPlayer>();
}

void Plx_TarnPlayer::Update() {
  auto* view = gameObject()->GetComponent<NetworkView>();
  // A character without a network view takes no input.
  if (player) player->canControl = view && view->isMine();
}

// ---- a car

Plx_TarnVehicle::~Plx_TarnVehicle() {
  // Repeats the removal of OnDestroy in case that did not run, since the client was given a plain
  // pointer to this object.
  Unregister();
}

void Plx_TarnVehicle::Awake() {
  if (!carController) carController = gameObject()->GetComponent<VehicleController>();
  // Without a network service the car registers nowhere, and Unregister then has nothing to do.
  if (NetworkService* net = world().service<NetworkService>()) {
    registered_ = &net->client();
    registered_->AddListener(this);
  }
}

void Plx_TarnVehicle::Unregister() {
  if (registered_) registered_->RemoveListener(this);
  // Cleared so that the second call, from the destructor after OnDestroy, does nothing.
  registered_ = nullptr;
}

void Plx_TarnVehicle::OnDestroy() {
  Unregister();
}

void Plx_TarnVehicle::Update() {
  auto* view = gameObject()->GetComponent<NetworkView>();
  // A view that has no service yet counts as not owned, so the car stays under external control.
  bool mine = view && view->service && view->isMine();
  // Only a seated driver's keys reach the car: the owner's parked car must not drive off with
  // the keys its owner walks with.
  auto* seat = gameObject()->GetComponent<Plx_EnterExitVehicle>();
  // A car without a seat component counts as driven, which leaves ownership alone to decide.
  bool driven = !seat || seat->driver;
  if (VehicleController* c = carController.get()) {
    // An owned but empty car gets false for both flags: no keys reach it, yet it is not externally
    // controlled either.
    c->canControl = mine && driven;
    c->externalController = !mine;
  }
}

void Plx_TarnVehicle::OnOwnershipRequest(const net::NetworkView& view,
                                         const net::Player& requester) {
  auto* own = gameObject()->GetComponent<NetworkView>();
  // The client is shared by all cars, so the request may concern another car; only the one whose
  // view id matches hands itself over.
  if (!own || own->viewID != view.view_id) return;
  own->TransferOwnership(requester.actor);
}

void Plx_TarnVehicle::OnOwnershipTransferFailed(const net::NetworkView& view,
                                                const net::Player& sender) {
  auto* own = gameObject()->GetComponent<NetworkView>();
  if (!own || own->viewID != view.view_id) return;
  world().log().Write("Ownership transfer of car " + std::to_string(view.view_id) +
                      " failed (player " + std::to_string(sender.actor) + ")");
}

// ---- the self-contained manager

CARCITY_METHODS(Plx_TarnManagerEnterExit, .Add("Spawn", &Plx_TarnManagerEnterExit::Spawn))

Plx_TarnManagerEnterExit::~Plx_TarnManagerEnterExit() {
  Unregister();
}

void Plx_TarnManagerEnterExit::Unregister() {
  if (registered_) registered_->RemoveListener(this);
  registered_ = nullptr;
}

void Plx_TarnManagerEnterExit::OnDestroy() {
  Unregister();
}

void Plx_TarnManagerEnterExit::Info(const std::string& line) {
  VehiclePlatform::Of(world()).ShowInfo(world(), line, 3);
}

void Plx_TarnManagerEnterExit::Start() {
  // Puts the scene in its state before joining, whatever it was saved with.
  for (auto& go : enableOnJoin)
    if (go) go->SetActive(false);
  for (auto& go : disableOnJoin)
    if (go) go->SetActive(true);
  NetworkService& net = Network(world());
  registered_ = &net.client();
  // Listening starts before Connect, so no callback of the new connection is missed.
  registered_->AddListener(this);
  // Already connected (come from another online screen): carry on from where the client is,
  // rather than wait for a connection that has already been made.
  if (net.client().IsConnectedAndReady()) {
    // The furthest stage is tested first, and its callback is called directly to skip the steps
    // already done.
    if (net.client().InRoom())
      OnJoinedRoom();
    else if (net.client().InLobby())
      OnJoinedLobby();
    else
      OnConnectedToMaster();
    return;
  }
  world().log().Write("Connecting to the room server");
  Info("Entering to lobby");
  net.Connect("New Player " + std::to_string(world().random().Range(0, 99999)));
}

void Plx_TarnManagerEnterExit::OnConnectedToMaster() {
  Info("Entering to lobby");
  if (registered_) registered_->JoinLobby();
}

void Plx_TarnManagerEnterExit::OnJoinedLobby() {
  Info("Creating / Joining Random Room");
  net::RoomOptions options;
  options.max_players = 4;
  options.is_open = options.is_visible = true;
  if (registered_)
    registered_->JoinOrCreateRoom("New Room " + std::to_string(world().random().Range(0, 999)),
                                  options);
}

// Only the first list changes here; the disableOnJoin objects stay up until Spawn has succeeded.
void Plx_TarnManagerEnterExit::OnJoinedRoom() {
  for (auto& go : enableOnJoin)
    if (go) go->SetActive(true);
}

void Plx_TarnManagerEnterExit::Spawn() {
  Vector3 at = spawnPos ? spawnPos->position() : Vector3::zero();
  Quaternion rot = spawnPos ? spawnPos->rotation() : Quaternion::identity();
  GameObject* go = Network(world()).Instantiate(player, at, rot);
  // When nothing was created the screen stays as it was, so Spawn can be called again.
  if (!go) return;
  // Set before onSpawned runs, so the scene's set-up can already rely on the active player.
  Plx_EnterExitManager::Instance(world())->activePlayer = go->GetComponent<Plx_EnterExitPlayer>();
  for (auto& o : disableOnJoin)
    if (o) o->SetActive(false);
  if (onSpawned) onSpawned(go);
}

}  // namespace carcity
