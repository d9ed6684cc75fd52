#pragma once
// What the renderer draws in one frame, as plain data. The scene's cameras, mesh renderers, lights
// and UI fill a FrameData every frame; nothing in it is kept by the renderer after Render returns
// (GPU copies of meshes and textures are cached by address and version).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/pbr_shading.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace carcity {

struct SkinnedMesh;

// Most bones one GPU-skinned draw can take (the humanoid has far fewer); a mesh with more is
// posed on the CPU instead.
inline constexpr int kMaxGpuBones = 64;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4x4 model;
  int layer = 0;         // 0..31, tested against CameraData::cullingMask
  int sortingOrder = 0;  // within one render queue, lower draws first
  bool castShadows = true;
  // Posed by the renderer (OpenGL): `mesh` is then `skin`'s bind pose and `boneMatrices` (one per
  // bind pose, bone's axes -> the item's own, now) move its vertices. A renderer without
  // skinning gets items already posed on the CPU instead.
  const SkinnedMesh* skin = nullptr;
  const Matrix4x4* boneMatrices = nullptr;
  int boneCount = 0;
  // Level-of-detail: an index into FrameData::lodGroups (-1: drawn at every size) and the levels
  // of that group this item is drawn at (bit i: level i).
  int lodGroup = -1;
  uint32_t lodLevels = 0;
};

// How many detail levels a group may have.
inline constexpr int kMaxLodLevels = 4;

// One object drawn in simpler forms when it is small on screen. Level i is drawn while the
// object's size covers at least screenHeight[i] of the view's height (the last level at any
// size below the one before it).
struct LodGroupData {
  Vector3 centre;
  float size = 1.f;  // metres: the object's largest extent
  int levels = 1;
  float screenHeight[kMaxLodLevels] = {0, 0, 0, 0};
};

enum class CameraClear { SolidColor, DepthOnly, Nothing };

struct CameraData {
  Matrix4x4 view, proj;
  Vector3 position;
  Color clearColor{0.19f, 0.30f, 0.47f, 1.f};
  CameraClear clear = CameraClear::SolidColor;
  // The part of the target drawn into, as fractions of its size, origin top-left.
  Rect viewport{0, 0, 1, 1};
  uint32_t cullingMask = 0xFFFFFFFFu;
  // Render into this texture (its size) instead of the screen; its pixels hold the image after
  // Render. Such cameras draw before the screen cameras, so the screen can show their output.
  std::shared_ptr<Texture2D> target;
  // Glow around bright pixels (screen cameras only; also needs QualitySettings::bloom).
  bool bloom = false;
  float bloomThreshold = 0.8f;
  float bloomIntensity = 0.8f;
};

enum class LightType { Directional, Point, Spot };

struct LightData {
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.f;
  Vector3 position;
  Vector3 direction{0, 0, 1};  // the way the light shines
  float range = 10.f;          // point and spot lights fade out to nothing at this distance
  float spotAngle = 30.f;      // full cone angle in degrees
  bool shadows = false;        // directional lights only
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// The UI's stencil, for masks. A UI draw passes where `compare` holds between its `ref` and the
// stencil value under the pixel (the numbers are the UI material's "_StencilComp" values), and
// then changes the stencil by `op`. Only the pixels a draw covers count: its fill and a texel
// alpha above kUiAlphaClip. The stencil starts at 0 under every pixel at the start of the UI.
// A mask draws its shape with Increment, its children test Equal against the mask's depth, and
// the mask's shape is drawn again with Decrement after them.
enum class UiStencilCompare : int {
  Never = 1,
  Less = 2,  // ref < stencil
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};
enum class UiStencilOp { Keep, Increment, Decrement };
inline constexpr float kUiAlphaClip = 0.001f;

struct UiStencil {
  UiStencilCompare compare = UiStencilCompare::Always;
  int ref = 0;
  UiStencilOp op = UiStencilOp::Keep;
  bool colorWrite = true;  // off: only the stencil changes (a mask that hides its own graphic)

  bool Passes(int stencil) const {
    switch (compare) {
      case UiStencilCompare::Never:
        return false;
      case UiStencilCompare::Less:
        return ref < stencil;
      case UiStencilCompare::Equal:
        return ref == stencil;
      case UiStencilCompare::LessEqual:
        return ref <= stencil;
      case UiStencilCompare::Greater:
        return ref > stencil;
      case UiStencilCompare::NotEqual:
        return ref != stencil;
      case UiStencilCompare::GreaterEqual:
        return ref >= stencil;
      case UiStencilCompare::Always:
        return true;
    }
    return true;
  }
  // Whether this draw reads or writes the stencil at all.
  bool used() const { return compare != UiStencilCompare::Always || op != UiStencilOp::Keep; }
  bool operator==(const UiStencil&) const = default;
};

// A filled or textured rectangle in screen pixels (origin top-left).
struct UiQuad {
  Rect rect;
  Color color = Color::white();
  std::shared_ptr<Texture2D> texture;  // none: plain colour
  // Part of the texture shown, in texture coordinates (x, y of the bottom-left corner, v up).
  Rect uv{0, 0, 1, 1};
  // Partial fill as a progress bar or a radial timer shows it. Horizontal: origin 0 left, 1 right.
  // Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left, then clockwise or not.
  FillMethod fill = FillMethod::None;
  float fillAmount = 1.f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  std::optional<Rect> clip;  // nothing outside this screen rectangle is drawn
  UiStencil stencil;
};

struct UiText {
  std::string text;  // UTF-8
  Rect rect;
  Color color = Color::white();
  int pixelSize = 16;
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = false;
  float lineSpacing = 1.f;
  Font* font = nullptr;  // none: the renderer's font
  std::optional<Rect> clip;
  UiStencil stencil;

  TextSettings settings() const { return {pixelSize, align, valign, wrap, lineSpacing}; }
};

using UiDraw = std::variant<UiQuad, UiText>;

struct QualitySettings {
  bool shadows = true;
  float shadowDistance = 60.f;  // metres from the camera that the shadow map covers
  int shadowMapSize = 2048;     // texels along each side of the shadow map (256 to 2048)
  int msaa = 0;                 // 0, 2, 4 or 8 samples
  bool bloom = true;            // lets cameras that ask for bloom have it
  int pixelLightCount = 4;      // point and spot lights lit per camera, nearest first
  int textureQuality = 0;       // 0 full size, 1 half, 2 quarter, 3 eighth
};

struct FogSettings {
  bool enabled = false;
  Color color{0.6f, 0.65f, 0.7f, 1.f};
  float density = 0.01f;  // exponential squared
};

struct FrameData {
  std::vector<CameraData> cameras;  // in drawing order
  std::vector<DrawItem> items;
  std::vector<LodGroupData> lodGroups;
  std::vector<LightData> lights;
  std::vector<UiDraw> ui;  // over everything, in order
  Color ambient{0.35f, 0.37f, 0.42f, 1.f};
  Environment environment = Environment::FromAmbient(ambient);  // what lit surfaces reflect
  FogSettings fog;
  QualitySettings quality;
};

}  // namespace carcity
