#pragma once
// The overhead name and the canvas that carries it: `PlayerName` shows the nickname of the
// player who owns the character (the nearest network view above it), `CanvasLookAtPlayer` keeps
// the overhead canvas turned toward the camera.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace carcity {

class TextMesh;
class Transform;

class PlayerName : public Component {
  CARCITY_COMPONENT_NO_METHODS(PlayerName)
  CARCITY_FIELD_TABLE(PlayerName)

 public:
  Ref<TextMesh> playerName;
  void Start() override;
};

class CanvasLookAtPlayer : public Component {
  CARCITY_COMPONENT_NO_METHODS(CanvasLookAtPlayer)

 public:
  Ref<GameObject> Canvas;
  Ref<Transform> CameraPosition;
  void Start() override;
  void Update() override;

 private:
  void Face();
};

}  // namespace carcity
