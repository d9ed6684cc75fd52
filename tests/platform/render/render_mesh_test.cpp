/*
 * Checks the mesh builders by geometry alone, without drawing anything. A table of shapes passes
 * through one loop that tests arrays, normals, UVs, winding and bounds, while closed shapes are
 * also measured by volume. The later tests look at what those general checks can't tell apart:
 * axis, atlas cells, joining parts, and how damaged arrays are reported. One winding rule runs
 * through it all: Cross(b - a, c - a) must point the same way as the vertex normals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/mesh_builders.h"

namespace carcity {
namespace {

struct Shape {
  const char* name;
  // Runs inside the test body, not while the table is initialised, so a failure is reported under
  // that shape's name.
  std::function<Mesh()> build;
  Vector3 size;  // expected bounding box
};

// Sizes follow from the arguments. Torus(0.3, 0.1) reaches 0.3 + 0.1 = 0.4 from its axis, so it is
// 0.8 across Y and Z and 2 * 0.1 = 0.2 along X. Ring counts are multiples of four because other
// counts cannot put a vertex on all four extremes, and the measured box would come out too small.
const Shape kShapes[] = {
    {"Box",
     [] {
       return meshes::Box({2, 1, 4});
     },
     {2, 1, 4}},
    {"BoxAtlas",
     [] {
       return meshes::Box({2, 1, 4}, meshes::BoxUv::Atlas);
     },
     {2, 1, 4}},
    {"RoundedBox",
     [] {
       return meshes::RoundedBox({2, 1, 4}, 0.2f, 3);
     },
     {2, 1, 4}},
    {"RoundedBoxFull",
     [] {
       // The radius 5 is far more than half the side, 0.5, yet the expected size stays 1, so the
       // builder has to limit the radius.
       return meshes::RoundedBox({1, 1, 1}, 5.f, 4);
     },
     {1, 1, 1}},
    {"Cylinder", [] { return meshes::Cylinder(0.35f, 0.25f, 20); }, {0.25f, 0.7f, 0.7f}},
    {"Tube", [] { return meshes::Tube(0.35f, 0.22f, 0.25f, 20); }, {0.25f, 0.7f, 0.7f}},
    {"Torus", [] { return meshes::Torus(0.3f, 0.1f, 24, 12); }, {0.2f, 0.8f, 0.8f}},
    {"Sphere", [] { return meshes::Sphere(0.5f, 24, 12); }, {1, 1, 1}},
    {"Capsule", [] { return meshes::Capsule(0.3f, 1.8f, 16); }, {0.6f, 1.8f, 0.6f}},
    {"Plane", [] { return meshes::Plane(10, 6, 4); }, {10, 0, 6}},
    {"Quad", [] { return meshes::Quad(2, 1); }, {2, 1, 0}},
    {"Wedge",
     [] {
       return meshes::Wedge({2, 1, 3});
     },
     {2, 1, 3}},
};

// Arrays agree, normals are unit length, every triangle has area and faces the way its vertex
// normals point (clockwise seen from outside), and the shape fills the expected box around the
// origin.
TEST(RenderMesh, BuildersGiveConsistentOutwardMeshes) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    Mesh m = s.build();
    EXPECT_EQ(m.Problem(), "");
    // An empty mesh would pass the loops below without checking anything.
    ASSERT_GT(m.triangleCount(), 0u);
    EXPECT_EQ(m.normals.size(), m.positions.size());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    for (const Vector3& n : m.normals) ASSERT_NEAR(n.magnitude(), 1.f, 1e-4f);
    for (const Vector2& uv : m.uvs) {
      ASSERT_GE(uv.x, -1e-5f);
      ASSERT_LE(uv.x, 1 + 1e-5f);
      ASSERT_GE(uv.y, -1e-5f);
      ASSERT_LE(uv.y, 1 + 1e-5f);
    }
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
      // The cross product's length is twice the triangle's area, so zero means a collapsed
      // triangle, such as one with two corners at a sphere's pole.
      Vector3 face =
          Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
      ASSERT_GT(face.magnitude(), 0.f) << "triangle " << t / 3;
      // On curved shapes the three normals differ, so their sum stands for the triangle's general
      // direction; only the sign of the dot product matters.
      Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
      ASSERT_GT(Vector3::Dot(face, n), 0.f) << "triangle " << t / 3;
    }
    Bounds b = m.bounds();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.size()[k], s.size[k], 1e-3f) << "axis " << k;
      EXPECT_NEAR(b.center()[k], 0.f, 1e-3f) << "axis " << k;
    }
  }
}

// For closed shapes the outward faces are seen from outside: the signed volume is positive and
// matches the shape's volume.
TEST(RenderMesh, ClosedShapesEncloseTheirVolume) {
  // Adds the signed volumes of the tetrahedra between the origin and each triangle. For the 2 x 1
  // x 4 box each pair of opposite faces gives 8/3, which makes 8 in all. A triangle wound the
  // wrong way subtracts its share.
  auto volume = [](const Mesh& m) {
    double v = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
              c = m.positions[m.indices[t + 2]];
      v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
    }
    return v;
  };
  const float pi = Mathf::PI;
  EXPECT_NEAR(volume(meshes::Box({2, 1, 4})), 8.0, 1e-4);
  EXPECT_NEAR(volume(meshes::Wedge({2, 1, 3})), 3.0, 1e-4);
  // Flat sides lie inside the true circle, so the result falls slightly short: 64 sides give about
  // 1.568 against 1.571, well within the tolerance.
  EXPECT_NEAR(volume(meshes::Cylinder(0.5f, 2, 64)), pi * 0.25f * 2, 0.01);
  EXPECT_NEAR(volume(meshes::Tube(0.5f, 0.25f, 2, 64)), pi * (0.25f - 0.0625f) * 2, 0.01);
  EXPECT_NEAR(volume(meshes::Sphere(1, 64, 32)), 4.0 / 3 * pi, 0.02);
  EXPECT_NEAR(volume(meshes::Torus(1, 0.25f, 64, 32)), 2 * pi * pi * 0.0625f, 0.01);
  // Rounded box 2 x 2 x 2 with radius 0.5: core, slabs, edge quarter-cylinders, corner spheres.
  double rounded = volume(meshes::RoundedBox({2, 2, 2}, 0.5f, 8));
  // The core is 1, six slabs of 1 x 1 x 0.5 give 3, twelve quarter cylinders give 0.75 pi, and
  // eight corners make one sphere of pi / 6.
  EXPECT_NEAR(rounded, 1 + 3 + 0.75 * pi + pi / 6, 0.05);
}

TEST(RenderMesh, WheelPartsLieAlongTheXAxis) {
  Mesh m = meshes::Cylinder(0.4f, 0.3f, 16);
  for (const Vector3& p : m.positions) {
    // The width of 0.3 is centred, so it reaches 0.15 to either side.
    EXPECT_LE(std::fabs(p.x), 0.15f + 1e-5f);
    EXPECT_LE(std::sqrt(p.y * p.y + p.z * p.z), 0.4f + 1e-5f);
  }
}

TEST(RenderMesh, AtlasUvPutsEachFaceInItsOwnCell) {
  Mesh m = meshes::Box({1, 1, 1}, meshes::BoxUv::Atlas);
  // Cells: right, left, top in the bottom row; back, front, bottom in the top row.
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, -1, 0}};
  for (size_t i = 0; i < m.positions.size(); ++i) {
    int face = -1;
    // Finds the face from the vertex normal, so the test does not depend on the order in which Box
    // writes its faces. The position in the normals table is the cell number.
    for (int f = 0; f < 6; ++f)
      if (Vector3::Distance(m.normals[i], normals[f]) < 1e-5f) face = f;
    ASSERT_GE(face, 0);
    // Cells are numbered along a row of three. Face 4 (+Z) gives 4 % 3 = 1 and 4 / 3 = 1, so its
    // cell starts at (1/3, 0.5). The integer division must come before the cast.
    float cx = static_cast<float>(face % 3) / 3, cy = static_cast<float>(face / 3) / 2;
    EXPECT_GE(m.uvs[i].x, cx - 1e-5f);
    EXPECT_LE(m.uvs[i].x, cx + 1.f / 3 + 1e-5f);
    EXPECT_GE(m.uvs[i].y, cy - 1e-5f);
    EXPECT_LE(m.uvs[i].y, cy + 0.5f + 1e-5f);
  }
}

TEST(RenderMesh, AppendMovesTurnsAndOffsetsThePart) {
  Mesh body = meshes::Box({2, 1, 4});
  Mesh wheel = meshes::Cylinder(0.3f, 0.2f, 12);
  // Append grows body in place, so the old counts are taken first; they mark where the wheel's
  // data starts.
  size_t bodyVerts = body.vertexCount(), bodyTris = body.triangleCount();
  uint64_t before = body.version();
  Matrix4x4 at = Matrix4x4::TRS({1, -0.5f, 1.5f}, Quaternion::Euler(0, 90, 0), Vector3::one());
  meshes::Append(body, wheel, at);
  EXPECT_NE(body.version(), before);
  EXPECT_EQ(body.vertexCount(), bodyVerts + wheel.vertexCount());
  EXPECT_EQ(body.triangleCount(), bodyTris + wheel.triangleCount());
  EXPECT_EQ(body.Problem(), "");
  for (size_t i = 0; i < wheel.vertexCount(); ++i) {
    Vector3 p = body.positions[bodyVerts + i];
    Vector3 expect = at.MultiplyPoint3x4(wheel.positions[i]);
    ASSERT_NEAR(Vector3::Distance(p, expect), 0.f, 1e-5f);
    // Turned 90 degrees about Y: the wheel's +X normal now points along -Z.
    Vector3 n = body.normals[bodyVerts + i];
    ASSERT_NEAR(n.magnitude(), 1.f, 1e-4f);
    // Normals take the rotation but not the translation, and the scale here is one.
    Vector3 turned = Quaternion::Euler(0, 90, 0) * wheel.normals[i];
    ASSERT_NEAR(Vector3::Distance(n, turned), 0.f, 1e-4f);
  }
  // The wheel's own indices start again from its first vertex, so each must be raised by bodyVerts
  // or it would point into the body.
  for (size_t t = bodyTris * 3; t < body.indices.size(); ++t) ASSERT_GE(body.indices[t], bodyVerts);
}

TEST(RenderMesh, AppendWithMirrorKeepsFacesOutside) {
  Mesh mirrored;
  // A scale of -1 on one axis reverses the winding of every triangle. Unless Append swaps it back,
  // the cross product below points inward.
  meshes::Append(mirrored, meshes::Wedge({1, 1, 1}), Matrix4x4::TRS({}, {}, {-1, 1, 1}));
  for (size_t t = 0; t < mirrored.indices.size(); t += 3) {
    uint32_t a = mirrored.indices[t], b = mirrored.indices[t + 1], c = mirrored.indices[t + 2];
    Vector3 face = Vector3::Cross(mirrored.positions[b] - mirrored.positions[a],
                                  mirrored.positions[c] - mirrored.positions[a]);
    EXPECT_GT(Vector3::Dot(face, mirrored.normals[a]), 0.f);
  }
}

TEST(RenderMesh, AppendFillsColoursForUntintedParts) {
  Mesh a = meshes::Box({1, 1, 1});
  meshes::Tint(a, Color::red());
  // The second box has no tint, so its vertices must be filled with white to keep colors as long
  // as positions.
  meshes::Append(a, meshes::Box({1, 1, 1}), Matrix4x4::identity());
  ASSERT_EQ(a.colors.size(), a.positions.size());
  EXPECT_EQ(a.colors.front(), Color::red());
  EXPECT_EQ(a.colors.back(), Color::white());
}

TEST(RenderMesh, ProblemNamesBrokenArrays) {
  Mesh m = meshes::Quad(1, 1);
  // Three indices are added so that the count stays a multiple of three and only the range is
  // wrong.
  m.indices.push_back(99);
  m.indices.push_back(0);
  m.indices.push_back(1);
  EXPECT_NE(m.Problem().find("out of range"), std::string::npos);
  m = meshes::Quad(1, 1);
  m.uvs.pop_back();
  EXPECT_NE(m.Problem(), "");
}

}  // namespace
}  // namespace carcity
