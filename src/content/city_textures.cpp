// The city's pictures, drawn in code: asphalt, paving slabs, grass, three kinds of facade (office
// glass, shop windows, plastered walls with windows), roof tiles, awning stripes and water. Each is
// one repeating tile; the vertex colour tints it per building.
#include <algorithm>
#include <cmath>
#include <random>

#include "content/city_parts.h"
#include "platform/render/texture.h"

namespace carcity::city {

namespace {

using Paint = Color (*)(int x, int y, float noise);

std::shared_ptr<Texture2D> Draw(const char* name, int w, int h, unsigned seed, Paint paint) {
  auto t = std::make_shared<Texture2D>(w, h);
  t->name = name;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, paint(x, y, u(rng)));
  return t;
}

Color Grey(float v) {
  return {v, v, v, 1};
}

bool In(int v, int lo, int hi) {
  return v >= lo && v < hi;
}

// Pixel rows run from the top of the tile (y = 0) down.
Color Asphalt(int, int, float n) {
  return Grey(0.34f + 0.05f * n);
}
Color Slabs(int x, int y, float n) {
  bool joint = x % 32 == 0 || y % 32 == 0;
  return joint ? Grey(0.55f) : Grey(0.78f + 0.03f * n);
}
Color Grass(int x, int y, float n) {
  float stripe = ((x + y / 3) / 16) % 2 ? 0.03f : 0;
  return {0.36f + 0.06f * n + stripe, 0.55f + 0.07f * n + stripe, 0.24f + 0.04f * n, 1};
}
Color Kerb(int x, int y, float n) {
  bool joint = x % 64 == 0 || y < 3;
  return joint ? Grey(0.6f) : Grey(0.85f + 0.03f * n);
}
// Office: a spandrel band at the floor line, then glass split by mullions.
Color OfficeGlass(int x, int y, float n) {
  if (y >= 50) return Grey(0.86f + 0.02f * n);                     // spandrel
  if (x < 3 || x >= 61) return Grey(0.75f);                        // mullion
  if (In(y, 24, 26)) return Grey(0.6f);                            // transom
  float sky = 0.25f + 0.35f * (1 - static_cast<float>(y) / 50.f);  // the sky's reflection
  return {sky * 0.75f, sky * 0.85f + 0.04f, sky + 0.12f, 1};
}
// Shop: a fascia band on top, a big window with a door-wide pane, a stall riser at the bottom.
Color ShopWindow(int x, int y, float n) {
  if (y < 12) return Grey(0.9f);                // fascia (tinted per building)
  if (y >= 58) return Grey(0.55f + 0.02f * n);  // riser
  if (x < 4 || x >= 60 || In(x, 38, 41) || y < 15) return Grey(0.25f);       // frame
  float lit = 0.18f + 0.12f * static_cast<float>((x / 9 + y / 11) % 3) / 2;  // goods inside
  return {lit + 0.1f, lit + 0.08f, lit, 1};
}
// Plastered wall with a window: frame, glass with a cross bar, a sill.
Color WallWindow(int x, int y, float n) {
  Color wall = Grey(0.92f + 0.03f * n);
  if (In(x, 18, 46) && In(y, 14, 48)) {
    if (In(x, 18, 20) || In(x, 44, 46) || In(y, 14, 16) || In(y, 46, 48) || In(x, 31, 33) ||
        In(y, 28, 30))
      return Grey(0.97f);
    bool curtain = x < 24 || x >= 40;
    return curtain ? Color{0.62f, 0.56f, 0.48f, 1} : Color{0.2f, 0.26f, 0.34f, 1};
  }
  if (In(x, 16, 48) && In(y, 48, 51)) return Grey(0.7f);  // sill
  if (y >= 61) return Grey(0.8f);                         // floor line
  return wall;
}
Color RoofTile(int x, int y, float n) {
  int row = y / 8;
  int off = row % 2 ? 8 : 0;
  bool gap = y % 8 == 7 || (x + off) % 16 == 0;
  return gap ? Grey(0.45f) : Grey(0.9f + 0.06f * n - 0.12f * static_cast<float>(y % 8) / 8);
}
Color Stripes(int x, int, float) {
  return (x / 16) % 2 ? Grey(1) : Grey(0.55f);
}
Color Water(int x, int y, float n) {
  float wave = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.39f + std::sin(y * 0.2f) * 2);
  return {0.16f + 0.05f * wave, 0.3f + 0.07f * wave + 0.02f * n, 0.42f + 0.08f * wave, 1};
}

}  // namespace

std::shared_ptr<Texture2D> SurfaceTexture(Surface s) {
  switch (s) {
    case kAsphalt:
      return Draw("CityAsphalt", 64, 64, 1, Asphalt);
    case kPavement:
      return Draw("CitySlabs", 64, 64, 2, Slabs);
    case kKerbStone:
      return Draw("CityKerb", 64, 16, 3, Kerb);
    case kGrass:
      return Draw("CityGrass", 64, 64, 4, Grass);
    case kOfficeFacade:
      return Draw("CityOfficeGlass", 64, 64, 5, OfficeGlass);
    case kShopFront:
      return Draw("CityShopWindow", 64, 64, 6, ShopWindow);
    case kWindows:
      return Draw("CityWallWindow", 64, 64, 7, WallWindow);
    case kRoofTiles:
      return Draw("CityRoofTiles", 32, 32, 8, RoofTile);
    case kAwning:
      return Draw("CityAwning", 32, 8, 9, Stripes);
    case kWater:
      return Draw("CityWater", 64, 64, 10, Water);
    default:
      return nullptr;
  }
}

}  // namespace carcity::city
