/*
 * Writes the owner's nickname into a text mesh once, at start, and separately turns a canvas to
 * the main camera at start and again on each update.
 */
#include "online/player_name.h"

#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "platform/render/text_mesh.h"

namespace carcity {

CARCITY_FIELDS(PlayerName, .Add("text", [](const PlayerName& p) {
                             return p.playerName ? p.playerName->text : std::string();
                           }))

void PlayerName::Start() {
  playerName = gameObject()->GetComponent<TextMesh>();
  if (!playerName) return;
  NetworkView* view = gameObject()->GetComponentInParent<NetworkView>();
  if (!view || !view->service) return;
  if (const net::Player* owner = view->service->client().FindPlayer(view->ownerActor))
    playerName->text = owner->nickname;
}

void CanvasLookAtPlayer::Start() {
  if (GameObject* cam = world().FindWithTag(tags::MainCamera)) CameraPosition = cam->transform();
  Face();
}

void CanvasLookAtPlayer::Update() {
  Face();
}

void CanvasLookAtPlayer::Face() {
  if (!Canvas || !CameraPosition) return;
  Quaternion q = CameraPosition->rotation();
  Vector3 p = transform()->position();
  Transform* t = Canvas->transform();
  // The aim point lies one unit from this object, against the camera's view, so a canvas at this
  // object's position gets (0, 0, -1) from an unrotated camera.
  Vector3 dir = (p + q * Vector3::back()) - t->position();
  // A zero direction gives no rotation, so the canvas keeps its last one.
  if (dir.sqrMagnitude() < 1e-12f) return;
  t->SetRotation(Quaternion::LookRotation(dir, q * Vector3::up()));
}

}  // namespace carcity
