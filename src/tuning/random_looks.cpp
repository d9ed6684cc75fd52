/*
 * Gives a car random body parts, paint and neon from the world's random generator when its
 * components start. RandomTuning draws its indices and hands them to UpdateTuning, which does the
 * showing and can also be called with chosen indices. RandomColor either draws paint values or
 * copies them from another RandomColor, so several renderers can match. RandomNeonColor works
 * alone and builds its own material for the projector.
 */
#include "tuning/random_looks.h"

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/projector.h"
#include "platform/render/scene_render.h"

namespace carcity {

namespace {

int Draw(World& w, const VariantList& list) {
  return w.random().Range(0, static_cast<int>(list.size()));
}

}  // namespace

void RandomTuning::Start() {
  World& w = world();
  FrontBumperSelected = Draw(w, FrontBumpers);
  RearBumperSelected = Draw(w, RearBumpers);
  SideSkirtSelected = Draw(w, SideSkirts);
  HoodSelected = Draw(w, Hoods);
  RoofSelected = Draw(w, Roofs);
  SpoilerSelected = Draw(w, spoilers);
  // One index drawn from the front right list serves all four corners, so the wheels match; the
  // four lists need the same set order.
  WheelSelected = Draw(w, WheelFR);
  UpdateTuning(FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected,
               RoofSelected, SpoilerSelected, WheelSelected);
}

void RandomTuning::UpdateTuning(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo,
                                int whe) {
  Log& log = world().log();
  ShowOneOf(FrontBumpers, FrBump, log, "FrontBumper");
  ShowOneOf(RearBumpers, ReBump, log, "RearBumper");
  ShowOneOf(SideSkirts, SiSk, log, "SideSkirt");
  ShowOneOf(Hoods, Ho, log, "Hood");
  ShowOneOf(Roofs, Ro, log, "Roof");
  ShowOneOf(spoilers, spo, log, "Spoiler");
  // A car with no wheel variants keeps the wheels it has.
  if (!WheelFR.empty()) ShowWheelSet(WheelFR, WheelFL, WheelRR, WheelRL, whe, log);
}

void RandomColor::Start() {
  CarRender = gameObject()->GetComponent<MeshRenderer>();
  if (!CarRender) {
    world().log().Write("RandomColor on " + gameObject()->name + " has no renderer to paint");
    return;
  }
  CarMaterial = CarRender->ownMaterial();
  Random& r = world().random();
  if (Controller) {
    color.r = r.Range(0.f, 1.f);
    color.g = r.Range(0.f, 1.f);
    color.b = r.Range(0.f, 1.f);
    color.a = 1;
    metal = r.Range(0.f, 1.f);
    gloss = r.Range(0.4f, 1.f);
    // Emission goes up to 1.5 per channel: a draw of 0.4 gives 0.6.
    EmitColor.r = 1.5f * r.Range(0.f, 1.f);
    EmitColor.g = 1.5f * r.Range(0.f, 1.f);
    EmitColor.b = 1.5f * r.Range(0.f, 1.f);
    EmitColor.a = 1.5f;
    LiveryIndex = r.Range(0, static_cast<int>(LiveryTexture.size()));
  } else if (script) {
    // Takes the values as they are now; a source that has not started yet would still hold its
    // defaults.
    color = script->color;
    metal = script->metal;
    gloss = script->gloss;
    EmitColor = script->EmitColor;
    LiveryIndex = script->LiveryIndex;
  }
  // Checked after the values are set, so a component without a material can still be the source
  // for copies.
  if (!CarMaterial) return;
  CarMaterial->SetColor("_Color", color);
  CarMaterial->SetColor("_EmissionColor", EmitColor);
  CarMaterial->SetFloat("_Glossiness", gloss);
  CarMaterial->SetFloat("_Metallic", metal);
  // No livery list (or a copy whose list is shorter): the paint stays plain.
  if (LiveryIndex >= 0 && LiveryIndex < static_cast<int>(LiveryTexture.size()))
    CarMaterial->SetMainTexture(LiveryTexture[static_cast<size_t>(LiveryIndex)]);
}

void RandomNeonColor::Start() {
  projector = gameObject()->GetComponent<Projector>();
  // A new material per instance, so setting this colour does not recolour another car's neon.
  NeonMat = std::make_shared<Material>(shader);
  Random& r = world().random();
  color.r = r.Range(0.f, 1.f);
  color.g = r.Range(0.f, 1.f);
  color.b = r.Range(0.f, 1.f);
  color.a = 1;
  NeonMat->SetColor("_Color", color);
  NeonMat->SetTexture("_ShadowTex", texture);
  NeonMat->SetTexture("_FalloffTex", texture);
  // Our projector draws the material's main texture as the glow.
  NeonMat->SetMainTexture(texture);
  if (projector) projector->material = NeonMat;
}

}  // namespace carcity
