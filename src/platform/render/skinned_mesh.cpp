/*
 * Poses meshes that follow bones and adds them to the frame. One contributor per World visits the
 * skinned renderers during Collect, and gives each item either the bind pose with bone matrices or
 * a mesh posed on the CPU. Both ways use BoneMatrices, whose result is stored in the component and
 * overwritten by the next call. The frame points at that storage and at the posed mesh, so neither
 * may change or go away before drawing ends.
 */
#include "platform/render/skinned_mesh.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/scene_render.h"

namespace carcity {

void SkinVertices(const SkinnedMesh& skin, const std::vector<Matrix4x4>& mats, Mesh& out) {
  const Mesh& src = skin.mesh;
  const size_t n = src.positions.size();
  if (out.indices.size() != src.indices.size() || out.positions.size() != n) {
    out = src;  // triangles, uvs and colours once; positions and normals every time
  }
  const bool normals = src.normals.size() == n;
  const int boneCount = static_cast<int>(mats.size());
  for (size_t v = 0; v < n; ++v) {
    const BoneWeight& bw = v < skin.weights.size() ? skin.weights[v] : BoneWeight{};
    Vector3 p, nn;
    float used = 0;
    for (int k = 0; k < 4; ++k) {
      float w = bw.weight[static_cast<size_t>(k)];
      int b = bw.bone[static_cast<size_t>(k)];
      if (w <= 0 || b < 0 || b >= boneCount) continue;
      const Matrix4x4& m = mats[static_cast<size_t>(b)];
      p += m.MultiplyPoint3x4(src.positions[v]) * w;
      if (normals) nn += m.MultiplyVector(src.normals[v]) * w;
      used += w;
    }
    if (used <= 0) {  // a vertex no bone holds stays where it was bound
      out.positions[v] = src.positions[v];
      if (normals) out.normals[v] = src.normals[v];
      continue;
    }
    // Dividing by the weight actually used makes up for skipped bones: if only 0.5 and 0.25 count,
    // the sum is scaled by 1 / 0.75 instead of shrinking towards the origin.
    out.positions[v] = p / used;
    if (normals) out.normals[v] = nn.normalized();
  }
  out.MarkChanged();
}

namespace {
// Puts every skinned renderer into the frame: with its bind pose and bones for a renderer that
// skins, else as an ordinary mesh posed on the CPU.
struct SkinningInstalled {};

void AddSkinned(World& world, FrameData& f) {
  auto* rs = world.service<RenderSystem>();
  const bool gpu = rs && rs->renderer().skinsOnGpu();
  for (SkinnedMeshRenderer* r : world.FindObjectsOfType<SkinnedMeshRenderer>()) {
    if (!r->enabled() || !r->material || !r->sharedMesh) continue;
    DrawItem item;
    const auto& bones = r->BoneMatrices();
    // No bones, or more than kMaxGpuBones, means posing on the CPU even when the renderer can
    // skin; exactly 64 still goes to the GPU.
    if (gpu && !bones.empty() && static_cast<int>(bones.size()) <= kMaxGpuBones) {
      item.mesh = &r->sharedMesh->mesh;
      item.skin = r->sharedMesh.get();
      item.boneMatrices = bones.data();
      item.boneCount = static_cast<int>(bones.size());
    } else {
      item.mesh = &r->Skin();
    }
    item.material = r->material.get();
    item.model = r->transform()->localToWorldMatrix();
    item.layer = r->gameObject()->layer;
    item.castShadows = r->castShadows;
    f.items.push_back(item);
  }
}
}  // namespace

void SkinnedMeshRenderer::Awake() {
  InstallDrawing();
}
// A second try, for a RenderSystem that was installed after Awake ran.
void SkinnedMeshRenderer::Start() {
  InstallDrawing();
}

void SkinnedMeshRenderer::InstallDrawing() {
  World& w = world();
  // The marker is set only once the contributor is added, so a try without a RenderSystem leaves
  // later ones free to succeed, and no World draws its skinned meshes twice.
  if (w.service<SkinningInstalled>()) return;
  if (auto* rs = w.service<RenderSystem>()) {
    rs->AddContributor(AddSkinned);
    w.SetService(std::make_shared<SkinningInstalled>());
  }
}

void SkinnedMeshRenderer::BindToCurrentPose() {
  if (!sharedMesh) return;
  // The shared mesh is const and others may hold it, so the new bind poses go into a copy.
  auto copy = std::make_shared<SkinnedMesh>(*sharedMesh);
  copy->bindposes.clear();
  Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  // Until a bone moves, BoneMatrices then multiplies a matrix by its own inverse and the mesh
  // keeps its shape. A null bone still takes a slot, which keeps the indices in step with bones.
  for (auto& b : bones)
    copy->bindposes.push_back(b ? (toLocal * b->localToWorldMatrix()).inverse()
                                : Matrix4x4::identity());
  sharedMesh = std::move(copy);
}

const std::vector<Matrix4x4>& SkinnedMeshRenderer::BoneMatrices() {
  if (!sharedMesh) {
    matrices_.clear();
    return matrices_;
  }
  Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  matrices_.resize(sharedMesh->bindposes.size());
  for (size_t i = 0; i < matrices_.size(); ++i) {
    Transform* b = i < bones.size() ? bones[i].get() : nullptr;
    matrices_[i] =
        b ? toLocal * b->localToWorldMatrix() * sharedMesh->bindposes[i] : Matrix4x4::identity();
  }
  return matrices_;
}

const Mesh& SkinnedMeshRenderer::Skin() {
  if (!sharedMesh) return posed_;
  SkinVertices(*sharedMesh, BoneMatrices(), posed_);
  return posed_;
}

}  // namespace carcity
