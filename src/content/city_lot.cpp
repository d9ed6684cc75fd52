// The players' block: the parking lot with the ten painted bays, the raised walk where the
// characters start, the work office, the look-shop booth and the car-shop corner.
#include "content/city_layout.h"
#include "content/city_parts.h"
#include "platform/core/tags_layers.h"

namespace carcity::city {

namespace {

void LotMarkings(CityParts& p) {
  Mesh& m = p.meshes[kMarking];
  const float y = kRoadY + 0.012f, line = 0.12f;
  Color white{0.95f, 0.95f, 0.92f, 1};
  float zStart = kFirstSlot.z - kSlotPitch / 2;
  float zEnd = kFirstSlot.z + kSlotPitch * (kSlots - 0.5f);
  for (float side : {-1.f, 1.f}) {
    float x = kFirstSlot.x + side * kBayWidth / 2;
    AddGroundRect(m, x - line / 2, zStart, x + line / 2, zEnd, y, 1, white);
  }
  for (int k = 0; k <= kSlots; ++k) {
    float z = zStart + kSlotPitch * static_cast<float>(k);
    AddGroundRect(m, kFirstSlot.x - kBayWidth / 2, z - line / 2, kFirstSlot.x + kBayWidth / 2,
                  z + line / 2, y, 1, white);
  }
  // Each bay's number, in a yellow square at its head.
  Color yellow{0.95f, 0.78f, 0.2f, 1};
  for (int k = 0; k < kSlots; ++k) {
    float z = kFirstSlot.z + kSlotPitch * static_cast<float>(k) + kSlotPitch / 2 - 0.6f;
    AddGroundRect(m, kFirstSlot.x - 0.4f, z - 0.4f, kFirstSlot.x + 0.4f, z + 0.4f, y, 1, yellow);
    p.signs.push_back({std::to_string(k + 1),
                       {kFirstSlot.x, y + 0.004f, z},
                       {0, -1, 0},
                       0.55f,
                       {0.1f, 0.1f, 0.1f, 1}});
  }
  // Arrows down the aisle between the bays and the walk.
  float ax = (kFirstSlot.x + kBayWidth / 2 + kWalkX0) / 2;
  for (float z = -20; z <= 20; z += 20) {
    AddGroundRect(m, ax - 0.1f, z - 1.5f, ax + 0.1f, z + 1.0f, y, 1, white);
    AddGroundRect(m, ax - 0.5f, z + 1.0f, ax + 0.5f, z + 1.3f, y, 1, white);
  }
}

void Office(CityParts& p) {
  Vector3 c = kOfficeCentre, s = kOfficeSize;
  float x0 = c.x - s.x / 2, x1 = c.x + s.x / 2, z0 = c.z - s.z / 2, z1 = c.z + s.z / 2;
  float y = kPavementY;
  Color glass{0.68f, 0.78f, 0.86f, 1};
  AddWalls(p.meshes[kShopFront], x0, z0, x1, z1, y, y + 4, 4.5f, 4, {0.8f, 0.82f, 0.85f, 1});
  AddWalls(p.meshes[kOfficeFacade], x0, z0, x1, z1, y + 4, y + s.y, 3, 3.3f, glass);
  AddFlatRoof(p, x0, z0, x1, z1, y + s.y, {0.62f, 0.62f, 0.64f, 1});
  // The entrance on the walk side: a door under a canopy with the sign above.
  Vector3 door{x0 - 0.04f, y + 1.25f, c.z};
  AddBox(p.meshes[kPlain], door, {0.1f, 2.5f, 2.6f}, {0.12f, 0.16f, 0.2f, 1});
  AddBox(p.meshes[kPlain], {x0 - 0.12f, y + 1.25f, c.z}, {0.08f, 2.5f, 0.08f},
         {0.7f, 0.72f, 0.74f, 1});
  AddBox(p.meshes[kMetal], {x0 - 1.1f, y + 2.9f, c.z}, {2.2f, 0.18f, 4.2f}, {0.25f, 0.3f, 0.4f, 1});
  for (float dz : {-1.9f, 1.9f})
    AddBox(p.meshes[kMetal], {x0 - 2.1f, y + 1.45f, c.z + dz}, {0.1f, 2.9f, 0.1f},
           {0.25f, 0.3f, 0.4f, 1});
  AddBox(p.meshes[kPlain], {x0 - 0.12f, y + 3.6f, c.z}, {0.12f, 1.15f, 4.4f},
         {0.08f, 0.24f, 0.62f, 1});
  p.signs.push_back({"Работа", {x0 - 0.2f, y + 3.6f, c.z}, {1, 0, 0}, 0.9f, Color::white()});
  p.boxes.push_back(
      {"WorkCanopyPost", {x0 - 2.1f, y + 1.45f, c.z - 1.9f}, {0.12f, 2.9f, 0.12f}, layers::Walls});
  p.boxes.push_back(
      {"WorkCanopyPost", {x0 - 2.1f, y + 1.45f, c.z + 1.9f}, {0.12f, 2.9f, 0.12f}, layers::Walls});
}

void LookShopBooth(CityParts& p) {
  Vector3 c = kLookShopCentre + Vector3{0, kPavementY, 0};
  Color pink{0.86f, 0.3f, 0.55f, 1}, white{0.94f, 0.92f, 0.9f, 1};
  const float half = 3.2f, h = 3.4f;
  // Back wall on the east, open to the west; a round-ish podium for the model.
  AddBox(p.meshes[kPlain], c + Vector3{half - 0.15f, h / 2, 0}, {0.3f, h, 2 * half}, pink);
  AddBox(p.meshes[kPlain], c + Vector3{0, h + 0.15f, 0}, {2 * half + 0.6f, 0.3f, 2 * half + 0.6f},
         white);
  AddBox(p.meshes[kGlow], c + Vector3{-half - 0.31f, h + 0.15f, 0}, {0.02f, 0.22f, 2 * half},
         {1, 0.45f, 0.7f, 1});
  for (float dz : {-half + 0.15f, half - 0.15f}) {
    AddBox(p.meshes[kMetal], c + Vector3{-half + 0.15f, h / 2, dz}, {0.16f, h, 0.16f}, white);
    p.boxes.push_back(
        {"BoothPost", c + Vector3{-half + 0.15f, h / 2, dz}, {0.2f, h, 0.2f}, layers::Walls});
  }
  AddBox(p.meshes[kPlain], c + Vector3{0, 0.1f, 0}, {2.2f, 0.2f, 2.2f}, white);
  AddBox(p.meshes[kPlain], c + Vector3{0, 0.1f, 0}, {1.6f, 0.21f, 1.6f}, pink);
  // Mirrors on the back wall either side of the model.
  for (float dz : {-2.f, 2.f})
    AddBox(p.meshes[kMetal], c + Vector3{half - 0.32f, 1.5f, dz}, {0.04f, 2.2f, 1},
           {0.85f, 0.9f, 0.95f, 1});
  p.signs.push_back({"Стиль", c + Vector3{-half - 0.2f, h + 0.95f, 0}, {1, 0, 0}, 1.1f, pink});
  AddBox(p.meshes[kPlain], c + Vector3{-half - 0.1f, h + 0.95f, 0}, {0.1f, 1.3f, 4.6f}, white);
  p.boxes.push_back(
      {"BoothWall", c + Vector3{half - 0.15f, h / 2, 0}, {0.3f, h, 2 * half}, layers::Walls});
  p.boxes.push_back({"BoothPodium", c + Vector3{0, 0.1f, 0}, {2.2f, 0.2f, 2.2f}, layers::Default});
}

void CarShop(CityParts& p) {
  Vector3 c = kCarShopCentre, s = kCarShopSize;
  float x0 = c.x - s.x / 2, x1 = c.x + s.x / 2, z0 = c.z - s.z / 2, z1 = c.z + s.z / 2;
  float y = kPavementY;
  // Tall glass all round, in two bands.
  AddWalls(p.meshes[kOfficeFacade], x0, z0, x1, z1, y, y + s.y, 4, s.y / 2, {0.86f, 0.94f, 1, 1});
  AddFlatRoof(p, x0, z0, x1, z1, y + s.y, {0.2f, 0.22f, 0.26f, 1});
  // A fascia with the name over the corner facing the walk.
  AddBox(p.meshes[kPlain], {x0 - 0.2f, y + s.y - 0.9f, c.z}, {0.3f, 1.4f, s.z - 1},
         {0.12f, 0.14f, 0.18f, 1});
  p.signs.push_back(
      {"Автосалон", {x0 - 0.4f, y + s.y - 0.9f, c.z}, {1, 0, 0}, 0.9f, {1, 0.8f, 0.25f, 1}});
  // Flags either side of the front, clear of the name.
  for (float side : {-1.f, 1.f}) {
    float z = c.z + side * (s.z / 2 + 1.2f);
    AddBox(p.meshes[kMetal], {x0 - 1.5f, y + 3, z}, {0.1f, 6, 0.1f}, {0.8f, 0.8f, 0.82f, 1});
    AddBox(p.meshes[kPlain], {x0 - 1.5f, y + 4.9f, z - side * 0.7f}, {0.04f, 1.6f, 1.3f},
           {0.95f, 0.7f, 0.15f, 1});
    p.boxes.push_back({"FlagPole", {x0 - 1.5f, y + 3, z}, {0.12f, 6, 0.12f}, layers::Walls});
  }
  // The podium of the car on show, just before the glass, with a glowing edge to the walk.
  Vector3 d = kCarShopPodium;
  Vector3 at{x0 - d.x / 2 - 0.2f, y + d.y / 2, c.z};
  AddBox(p.meshes[kPlain], at, d, {0.92f, 0.92f, 0.95f, 1});
  AddBox(p.meshes[kGlow], at + Vector3{-d.x / 2 - 0.01f, 0, 0}, {0.02f, d.y * 0.5f, d.z},
         {1, 0.8f, 0.25f, 1});
  p.boxes.push_back({"CarShopPodium", at, d, layers::Default});
}

}  // namespace

void BuildLotBlock(CityParts& p, float x0, float z0, float x1, float z1) {
  // The lot itself is the street's asphalt, open to the west and to the streets at its ends; the
  // rest of the block stands on a slab whose west edge is the walk.
  // The lot's asphalt is newer and lighter than the street's.
  AddGroundRect(p.meshes[kAsphalt], x0, z0, kWalkX0, z1, kRoadY + 0.006f, 4,
                {1.15f, 1.13f, 1.1f, 1});
  LotMarkings(p);
  AddSlab(p, "LotBlock", kWalkX0, z0, x1, z1);
  AddBlockLamps(p, kWalkX0, z0, x1, z1, kSouth | kNorth | kEast);
  // The walk's lamps hang over the aisle between the spawn points.
  for (int k = 0; k + 1 < kSlots; k += 2) {
    float z = kFirstSlot.z + kSlotPitch * (static_cast<float>(k) + 0.5f);
    AddLamp(p, {kWalkX0 + 0.4f, kPavementY, z}, {-1, 0, 0});
  }
  // A line of planters behind the walk.
  for (float z = -28; z <= 28; z += 8) {
    if (z > 8 && z < 26) continue;  // the office entrance
    AddBox(p.meshes[kPlain], {kWalkX1 + 0.8f, kPavementY + 0.25f, z}, {1.2f, 0.5f, 3},
           {0.6f, 0.6f, 0.58f, 1});
    AddBox(p.meshes[kFoliage], {kWalkX1 + 0.8f, kPavementY + 0.65f, z}, {1, 0.4f, 2.8f},
           {0.3f, 0.52f, 0.22f, 1});
  }
  Office(p);
  LookShopBooth(p);
  CarShop(p);
  // Flats over shops on the north-east corner, trees on the plaza.
  AddShopBuilding(p, 47, 8, x1 - kPavementWidth, z1 - kPavementWidth, 3, {1, 0, 0},
                  {0.82f, 0.62f, 0.5f, 1}, {0.1f, 0.45f, 0.3f, 1});
  for (Vector3 t : {Vector3{40, 0, 0}, Vector3{52, 0, 0}, Vector3{58, 0, -4}, Vector3{24, 0, 30}})
    AddTree(p, t + Vector3{0, kPavementY, 0}, 7.5f, {0.3f, 0.52f, 0.22f, 1});
}

}  // namespace carcity::city
