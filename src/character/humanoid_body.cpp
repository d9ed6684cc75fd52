/*
 * Builds a character's skeleton from a table of bone offsets and wraps a procedural skin around
 * it. The bones are made and mapped on the Animator first, because the skin is measured from their
 * positions, and the pose they hold at that moment becomes the bind pose. Tubes and a ball are
 * then added part by part to one mesh, each vertex carrying its colour and bone weights. Weights,
 * bind matrices and the renderer's bone list all use HumanBodyBones order, so they must change
 * together.
 */
#include "character/humanoid_body.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/render/material.h"

namespace carcity {
namespace {

using B = HumanBodyBones;

// The table below lists each parent before its children, since BuildHumanoidBody looks the parent
// up among the bones already made. A bone without a row would be mapped as null. Offsets add up
// along the chain: hips at 0.95, then 0.05, 0.42 and 0.42 down, put the ankle 0.06 m above the
// root.
struct BoneSpec {
  B bone;
  Vector3 local;  // offset from the parent bone at bind
};

// Heights in metres; knees and elbows carry a slight bend so IK knows which way they fold.
constexpr BoneSpec kSkeleton[] = {
    {B::Hips, {0, 0.95f, 0}},
    {B::Spine, {0, 0.10f, 0}},
    {B::Chest, {0, 0.14f, 0}},
    {B::UpperChest, {0, 0.14f, 0}},
    {B::Neck, {0, 0.14f, 0}},
    {B::Head, {0, 0.09f, 0}},
    {B::LeftUpperArm, {-0.19f, 0.10f, 0}},
    {B::LeftLowerArm, {0, -0.28f, -0.01f}},
    {B::LeftHand, {0, -0.25f, 0.01f}},
    {B::RightUpperArm, {0.19f, 0.10f, 0}},
    {B::RightLowerArm, {0, -0.28f, -0.01f}},
    {B::RightHand, {0, -0.25f, 0.01f}},
    {B::LeftUpperLeg, {-0.10f, -0.05f, 0}},
    {B::LeftLowerLeg, {0, -0.42f, 0.01f}},
    {B::LeftFoot, {0, -0.42f, -0.01f}},
    {B::RightUpperLeg, {0.10f, -0.05f, 0}},
    {B::RightLowerLeg, {0, -0.42f, 0.01f}},
    {B::RightFoot, {0, -0.42f, -0.01f}},
};

// Appends parts to a mesh it doesn't own, so the SkinnedMesh must outlive it. centres_ runs
// parallel to the mesh's positions and holds a point inside the part for each vertex, which Tri
// needs to tell outside from inside.
class SkinBuilder {
 public:
  explicit SkinBuilder(SkinnedMesh& out) : out_(out) {}

