#pragma once
// Text in the 3D scene (a licence plate's letters, a sign): one mesh of glyph quads laid out with
// the Font's atlas, in the object's XY plane, read from its -Z side (facing a camera that looks
// along +Z), drawn with its own alpha-blended material whose texture is the atlas. The mesh is
// rebuilt when the text, its settings or the atlas change.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/effect_drawing.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace carcity {

class TextMesh : public Component, public EffectDrawer {
  CARCITY_COMPONENT_NO_METHODS(TextMesh)
 public:
  std::string text;             // UTF-8; lines break at '\n'
  int fontSize = 64;            // font pixels per line as the glyphs are laid out
  float characterSize = 0.01f;  // world units per font pixel (before the object's scale)
  TextAlign alignment = TextAlign::Center;  // lines within the block
  float lineSpacing = 1.f;
  // Where the object sits on the block: (0, 0) its top-left corner, (1, 1) its bottom-right.
  Vector2 pivot{0.5f, 0.5f};
  Color color = Color::white();
  std::shared_ptr<Font> font;  // none: the World's Font service (or a font of its own)
  int sortingOrder = 0;

  void Awake() override { HookEffectDrawing(world()); }
  void LateUpdate() override { HookEffectDrawing(world()); }
  void AppendDrawItems(const Camera* view, FrameData& frame) override;

  // The glyph quads for the current text (rebuilt when needed) and the material they use.
  const Mesh& mesh();
  Material& material();
  // Width and height of the laid-out block in local units.
  Vector2 size();

 private:
  Font& UsedFont();
  void Rebuild();

  Mesh mesh_;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Font> ownFont_;
  Vector2 size_;
  // What the mesh was built from.
  std::string builtText_;
  int builtSize_ = -1;
  float builtCharSize_ = -1, builtSpacing_ = -1;
  TextAlign builtAlign_ = TextAlign::Left;
  Vector2 builtPivot_{-1, -1};
  const Font* builtFont_ = nullptr;
  uint64_t builtGeneration_ = 0;
};

}  // namespace carcity
