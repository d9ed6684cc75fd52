#pragma once
// The game's own humanoid: a procedural skeleton with every humanoid bone (named as
// HumanBoneName gives them) and a smooth-skinned body mesh on it, about 1.8 m tall, standing on
// its root object's origin and facing +Z.
#include <memory>

#include "platform/anim/animator.h"
#include "platform/math/color.h"
#include "platform/render/skinned_mesh.h"

namespace carcity {

struct HumanoidLook {
  Color skin{0.86f, 0.66f, 0.52f, 1};
  Color shirt{0.20f, 0.42f, 0.75f, 1};
  Color trousers{0.18f, 0.20f, 0.26f, 1};
  Color shoes{0.12f, 0.10f, 0.09f, 1};
  Color hair{0.20f, 0.13f, 0.08f, 1};
};

struct HumanoidBody {
  Animator* animator = nullptr;             // on the root, bones mapped
  SkinnedMeshRenderer* renderer = nullptr;  // on a child "Body"
};

// Builds the skeleton and the skinned body under `root` (call inside a creation batch or before
// the World's first frame) and adds the Animator to `root`.
HumanoidBody BuildHumanoidBody(GameObject* root, const HumanoidLook& look = {});

// The skinned mesh alone, for a skeleton built by BuildHumanoidBody: bone order is
// HumanBodyBones order. Exposed for the skinning benchmark.
std::shared_ptr<SkinnedMesh> BuildHumanoidSkin(const Animator& animator, const Transform& meshSpace,
                                               const HumanoidLook& look);

}  // namespace carcity
