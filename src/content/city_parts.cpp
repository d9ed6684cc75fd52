/*
 * Turns plain measurements into paving, walls, roofs and street furniture by appending vertices to
 * shared meshes. The low-level helpers write into one Mesh, while the larger pieces choose meshes
 * from CityParts and may also record collider boxes and lamp positions there. Indices are offset
 * by the vertices already present, so pieces can be added in any order, and adding one twice
 * duplicates it. Walls, roofs and plain boxes record no collider: a caller that wants them solid
 * must push its own box, whereas trees, lamps, traffic lights and slabs bring theirs.
 */
#include "content/city_parts.h"

#include <algorithm>
#include <cmath>

#include "content/city_layout.h"
#include "platform/core/tags_layers.h"
#include "platform/math/matrix4x4.h"
#include "platform/render/mesh_builders.h"

namespace carcity::city {

// a is the bottom left corner seen from the front. The front faces Cross(up, right), so right = +x
// with up = +y faces -z; swapping the two edges turns the quad round.
void AddQuad(Mesh& m, Vector3 a, Vector3 right, Vector3 up, Vector2 tiles, Color c) {
  auto base = static_cast<uint32_t>(m.positions.size());
  Vector3 n = Vector3::Cross(up, right).normalized();
  Vector3 corners[4] = {a, a + up, a + up + right, a + right};
  Vector2 uvs[4] = {{0, 0}, {0, tiles.y}, {tiles.x, tiles.y}, {tiles.x, 0}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(n);
    m.uvs.push_back(uvs[i]);
    m.colors.push_back(c);
  }
  // Corners run bottom left, top left, top right, bottom right, so both triangles wind clockwise
  // from the front, in step with the normal.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// The bounds must run from low to high: swapping one pair turns the winding over while the normals
// still point up. tile is the metres one texture repeat covers and must not be zero.
void AddGroundRect(Mesh& m, float x0, float z0, float x1, float z1, float y, float tile, Color c) {
  // In cells of at most kCell metres: the CPU renderer lights per vertex and clips big triangles
  // that reach behind the camera poorly.
  constexpr float kCell = 12;
  // Rounding up keeps cells within the limit: 30 m gives 3 cells of 10 m. The minimum of 1 keeps
  // the divisions below valid for a tiny or empty rectangle.
  int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / kCell)));
  int nz = std::max(1, static_cast<int>(std::ceil((z1 - z0) / kCell)));
  auto base = static_cast<uint32_t>(m.positions.size());
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx);
      float z = z0 + (z1 - z0) * static_cast<float>(j) / static_cast<float>(nz);
      m.positions.push_back({x, y, z});
      m.normals.push_back({0, 1, 0});
      // Measured from the rectangle's own corner, so the texture runs on across cells but starts
      // afresh in the next rectangle.
      m.uvs.push_back({(x - x0) / tile, (z - z0) / tile});
      m.colors.push_back(c);
    }
  // Neighbouring cells share vertices: a row holds nx + 1 of them, one more than its cells.
  auto at = [&](int i, int j) { return base + static_cast<uint32_t>(j * (nx + 1) + i); };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i)
      for (uint32_t v :
           {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)})
        m.indices.push_back(v);
}

void AddBox(Mesh& m, Vector3 centre, Vector3 size, Color c) {
  Mesh box = meshes::Box(size);
  meshes::Tint(box, c);
  meshes::Append(m, box, Matrix4x4::TRS(centre, Quaternion::identity(), Vector3::one()));
}

// n must be a unit vector along x or z, pointing out of the building; it picks which side of the
// rectangle the wall stands on.
void AddWall(Mesh& m, Vector3 n, float x0, float z0, float x1, float z1, float y0, float y1,
             float bay, float storey, Color c) {
  Vector3 up{0, 1, 0};
  // This order makes AddQuad's Cross(up, right) come back to n, so the wall faces outwards.
  Vector3 right = Vector3::Cross(n, up);
  float width = std::fabs(n.x) > 0.5f ? z1 - z0 : x1 - x0;
  Vector3 mid{(x0 + x1) / 2, y0, (z0 + z1) / 2};
  if (n.x > 0.5f) mid.x = x1;
  if (n.x < -0.5f) mid.x = x0;
  if (n.z > 0.5f) mid.z = z1;
  if (n.z < -0.5f) mid.z = z0;
  float h = y1 - y0;
  // Whole repeats keep windows from being cut at the corners: 22 m with 3 m bays gives 7 bays,
  // slightly stretched. The minimum matters for low walls, as a 0.17 m kerb with a 1 m storey
  // would round to 0 rows.
  Vector2 tiles{std::max(1.f, std::round(width / bay)), std::max(1.f, std::round(h / storey))};
  AddQuad(m, mid - right * (width / 2), right * width, up * h, tiles, c);
}

