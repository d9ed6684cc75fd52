// The ordinary blocks of the city: office towers, rows of shops with flats above, houses with
// gardens, and the park. Each block stands on its pavement slab with lamps round its kerbs.
#include <algorithm>
#include <cmath>
#include <random>

#include "content/city_layout.h"
#include "content/city_parts.h"
#include "platform/core/tags_layers.h"

namespace carcity::city {

namespace {

// Height of one floor of flats above a shop; towers and houses use their own storey heights.
constexpr float kStorey = 3.2f;

// One seeded random stream per block. The draws are taken in sequence, so adding, removing or
// reordering one changes everything rolled after it in that block, while an untouched build
// repeats the same block for the same seed.
struct Dice {
  std::mt19937 rng;
  explicit Dice(unsigned seed) : rng(seed) {}
  // Needs lo <= hi; callers that compute their bounds from the block's size have to keep that
  // true.
  float operator()(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  }
  // Both ends are included: Int(0, 3) can give 0, 1, 2 or 3.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  template <class T, size_t N>
  const T& Pick(const T (&a)[N]) {
    // N comes from the array's type, so the index fits any palette; the -1 is there because Int
    // includes its upper end.
    return a[static_cast<size_t>(Int(0, static_cast<int>(N) - 1))];
  }
};

// Adding a colour to a palette widens the range Pick rolls over, which can recolour existing
// blocks as well as new ones.
const Color kPlaster[] = {{0.92f, 0.86f, 0.74f, 1}, {0.82f, 0.62f, 0.5f, 1},
                          {0.74f, 0.8f, 0.84f, 1},  {0.9f, 0.9f, 0.86f, 1},
                          {0.7f, 0.52f, 0.44f, 1},  {0.86f, 0.78f, 0.56f, 1},
                          {0.62f, 0.7f, 0.62f, 1}};
const Color kGlass[] = {{0.62f, 0.74f, 0.86f, 1},
                        {0.66f, 0.8f, 0.76f, 1},
                        {0.8f, 0.72f, 0.6f, 1},
                        {0.72f, 0.74f, 0.8f, 1}};
const Color kAwnings[] = {{0.8f, 0.16f, 0.14f, 1},
                          {0.1f, 0.45f, 0.3f, 1},
                          {0.14f, 0.3f, 0.62f, 1},
                          {0.9f, 0.62f, 0.12f, 1},
                          {0.5f, 0.2f, 0.45f, 1}};
const Color kLeaves[] = {{0.28f, 0.5f, 0.2f, 1}, {0.36f, 0.56f, 0.22f, 1}, {0.22f, 0.42f, 0.2f, 1}};

// Street trees on the pavement ring, between the lamps.
void PavementTrees(CityParts& p, Dice& d, float x0, float z0, float x1, float z1) {
  const float in = 1.6f, y = kPavementY;
  // The half spacing shifts the trees away from the lamp positions, and the 8 m margins keep them
  // off the corners. Trees go in pairs, one on each opposite side of the block.
  for (float x = x0 + 8 + kLampSpacing / 2; x < x1 - 8; x += kLampSpacing) {
    AddTree(p, {x, y, z0 + in}, d(5.5f, 7.5f), d.Pick(kLeaves));
    AddTree(p, {x, y, z1 - in}, d(5.5f, 7.5f), d.Pick(kLeaves));
  }
  for (float z = z0 + 8 + kLampSpacing / 2; z < z1 - 8; z += kLampSpacing) {
    AddTree(p, {x0 + in, y, z}, d(5.5f, 7.5f), d.Pick(kLeaves));
    AddTree(p, {x1 - in, y, z}, d(5.5f, 7.5f), d.Pick(kLeaves));
  }
}

// `h` is the full height above the pavement, lobby included, and must exceed the 4.5 m lobby. For
// whole glass floors it should be 4.5 plus a multiple of 3.6, which is how the caller computes it.
void Tower(CityParts& p, Dice& d, float cx, float cz, float w, float dep, float h) {
  float x0 = cx - w / 2, x1 = cx + w / 2, z0 = cz - dep / 2, z1 = cz + dep / 2;
  float y = kPavementY;
  Color glass = d.Pick(kGlass);
  // A lobby with shop windows, then the glass floors.
  AddWalls(p.meshes[kShopFront], x0, z0, x1, z1, y, y + 4.5f, 4.5f, 4.5f, {0.78f, 0.8f, 0.82f, 1});
  AddWalls(p.meshes[kOfficeFacade], x0, z0, x1, z1, y + 4.5f, y + h, 3, 3.6f, glass);
  // This call also registers the tower's collider, so none is added here; the machinery on the
  // roof is only drawn.
  AddFlatRoof(p, x0, z0, x1, z1, y + h, {0.55f, 0.56f, 0.58f, 1});
  // Plant on the roof.
  AddBox(p.meshes[kPlain], {cx + w * 0.15f, y + h + 1.2f, cz}, {w * 0.3f, 2.4f, dep * 0.35f},
         {0.6f, 0.6f, 0.62f, 1});
  AddBox(p.meshes[kMetal], {cx - w * 0.2f, y + h + 0.6f, cz - dep * 0.2f}, {2, 1.2f, 2},
         {0.7f, 0.7f, 0.72f, 1});
}

}  // namespace

// Closes a building at the absolute height `top` and adds one solid box for the whole body, from
// the pavement up to the roof. Callers therefore must not push a box of their own. The parapet
// rises 0.7 m above that box and is not part of it.
void AddFlatRoof(CityParts& p, float x0, float z0, float x1, float z1, float top, Color parapet) {
  const float t = 0.35f, ph = 0.7f;
  AddGroundRect(p.meshes[kPlain], x0, z0, x1, z1, top, 4, {0.34f, 0.34f, 0.36f, 1});
  Mesh& m = p.meshes[kPlain];
  AddBox(m, {(x0 + x1) / 2, top + ph / 2, z0 + t / 2}, {x1 - x0, ph, t}, parapet);
  AddBox(m, {(x0 + x1) / 2, top + ph / 2, z1 - t / 2}, {x1 - x0, ph, t}, parapet);
  // Shortened by one thickness at each end, so these two sides fit between the other pair and no
  // faces overlap at the corners.
  AddBox(m, {x0 + t / 2, top + ph / 2, (z0 + z1) / 2}, {t, ph, z1 - z0 - 2 * t}, parapet);
  AddBox(m, {x1 - t / 2, top + ph / 2, (z0 + z1) / 2}, {t, ph, z1 - z0 - 2 * t}, parapet);
  float base = kPavementY;
  p.boxes.push_back({"Building",
                     {(x0 + x1) / 2, (base + top) / 2, (z0 + z1) / 2},
                     {x1 - x0, top - base, z1 - z0},
                     layers::Walls});
}

// `front` must be one of the four axis directions used in the loop, or no side gets a shop window.
// `floors` counts the flats only: with 2 floors the roof is at 4 + 2 * 3.2 = 10.4 m above the
// pavement.
void AddShopBuilding(CityParts& p, float x0, float z0, float x1, float z1, int floors,
                     Vector3 front, Color wall, Color awning) {
  const float ground = 4, y = kPavementY;
  float top = y + ground + kStorey * static_cast<float>(floors);
  for (Vector3 n : {Vector3{0, 0, -1}, Vector3{0, 0, 1}, Vector3{-1, 0, 0}, Vector3{1, 0, 0}}) {
    // Compared with a tolerance instead of exact equality; a matching side gives 0, a neighbouring
    // one 2 and the opposite one 4.
    bool isFront = (n - front).sqrMagnitude() < 0.01f;
    if (isFront)
      AddWall(p.meshes[kShopFront], n, x0, z0, x1, z1, y, y + ground, 4.5f, ground, wall);
    else
      AddWall(p.meshes[kPlain], n, x0, z0, x1, z1, y, y + ground, 4, ground, wall * 0.9f);
    AddWall(p.meshes[kWindows], n, x0, z0, x1, z1, y + ground, top, 3, kStorey, wall);
  }
  // Scaling the colour also lowers its alpha, and the added 0.15 brings it back to 1.
  AddFlatRoof(p, x0, z0, x1, z1, top, wall * 0.85f + Color{0, 0, 0, 0.15f});
  // The awning over the shop front: a striped slope out from the wall, seen from above and below.
  Vector3 right = Vector3::Cross(front, Vector3{0, 1, 0});
  float width = std::fabs(front.x) > 0.5f ? z1 - z0 : x1 - x0;
  Vector3 mid{(x0 + x1) / 2, y + ground - 0.3f, (z0 + z1) / 2};
  // Moves the point from the middle of the building to the middle of its front face, by half the
  // extent along the facing direction.
  mid = mid + front * (std::fabs(front.x) > 0.5f ? (x1 - x0) / 2 : (z1 - z0) / 2);
  float inset = 0.6f, out = 1.6f, drop = 0.7f;
  // The awning stops 0.6 m short of each side wall. A 12 m front gets a 10.8 m awning, which takes
  // 10.8 / 1.2 = 9 repeats of the stripes.
  Vector3 a = mid - right * (width / 2 - inset);
  Vector3 across = right * (width - 2 * inset);
  Vector3 slope = front * out + Vector3{0, -drop, 0};
  Vector2 tiles{(width - 2 * inset) / 1.2f, 1};
  // The top is seen from above (its outward side is up and out), the underside from the street.
  AddQuad(p.meshes[kAwning], a + slope, across, slope * -1.f, tiles, awning);
  // Same surface as the top but spanned in the opposite slope direction, which turns the face
  // downwards; the darker tint reads as shade.
  AddQuad(p.meshes[kAwning], a, across, slope, tiles, awning * 0.75f + Color{0, 0, 0, 0.25f});
  // A 0.3 m strip hanging from the outer edge. It runs from the far end backwards so that it faces
  // the street.
  AddQuad(p.meshes[kAwning], a + slope + across, across * -1.f, Vector3{0, -0.3f, 0}, tiles,
          awning);
}

// Splits the area inside the pavement into four quarters, leaves one as a plaza and puts a tower
// of random footprint and height in each of the others.
void BuildOfficeBlock(CityParts& p, float x0, float z0, float x1, float z1, unsigned seed) {
  Dice d(seed);
  AddSlab(p, "OfficeBlock", x0, z0, x1, z1);
  AddBlockLamps(p, x0, z0, x1, z1);
  float ix0 = x0 + kPavementWidth + 2, ix1 = x1 - kPavementWidth - 2;
  float iz0 = z0 + kPavementWidth + 2, iz1 = z1 - kPavementWidth - 2;
  float cw = (ix1 - ix0) / 2, cd = (iz1 - iz0) / 2;
  int empty = d.Int(0, 3);  // one quarter is a small plaza with trees
  for (int i = 0; i < 4; ++i) {
    // i % 2 picks the column and i / 2 the row, so the quarters go west to east, then south to
    // north.
    float cx = ix0 + cw * (0.5f + static_cast<float>(i % 2));
    float cz = iz0 + cd * (0.5f + static_cast<float>(i / 2));
    if (i == empty) {
      // The lawn lies 1 cm above the slab; at the same height the two surfaces would flicker
      // against each other.
      AddGroundRect(p.meshes[kGrass], cx - cw / 2 + 3, cz - cd / 2 + 3, cx + cw / 2 - 3,
                    cz + cd / 2 - 3, kPavementY + 0.01f, 4, Color::white());
      for (int t = 0; t < 4; ++t)
        AddTree(p, {cx + (t % 2 ? 6.f : -6.f), kPavementY, cz + (t / 2 ? 6.f : -6.f)}, d(6, 9),
                d.Pick(kLeaves));
      continue;
    }
    // A footprint takes at least 60% of the quarter and leaves at least 3 m free, so neighbouring
    // towers never touch. The bounds are in order only while a quarter is at least 7.5 m each way
    // (0.6 * 7.5 = 4.5 = 7.5 - 3).
    float w = d(cw * 0.6f, cw - 3), dep = d(cd * 0.6f, cd - 3);
    // Whole storeys above the lobby: 5 give 22.5 m and 14 give 54.9 m.
    Tower(p, d, cx, cz, w, dep, 4.5f + 3.6f * static_cast<float>(d.Int(5, 14)));
  }
}

// Rings the block with four rows of shops, each 13 m deep and facing its own street, which leaves
// a yard in the middle.
void BuildShopBlock(CityParts& p, float x0, float z0, float x1, float z1, unsigned seed) {
  Dice d(seed);
  AddSlab(p, "ShopBlock", x0, z0, x1, z1);
  AddBlockLamps(p, x0, z0, x1, z1);
  PavementTrees(p, d, x0, z0, x1, z1);
  const float depth = 13;
  float ix0 = x0 + kPavementWidth, ix1 = x1 - kPavementWidth;
  float iz0 = z0 + kPavementWidth, iz1 = z1 - kPavementWidth;
  // South and north rows run the whole width; the west and east rows fit between them.
  auto row = [&](float from, float to, auto place) {
    float at = from;
    // Since short remainders are absorbed below, this limit matters only for a run that is 6 m or
    // less from the start, which stays empty.
    while (to - at > 6) {
      float w = std::min(to - at, d(10, 17));
      // A remainder under 8 m goes to the current shop, so no sliver is left at the end. With 20 m
      // left and a roll of 14, the other 6 m are added and the shop becomes 20 m wide.
      if (to - at - w < 8) w = to - at;
      place(at, at + w);
      at += w;
    }
  };
  auto look = [&] { return std::make_pair(d.Pick(kPlaster), d.Pick(kAwnings)); };
  row(ix0, ix1, [&](float a, float b) {
    auto [wall, aw] = look();
    AddShopBuilding(p, a, iz0, b, iz0 + depth, d.Int(1, 4), {0, 0, -1}, wall, aw);
  });
  row(ix0, ix1, [&](float a, float b) {
    auto [wall, aw] = look();
    AddShopBuilding(p, a, iz1 - depth, b, iz1, d.Int(1, 4), {0, 0, 1}, wall, aw);
  });
  // Starting and ending one depth in leaves the corners to the south and north rows, so buildings
  // do not overlap there.
  row(iz0 + depth, iz1 - depth, [&](float a, float b) {
    auto [wall, aw] = look();
    AddShopBuilding(p, ix0, a, ix0 + depth, b, d.Int(1, 4), {-1, 0, 0}, wall, aw);
  });
  row(iz0 + depth, iz1 - depth, [&](float a, float b) {
    auto [wall, aw] = look();
    AddShopBuilding(p, ix1 - depth, a, ix1, b, d.Int(1, 4), {1, 0, 0}, wall, aw);
  });
  // The yard behind the shops.
  float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  AddGroundRect(p.meshes[kGrass], cx - 10, cz - 10, cx + 10, cz + 10, kPavementY + 0.01f, 4,
                Color::white());
  AddTree(p, {cx - 4, kPavementY, cz + 3}, 8, d.Pick(kLeaves));
  AddTree(p, {cx + 5, kPavementY, cz - 4}, 7, d.Pick(kLeaves));
}

// Lays a lawn over the whole interior, then sets houses along all four sides, with hedges along
// the south and north.
void BuildHouseBlock(CityParts& p, float x0, float z0, float x1, float z1, unsigned seed) {
  Dice d(seed);
  AddSlab(p, "HouseBlock", x0, z0, x1, z1);
  AddBlockLamps(p, x0, z0, x1, z1);
  float ix0 = x0 + kPavementWidth, ix1 = x1 - kPavementWidth;
  float iz0 = z0 + kPavementWidth, iz1 = z1 - kPavementWidth;
  AddGroundRect(p.meshes[kGrass], ix0, iz0, ix1, iz1, kPavementY + 0.01f, 4, Color::white());
  // Hedges along the pavement, with a gap at each house's path.
  Color hedge{0.2f, 0.38f, 0.18f, 1};
  // `hw` is the frontage and `hd` the depth of a house. A pitch of 15 with a frontage of 9 leaves
  // 6 m between neighbours.
  const float setback = 4, hw = 9, hd = 8, pitch = 15;
  // `backTree`: a tree in the back garden (not behind the corner houses, whose gardens meet the
  // side rows).
  auto house = [&](float cx, float cz, Vector3 front, bool backTree) {
    bool alongX = std::fabs(front.z) > 0.5f;
    // Frontage and depth swap axes for houses facing west or east, so the long side is turned to
    // the street either way.
    float w = alongX ? hw : hd, dep = alongX ? hd : hw;
    float hx0 = cx - w / 2, hx1 = cx + w / 2, hz0 = cz - dep / 2, hz1 = cz + dep / 2;
    float y = kPavementY, floors = static_cast<float>(d.Int(1, 2));
    float top = y + 3 * floors;
    Color wall = d.Pick(kPlaster);
    AddWalls(p.meshes[kWindows], hx0, hz0, hx1, hz1, y, top, 3, 3, wall);
    Color roof = d.Int(0, 1) ? Color{0.62f, 0.26f, 0.2f, 1} : Color{0.36f, 0.36f, 0.4f, 1};
    AddPitchedRoof(p, hx0, hz0, hx1, hz1, top, 2.6f, !alongX, roof);
    // The front door and the path to it.
    Vector3 door = Vector3{cx, y + 1.05f, cz} + front * ((alongX ? dep : w) / 2 + 0.03f);
    // The door is 0.08 m thick and centred 0.03 m in front of the wall, so 1 cm is sunk in and the
    // rest stands proud.
    AddBox(p.meshes[kPlain], door, alongX ? Vector3{1.1f, 2.1f, 0.08f} : Vector3{0.08f, 2.1f, 1.1f},
           {0.35f, 0.22f, 0.14f, 1});
    Vector3 from = door + front * 0.05f, to = door + front * (setback + 0.1f);
    // `front` may point either way along an axis, hence the min and max. Door and path end share
    // one coordinate, and the 0.7 m on each side turns that line into a 1.4 m wide path.
    float px0 = std::min(from.x, to.x) - 0.7f, px1 = std::max(from.x, to.x) + 0.7f;
    float pz0 = std::min(from.z, to.z) - 0.7f, pz1 = std::max(from.z, to.z) + 0.7f;
    // One centimetre above the lawn, which itself lies one above the slab, so the path shows on
    // top.
    AddGroundRect(p.meshes[kPavement], px0, pz0, px1, pz1, kPavementY + 0.02f, 2,
                  {0.8f, 0.76f, 0.7f, 1});
    // One box covers walls and roof up to the ridge: a two-storey house is solid to 6 + 2.6 = 8.6
    // m, including the space beside the sloping roof.
    p.boxes.push_back(
        {"House", {cx, (y + top + 2.6f) / 2, cz}, {w, top + 2.6f - y, dep}, layers::Walls});
    float depth = alongX ? dep : w;
    if (backTree)
      AddTree(p, Vector3{cx, y, cz} - front * (depth / 2 + 5) + Vector3{d(-2, 2), 0, d(-2, 2)},
              d(6, 9), d.Pick(kLeaves));
  };
  auto hedgeLine = [&](Vector3 a, Vector3 b) {
    Vector3 c = (a + b) * 0.5f, s = b - a;
    // Works for lines along x or z. The 0.6 gives the hedge its thickness and also adds 0.3 m at
    // each end, so the 2.4 m between two lines at a path becomes a 1.8 m opening.
    AddBox(p.meshes[kFoliage], c + Vector3{0, 0.45f, 0},
           {std::fabs(s.x) + 0.6f, 0.9f, std::fabs(s.z) + 0.6f}, hedge);
  };
  // Houses along the south and north sides face the streets; the west and east sides too.
  int across = static_cast<int>((ix1 - ix0) / pitch);
  // Centres the row by splitting what is left over between both ends. On 70 m, 4 houses fit with
  // 10 m over, so the first centre is at 5 + 7.5 = 12.5 m and the last is 12.5 m from the other
  // end.
  float first = ix0 + (ix1 - ix0 - pitch * static_cast<float>(across)) / 2 + pitch / 2;
  for (int i = 0; i < across; ++i) {
    float cx = first + pitch * static_cast<float>(i);
    bool inner = i > 0 && i + 1 < across;
    house(cx, iz0 + setback + hd / 2, {0, 0, -1}, inner);
    house(cx, iz1 - setback - hd / 2, {0, 0, 1}, inner);
    hedgeLine({cx - pitch / 2 + 0.8f, 0, iz0 + 0.4f}, {cx - 1.2f, 0, iz0 + 0.4f});
    hedgeLine({cx + 1.2f, 0, iz0 + 0.4f}, {cx + pitch / 2 - 0.8f, 0, iz0 + 0.4f});
    hedgeLine({cx - pitch / 2 + 0.8f, 0, iz1 - 0.4f}, {cx - 1.2f, 0, iz1 - 0.4f});
    hedgeLine({cx + 1.2f, 0, iz1 - 0.4f}, {cx + pitch / 2 - 0.8f, 0, iz1 - 0.4f});
  }
  // The rows at both ends reach 12 m in. A side house centred at 22 m begins at 17.5, which keeps
  // it clear of the south row, and the upper limit does the same for the north.
  for (float cz = iz0 + 22; cz < iz1 - 20; cz += pitch) {
    house(ix0 + setback + hd / 2, cz, {-1, 0, 0}, true);
    house(ix1 - setback - hd / 2, cz, {1, 0, 0}, true);
  }
}

// Covers the block with grass, two crossing paths, a fountain and scattered trees. The trampoline
// stands at a fixed world position, not one relative to the block, so the layout must have its
// single park around that point.
void BuildParkBlock(CityParts& p, float x0, float z0, float x1, float z1, unsigned seed) {
  Dice d(seed);
  AddSlab(p, "ParkBlock", x0, z0, x1, z1);
  AddBlockLamps(p, x0, z0, x1, z1);
  float ix0 = x0 + kPavementWidth, ix1 = x1 - kPavementWidth;
  float iz0 = z0 + kPavementWidth, iz1 = z1 - kPavementWidth;
  float y = kPavementY + 0.01f;
  AddGroundRect(p.meshes[kGrass], ix0, iz0, ix1, iz1, y, 4, Color::white());
  // Two paths crossing at a round-ish square.
  float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  Color gravel{0.86f, 0.8f, 0.68f, 1};
  AddGroundRect(p.meshes[kPavement], ix0, cz - 1.5f, ix1, cz + 1.5f, y + 0.01f, 2, gravel);
  AddGroundRect(p.meshes[kPavement], cx - 1.5f, iz0, cx + 1.5f, iz1, y + 0.01f, 2, gravel);
  // Laid 5 mm above the two paths, which cross beneath it, so the overlapping gravel does not
  // flicker.
  AddGroundRect(p.meshes[kPavement], cx - 6, cz - 6, cx + 6, cz + 6, y + 0.015f, 2, gravel);
  // A fountain in the square.
  AddBox(p.meshes[kPlain], {cx, kPavementY + 0.3f, cz}, {5, 0.6f, 5}, {0.7f, 0.7f, 0.68f, 1});
  // The water is 2 cm above the basin's top, where it stays visible, and leaves a 0.3 m rim on
  // each side.
  AddGroundRect(p.meshes[kWater], cx - 2.2f, cz - 2.2f, cx + 2.2f, cz + 2.2f, kPavementY + 0.62f, 2,
                Color::white());
  AddBox(p.meshes[kPlain], {cx, kPavementY + 1.2f, cz}, {0.6f, 1.2f, 0.6f},
         {0.75f, 0.75f, 0.72f, 1});
  p.boxes.push_back({"Fountain", {cx, kPavementY + 0.3f, cz}, {5, 0.6f, 5}, layers::Walls});
  // Trees, clear of the paths and the trampoline.
  auto clear = [&](float x, float z) {
    // Keeps trees 4 m from both centre lines, which is 2.5 m beyond the edge of the 3 m wide
    // paths.
    if (std::fabs(x - cx) < 4 || std::fabs(z - cz) < 4) return false;
    float tx = x - kTrampolineCentre.x, tz = z - kTrampolineCentre.z;
    return std::sqrt(tx * tx + tz * tz) > kTrampolineRadius + 4;
  };
  // These are 40 attempts, not 40 trees: a spot that fails the test is dropped and not rolled
  // again.
  for (int i = 0; i < 40; ++i) {
    float x = d(ix0 + 2, ix1 - 2), z = d(iz0 + 2, iz1 - 2);
    if (clear(x, z)) AddTree(p, {x, kPavementY, z}, d(6, 10), d.Pick(kLeaves));
  }
  // Benches along the paths.
  for (float off : {-14.f, 14.f}) {
    AddBox(p.meshes[kPlain], {cx + off, kPavementY + 0.45f, cz + 2.4f}, {2, 0.1f, 0.5f},
           {0.5f, 0.34f, 0.2f, 1});
    AddBox(p.meshes[kMetal], {cx + off, kPavementY + 0.22f, cz + 2.4f}, {1.8f, 0.44f, 0.3f},
           {0.2f, 0.2f, 0.22f, 1});
  }
  // The trampoline: a springy mat on a steel ring, 0.7 m up.
  Vector3 t = kTrampolineCentre + Vector3{0, kPavementY, 0};
  const float r = kTrampolineRadius, matY = 0.7f;
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 3.14159265f / 4;
    Vector3 leg = t + Vector3{std::cos(a) * r * 0.92f, matY / 2, std::sin(a) * r * 0.92f};
    AddBox(p.meshes[kMetal], leg, {0.1f, matY, 0.1f}, {0.25f, 0.25f, 0.28f, 1});
  }
  AddBox(p.meshes[kPlain], t + Vector3{0, matY, 0}, {2 * r, 0.08f, 2 * r * 0.42f},
         {0.1f, 0.14f, 0.5f, 1});
  AddBox(p.meshes[kPlain], t + Vector3{0, matY, 0}, {2 * r * 0.42f, 0.08f, 2 * r},
         {0.1f, 0.14f, 0.5f, 1});
  // Together with the two crossed strips this fills out a rough octagon. It is 1 cm thinner than
  // they are, so its faces stay just inside theirs where they overlap.
  AddBox(p.meshes[kPlain], t + Vector3{0, matY, 0}, {2 * r * 0.75f, 0.07f, 2 * r * 0.75f},
         {0.12f, 0.16f, 0.55f, 1});
  // A single square box, 1.6 radii wide, stands in for the round shape. The last value is its
  // bounciness, which gives the spring, and it is on the default layer, not with the walls.
  p.boxes.push_back({"Trampoline",
                     t + Vector3{0, matY / 2, 0},
                     {2 * r * 0.8f, matY + 0.05f, 2 * r * 0.8f},
                     layers::Default,
                     0.8f});
}

}  // namespace carcity::city
