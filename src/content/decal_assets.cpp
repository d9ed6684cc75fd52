/*
 * Draws the decal catalogue and the two cursor pictures from formulas. Each picture is a yes-or-no
 * test on a point in a square from -1 to 1, and Shape samples that test into a white texture whose
 * alpha is the coverage. Decals pushes the pictures in a fixed order, and the position in the list
 * is the decal's number, which the header's constant for the plain square relies on. Every call
 * draws all textures again, at 65,536 tests each, so the result is worth keeping.
 */
#include "content/decal_assets.h"

#include <array>
#include <cmath>
#include <functional>

#include "content/pixel_digits.h"
#include "platform/math/mathf.h"

namespace carcity::decal_assets {
namespace {

constexpr int kSide = 128;

// A picture from a coverage function of (x, y) in [-1, 1]^2, y up; 2 x 2 samples per pixel
// smooth the edges.
std::shared_ptr<Texture2D> Shape(const std::string& name,
                                 const std::function<bool(float, float)>& in) {
  auto t = std::make_shared<Texture2D>(kSide, kSide);
  t->name = name;
  t->wrapMode = WrapMode::Clamp;
  t->filterMode = FilterMode::Bilinear;
  for (int py = 0; py < kSide; ++py)
    for (int px = 0; px < kSide; ++px) {
      int hits = 0;
      for (int s = 0; s < 4; ++s) {
        // Samples sit a quarter and three quarters of the way across the pixel. For px = 0 they
        // are x = -0.996 and -0.988.
        float x =
            (static_cast<float>(px) + 0.25f + 0.5f * static_cast<float>(s % 2)) / kSide * 2 - 1;
        // Flipped, so that row 0 is the top of the picture, near y = 1.
        float y =
            1 - (static_cast<float>(py) + 0.25f + 0.5f * static_cast<float>(s / 2)) / kSide * 2;
        hits += in(x, y) ? 1 : 0;
      }
      // Multiplying before the integer division keeps the steps: 0 to 4 hits give alpha 0, 63,
      // 127, 191 and 255. The colour stays white even at alpha 0, so filtering does not darken the
      // edges.
      t->SetPixel(px, py, Color32{255, 255, 255, static_cast<uint8_t>(hits * 255 / 4)});
    }
  return t;
}

// 5 x 7 glyphs, top row first, bit 4 the leftmost column (the digits are shared).
using Glyph = PixelGlyph;
constexpr const auto& kDigits = kPixelDigits;
struct Letter {
  char c;
  Glyph g;
};
// The order matters: these become decals 10 to 19, and the shield picks its letter by index.
constexpr std::array<Letter, 10> kLetters = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
}};

bool OnGlyph(const Glyph& g, float x, float y) {
  // The glyph fills 5 x 7 cells centred in the square.
  float col = (x + 0.72f) / 1.44f * 5.f, row = (0.95f - y) / 1.9f * 7.f;
  // Must come before the casts, which round toward zero: a column of -0.5 would otherwise count as
  // column 0. At x = 0, y = 0 the cell is column 2, row 3, and the shift is 2, the middle bit.
  if (col < 0 || row < 0 || col >= 5 || row >= 7) return false;
  return (g[static_cast<size_t>(row)] >> (4 - static_cast<int>(col))) & 1;
}

// Inside the star with `points` tips of radius 1 and inner radius `inner`.
bool OnStar(float x, float y, int points, float inner) {
  float r = std::sqrt(x * x + y * y);
  float a = std::atan2(x, y);  // 0 at the top
  // One sector spans a tip and half the gap on either side. The angle is folded into it so that t
  // is 0 at a tip and 1 at a notch; the added full turn keeps fmod's input positive for the
  // negative angles atan2 returns.
  float sector = 2 * Mathf::PI / static_cast<float>(points);
  float t =
      std::fabs(std::fmod(a + 2 * Mathf::PI + sector / 2, sector) - sector / 2) / (sector / 2);
  // Straight edges between tip (t = 0, radius 0.95) and notch (t = 1, radius inner).
  float tipR = 0.95f;
  // Blends the inverse radii, as a plain average would make the edges bulge: for inner 0.4 and t =
  // 0.5 this gives 0.56, not 0.675. The inner radius must be above zero.
  float edge = 1.f / ((1 - t) / tipR + t / inner);
  return r <= edge;
}

