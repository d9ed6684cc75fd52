#pragma once
// The on-foot kit's templates: the character (physics body, humanoid, controller, foot
// placement, ragdoll), its camera rig and the HUD with the phone controls and the input system.
#include "platform/core/world.h"

namespace carcity {

class CamPivotController;
class GameManagerAndUI;
class OrtoInputSystem;
class ThirdPersonController;

// Layers of the character's capsule and of its ragdoll body; they ignore each other.
inline constexpr int kCharacterLayer = 13;
inline constexpr int kRagdollLayer = 15;

struct CharacterParts {
  GameObject* root = nullptr;
  ThirdPersonController* controller = nullptr;
};
CharacterParts BuildCharacter(World& world, Vector3 position,
                              Quaternion rotation = Quaternion::identity());

CamPivotController* BuildCameraRig(World& world, const CharacterParts& character);

struct OnFootHud {
  GameManagerAndUI* game = nullptr;
  OrtoInputSystem* input = nullptr;
};
// The HUD canvas (health bar, prompt, death panel with "RespawnButton", "ExitButton", the phone
// controls), then the input system that finds them.
OnFootHud BuildOnFootHud(World& world, bool mobile, ThirdPersonController* player);

}  // namespace carcity
