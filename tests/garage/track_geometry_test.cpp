#include "content/track_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace carcity::tracks {
namespace {

float UpOf(const Mesh& m, size_t tri) {
  Vector3 a = m.positions[m.indices[tri * 3]], b = m.positions[m.indices[tri * 3 + 1]],
          c = m.positions[m.indices[tri * 3 + 2]];
  return Vector3::Cross(b - a, c - a).y;
}

TEST(TrackGeometry, TheCentreLineIsAClosedEvenlySampledLoop) {
  for (const TrackLayout& t : All()) {
    CentreLine line = SampleLoop(t.centre, t.sampleSpacing);
    ASSERT_GT(line.points.size(), 100u) << t.name;
    for (size_t i = 0; i < line.points.size(); ++i) {
      float d = (line.points[(i + 1) % line.points.size()] - line.points[i]).magnitude();
      EXPECT_GT(d, 0.4f * t.sampleSpacing) << t.name << " sample " << i;
      EXPECT_LT(d, 2.0f * t.sampleSpacing) << t.name << " sample " << i;
      EXPECT_NEAR(line.tangents[i].magnitude(), 1, 1e-4);
    }
    // The loop passes through its control points.
    for (Vector2 c : t.centre) {
      float best = 1e9f;
      for (Vector3 p : line.points) best = std::min(best, (Vector3{c.x, 0, c.y} - p).magnitude());
      EXPECT_LT(best, 1e-3f) << t.name;
    }
  }
}

TEST(TrackGeometry, SurfacesFaceUpAndBuildingsStayOffTheRoad) {
  for (const TrackLayout& t : All()) {
    auto g = BuildTrackGeometry(t);
    ASSERT_TRUE(g->road && g->ground && g->surface) << t.name;
    for (const auto* m : {g->road.get(), g->kerbs.get()}) {
      if (!m) continue;
      EXPECT_EQ(m->Problem(), "") << t.name;
      for (size_t i = 0; i < m->triangleCount(); ++i)
        ASSERT_GT(UpOf(*m, i), 0) << t.name << " triangle " << i;
    }
    EXPECT_EQ(g->kerbs != nullptr, t.kerbs) << t.name;
    EXPECT_EQ(g->buildings != nullptr, t.buildings) << t.name;
    EXPECT_EQ(g->walls != nullptr, t.barriers || t.buildings || t.padSize > 0) << t.name;
    if (g->buildings) {
      // No building vertex within the road and its kerbs.
      for (Vector3 v : g->buildings->positions)
        for (size_t i = 0; i < g->line.points.size(); i += 4) {
          Vector3 p = g->line.points[i];
          ASSERT_GT((Vector3{v.x - p.x, 0, v.z - p.z}).magnitude(), t.roadWidth / 2 + 1.2f)
              << t.name;
        }
    }
  }
}

TEST(TrackGeometry, BuildsInSlicesWithRisingProgress) {
  TrackBuilder b(All()[0]);
  float last = 0;
  int steps = 0;
  while (!b.done()) {
    float p = b.Step();
    EXPECT_GT(p, last);
    last = p;
    ++steps;
  }
  EXPECT_EQ(last, 1.f);
  EXPECT_GE(steps, 5);
  auto g = b.Finish();
  EXPECT_GE(g->surface->triangleCount(), 50000u);  // the circuit is the physics benchmark's track
}

}  // namespace
}  // namespace carcity::tracks
