#pragma once
// Materials: a shader name and named properties, as the game's paint and effect code sets them
// ("_Color", "_Glossiness", "_Metallic", "_MainTex", "_DecalsLayer", "_EmissionColor", ...).
//
// Shaders the renderers know:
//   "Standard"     lit, opaque: _Color, _MainTex, _DecalsLayer, _Glossiness, _Metallic,
//                  _EmissionColor
//   "Transparent"  the same, blended by alpha (glass; the decal layer adds to its opacity)
//   "Unlit"        _Color x _MainTex, opaque, no lighting
//   "Sprite"       like Unlit, blended by alpha
//   "Additive"     like Unlit, added onto what is behind (glows, flames, neon)
//   "UI"           the UI's: only its stencil properties count (platform/ui/graphic.h)
// An unknown name draws as "Standard". A texture property named "<name>_ST" (a Vector4: scale x,
// scale y, offset x, offset y) tiles that texture.
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/render/texture.h"

namespace carcity {

enum class CullMode { Back, Front, Off };
enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  static constexpr int kQueueGeometry = 2000;
  static constexpr int kQueueTransparent = 3000;

  // Starts with the shader's properties at their defaults.
  explicit Material(std::string shader = "Standard");

  const std::string& shader() const { return shader_; }
  // Switching shader adds the new shader's properties that are missing; values already set stay.
  void SetShader(std::string shader);

  void SetColor(const std::string& name, Color value);
  void SetFloat(const std::string& name, float value);
  void SetVector(const std::string& name, Vector4 value);
  void SetTexture(const std::string& name, std::shared_ptr<Texture2D> value);
  // A missing or differently typed property reads as white, 0, (1, 1, 0, 0) or no texture.
  Color GetColor(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
  bool HasProperty(const std::string& name) const { return props_.count(name) != 0; }

  // Shorthands for "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }

  BlendMode blend() const;
  bool lit() const;
  bool transparent() const { return blend() != BlendMode::Opaque; }
  // renderQueue when set (>= 0), else 2000 for opaque shaders and 3000 for blended ones. Items draw
  // in queue order; from 2500 up they are sorted back to front and do not write depth.
  int queue() const;

  int renderQueue = -1;
  CullMode cull = CullMode::Back;
  // Off: "_EmissionColor" is kept but not drawn (a material without the emission feature).
  bool emission = true;
  std::string name;

 private:
  using Value = std::variant<Color, float, Vector4, std::shared_ptr<Texture2D>>;
  std::string shader_;
  std::map<std::string, Value, std::less<>> props_;
};

}  // namespace carcity
