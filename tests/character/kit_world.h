/*
 * Builds a complete on-foot scene in one constructor and lets a test step it. Setup runs from
 * screen, input and UI to ground, character, camera rig and HUD, because the later builders take
 * the earlier parts as arguments. Tests then feed input through `src` or `in`, advance with Frames
 * or Seconds, and read the outcome from the parts.
 */
#pragma once
// A headless World with physics, scripted input, the on-foot HUD (desktop layout), a character
// standing at the origin on flat ground, and its camera rig, stepped in exact frames.
#include <memory>

#include "character/advanced_ragdoll_controller.h"
#include "character/cam_pivot_controller.h"
#include "character/character_template.h"
#include "character/game_manager_and_ui.h"
#include "character/offline_respawn.h"
#include "character/third_person_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_render.h"
#include "platform/ui/ui_system.h"

namespace carcity::testing {

struct KitWorld {
  World w;
  ScriptedInputSource* src = nullptr;
  Input* in = nullptr;
  CharacterParts pc;
  ThirdPersonController* tpc = nullptr;
  CamPivotController* rig = nullptr;
  OnFootHud hud;

  explicit KitWorld(bool withGround = true, Vector3 start = {0, 0.02f, 0}, bool mobile = false) {
    auto* screen = w.SetService(std::make_shared<Screen>());
    screen->width = 1280;
    screen->height = 720;
    auto s = std::make_unique<ScriptedInputSource>();
    // Taken before the move below, which leaves `s` null.
    src = s.get();
    in = InstallInput(w, std::move(s));
    InstallUi(w);
    // Centred at -0.5 and 1 high, so its top lies at y = 0, just under the default start height of
    // 0.02.
    if (withGround) Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, layers::Terrain);
    pc = BuildCharacter(w, start);
    tpc = pc.controller;
    pc.root->AddComponent<OfflineRespawn>();
    rig = BuildCameraRig(w, pc);
    hud = BuildOnFootHud(w, mobile, tpc);
    Frames(5);  // settle onto the ground
  }
  // `size` is the full edge length, not half of it. Without a tag argument the object keeps the
  // one it was created with.
  GameObject* Box(const char* name, Vector3 centre, Vector3 size, int layer = layers::Default,
                  Quaternion rot = Quaternion::identity(), const char* tag = nullptr,
                  bool trigger = false) {
    GameObject* g = w.CreateGameObject(name);
    g->layer = layer;
    if (tag) g->tag = tag;
    g->transform()->SetPositionAndRotation(centre, rot);
    auto* b = g->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return g;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(0.02f);
  }
  // Rounds to the nearest frame: 0.5 s gives 25.5, cut to 25. Without the added half, a quotient
  // just under a whole number would lose a frame.
  void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }
  Vector3 Pos() const { return pc.root->transform()->position(); }
  float FlatSpeed() const {
    Vector3 v = pc.root->GetComponent<Rigidbody>()->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }
  AdvancedRagdollController* Ragdoll() const {
    return pc.root->GetComponent<AdvancedRagdollController>();
  }
  Animator* Anim() const { return pc.root->GetComponent<Animator>(); }
};

}  // namespace carcity::testing
