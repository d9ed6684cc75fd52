/*
 * Keeps a shader name beside a map of named, typed properties and derives from them how a surface
 * blends, whether it is lit and when it draws. SetShader fills in missing defaults, the setters
 * overwrite, and the getters fall back when name or type does not fit. Blending, lighting and the
 * automatic queue are worked out from the shader name on each call, so a shader switch takes
 * effect at once.
 */
#include "platform/render/material.h"

namespace carcity {
namespace {

// Tests for the unlit names, so an unknown name counts as lit and gets the same defaults as
// "Standard".
bool IsLitShader(const std::string& s) {
  return s != "Unlit" && s != "Sprite" && s != "Additive" && s != "UI";
}

}  // namespace

Material::Material(std::string shader) {
  SetShader(std::move(shader));
}

void Material::SetShader(std::string shader) {
  shader_ = std::move(shader);
  // try_emplace leaves an existing entry alone, so a colour set earlier survives a shader switch;
  // plain assignment would reset it.
  auto add = [this](const char* name, Value v) { props_.try_emplace(name, std::move(v)); };
  add("_Color", Color::white());
  add("_MainTex", std::shared_ptr<Texture2D>{});
  if (IsLitShader(shader_)) {
    add("_Glossiness", 0.5f);
    add("_Metallic", 0.f);
    add("_EmissionColor", Color::black());
    add("_DecalsLayer", std::shared_ptr<Texture2D>{});
  }
}

void Material::SetColor(const std::string& name, Color value) {
  props_[name] = value;
}
void Material::SetFloat(const std::string& name, float value) {
  // Assignment replaces the stored type too: a float set under "_Color" makes GetColor return
  // white.
  props_[name] = value;
}
void Material::SetVector(const std::string& name, Vector4 value) {
  props_[name] = value;
}
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> value) {
  props_[name] = std::move(value);
}

Color Material::GetColor(const std::string& name) const {
  auto it = props_.find(name);
  if (it != props_.end())
    if (auto* c = std::get_if<Color>(&it->second)) return *c;
  return Color::white();
}

float Material::GetFloat(const std::string& name) const {
  auto it = props_.find(name);
  if (it != props_.end())
    if (auto* f = std::get_if<float>(&it->second)) return *f;
  return 0.f;
}

Vector4 Material::GetVector(const std::string& name) const {
  auto it = props_.find(name);
  if (it != props_.end())
    if (auto* v = std::get_if<Vector4>(&it->second)) return *v;
  return {1, 1, 0, 0};
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& name) const {
  auto it = props_.find(name);
  if (it != props_.end())
    if (auto* t = std::get_if<std::shared_ptr<Texture2D>>(&it->second)) return *t;
  return nullptr;
}

BlendMode Material::blend() const {
  if (shader_ == "Transparent" || shader_ == "Sprite") return BlendMode::Alpha;
  if (shader_ == "Additive") return BlendMode::Additive;
  return BlendMode::Opaque;
}

bool Material::lit() const {
  return IsLitShader(shader_);
}

int Material::queue() const {
  if (renderQueue >= 0) return renderQueue;
  return blend() == BlendMode::Opaque ? kQueueGeometry : kQueueTransparent;
}

}  // namespace carcity