  // A tube from a to b (mesh axes), radii ra -> rb, widened by sx across and sz front to back.
  // Its rings follow `self`; the first quarter blends into `parent`, the last into `child` (-1:
  // none), so joints bend smoothly.
  void Segment(Vector3 a, Vector3 b, float ra, float rb, int self, int parent, int child, Color c,
               float sx = 1, float sz = 1, bool capA = true, bool capB = true) {
    constexpr int kRings = 7, kSides = 12;
    Vector3 axis = (b - a).normalized();
    // A near-vertical axis is almost parallel to up, so the cross product would shrink towards
    // zero and give no steady direction; X serves as the side instead.
    Vector3 side = std::fabs(axis.y) > 0.9f ? Vector3::right()
                                            : Vector3::Cross(axis, Vector3::up()).normalized();
    if (std::fabs(axis.y) > 0.9f) side = Vector3::right();
    Vector3 front = Vector3::Cross(side, axis).normalized();
    // For a tube running down, such as an arm, the cross product gives -Z; turning it over keeps
    // front on +Z. That also changes the handedness of the rings, which Tri makes up for.
    if (Vector3::Dot(front, Vector3::forward()) < 0 && std::fabs(axis.y) > 0.9f) front = -front;
    uint32_t base = static_cast<uint32_t>(out_.mesh.positions.size());
    for (int r = 0; r < kRings; ++r) {
      float t = static_cast<float>(r) / (kRings - 1);
      float rad = Mathf::Lerp(ra, rb, t);
      Vector3 centre = Vector3::LerpUnclamped(a, b, t);
      BoneWeight w = Weights(t, self, parent, child);
      for (int s = 0; s < kSides; ++s) {
        float ang = 2 * Mathf::PI * static_cast<float>(s) / kSides;
        Vector3 p = centre + side * (std::cos(ang) * rad * sx) + front * (std::sin(ang) * rad * sz);
        Add(p, w, c, centre);
      }
    }
    for (int r = 0; r + 1 < kRings; ++r)
      for (int s = 0; s < kSides; ++s) {
        uint32_t i0 = base + static_cast<uint32_t>(r * kSides + s);
        uint32_t i1 = base + static_cast<uint32_t>(r * kSides + (s + 1) % kSides);
        uint32_t i2 = i0 + kSides, i3 = i1 + kSides;
        Tri(i0, i2, i1);
        Tri(i1, i2, i3);
      }
    // The tip lies 0.6 of the end radius beyond the ring and takes the ring's own weights, so the
    // cap can't part from the tube when the joint bends.
    if (capA) Cap(base, kSides, a - axis * (ra * 0.6f), Weights(0, self, parent, child), c);
    if (capB)
      Cap(base + static_cast<uint32_t>((kRings - 1) * kSides), kSides, b + axis * (rb * 0.6f),
          Weights(1, self, parent, child), c);
  }

  // A ball held by one bone.
  void Ball(Vector3 centre, Vector3 radii, int bone, Color c, Color top, float topFrom) {
    constexpr int kRings = 10, kSides = 14;
    uint32_t base = static_cast<uint32_t>(out_.mesh.positions.size());
    BoneWeight w;
    w.bone[0] = bone;
    w.weight[0] = 1;
    // One ring more than kRings, as both poles count. The vertices of a pole ring share one point,
    // so half the triangles beside it have no area.
    for (int r = 0; r <= kRings; ++r) {
      float phi = Mathf::PI * static_cast<float>(r) / kRings;
      for (int s = 0; s < kSides; ++s) {
        float th = 2 * Mathf::PI * static_cast<float>(s) / kSides;
        Vector3 d{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
        Vector3 p = centre + Vector3::Scale(d, radii);
        // d is a unit direction, so the limits don't depend on the radii. With topFrom 0.45, rings
        // 0 to 3 (d.y down to 0.59) are hair all round; rings 4 and 5 (0.31 and 0) are hair only
        // at the back.
        bool hair = d.y > topFrom || (d.y > topFrom - 0.5f && d.z < -0.2f);
        Add(p, w, hair ? top : c, centre);
      }
    }
    for (int r = 0; r < kRings; ++r)
      for (int s = 0; s < kSides; ++s) {
        uint32_t i0 = base + static_cast<uint32_t>(r * kSides + s);
        uint32_t i1 = base + static_cast<uint32_t>(r * kSides + (s + 1) % kSides);
        Tri(i0, i0 + kSides, i1);
        Tri(i1, i0 + kSides, i1 + kSides);
      }
  }

  // Call once, after the last part: normals need all the triangles, and clearing centres_ ends its
  // match with the positions, so no part can follow.
  void Finish() {
    out_.mesh.RecalculateNormals();
    centres_.clear();
  }

 private:
  // At a joint both tubes get the same even mix of the two bones, so their ends move together. The
  // neighbour's share falls from 0.5 to 0 over 0.3 of the length; t = 1/6 gives the parent 0.22.
  // The two ranges don't overlap, so the weights add up to 1. A missing neighbour gets index 0
  // with weight 0, which keeps the index valid.
  static BoneWeight Weights(float t, int self, int parent, int child) {
    BoneWeight w;
    float wp = parent >= 0 && t < 0.3f ? 0.5f * (1 - t / 0.3f) : 0.f;
    float wc = child >= 0 && t > 0.7f ? 0.5f * ((t - 0.7f) / 0.3f) : 0.f;
    w.bone = {self, parent < 0 ? 0 : parent, child < 0 ? 0 : child, 0};
    w.weight = {1 - wp - wc, wp, wc, 0};
    return w;
  }
  void Add(Vector3 p, const BoneWeight& w, Color c, Vector3 centre) {
    out_.mesh.positions.push_back(p);
    out_.mesh.colors.push_back(c);
    out_.mesh.uvs.push_back({0, 0});
    out_.weights.push_back(w);
    centres_.push_back(centre);
  }
  // A fan from the ring to one new vertex. The tip's centre is the ring's average, not the tip
  // itself, so that Tri turns the fan away from the tube.
  void Cap(uint32_t ring, int sides, Vector3 tip, const BoneWeight& w, Color c) {
    uint32_t t = static_cast<uint32_t>(out_.mesh.positions.size());
    Vector3 centre{};
    for (int s = 0; s < sides; ++s) centre += out_.mesh.positions[ring + static_cast<uint32_t>(s)];
    Add(tip, w, c, centre / static_cast<float>(sides));
    for (int s = 0; s < sides; ++s)
      Tri(ring + static_cast<uint32_t>(s), ring + static_cast<uint32_t>((s + 1) % sides), t);
  }
  // Front faces wind so that cross(b - a, c - a) points away from the part's centre line.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const auto& P = out_.mesh.positions;
    Vector3 n = Vector3::Cross(P[b] - P[a], P[c] - P[a]);
    Vector3 mid = (P[a] + P[b] + P[c]) / 3.f;
    Vector3 centre = (centres_[a] + centres_[b] + centres_[c]) / 3.f;
    // Callers needn't care about winding: swapping two corners turns the face over when its normal
    // points at the centre. A zero-area triangle gives 0 and stays as it is.
    if (Vector3::Dot(n, mid - centre) < 0) std::swap(b, c);
    out_.mesh.indices.insert(out_.mesh.indices.end(), {a, b, c});
  }

