#pragma once
// What the city's builders fill in: one mesh per surface kind for the whole city (the renderer
// draws each as one item), the static boxes for the colliders, the street lamps and the signs.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/render/mesh.h"

namespace carcity {
class Texture2D;
}

namespace carcity::city {

enum Surface : int {
  kAsphalt,
  kMarking,
  kPavement,
  kKerbStone,
  kGrass,
  kPlain,         // painted walls, parapets, roofs, posts: vertex colour only
  kOfficeFacade,  // glass and spandrels, one floor per texture tile
  kShopFront,     // shop windows under a fascia
  kWindows,       // plastered wall with one window per tile
  kRoofTiles,
  kAwning,
  kFoliage,
  kMetal,
  kGlow,  // lamp heads and lit signs
  kWater,
  kSignalRed,  // traffic lights showing red and green
  kSignalGreen,
  kSurfaceCount
};

struct StaticBox {
  std::string name;
  Vector3 centre, size;
  int layer = 0;
  float bounciness = 0;
};

struct Sign {
  std::string text;
  Vector3 at;      // the middle of the text
  Vector3 facing;  // the way a reader looks at it from the front (towards the board)
  float height = 1;
  Color color = Color::white();
};

struct CityParts {
  std::array<Mesh, kSurfaceCount> meshes;
  std::vector<StaticBox> boxes;
  std::vector<Vector3> lamps;  // where each street lamp's light hangs
  std::vector<Sign> signs;
};

// The generated texture of a surface kind (one tile of it, city_textures.cpp), or null for plain
// colour.
std::shared_ptr<Texture2D> SurfaceTexture(Surface s);

// Geometry helpers. Faces wind clockwise seen from outside; texture coordinates repeat per tile.
// A quad from corner `a` along `right` and `up` (as seen from the front), its texture repeated
// `tiles` times across and up.
void AddQuad(Mesh& m, Vector3 a, Vector3 right, Vector3 up, Vector2 tiles, Color c);
// A flat rectangle facing up at height y, one texture tile per `tile` metres.
void AddGroundRect(Mesh& m, float x0, float z0, float x1, float z1, float y, float tile, Color c);
// An axis-aligned box (all six faces) in a plain surface.
void AddBox(Mesh& m, Vector3 centre, Vector3 size, Color c);
// The four walls of an axis-aligned block between heights y0 and y1, the texture repeated once per
// `bay` metres across and per `storey` metres up (whole tiles, so windows fit the wall).
void AddWalls(Mesh& m, float x0, float z0, float x1, float z1, float y0, float y1, float bay,
              float storey, Color c);
// One wall of those (the side whose outward normal is `n`: +-x or +-z).
void AddWall(Mesh& m, Vector3 n, float x0, float z0, float x1, float z1, float y0, float y1,
             float bay, float storey, Color c);
// A pitched roof over the rectangle from height y, its ridge along x (or z when `ridgeAlongZ`),
// `rise` high.
void AddPitchedRoof(CityParts& p, float x0, float z0, float x1, float z1, float y, float rise,
                    bool ridgeAlongZ, Color c);
// A tree standing on the ground at `at`.
void AddTree(CityParts& p, Vector3 at, float height, Color leaves);
// A street lamp at `at` on the pavement, its arm reaching along `reach` over the road.
void AddLamp(CityParts& p, Vector3 at, Vector3 reach);

// The blocks' builders (city_buildings.cpp): everything inside the block rectangle [x0,x1]x[z0,z1]
// (between the road edges). `seed` varies the block.
void BuildOfficeBlock(CityParts& p, float x0, float z0, float x1, float z1, unsigned seed);
void BuildShopBlock(CityParts& p, float x0, float z0, float x1, float z1, unsigned seed);
void BuildHouseBlock(CityParts& p, float x0, float z0, float x1, float z1, unsigned seed);
void BuildParkBlock(CityParts& p, float x0, float z0, float x1, float z1, unsigned seed);
// The lot with the parking slots, the walk with the spawn points, the work office, the look-shop
// booth and the car-shop corner (city_lot.cpp).
void BuildLotBlock(CityParts& p, float x0, float z0, float x1, float z1);
// A raised pavement slab with its kerbs over the rectangle, and its collider.
void AddSlab(CityParts& p, const std::string& name, float x0, float z0, float x1, float z1);
// A traffic light on a corner, its lamps facing `facing` (the way the traffic it holds comes
// from), showing green or red.
void AddTrafficLight(CityParts& p, Vector3 at, Vector3 facing, bool green);
// Lamps along the pavement ring of a block, every kLampSpacing metres, on the sides in `sides`
// (kSouth | kNorth | kWest | kEast).
enum Side : int { kSouth = 1, kNorth = 2, kWest = 4, kEast = 8, kAllSides = 15 };
void AddBlockLamps(CityParts& p, float x0, float z0, float x1, float z1, int sides = kAllSides);
// A row building: a shop on the ground floor facing `front` (+-x or +-z) under an awning, and
// `floors` storeys of windows above, with a flat roof behind a cornice.
void AddShopBuilding(CityParts& p, float x0, float z0, float x1, float z1, int floors,
                     Vector3 front, Color wall, Color awning);
// A flat roof with a parapet and its collider box for the whole building, `top` high.
void AddFlatRoof(CityParts& p, float x0, float z0, float x1, float z1, float top, Color parapet);

}  // namespace carcity::city