void AddWalls(Mesh& m, float x0, float z0, float x1, float z1, float y0, float y1, float bay,
              float storey, Color c) {
  for (Vector3 n : {Vector3{0, 0, -1}, Vector3{0, 0, 1}, Vector3{-1, 0, 0}, Vector3{1, 0, 0}})
    AddWall(m, n, x0, z0, x1, z1, y0, y1, bay, storey, c);
}

// The bounds are those of the walls and y is their top; rise is the height of the ridge above y.
void AddPitchedRoof(CityParts& p, float x0, float z0, float x1, float z1, float y, float rise,
                    bool ridgeAlongZ, Color c) {
  Mesh& m = p.meshes[kRoofTiles];
  const float eave = 0.35f;  // the roof overhangs the walls
  x0 -= eave, z0 -= eave, x1 += eave, z1 += eave;
  if (!ridgeAlongZ) {
    // The slope is measured along the tiles, not on the plan, so a steep roof gets more rows: a
    // half span of 4 m rising 3 m is 5 m long, or about 8.3 rows.
    float zm = (z0 + z1) / 2, len = x1 - x0, slope = std::hypot(zm - z0, rise);
    Vector2 tiles{len / 1.2f, slope / 0.6f};
    // South slope rises towards +z; north slope rises towards -z.
    AddQuad(m, {x0, y, z0}, {len, 0, 0}, {0, rise, zm - z0}, tiles, c);
    AddQuad(m, {x1, y, z1}, {-len, 0, 0}, {0, rise, zm - z1}, tiles, c);
    // Gables in the wall colour.
    Mesh& g = p.meshes[kPlain];
    // Taking the eave off again puts the gables in the wall planes. Their lower corners are at y
    // on the wall line, where the wider roof is already higher, so they stay under the slopes and
    // touch them only at the ridge.
    for (float x : {x0 + eave, x1 - eave}) {
      bool west = x < (x0 + x1) / 2;
      auto base = static_cast<uint32_t>(g.positions.size());
      Vector3 a{x, y, z0 + eave}, b{x, y + rise, zm}, d{x, y, z1 - eave};
      Vector3 n{west ? -1.f : 1.f, 0, 0};
      for (Vector3 v : {a, b, d}) {
        g.positions.push_back(v);
        g.normals.push_back(n);
        g.uvs.push_back({0, 0});
        g.colors.push_back({0.85f, 0.8f, 0.72f, 1});
      }
      // Wind clockwise from outside: a, d, b faces -x (the west gable); a, b, d faces +x.
      if (west) {
        for (uint32_t i : {0u, 2u, 1u}) g.indices.push_back(base + i);
      } else {
        for (uint32_t i : {0u, 1u, 2u}) g.indices.push_back(base + i);
      }
    }
  } else {
    float xm = (x0 + x1) / 2, len = z1 - z0, slope = std::hypot(xm - x0, rise);
    Vector2 tiles{len / 1.2f, slope / 0.6f};
    AddQuad(m, {x0, y, z1}, {0, 0, -len}, {xm - x0, rise, 0}, tiles, c);
    AddQuad(m, {x1, y, z0}, {0, 0, len}, {xm - x1, rise, 0}, tiles, c);
    Mesh& g = p.meshes[kPlain];
    for (float z : {z0 + eave, z1 - eave}) {
      bool south = z < (z0 + z1) / 2;
      auto base = static_cast<uint32_t>(g.positions.size());
      Vector3 a{x0 + eave, y, z}, b{xm, y + rise, z}, d{x1 - eave, y, z};
      Vector3 n{0, 0, south ? -1.f : 1.f};
      for (Vector3 v : {a, b, d}) {
        g.positions.push_back(v);
        g.normals.push_back(n);
        g.uvs.push_back({0, 0});
        g.colors.push_back({0.85f, 0.8f, 0.72f, 1});
      }
      // From the south +x is to the right, so a, b, d is clockwise; from the north the view is
      // mirrored and the order swaps.
      if (south) {
        for (uint32_t i : {0u, 1u, 2u}) g.indices.push_back(base + i);
      } else {
        for (uint32_t i : {0u, 2u, 1u}) g.indices.push_back(base + i);
      }
    }
  }
}

