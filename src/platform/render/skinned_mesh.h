#pragma once
// Skinned meshes: a bind-pose mesh whose vertices follow up to four bones each, and the skinning
// that poses it: on the CPU for the headless renderer, in the vertex shader for OpenGL.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/math/matrix4x4.h"
#include "platform/render/mesh.h"

namespace carcity {

class Material;

struct BoneWeight {
  std::array<int, 4> bone{0, 0, 0, 0};
  std::array<float, 4> weight{0, 0, 0, 0};  // sum to 1
};

struct SkinnedMesh {
  Mesh mesh;                         // in the bind pose, in the renderer object's axes
  std::vector<BoneWeight> weights;   // one per vertex
  std::vector<Matrix4x4> bindposes;  // per bone: renderer object's axes -> the bone's, at bind
};

// Poses `skin` with `boneMatrices` (per bone: bone's axes -> renderer object's axes, now) into
// `out`, which keeps the same triangles. Normals follow the bones' rotation.
void SkinVertices(const SkinnedMesh& skin, const std::vector<Matrix4x4>& boneMatrices, Mesh& out);

class SkinnedMeshRenderer : public Component {
  CARCITY_COMPONENT_NO_METHODS(SkinnedMeshRenderer)
 public:
  std::shared_ptr<const SkinnedMesh> sharedMesh;
  std::vector<Ref<Transform>> bones;  // in the order of sharedMesh->bindposes
  std::shared_ptr<Material> material;
  bool castShadows = true;

  void Awake() override;
  void Start() override;
  // Takes each bone's current pose, relative to this object, as its bind pose.
  void BindToCurrentPose();
  // Poses the mesh from the bones' current transforms (done every drawn frame for a renderer
  // that does not skin).
  const Mesh& Skin();
  // Per bind pose: the bone's axes -> this object's, as the bones stand now (what a skinning
  // renderer is handed every drawn frame).
  const std::vector<Matrix4x4>& BoneMatrices();
  const Mesh& posed() const { return posed_; }

 private:
  void InstallDrawing();  // once per World, when it has a renderer
  Mesh posed_;
  std::vector<Matrix4x4> matrices_;
};

}  // namespace carcity
