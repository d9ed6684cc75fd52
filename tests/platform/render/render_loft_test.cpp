#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/loft_mesh.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_checks.h"

namespace carcity {
namespace {

using mesh_checks::NormalsAgainstFaces;
using mesh_checks::SignedVolume;
using mesh_checks::Unclosed;

// An egg-like body: rounded rectangles growing and shrinking along Z, `n` points round.
std::vector<meshes::LoftStation> Stations(int n, bool clockwise) {
  std::vector<meshes::LoftStation> out;
  for (int i = 0; i <= 10; ++i) {
    float z = -2 + 0.4f * i;
    float k = 0.4f + 0.6f * std::sin(3.14159f * (i + 0.5f) / 11);
    meshes::LoftStation st;
    st.z = z;
    for (int j = 0; j < n; ++j) {
      float a = (-135.f + 360.f * j / n) * Mathf::Deg2Rad * (clockwise ? -1 : 1);
      st.ring.push_back({k * 0.9f * std::cos(a), 0.6f + k * 0.4f * std::sin(a)});
    }
    out.push_back(std::move(st));
  }
  return out;
}

TEST(RenderLoft, ClosedWithOutwardNormalsEitherWayRound) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise rings" : "counter-clockwise rings");
    Mesh m = meshes::Loft(Stations(24, clockwise));
    ASSERT_TRUE(m.Problem().empty()) << m.Problem();
    EXPECT_EQ(Unclosed(m), "");
    EXPECT_GT(SignedVolume(m), 0.5);  // faces point out: the volume comes out positive
    EXPECT_EQ(NormalsAgainstFaces(m), 0);
  }
}

TEST(RenderLoft, RejectsRingsItCannotJoin) {
  auto bad = Stations(24, false);
  bad[3].ring.pop_back();  // one station with a point fewer
  EXPECT_TRUE(meshes::Loft(bad).indices.empty());
  EXPECT_TRUE(meshes::Loft(Stations(22, false)).indices.empty());  // not a multiple of four
  EXPECT_TRUE(meshes::Loft({Stations(24, false)[0]}).indices.empty());
}

// The texture cells of the sides, top and ends must not overlap: a livery painted on one panel
// must not show up on another.
TEST(RenderLoft, PanelsUnwrapWithoutOverlapInsideTheUnitSquare) {
  Mesh m = meshes::Loft(Stations(24, false));
  // Rasterise every triangle's texture footprint into a grid and count cells covered twice.
  const int N = 256;
  std::vector<int> cover(N * N, 0);
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    Vector2 a = m.uvs[m.indices[t]], b = m.uvs[m.indices[t + 1]], c = m.uvs[m.indices[t + 2]];
    for (const Vector2& q : {a, b, c}) {
      ASSERT_GE(q.x, 0.f);
      ASSERT_LE(q.x, 1.f);
      ASSERT_GE(q.y, 0.f);
      ASSERT_LE(q.y, 1.f);
    }
    auto edge = [](Vector2 p, Vector2 q, Vector2 r) {
      return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    float area = edge(a, b, c);
    if (std::fabs(area) < 1e-9f) continue;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        Vector2 p{(x + 0.5f) / N, (y + 0.5f) / N};
        float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
        if (w0 > 1e-4f && w1 > 1e-4f && w2 > 1e-4f) ++cover[static_cast<size_t>(y * N + x)];
      }
  }
  int twice = 0, covered = 0;
  for (int c : cover) {
    twice += c > 1;
    covered += c > 0;
  }
  EXPECT_EQ(twice, 0);
  EXPECT_GT(covered, N * N / 3);  // the panels use a good share of the texture
}

TEST(RenderLoft, LatheMakesAClosedRingSolid) {
  // A tyre-like square section going either way round.
  std::vector<Vector2> outline = {{-0.1f, 0.2f}, {0.1f, 0.2f},   {0.12f, 0.3f},
                                  {0.1f, 0.35f}, {-0.1f, 0.35f}, {-0.12f, 0.3f}};
  for (bool reversed : {false, true}) {
    auto o = outline;
    if (reversed) std::reverse(o.begin(), o.end());
    Mesh m = meshes::Lathe(o, 20);
    EXPECT_EQ(Unclosed(m), "");
    EXPECT_GT(SignedVolume(m), 0.0);
    EXPECT_EQ(NormalsAgainstFaces(m), 0);
  }
}

}  // namespace
}  // namespace carcity