// at is the foot of the trunk. The crown overlaps the trunk's top slightly, and the upper ball
// ends about 5% above height: a 7.5 m tree reaches roughly 7.9 m.
void AddTree(CityParts& p, Vector3 at, float height, Color leaves) {
  float trunk = height * 0.42f;
  AddBox(p.meshes[kPlain], at + Vector3{0, trunk / 2, 0}, {0.28f, trunk, 0.28f},
         {0.36f, 0.26f, 0.18f, 1});
  float r = height * 0.3f;
  Mesh crown = meshes::Sphere(r, 8, 5);
  meshes::Tint(crown, leaves);
  meshes::Append(
      p.meshes[kFoliage], crown,
      Matrix4x4::TRS(at + Vector3{0, trunk + r * 0.75f, 0}, Quaternion::identity(), {1, 0.85f, 1}));
  Mesh top = meshes::Sphere(r * 0.65f, 7, 4);
  // The scaling lightens the colour but raises alpha too; the -0.12 brings an alpha of 1 back to
  // 1.
  meshes::Tint(top, leaves * 1.12f + Color{0, 0, 0, -0.12f});
  meshes::Append(p.meshes[kFoliage], top,
                 Matrix4x4::TRS(at + Vector3{r * 0.2f, trunk + r * 1.45f, -r * 0.15f},
                                Quaternion::identity(), Vector3::one()));
  // Just the trunk is solid; the leaves have no collider.
  p.boxes.push_back(
      {"TreeTrunk", at + Vector3{0, trunk / 2, 0}, {0.3f, trunk, 0.3f}, layers::Walls});
}

// at is the foot of the post and reach a unit vector along x or z, the way the arm points.
void AddLamp(CityParts& p, Vector3 at, Vector3 reach) {
  const float h = 6.5f, arm = 1.6f;
  Color steel{0.32f, 0.34f, 0.36f, 1};
  AddBox(p.meshes[kMetal], at + Vector3{0, h / 2, 0}, {0.16f, h, 0.16f}, steel);
  AddBox(p.meshes[kMetal], at + Vector3{0, 0.4f, 0}, {0.3f, 0.8f, 0.3f}, steel);
  Vector3 head = at + reach * arm + Vector3{0, h - 0.1f, 0};
  Vector3 armSize = std::fabs(reach.x) > 0.5f ? Vector3{arm, 0.1f, 0.1f} : Vector3{0.1f, 0.1f, arm};
  AddBox(p.meshes[kMetal], at + reach * (arm / 2) + Vector3{0, h - 0.05f, 0}, armSize, steel);
  Vector3 headSize =
      std::fabs(reach.x) > 0.5f ? Vector3{0.9f, 0.18f, 0.4f} : Vector3{0.4f, 0.18f, 0.9f};
  AddBox(p.meshes[kMetal], head + Vector3{0, 0.06f, 0}, headSize, steel);
  // The thinned panel, about 0.05 m high, hangs a little below the casing; level with it, the glow
  // would be hidden inside.
  AddBox(p.meshes[kGlow], head - Vector3{0, 0.05f, 0}, headSize * 0.85f + Vector3{0, -0.1f, 0},
         Color::white());
  // The light's position is 6.1 m above the foot and clear below the head, not inside its boxes.
  p.lamps.push_back(head - Vector3{0, 0.3f, 0});
  p.boxes.push_back({"LampPost", at + Vector3{0, h / 2, 0}, {0.2f, h, 0.2f}, layers::Walls});
}

