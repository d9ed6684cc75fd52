/*
 * Builds an outdoor practice field in one pass: light, surfaces, slopes and stairs first, then
 * zones, door, range target and messages, and last the player with camera, weapons, vehicles and
 * HUD. One helper turns a centre and a size into a box with matching mesh and collider, plus a
 * layer and tag, and most of the scenery is made with it. The surface tags it sets are also the
 * names under which the player's footstep sounds are filed. Many positions come from one constant
 * table, while the wall, door, range and gate have theirs inline. The character must exist before
 * the camera rig, weapon rack and HUD, which all take its parts.
 */
#include "content/character_demo_scene.h"

#include "character/cam_pivot_controller.h"
#include "character/character_template.h"
#include "character/game_manager_and_ui.h"
#include "character/offline_respawn.h"
#include "character/third_person_controller.h"
#include "character/world_props.h"
#include "content/combat_models.h"
#include "platform/audio/audio_synth.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/ui/ui_builders.h"

namespace carcity {
namespace {

// The level's numbers in one place: where things stand and how big they are (metres).
struct Layout {
  // The ground's top face is at y = 0, so the player starts 5 cm above it and not inside it.
  Vector3 spawn{0, 0.05f, 0};
  float groundSize = 80;
  // Centred on the ground's top with a height of 0.1, the slab shows only its upper 5 cm, low
  // enough to walk onto.
  Vector3 concreteCentre{0, 0, 10}, concreteSize{10, 0.1f, 12};
  Vector3 woodCentre{-9, 0, 4}, woodSize{6, 0.1f, 6};
  float gentleSlopeDegrees = 20, steepSlopeDegrees = 55;
  // Heights are matched to length and angle so that the low ends sink into the ground. The gentle
  // ramp is 8 m long: the middle of its low end is at 1.3 - 4 * sin(20°), about -0.07 m. Change an
  // angle or a length and the height has to follow.
  Vector3 gentleSlopeCentre{9, 1.3f, 6}, steepSlopeCentre{-14, 3.2f, 14};
  Vector3 stepsStart{4, 0, 18};    // three 0.15 m steps towards +z
  Vector3 stairsStart{-4, 0, 18};  // eight 0.18 m stairs with 0.3 m treads to a landing
  Vector3 deadZoneCentre{12, 0.5f, -8}, deadZoneSize{4, 1, 4};
  Vector3 ragdollZoneCentre{-6, 0.5f, -8}, ragdollZoneSize{4, 1, 4};
  // Combat: weapon pick-ups on a table near the spawn, ammo boxes, breakables by the range,
  // and the two kit vehicles on the open grass.
  Vector3 pistolAt{-1.5f, 1, 3}, rifleAt{0, 1, 3}, shotgunAt{1.5f, 1, 3};
  Vector3 ammoAt{6, 0.2f, -1}, rifleAmmoAt{-2, 0.2f, -3};
  // The fourth crate starts 1 m up and between the second and third in x, to lie on top of them.
  Vector3 cratesAt[4] = {{0.6f, 0, 9}, {10, 0, -10}, {11.3f, 0, -10}, {10.6f, 1, -10}};
  Vector3 barrelsAt[2] = {{14, 0, -10}, {15, 0, -10.3f}};
  Vector3 carAt{-14, 0.05f, -2}, bikeAt{-10, 0.05f, -2};
};
const Layout kLayout;

// The `alpha` argument overwrites the colour's own fourth component, so transparency is set only
// through it. Each call makes a new material; blocks share one only when the caller keeps the
// pointer, as with `stoneMat`.
std::shared_ptr<Material> Colour(Color c, float gloss = 0.1f, float alpha = 1) {
  auto m = std::make_shared<Material>();
  c.a = alpha;
  m->SetColor("_Color", c);
  m->SetFloat("_Glossiness", gloss);
  if (alpha < 1) m->SetShader("Transparent");
  return m;
}

// The size goes into both the mesh and the collider and the transform's scale is left alone, so
// what is seen and what is hit stay equal and children inherit no stretching. A null tag leaves
// the object's default tag in place.
GameObject* Block(World& w, const char* name, Vector3 centre, Vector3 size,
                  std::shared_ptr<Material> mat, int layer, const char* tag = nullptr,
                  Quaternion rot = Quaternion::identity(), bool trigger = false) {
  GameObject* g = w.CreateGameObject(name);
  g->layer = layer;
  if (tag) g->tag = tag;
  g->transform()->SetPositionAndRotation(centre, rot);
  g->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(meshes::Box(size));
  g->AddComponent<MeshRenderer>()->material = std::move(mat);
  auto* box = g->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return g;
}

// Makes three noise clips that differ slightly, so repeated steps need not sound identical. With
// hz = 900 and seed = 11 the low-pass limits are 900, 1035 and 1170 Hz and the seeds 11, 12 and
// 13. Callers keep their seeds at least three apart to avoid sharing noise.
std::vector<std::shared_ptr<AudioClip>> Steps(const char* name, float hz, float seconds,
                                              uint32_t seed) {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (uint32_t i = 0; i < 3; ++i) {
    synth::Tone t;
    t.wave = synth::Wave::Noise;
    t.startHz = t.endHz = hz;
    t.seconds = seconds;
    t.amplitude = 0.35f;
    t.lowpassHz = hz * (1 + 0.15f * static_cast<float>(i));
    t.envelope = {0.002f, seconds * 0.6f, 0.1f, 0.03f};
    t.seed = seed + i;
    out.push_back(synth::RenderTone(std::string(name) + std::to_string(i), t));
  }
  return out;
}

}  // namespace

void BuildCharacterDemoScene(World& w, Scene&) {
  const Layout& L = kLayout;
  GameObject* sun = w.CreateGameObject("Directional Light");
  auto* light = sun->AddComponent<Light>();
  light->intensity = 1.1f;
  sun->transform()->SetEulerAngles({50, -30, 0});
  // The ambient colour is set only if the world has a render system; without one the level still
  // gets built.
  if (auto* rs = w.service<RenderSystem>()) rs->settings.ambient = {0.45f, 0.47f, 0.52f, 1};

  auto grassMat = Colour({0.33f, 0.55f, 0.27f, 1});
  // A 1 m thick box centred at -0.5 puts the walking surface at exactly y = 0, the level the other
  // heights are measured from.
  Block(w, "Ground", {0, -0.5f, 0}, {L.groundSize, 1, L.groundSize}, grassMat, layers::Terrain,
        "Grass");
  Block(w, "Concrete", L.concreteCentre + Vector3{0, 0.05f - 0.05f, 0}, L.concreteSize,
        Colour({0.62f, 0.62f, 0.6f, 1}), layers::Terrain, "Concrete");
  Block(w, "Wood", L.woodCentre, L.woodSize, Colour({0.55f, 0.36f, 0.2f, 1}), layers::Default,
        "Wood");

  auto slopeMat = Colour({0.7f, 0.6f, 0.45f, 1});
  Block(w, "GentleSlope", L.gentleSlopeCentre, {5, 0.4f, 8}, slopeMat, layers::Terrain, "Concrete",
        Quaternion::Euler(-L.gentleSlopeDegrees, 0, 0));
  Block(w, "SteepSlope", L.steepSlopeCentre, {5, 0.4f, 9}, Colour({0.6f, 0.5f, 0.4f, 1}),
        layers::Terrain, "Concrete", Quaternion::Euler(-L.steepSlopeDegrees, 0, 0));

  auto stoneMat = Colour({0.5f, 0.52f, 0.58f, 1});
  // The boxes overlap instead of stacking: each stands on the ground and is higher than the one
  // before. Relative to the start, their fronts are at z = -0.8, 0.4 and 1.6, so each tread is 1.2
  // m deep, and the tops are at 0.15, 0.30 and 0.45 m.
  for (int i = 0; i < 3; ++i) {
    float h = 0.15f * static_cast<float>(i + 1);
    Block(w, "Step",
          L.stepsStart + Vector3{0, h / 2, 0.8f * static_cast<float>(i) + 0.4f + (2 - i) * 0.0f},
          {3, h, 0.8f * (3 - i)}, stoneMat, layers::Walls, "Concrete");
  }
  for (int i = 0; i < 8; ++i) {
    float h = 0.18f * static_cast<float>(i + 1);
    // The depth shrinks by one tread per stair while the front moves on by one, so all the boxes
    // end at z = 4.4 from the start. The last one, 1.44 m high, runs from 2.1 to 4.4 and its top
    // forms the landing.
    float depth = 0.3f * static_cast<float>(8 - i) + 2;
    Block(w, "Stair", L.stairsStart + Vector3{0, h / 2, 0.3f * static_cast<float>(i) + depth / 2},
          {2.5f, h, depth}, stoneMat, layers::Walls, "Concrete");
  }
  // Both zones are triggers: they are see-through, do not block the player, and are told apart by
  // their tags.
  Block(w, "DeadZone", L.deadZoneCentre, L.deadZoneSize, Colour({0.9f, 0.1f, 0.1f, 1}, 0, 0.35f),
        layers::Default, "DeadZone", Quaternion::identity(), true);
  Block(w, "RagdollZone", L.ragdollZoneCentre, L.ragdollZoneSize,
        Colour({0.6f, 0.2f, 0.9f, 1}, 0, 0.35f), layers::Default, "RagdollZone",
        Quaternion::identity(), true);
  Block(w, "Wall", {0, 1.5f, -16}, {30, 3, 0.5f}, Colour({0.75f, 0.7f, 0.62f, 1}), layers::Walls);
  // A low fence round the field, so a vehicle at speed stops at the edge instead of falling off
  // the world.
  {
    const float half = L.groundSize / 2, h = 1.2f;
    auto fenceMat = Colour({0.5f, 0.42f, 0.3f, 1});
    for (int side = 0; side < 4; ++side) {
      // Sides 0 and 1 run along x at z = -39 and +39; sides 2 and 3 run along z at x = -39 and
      // +39. Moving the centre in by half the thickness puts the outer face on the ground's edge
      // at 40.
      const float sign = side % 2 ? 1.f : -1.f;
      const bool alongX = side < 2;
      // Two metres thick: a motorcycle at full speed moves half a metre a physics step and went
      // through a thinner one.
      const float t = 2;
      Vector3 centre = alongX ? Vector3{0, h / 2, sign * (half - t / 2)}
                              : Vector3{sign * (half - t / 2), h / 2, 0};
      Vector3 size = alongX ? Vector3{L.groundSize, h, t} : Vector3{t, h, L.groundSize};
      Block(w, "Fence", centre, size, fenceMat, layers::Walls);
    }
  }

  // A sliding double door in the wall, a range target running between two posts, a sign that
  // shows a message, and a gate back to the garage.
  auto doorMat = Colour({0.35f, 0.45f, 0.6f, 1}, 0.5f);
  GameObject* door = w.CreateGameObject("SciFiDoor");
  door->transform()->SetPosition({0, 0, -15.5f});
  // The leaves are 1.5 m wide and centred 0.75 m to either side, so they meet at x = 0 when
  // closed. They are placed in world coordinates before being parented, so parenting has to keep
  // their world positions.
  GameObject* left =
      Block(w, "LeftDoor", {-0.75f, 1.25f, -15.5f}, {1.5f, 2.5f, 0.3f}, doorMat, layers::Walls);
  GameObject* right =
      Block(w, "RightDoor", {0.75f, 1.25f, -15.5f}, {1.5f, 2.5f, 0.3f}, doorMat, layers::Walls);
  left->transform()->SetParent(door->transform());
  right->transform()->SetParent(door->transform());
  auto* sciFi = door->AddComponent<SciFiDoor>();
  sciFi->LeftDoor = left->transform();
  sciFi->RightDoor = right->transform();
  Block(w, "RangePostLeft", {8, 1, -4}, {0.3f, 2, 0.3f}, stoneMat, layers::Walls);
  Block(w, "RangePostRight", {16, 1, -4}, {0.3f, 2, 0.3f}, stoneMat, layers::Walls);
  // The mover sits on an empty root midway between the posts, and the visible face is its child,
  // so moving the root carries the face along.
  GameObject* target = w.CreateGameObject("RangeTarget");
  target->transform()->SetPosition({12, 0, -4});
  GameObject* face = Block(w, "TargetFace", {12, 1.2f, -4}, {0.8f, 0.8f, 0.1f},
                           Colour({0.95f, 0.9f, 0.2f, 1}), layers::Default);
  face->transform()->SetParent(target->transform());
  target->AddComponent<ShootTargetMovement>()->rightmovement = true;
  // This box ends about 2 m before the first stair, so a player walking up to the stairs crosses
  // it first.
  GameObject* sign =
      Block(w, "SignTrigger", {-4, 1, 15.5f}, {3, 2, 1.2f}, Colour({0.2f, 0.8f, 0.9f, 1}, 0, 0.2f),
            layers::Default, nullptr, Quaternion::identity(), true);
  sign->AddComponent<UIMenssengerTrigger>()->TextToShow = "Stairs: climb them by walking";
  GameObject* gate =
      Block(w, "GarageGate", {-20, 1.5f, -12}, {3, 3, 1}, Colour({0.95f, 0.6f, 0.1f, 1}, 0, 0.3f),
            layers::Default, nullptr, Quaternion::identity(), true);
  gate->AddComponent<SimpleLevelTransition>()->DesiredLevelName = "TuningScene";
  Canvas* messages = CreateCanvas(w, "Messages", 5);
  Image* panel = CreateImage(w, messages->transform(), "MenssagesPanel", Color{0, 0, 0, 0.55f});
  panel->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.2f}, {0, 0}, {900, 90});
  Text* msg = CreateText(w, panel->transform(), "Text", "", 40);
  msg->alignment = TextAnchor::MiddleCenter;
  msg->gameObject()->GetComponent<RectTransform>()->Stretch();
  // Hidden at the start, otherwise an empty dark bar would lie across the screen before there is a
  // message.
  panel->gameObject()->SetActive(false);
  Text* fps = CreateText(w, messages->transform(), "FPSText", "", 28);
  fps->gameObject()->GetComponent<RectTransform>()->Place({0, 0}, {40, 90}, {200, 40});
  auto* counter = w.CreateGameObject("FPSCounter")->AddComponent<FPSCounter>();
  counter->FPSText = fps;
  counter->RefreshRate = 0.5f;

  CharacterParts pc = BuildCharacter(w, L.spawn);
  // The names must equal the tags given to the ground, slabs and slopes above; a new surface tag
  // needs its own entry here.
  pc.controller->FootstepAudioClips = {{"Grass", Steps("StepGrass", 900, 0.09f, 11)},
                                       {"Concrete", Steps("StepConcrete", 3200, 0.05f, 21)},
                                       {"Wood", Steps("StepWood", 1500, 0.07f, 31)}};
  pc.root->AddComponent<OfflineRespawn>();
  BuildCameraRig(w, pc);
  BuildWeaponRack(w, pc.controller);
  pc.controller->EnabledPunchAttacks = true;
  pc.controller->PunchCollisionParticle = "PunchHit";
  // Each stand is 0.8 m high, which leaves the pick-up at y = 1 hovering 0.2 m above it.
  for (Vector3 at : {L.pistolAt, L.rifleAt, L.shotgunAt})
    Block(w, "WeaponStand", {at.x, 0.4f, at.z}, {0.25f, 0.8f, 0.25f},
          Colour({0.45f, 0.3f, 0.18f, 1}), layers::Default, "Wood");
  BuildWeaponPickup(w, kPistolId, L.pistolAt, 24);
  BuildWeaponPickup(w, kRifleId, L.rifleAt, 60);
  BuildWeaponPickup(w, kShotgunId, L.shotgunAt, 12);
  BuildAmmoBox(w, L.ammoAt, -1, 32);
  BuildAmmoBox(w, L.rifleAmmoAt, kRifleId, 90);
  for (Vector3 at : L.cratesAt) BuildCrate(w, at);
  for (Vector3 at : L.barrelsAt) BuildBarrel(w, at);
  BuildKitCar(w, L.carAt);
  BuildKitMotorcycle(w, L.bikeAt);
  // A world without a screen service gets the HUD for non-mobile play.
  Screen* screen = w.service<Screen>();
  BuildOnFootHud(w, screen && screen->mobile, pc.controller);
  w.CreateGameObject("SceneController")->AddComponent<SceneController>()->ExitGameWhenPressEsc =
      false;
}

}  // namespace carcity