  SkinnedMesh& out_;
  std::vector<Vector3> centres_;
};

}  // namespace

std::shared_ptr<SkinnedMesh> BuildHumanoidSkin(const Animator& an, const Transform& space,
                                               const HumanoidLook& look) {
  auto skin = std::make_shared<SkinnedMesh>();
  SkinBuilder sb(*skin);
  auto P = [&](B b) { return space.InverseTransformPoint(an.GetBoneTransform(b)->position()); };
  auto I = [](B b) { return BoneIndex(b); };
  // Torso: hips to neck, wider across than front to back.
  sb.Segment(P(B::Hips) + Vector3{0, -0.10f, 0}, P(B::Spine), 0.15f, 0.14f, I(B::Hips), -1,
             I(B::Spine), look.trousers, 1.15f, 0.8f, true, false);
  sb.Segment(P(B::Spine), P(B::Chest), 0.14f, 0.15f, I(B::Spine), I(B::Hips), I(B::Chest),
             look.shirt, 1.15f, 0.75f, false, false);
  sb.Segment(P(B::Chest), P(B::UpperChest), 0.15f, 0.17f, I(B::Chest), I(B::Spine),
             I(B::UpperChest), look.shirt, 1.2f, 0.75f, false, false);
  sb.Segment(P(B::UpperChest), P(B::Neck), 0.17f, 0.12f, I(B::UpperChest), I(B::Chest), I(B::Neck),
             look.shirt, 1.25f, 0.7f, false, true);
  sb.Segment(P(B::Neck) + Vector3{0, -0.02f, 0}, P(B::Head) + Vector3{0, 0.02f, 0}, 0.05f, 0.05f,
             I(B::Neck), I(B::UpperChest), I(B::Head), look.skin);
  sb.Ball(P(B::Head) + Vector3{0, 0.11f, 0.01f}, {0.095f, 0.12f, 0.105f}, I(B::Head), look.skin,
          look.hair, 0.45f);
  for (int side = 0; side < 2; ++side) {
    bool left = side == 0;
    B ua = left ? B::LeftUpperArm : B::RightUpperArm,
      la = left ? B::LeftLowerArm : B::RightLowerArm, hd = left ? B::LeftHand : B::RightHand;
    B ul = left ? B::LeftUpperLeg : B::RightUpperLeg,
      ll = left ? B::LeftLowerLeg : B::RightLowerLeg, ft = left ? B::LeftFoot : B::RightFoot;
    Vector3 down{0, -1, 0};
    sb.Segment(P(ua) + Vector3{0, 0.02f, 0}, P(la), 0.058f, 0.045f, I(ua), I(B::UpperChest), I(la),
               look.shirt);
    sb.Segment(P(la), P(hd), 0.045f, 0.036f, I(la), I(ua), I(hd), look.skin);
    // A hand has no child bone to aim at, so it runs 0.09 m straight down in mesh space, which
    // fits a skeleton bound with its arms hanging.
    sb.Segment(P(hd), P(hd) + down * 0.09f, 0.036f, 0.03f, I(hd), I(la), -1, look.skin, 1.2f, 0.7f);
    sb.Segment(P(ul) + Vector3{0, 0.03f, 0}, P(ll), 0.085f, 0.062f, I(ul), I(B::Hips), I(ll),
               look.trousers);
    sb.Segment(P(ll), P(ft), 0.062f, 0.045f, I(ll), I(ul), I(ft), look.trousers);
    Vector3 heel = P(ft) + Vector3{0, -0.03f, -0.05f}, toe = P(ft) + Vector3{0, -0.04f, 0.16f};
    sb.Segment(heel, toe, 0.045f, 0.04f, I(ft), I(ll), -1, look.shoes, 1.1f, 0.75f);
  }
  sb.Finish();
  // Each bind matrix takes a mesh-space point into its bone's space at bind. Combined with the
  // bone's current matrix, it leaves the vertex in place until the bone moves.
  Matrix4x4 toSpace = space.worldToLocalMatrix();
  for (int b = 0; b < kHumanBoneCount; ++b)
    skin->bindposes.push_back(
        (toSpace * an.GetBoneTransform(static_cast<B>(b))->localToWorldMatrix()).inverse());
  return skin;
}

// BuildHumanoidSkin reads positions through the Animator, so SetBone has to run for all bones
// before it. The returned pointers are plain and own nothing.
HumanoidBody BuildHumanoidBody(GameObject* root, const HumanoidLook& look) {
  World& w = root->world();
  w.BeginBatch();
  std::array<Transform*, kHumanBoneCount> made{};
  for (const BoneSpec& s : kSkeleton) {
    B parentRole = kHumanBoneParent[static_cast<size_t>(BoneIndex(s.bone))];
    Transform* parent = parentRole == B::LastBone
                            ? root->transform()
                            : made[static_cast<size_t>(BoneIndex(parentRole))];
    GameObject* go = w.CreateGameObject(std::string(HumanBoneName(s.bone)), parent);
    go->layer = root->layer;
    go->transform()->SetLocalPosition(s.local);
    made[static_cast<size_t>(BoneIndex(s.bone))] = go->transform();
  }
  HumanoidBody body;
  body.animator = root->AddComponent<Animator>();
  for (int b = 0; b < kHumanBoneCount; ++b)
    body.animator->SetBone(static_cast<B>(b), made[static_cast<size_t>(b)]);

  GameObject* mesh = w.CreateGameObject("Body", root->transform());
  mesh->layer = root->layer;
  body.renderer = mesh->AddComponent<SkinnedMeshRenderer>();
  body.renderer->sharedMesh = BuildHumanoidSkin(*body.animator, *mesh->transform(), look);
  for (int b = 0; b < kHumanBoneCount; ++b)
    body.renderer->bones.emplace_back(made[static_cast<size_t>(b)]);
  auto mat = std::make_shared<Material>();
  mat->SetColor("_Color", Color::white());
  mat->SetFloat("_Glossiness", 0.2f);
  body.renderer->material = mat;
  w.EndBatch();
  return body;
}

}  // namespace carcity
