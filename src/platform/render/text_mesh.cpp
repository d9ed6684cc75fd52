/*
 * Turns a string into a mesh of glyph quads and adds it to the frame as one draw item.
 * AppendDrawItems asks for the mesh first, which rebuilds it if anything it depends on has
 * changed, and then for the material. Both steps pick the font through UsedFont, so the quads and
 * the atlas texture belong together. The item points into this component, which must therefore
 * outlive the frame.
 */
#include "platform/render/text_mesh.h"

#include "platform/core/game_object.h"

namespace carcity {

// The font set on the component wins, then the World's service. The private font is created only
// when both are absent, and is kept so that later calls return the same one.
Font& TextMesh::UsedFont() {
  if (font) return *font;
  if (Font* shared = world().service<Font>()) return *shared;
  if (!ownFont_) ownFont_ = std::make_shared<Font>(world().log());
  return *ownFont_;
}

Material& TextMesh::material() {
  if (!material_) {
    material_ = std::make_shared<Material>("Sprite");
    material_->name = gameObject()->name + "_Text";
  }
  // The pointer built here has an empty owner: it refers to the atlas without counting references
  // and will never delete it. For the same reason it does not keep the font alive.
  Font& f = UsedFont();
  // The atlas belongs to the font, which outlives the frames that draw it.
  std::shared_ptr<Texture2D> atlas(std::shared_ptr<Texture2D>{},
                                   const_cast<Texture2D*>(&f.atlas()));
  if (material_->GetTexture("_MainTex").get() != atlas.get()) material_->SetMainTexture(atlas);
  if (!(material_->color() == color)) material_->SetColor("_Color", color);
  return *material_;
}

void TextMesh::Rebuild() {
  Font& f = UsedFont();
  // Colour is left out on purpose of this comparison's scope: it lives in the material, so
  // changing it costs no new layout.
  bool same = builtText_ == text && builtSize_ == fontSize && builtCharSize_ == characterSize &&
              builtSpacing_ == lineSpacing && builtAlign_ == alignment && builtPivot_ == pivot &&
              builtFont_ == &f && builtGeneration_ == f.atlasGeneration();
  if (same) return;
  mesh_.Clear();
  TextSettings settings{fontSize, alignment, TextVAlign::Top, false, lineSpacing};
  Vector2 block = f.MeasureText(text, fontSize);
  TextLayout layout = f.Layout(text, Rect{0, 0, block.x, block.y}, settings);
  float cs = characterSize;
  float ox = block.x * pivot.x, oy = block.y * pivot.y;
  const Vector3 facing = Vector3::back();
  for (const GlyphQuad& g : layout.quads) {
    float x0 = (g.rect.x - ox) * cs, x1 = (g.rect.xMax() - ox) * cs;
    // Layout y grows downwards and mesh y upwards, so the pivot's y is the minuend. With oy 40, a
    // glyph from y 0 to 64 and a character size of 0.01, y0 is -0.24 and y1 is 0.40.
    float y0 = (oy - g.rect.yMax()) * cs, y1 = (oy - g.rect.y) * cs;  // bottom, top
    uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
    // Corners go bottom left, top left, top right, bottom right; the uvs below must keep this
    // order.
    mesh_.positions.insert(mesh_.positions.end(),
                           {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
    mesh_.uvs.insert(mesh_.uvs.end(), {{g.uvTopLeft.x, g.uvBottomRight.y},
                                       g.uvTopLeft,
                                       {g.uvBottomRight.x, g.uvTopLeft.y},
                                       g.uvBottomRight});
    for (int k = 0; k < 4; ++k) mesh_.normals.push_back(facing);
    AddFacingTriangle(mesh_.indices, mesh_.positions, first, first + 1, first + 2, facing);
    AddFacingTriangle(mesh_.indices, mesh_.positions, first, first + 2, first + 3, facing);
  }
  mesh_.MarkChanged();
  size_ = block * cs;
  builtText_ = text;
  builtSize_ = fontSize;
  builtCharSize_ = characterSize;
  builtSpacing_ = lineSpacing;
  builtAlign_ = alignment;
  builtPivot_ = pivot;
  builtFont_ = &f;
  // Read after the layout, so a generation change caused by laying out this text does not force
  // another rebuild.
  builtGeneration_ = f.atlasGeneration();
}

const Mesh& TextMesh::mesh() {
  Rebuild();
  return mesh_;
}

Vector2 TextMesh::size() {
  Rebuild();
  return size_;
}

void TextMesh::AppendDrawItems(const Camera*, FrameData& frame) {
  if (text.empty()) return;
  const Mesh& m = mesh();
  if (m.indices.empty()) return;
  DrawItem item;
  item.mesh = &m;
  item.material = &material();
  item.model = transform()->localToWorldMatrix();
  item.layer = gameObject()->layer;
  item.sortingOrder = sortingOrder;
  item.castShadows = false;
  frame.items.push_back(item);
}

}  // namespace carcity