// facing is a unit vector along x or z towards the drivers who read the signal. green = false
// lights the red lens; the middle lens stays dark either way.
void AddTrafficLight(CityParts& p, Vector3 at, Vector3 facing, bool green) {
  const float h = 3.4f;
  Color dark{0.12f, 0.13f, 0.14f, 1};
  AddBox(p.meshes[kMetal], at + Vector3{0, h / 2, 0}, {0.12f, h, 0.12f}, dark);
  Vector3 head = at + Vector3{0, h - 0.45f, 0} + facing * 0.15f;
  AddBox(p.meshes[kPlain], head, {0.32f, 1.0f, 0.32f}, dark);
  Vector3 lens =
      std::fabs(facing.x) > 0.5f ? Vector3{0.04f, 0.22f, 0.22f} : Vector3{0.22f, 0.22f, 0.04f};
  // The head is 0.16 m deep from its centre and a lens 0.04 m thick, so at 0.17 m the lens stands
  // 0.03 m proud.
  Vector3 front = head + facing * 0.17f;
  Color off{0.22f, 0.2f, 0.16f, 1};
  // The lit lens goes into its signal mesh untinted, the unlit one into the plain mesh in the dull
  // colour.
  AddBox(green ? p.meshes[kPlain] : p.meshes[kSignalRed], front + Vector3{0, 0.3f, 0}, lens,
         green ? off : Color::white());
  AddBox(p.meshes[kPlain], front, lens, off);
  AddBox(green ? p.meshes[kSignalGreen] : p.meshes[kPlain], front - Vector3{0, 0.3f, 0}, lens,
         green ? Color::white() : off);
  p.boxes.push_back({"TrafficLight", at + Vector3{0, h / 2, 0}, {0.16f, h, 0.16f}, layers::Walls});
}

void AddSlab(CityParts& p, const std::string& name, float x0, float z0, float x1, float z1) {
  AddGroundRect(p.meshes[kPavement], x0, z0, x1, z1, kPavementY, 2, Color::white());
  Color kerb{0.72f, 0.72f, 0.7f, 1};
  // The kerb starts 0.02 m below the road so that no gap shows where they meet.
  for (Vector3 n : {Vector3{0, 0, -1}, Vector3{0, 0, 1}, Vector3{-1, 0, 0}, Vector3{1, 0, 0}})
    AddWall(p.meshes[kKerbStone], n, x0, z0, x1, z1, kRoadY - 0.02f, kPavementY, 1, 1, kerb);
  // The collider's top is flush with the pavement at 2.23, and it reaches 1 m below the road, to
  // 1.08, giving a 1.15 m thick box instead of a thin sheet.
  float h = kPavementY - (kRoadY - 1);
  p.boxes.push_back({name,
                     {(x0 + x1) / 2, kPavementY - h / 2, (z0 + z1) / 2},
                     {x1 - x0, h, z1 - z0},
                     layers::Terrain});
}

void AddBlockLamps(CityParts& p, float x0, float z0, float x1, float z1, int sides) {
  const float in = 0.5f;  // from the kerb
  auto along = [&](Vector3 from, Vector3 to, Vector3 reach) {
    float len = (to - from).magnitude();
    // Rounding down keeps neighbours at least kLampSpacing apart: a 68 m side leaves 52 m and gets
    // 2 lamps, at 13 and 39 m. A shorter run still gets one, at its middle.
    int n = std::max(1, static_cast<int>(len / kLampSpacing));
    for (int i = 0; i < n; ++i) {
      float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      AddLamp(p, from + (to - from) * t, reach);
    }
  };
  float y = kPavementY;
  if (sides & kSouth) along({x0 + 8, y, z0 + in}, {x1 - 8, y, z0 + in}, {0, 0, -1});
  if (sides & kNorth) along({x0 + 8, y, z1 - in}, {x1 - 8, y, z1 - in}, {0, 0, 1});
  if (sides & kWest) along({x0 + in, y, z0 + 8}, {x0 + in, y, z1 - 8}, {-1, 0, 0});
  if (sides & kEast) along({x1 - in, y, z0 + 8}, {x1 - in, y, z1 - 8}, {1, 0, 0});
}

}  // namespace carcity::city