bool Flame(float x, float y, float tongues, float seed) {
  // Tongues rising from the bottom, wavy, narrowing to the top.
  float h = (y + 1) / 2;  // 0 bottom, 1 top
  // Ranges from 0.55 to 1. Peaks lie pi / tongues apart in x, so 5 gives about three across the
  // square, not five; seed slides them sideways.
  float reach = 0.55f + 0.45f * std::fabs(std::sin((x + seed) * tongues));
  float width = 1.f - h * 0.3f;
  return std::fabs(x) < width * 0.95f && h < reach * (1 - x * x * 0.6f);
}

bool Heart(float x, float y) {
  // The scaling and shift fit the curve into the square. On the centre line it runs from y = -0.96
  // up to the notch at 0.71.
  x *= 1.15f;
  y = y * 1.2f + 0.15f;
  float a = x * x + y * y - 1;
  return a * a * a - x * x * y * y * y <= 0;
}

}  // namespace

std::vector<Decal> Decals() {
  std::vector<Decal> out;
  out.reserve(kDecalCount);
  for (int d = 0; d < 10; ++d)
    out.push_back(
        {"Digit" + std::to_string(d), Shape("Decal" + std::to_string(d), [d](float x, float y) {
           return OnGlyph(kDigits[static_cast<size_t>(d)], x, y);
         })});
  // The lambda copies the letter, so it does not depend on the loop variable.
  for (const Letter& l : kLetters)
    out.push_back(
        {std::string("Letter") + l.c,
         Shape(std::string("Decal") + l.c, [l](float x, float y) { return OnGlyph(l.g, x, y); })});
  // 20..23: stripes.
  out.push_back(
      {"Stripe", Shape("DecalStripe", [](float, float y) { return std::fabs(y) < 0.22f; })});
  out.push_back({"TwinStripes", Shape("DecalTwinStripes", [](float, float y) {
                   return std::fabs(y - 0.35f) < 0.18f || std::fabs(y + 0.35f) < 0.18f;
                 })});
  out.push_back({"Diagonal", Shape("DecalDiagonal",
                                   [](float x, float y) { return std::fabs(x - y) < 0.35f; })});
  out.push_back({"Chevron", Shape("DecalChevron", [](float x, float y) {
                   // Distance above the upper edge, which peaks at y = 0.6 and drops to -0.3 at
                   // the sides; the band below it is 0.45 high.
                   float d = y - (0.6f - std::fabs(x) * 0.9f);
                   return d < 0 && d > -0.45f;
                 })});
  // 24..26: flames.
  out.push_back(
      {"Flames", Shape("DecalFlames", [](float x, float y) { return Flame(x, y, 5.f, 0.f); })});
  out.push_back(
      {"Blaze", Shape("DecalBlaze", [](float x, float y) { return Flame(x, y, 9.f, 0.7f); })});
  out.push_back({"Fireball", Shape("DecalFireball", [](float x, float y) {
                   float r = std::sqrt(x * x + (y + 0.3f) * (y + 0.3f));
                   // Flames start at the ball's centre height, so none show beneath it.
                   return r < 0.55f || (Flame(x * 1.2f, y, 7.f, 0.3f) && y > -0.3f);
                 })});
  // 27..29: stars.
  out.push_back(
      {"Star", Shape("DecalStar", [](float x, float y) { return OnStar(x, y, 5, 0.4f); })});
  out.push_back(
      {"Sparkle", Shape("DecalSparkle", [](float x, float y) { return OnStar(x, y, 4, 0.2f); })});
  out.push_back({"StarRing", Shape("DecalStarRing", [](float x, float y) {
                   float r = std::sqrt(x * x + y * y);
                   // Dividing the coordinates by 0.75 shrinks the star: its tips reach 0.71 and
                   // stay clear of the ring, which starts at 0.82.
                   return (r > 0.82f && r < 0.97f) || OnStar(x / 0.75f, y / 0.75f, 5, 0.42f);
                 })});
  // 30..33: the game's own logos.
  out.push_back(
      {"Shield", Shape("DecalShield", [](float x, float y) {
         // Straight sides down to y = 0.1, then a curve closing at y = -0.95. The root is 1 at y =
         // 0.1, so the two parts join without a step, and the max keeps it from a negative input
         // below the point.
         bool outer =
             y < 0.85f &&
             (y > 0.1f ? std::fabs(x) < 0.8f
                       : std::fabs(x) < 0.8f * std::sqrt(std::max(0.f, (y + 0.95f) / 1.05f)));
         bool cc = OnGlyph(kLetters[2].g, x * 1.8f, y * 1.8f - 0.1f);  // a "C" for carcity
         return outer && !cc;
       })});
  out.push_back({"Bolt", Shape("DecalBolt", [](float x, float y) {
                   // Two slanted bars meeting in a zigzag.
                   bool upper =
                       y > -0.05f && y < 0.95f && std::fabs(x - (y * 0.45f + 0.05f)) < 0.22f;
                   // Shares the slant of the upper bar but sits 0.17 further left; the overlap
                   // from y = -0.05 to 0.15 joins them.
                   bool lower =
                       y < 0.15f && y > -0.95f && std::fabs(x - (y * 0.45f - 0.12f)) < 0.22f;
                   return upper || lower;
                 })});
  out.push_back({"Wings", Shape("DecalWings", [](float x, float y) {
                   float ax = std::fabs(x);
                   // Each sixth of a unit is three quarters feather and one quarter gap. Using |x|
                   // mirrors the wings.
                   bool feather = y < 0.5f - ax * 0.4f && y > -0.1f - ax * 0.5f &&
                                  std::fmod(ax * 6.f, 1.f) < 0.75f;
                   return (ax < 0.95f && feather && ax > 0.18f) || (x * x + y * y < 0.05f);
                 })});
  out.push_back({"Crown", Shape("DecalCrown", [](float x, float y) {
                   if (std::fabs(x) > 0.85f || y < -0.6f) return false;
                   if (y < -0.1f) return true;
                   // A sawtooth with period 0.425: height 0.7 at |x| = 0, 0.425 and 0.85, and
                   // about 0.06 midway. That makes five tips, the outer two cut in half by the
                   // side limit.
                   float tip =
                       0.7f - std::fabs(std::fmod(std::fabs(x) + 0.2125f, 0.425f) - 0.2125f) * 3.f;
                   return y < tip;
                 })});
  // 34..39: plain shapes; 36 is the plain square the canvas starts from.
  out.push_back(
      {"Circle", Shape("DecalCircle", [](float x, float y) { return x * x + y * y < 0.9f; })});
  out.push_back({"Ring", Shape("DecalRing", [](float x, float y) {
                   // This is the squared radius, so the ring runs from about 0.67 to 0.95.
                   float r = x * x + y * y;
                   return r < 0.9f && r > 0.45f;
                 })});
  out.push_back({"Square", Shape("DecalSquare", [](float, float) { return true; })});
  out.push_back({"Heart", Shape("DecalHeart", Heart)});
  out.push_back({"Triangle", Shape("DecalTriangle", [](float x, float y) {
                   return y > -0.8f && y < 0.85f - std::fabs(x) * 1.9f;
                 })});
  out.push_back({"Checker", Shape("DecalChecker", [](float x, float y) {
                   // Six cells a side, numbered from 0 at the bottom left, which is filled.
                   int cx = static_cast<int>(std::floor((x + 1) * 3)),
                       cy = static_cast<int>(std::floor((y + 1) * 3));
                   return (cx + cy) % 2 == 0;
                 })});
  return out;
}

std::shared_ptr<Texture2D> CursorPaint() {
  return Shape("CursorPaint", [](float x, float y) {
    // Squared again: a thin ring from 0.84 to 0.97 and a centre dot of radius 0.14 marking the
    // exact spot.
    float r = x * x + y * y;
    return (r < 0.95f && r > 0.7f) || r < 0.02f;
  });
}

std::shared_ptr<Texture2D> CursorDecal() {
  return Shape("CursorDecal", [](float x, float y) {
    bool frame = std::fabs(x) > 0.88f || std::fabs(y) > 0.88f;
    bool cross = (std::fabs(x) < 0.05f || std::fabs(y) < 0.05f) && std::fabs(x) < 0.3f &&
                 std::fabs(y) < 0.3f;
    return frame || cross;
  });
}

}  // namespace carcity::decal_assets
