// The garage cars' painted panels each have their own part of the body texture.
#include "content/paint_uv_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "content/garage_data.h"
#include "platform/core/world.h"
#include "platform/render/scene_render.h"

namespace carcity {
namespace {

// Strict comparisons, so areas that merely touch do not overlap: one ending at x = 0.5 and one
// starting there give 0.5 < 0.5, which is false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST(PaintUvLayout, AreasLieInsideTheTextureAndApart) {
  std::vector<Rect> areas(paint_layout::ShellFaces().begin(), paint_layout::ShellFaces().end());
  areas.push_back(paint_layout::CabinArea());
  areas.push_back(paint_layout::PartsArea());
  for (size_t i = 0; i < areas.size(); ++i) {
    EXPECT_GE(areas[i].x, 0);
    EXPECT_GE(areas[i].y, 0);
    // The far edges are sums of floats and may land a hair above 1.
    EXPECT_LE(areas[i].xMax(), 1 + 1e-6f);
    EXPECT_LE(areas[i].yMax(), 1 + 1e-6f);
    // Starting at i + 1 checks each pair once and never an area against itself.
    for (size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(Overlap(areas[i], areas[j])) << i << " " << j;
  }
}

// Every triangle of every painted mesh of every garage car (hidden variants too) lies inside one
// area that no other mesh uses, and inside a single shell face on the shell. A coarser copy of a
// panel ("Body_LOD1", "Roof_LOD2") uses exactly its full-detail panel's area, so a livery looks
// the same on a car far away.
TEST(PaintUvLayout, NoTwoPaintedPanelsShareTexels) {
  World world;
  for (const auto& gc : garage_data::Cars()) {
    BuiltCar car = BuildCar(world, gc.style);
    // Must run before the meshes are read, since it writes the coordinates this test examines.
    paint_layout::LayOutPaintedUvs(car);
    struct Owned {
      std::string name;
      Rect box;
    };
    // Full-detail panels other than the shell, each with the box its coordinates fill in the
    // texture.
    std::vector<Owned> parts;
    // Keyed by parent object and base name, so panels of the same name under different parents are
    // kept apart and a coarser copy finds its own original.
    std::map<std::pair<Transform*, std::string>, Rect> full, copies;
    // The argument true brings in inactive objects as well, which covers the hidden variants.
    for (MeshRenderer* r : car.root->GetComponentsInChildren<MeshRenderer>(true)) {
      // Meshes with another material do not show the livery and may use the texture space as they
      // like.
      if (r->material != car.body) continue;
      const Mesh& m = *r->gameObject()->GetComponent<MeshFilter>()->mesh;
      ASSERT_TRUE(m.Problem().empty()) << m.Problem();
      const std::string& fullName = r->gameObject()->name;
      const bool copy = fullName.find("_LOD") != std::string::npos;
      // For "Roof_LOD2" this gives "Roof". Without the suffix find returns npos, and substr then
      // keeps the whole name.
      const std::string name = fullName.substr(0, fullName.find("_LOD"));
      // Starts inside out, so the first triangle's values replace these limits.
      float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        float a0 = 1, b0 = 1, a1 = 0, b1 = 0;
        for (int k = 0; k < 3; ++k) {
          Vector2 uv = m.uvs[m.indices[t + k]];
          a0 = std::min(a0, uv.x), a1 = std::max(a1, uv.x), b0 = std::min(b0, uv.y),
          b1 = std::max(b1, uv.y);
        }
        // Shrunk by 1e-5 on each side, hence twice that off the width and height, so a triangle
        // lying exactly on a face's border still counts as inside it.
        Rect tri{a0 + 1e-5f, b0 + 1e-5f, a1 - a0 - 2e-5f, b1 - b0 - 2e-5f};
        if (name == "Body") {
          int inside = 0;
          for (const Rect& f : paint_layout::ShellFaces())
            if (tri.x >= f.x - 1e-5f && tri.xMax() <= f.xMax() + 1e-5f && tri.y >= f.y - 1e-5f &&
                tri.yMax() <= f.yMax() + 1e-5f)
              ++inside;
          // Zero would mean a triangle lies across two faces or outside them all, and two would
          // mean that faces overlap.
          ASSERT_EQ(inside, 1) << gc.style.name << " shell triangle " << t / 3;
        }
        u0 = std::min(u0, a0), u1 = std::max(u1, a1), v0 = std::min(v0, b0), v1 = std::max(v1, b1);
      }
      Rect box{u0, v0, u1 - u0, v1 - v0};
      std::pair<Transform*, std::string> key{r->transform()->parent(), name};
      (copy ? copies[key] : full[key]) = box;
      // The shell is left out because its box spans several faces; its triangles were already
      // checked one by one. Copies are left out because they share their original's area on
      // purpose.
      if (name != "Body" && !copy) parts.push_back({gc.style.name + "/" + name, box});
    }
    ASSERT_GE(copies.size(), 2u) << "the body and the roof have coarser copies";
    for (const auto& [key, box] : copies) {
      SCOPED_TRACE(gc.style.name + "/" + key.second + " coarser copy");
      // Comes before full[key], which would otherwise insert an empty rectangle for a copy without
      // an original.
      ASSERT_EQ(full.count(key), 1u);
      const Rect& f = full[key];
      // A coarser mesh may reach slightly less far than the original, so a hundredth of the
      // texture is allowed.
      EXPECT_NEAR(box.x, f.x, 0.01f);
      EXPECT_NEAR(box.y, f.y, 0.01f);
      EXPECT_NEAR(box.xMax(), f.xMax(), 0.01f);
      EXPECT_NEAR(box.yMax(), f.yMax(), 0.01f);
    }
    ASSERT_GE(parts.size(), 2u) << "the cabin and at least one painted part";
    for (size_t i = 0; i < parts.size(); ++i) {
      // The shell is not in the parts list, so the parts are compared with its faces here.
      for (const Rect& f : paint_layout::ShellFaces())
        EXPECT_FALSE(Overlap(parts[i].box, f)) << parts[i].name;
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(Overlap(parts[i].box, parts[j].box))
            << parts[i].name << " and " << parts[j].name;
    }
  }
}

}  // namespace
}  // namespace carcity
