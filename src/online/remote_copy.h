#pragma once
// The copies of characters and cars that other clients own follow the pose channel: their bodies
// turn kinematic (the pose, not the physics, places them) and the few values that animate them
// travel as the pose's extra floats. On the owner's side the same components fill those floats.
#include "platform/core/component.h"

namespace carcity {

class PoseSync;

// On the networked character: walk, run, jump and crouch animator parameters ride with the pose;
// a copy plays them and runs no locomotion of its own (the character kit skips input and physics
// on copies it does not own).
class RemoteCharacter : public Component {
  CARCITY_COMPONENT_NO_METHODS(RemoteCharacter)
  CARCITY_FIELD_TABLE(RemoteCharacter)
 public:
  bool isCopy = false;  // this client does not own the character
  void Start() override;
  void Update() override;

 private:
  void Apply();
  bool applied_ = false;
};

// On a networked car: a copy is kinematic and externally controlled; speed, revs and steering
// ride with the pose for its wheels, sound and readouts.
class RemoteCar : public Component {
  CARCITY_COMPONENT_NO_METHODS(RemoteCar)
  CARCITY_FIELD_TABLE(RemoteCar)
 public:
  bool isCopy = false;
  float speed = 0;  // km/h as the owner last sent it
  void Start() override;
  // Ownership can change hands: the body follows within a frame.
  void Update() override;

 private:
  void Apply();
  bool applied_ = false;
};

}  // namespace carcity
