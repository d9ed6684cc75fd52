#include "content/paint_assets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/paint_uv_layout.h"
#include "content/pixel_digits.h"
#include "platform/audio/audio_synth.h"

namespace carcity::paint_assets {

namespace {

// A picture from a function of the texture coordinate (u right, v up), pixel centres sampled.
template <class Painter>
std::shared_ptr<Texture2D> Picture(const std::string& name, int w, int h, const Painter& paint) {
  auto t = std::make_shared<Texture2D>(w, h);
  t->name = name;
  auto px = t->pixels();
  for (int y = 0; y < h; ++y) {
    float v = 1.f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    for (int x = 0; x < w; ++x) {
      Color32 c = Color32::From(paint((static_cast<float>(x) + 0.5f) / static_cast<float>(w), v));
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      px[i] = c.r;
      px[i + 1] = c.g;
      px[i + 2] = c.b;
      px[i + 3] = c.a;
    }
  }
  t->MarkChanged();
  return t;
}

const Color kWhite = Color::white();
const Color kInk{0.07f, 0.07f, 0.08f, 1};

bool In(float v, float lo, float hi) {
  return v >= lo && v < hi;
}

// ---- liveries on the shell atlas

// Cells of the atlas: right, left, top (bottom row); back, front, bottom (top row).
enum Face { kRight, kLeft, kTop, kBack, kFront, kBottom };
// A typical shell in metres: across the face (u) and up the face (v).
constexpr float kLength = 4.4f, kWidth = 1.9f, kHeight = 0.5f;
Vector2 FaceSize(int face) {
  switch (face) {
    case kRight:
    case kLeft:
      return {kLength, kHeight};
    case kTop:
    case kBottom:
      return {kWidth, kLength};
    default:
      return {kWidth, kHeight};
  }
}

// Livery pictures are painted face by face in metres: x across the face, y up it, from its
// bottom-left corner as seen from outside. On the sides the front is at x = length on the right
// face and x = 0 on the left one; on the top the front is at y = length.
// The picture follows the painted-panel layout: each shell face has its own rectangle; the
// cabin and body parts keep plain paint.
template <class FacePainter>
std::shared_ptr<Texture2D> Livery(const std::string& name, const FacePainter& paint) {
  const auto& faces = paint_layout::ShellFaces();
  return Picture(name, 512, 512, [&](float u, float v) {
    for (int face = 0; face < 6; ++face) {
      const Rect& r = faces[static_cast<size_t>(face)];
      if (!r.Contains({u, v})) continue;
      Vector2 size = FaceSize(face);
      return paint(face, (u - r.x) / r.width * size.x, (v - r.y) / r.height * size.y);
    }
    return kWhite;
  });
}

float FromFront(int face, float x) {
  return face == kRight ? kLength - x : x;
}

constexpr const auto& kDigits = kPixelDigits;

// Whether (x, y) lies on the strokes of `number` written `height` tall, centred on (cx, cy).
bool OnNumber(const std::string& number, float x, float y, float cx, float cy, float height) {
  float cell = height / 7.f;
  float width = cell * (6.f * static_cast<float>(number.size()) - 1.f);
  float col = (x - (cx - width / 2)) / cell, row = ((cy + height / 2) - y) / cell;
  if (col < 0 || row < 0 || row >= 7) return false;
  int c = static_cast<int>(col), r = static_cast<int>(row);
  size_t digit = static_cast<size_t>(c / 6);
  int bit = c % 6;
  if (digit >= number.size() || bit == 5) return false;
  int d = number[digit] - '0';
  if (d < 0 || d > 9) return false;
  return (kDigits[static_cast<size_t>(d)][static_cast<size_t>(r)] >> (4 - bit)) & 1;
}

Color FlameColor(float t) {
  const Color yellow{1, 0.92f, 0.25f, 1}, orange{1, 0.5f, 0.08f, 1}, red{0.78f, 0.08f, 0.04f, 1};
  if (t > 0.93f) return {0.3f, 0.02f, 0.02f, 1};  // a dark outline at the tips
  return t < 0.5f ? Color::Lerp(yellow, orange, t * 2) : Color::Lerp(orange, red, t * 2 - 1);
}

// Flame tongues licking back `reach` metres from an edge; `across` runs along that edge.
Color Flame(float fromEdge, float across, float centre, float halfWidth, float reach, float wave) {
  float e = (across - centre) / halfWidth;
  float envelope = 1.f - e * e;
  if (envelope <= 0) return kWhite;
  float len = reach * (0.55f + 0.45f * std::fabs(std::sin(across * wave))) * envelope;
  if (fromEdge >= len) return kWhite;
  return FlameColor(fromEdge / len);
}

Color Stripes(int face, float x, float y) {
  auto twin = [](float a) { return In(a, 0.70f, 0.88f) || In(a, 1.02f, 1.20f); };
  switch (face) {
    case kRight:
    case kLeft:
      return In(y, 0.30f, 0.36f) || In(y, 0.39f, 0.41f) ? kInk : kWhite;
    case kTop:
    case kFront:
    case kBack:
      return twin(x) ? kInk : kWhite;
    default:
      return kWhite;
  }
}

Color Flames(int face, float x, float y) {
  if (face == kRight || face == kLeft)
    return Flame(FromFront(face, x), y, 0.24f, 0.22f, 1.6f, 28.f);
  if (face == kTop) return Flame(kLength - y, x, kWidth / 2, 0.8f, 1.5f, 9.f);
  return kWhite;
}

Color Checks(int face, float x, float y) {
  auto checker = [](float a, float b, float size) {
    return (static_cast<int>(std::floor(a / size)) + static_cast<int>(std::floor(b / size))) % 2 ==
           0;
  };
  if ((face == kRight || face == kLeft || face == kFront || face == kBack) && In(y, 0.04f, 0.24f))
    return checker(x, y - 0.04f, 0.1f) ? kInk : kWhite;
  if (face == kTop && In(y, kLength - 0.5f, kLength - 0.2f))
    return checker(x, y, 0.1f) ? kInk : kWhite;
  return kWhite;
}

Color RaceNumber(int face, float x, float y) {
  auto roundel = [](float x, float y, float cx, float cy, float r) -> Color {
    float d = std::hypot(x - cx, y - cy);
    if (In(d, r - 0.03f, r)) return kInk;
    if (d < r - 0.03f && OnNumber("27", x, y, cx, cy, r * 1.05f)) return kInk;
    return kWhite;
  };
  if (face == kRight || face == kLeft) return roundel(x, y, kLength / 2, kHeight / 2, 0.22f);
  if (face == kTop) return roundel(x, y, kWidth / 2, kLength * 0.72f, 0.4f);
  return kWhite;
}

// ---- plates and decals

std::shared_ptr<Texture2D> Plate(const std::string& name, Color ground, Color border, int style) {
  const float w = 256, h = 64;
  return Picture(name, 256, 64, [=](float u, float v) {
    float x = u * w, y = (1 - v) * h;
    float edge = std::min(std::min(x, w - x), std::min(y, h - y));
    switch (style) {
      case 0:  // a blue band on the left with a ring of stars
        if (edge < 3) return border;
        if (x < 30) {
          float d = std::hypot(x - 16, y - 24);
          return In(d, 6, 8) ? Color{1, 0.85f, 0.1f, 1} : Color{0.1f, 0.2f, 0.65f, 1};
        }
        return ground;
      case 1:  // a plain frame
        return edge < 5 ? border : ground;
      case 2:  // a chequered frame
        if (edge < 8)
          return (static_cast<int>(x / 8) + static_cast<int>(y / 8)) % 2 ? border : ground;
        return ground;
      default:  // a frame and a band across the top
        if (edge < 4 || In(y, 4, 13)) return border;
        return ground;
    }
  });
}

const Color kClear{0, 0, 0, 0};

}  // namespace

std::vector<Named> Liveries() {
  return {
      {"Plain", Picture("LiveryPlain", 4, 4, [](float, float) { return kWhite; })},
      {"Stripes", Livery("LiveryStripes", Stripes)},
      {"Flames", Livery("LiveryFlames", Flames)},
      {"Checks", Livery("LiveryChecks", Checks)},
      {"Number", Livery("LiveryNumber", RaceNumber)},
  };
}

std::vector<Named> Plates() {
  return {
      {"Euro", Plate("PlateEuro", {0.97f, 0.97f, 0.95f, 1}, kInk, 0)},
      {"Classic", Plate("PlateClassic", {1, 0.83f, 0.2f, 1}, kInk, 1)},
      {"Racing", Plate("PlateRacing", {0.97f, 0.97f, 0.97f, 1}, kInk, 2)},
      {"Mint", Plate("PlateMint", {0.78f, 0.95f, 0.82f, 1}, {0.05f, 0.35f, 0.15f, 1}, 3)},
  };
}

std::vector<Named> Decals() {
  const int w = 512, h = 128;
  return {
      {"None", CompleteAlpha()},
      {"Shade",
       Picture("DecalShade", w, h,
               [](float, float v) {
                 float top = 1 - v;
                 return top < 0.4f ? Color{0.02f, 0.03f, 0.08f, 0.92f * (1 - top / 0.4f)} : kClear;
               })},
      {"Tricolour", Picture("DecalTricolour", w, h,
                            [](float, float v) {
                              float top = 1 - v;
                              if (top < 0.1f) return Color{0.85f, 0.08f, 0.1f, 0.95f};
                              if (top < 0.2f) return Color{0.97f, 0.97f, 0.97f, 0.95f};
                              if (top < 0.3f) return Color{0.1f, 0.2f, 0.75f, 0.95f};
                              return kClear;
                            })},
      {"Checker", Picture("DecalChecker", w, h,
                          [=](float u, float v) {
                            float x = u * w, y = (1 - v) * h;
                            if (y >= 32) return kClear;
                            return (static_cast<int>(x / 16) + static_cast<int>(y / 16)) % 2
                                       ? Color{0.97f, 0.97f, 0.97f, 1}
                                       : kInk;
                          })},
      {"Flames", Picture("DecalFlames", w, h,
                         [](float u, float v) {
                           float top = 1 - v;
                           float len = 0.45f * (0.45f + 0.55f * std::fabs(std::sin(u * 40.f)));
                           if (top >= len) return kClear;
                           Color c = FlameColor(top / len);
                           c.a = 0.95f;
                           return c;
                         })},
  };
}

std::shared_ptr<Texture2D> CompleteAlpha() {
  auto t = std::make_shared<Texture2D>(4, 4, Color32{0, 0, 0, 0});
  t->name = "CompleteAlpha";
  return t;
}

std::shared_ptr<Texture2D> NeonGlow() {
  return Picture("NeonGlow", 128, 128, [](float u, float v) {
    float dx = std::max(0.f, std::fabs(u - 0.5f) * 2 - 0.55f) / 0.45f;
    float dy = std::max(0.f, std::fabs(v - 0.5f) * 2 - 0.7f) / 0.3f;
    float k = 1.f - std::min(1.f, std::hypot(dx, dy));
    return Color{1, 1, 1, k * k};
  });
}

std::shared_ptr<Texture2D> SoftDot() {
  return Picture("SoftDot", 32, 32, [](float u, float v) {
    float d = std::min(1.f, std::hypot(u - 0.5f, v - 0.5f) * 2);
    return Color{1, 1, 1, (1 - d) * (1 - d)};
  });
}

std::shared_ptr<Texture2D> RainStreak() {
  return Picture("RainStreak", 8, 64, [](float u, float v) {
    float across = 1.f - std::min(1.f, std::fabs(u - 0.5f) * 2);
    return Color{0.8f, 0.85f, 0.95f, across * (0.3f + 0.7f * v)};
  });
}

std::shared_ptr<Texture2D> SplashRing() {
  return Picture("SplashRing", 32, 32, [](float u, float v) {
    float d = std::hypot(u - 0.5f, v - 0.5f) * 2;  // 0 at the centre, 1 at the edge
    float ring = std::max(0.f, 1.f - std::fabs(d - 0.75f) * 6);
    float core = std::max(0.f, 1.f - d * 3) * 0.6f;
    return Color{0.85f, 0.9f, 1, std::min(1.f, ring + core)};
  });
}

std::shared_ptr<AudioClip> SprayCan() {
  synth::Tone hiss;
  hiss.wave = synth::Wave::Noise;
  hiss.seconds = 0.7f;
  hiss.amplitude = 0.35f;
  hiss.envelope = {0.03f, 0.1f, 0.65f, 0.25f};
  hiss.lowpassHz = 6000;
  hiss.seed = 11;
  return synth::RenderTone("SprayCan", hiss);
}

}  // namespace carcity::paint_assets
