#include "character/character_template.h"

#include <cmath>
#include <memory>

#include "character/advanced_ragdoll_controller.h"
#include "character/cam_pivot_controller.h"
#include "character/cutout_mask.h"
#include "character/foot_placement.h"
#include "character/game_manager_and_ui.h"
#include "character/humanoid_body.h"
#include "character/humanoid_clips.h"
#include "character/orto_input.h"
#include "character/phone_controls.h"
#include "character/ragdoll_body.h"
#include "character/third_person_controller.h"
#include "character/virtual_controls.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/tags_layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_render.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_builders.h"

namespace carcity {
namespace {
// Numbers of the character template in one place.
constexpr float kMass = 100;  // kg: a jump's impulse of 500 N·s lifts it at 5 m/s
constexpr float kCapsuleRadius = 0.3f, kCapsuleHeight = 1.8f;

// The hole the scope's dark surround leaves: a disc a little wider than a scope image's clear
// circle (0.45 of its side), so the image's own ring covers the edge between them.
std::shared_ptr<Texture2D> ScopeHoleImage() {
  const int n = 128;
  auto t = std::make_shared<Texture2D>(n, n, Color32{255, 255, 255, 0});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = x - n / 2 + 0.5f, dy = y - n / 2 + 0.5f;
      if (std::sqrt(dx * dx + dy * dy) < n * 0.46f) t->SetPixel(x, y, Color32{255, 255, 255, 255});
    }
  return t;
}
}  // namespace

CharacterParts BuildCharacter(World& w, Vector3 position, Quaternion rotation) {
  CharacterParts parts;
  w.BeginBatch();
  GameObject* root = w.CreateGameObject("Player");
  root->tag = std::string(tags::Player);
  root->layer = kCharacterLayer;
  root->transform()->SetPositionAndRotation(position, rotation);
  HumanoidBody body = BuildHumanoidBody(root);
  body.animator->SetController(CharacterAnimatorController());

  auto* rb = root->AddComponent<Rigidbody>();
  rb->mass = kMass;
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  // No interpolation: the controller moves the body's Transform inside the fixed step (the
  // airborne push, rolls, step climbs), which must start from the simulated pose.
  auto* capsule = root->AddComponent<CapsuleCollider>();
  capsule->radius = kCapsuleRadius;
  capsule->height = kCapsuleHeight;
  capsule->center = {0, kCapsuleHeight / 2, 0};
  capsule->friction = 0;

  // The ragdoll's limbs, kinematic until the ragdoll takes over.
  Transform* hips = body.animator->GetBoneTransform(HumanBodyBones::Hips);
  BuildRagdollBody(*body.animator, kRagdollLayer);
  // The character's own object is tagged "playerLocal" once it runs; level triggers and
  // pick-ups look for a collider tagged "Player": the hips' box, which goes everywhere the
  // character goes.
  hips->gameObject()->tag = std::string(tags::Player);

  auto* audio = root->AddComponent<AudioSource>();
  audio->playOnAwake = false;
  auto* tpc = root->AddComponent<ThirdPersonController>();
  tpc->WhatIsGround = LayerMask::GetMask("Default", "Terrain", "Walls");
  tpc->GroundCheckRadious = 0.2f;
  tpc->GroundCheckSize = 0.12f;
  tpc->RagdollWhenDie = true;
  tpc->SlowmotionWhenDie = true;
  root->AddComponent<OrtoFootPlacement>()->GroundLayers = tpc->WhatIsGround;
  root->AddComponent<AdvancedRagdollController>();
  w.EndBatch();
  Physics::IgnoreLayerCollision(w, kCharacterLayer, kRagdollLayer);
  // The limbs ride along when the character sits in a kit vehicle: solid against it, they would
  // hold the vehicle fast.
  Physics::IgnoreLayerCollision(w, kRagdollLayer, layers::VehicleMeshCollider);
  Physics::IgnoreLayerCollision(w, kRagdollLayer, layers::VehicleCollisionCopy);
  parts.root = root;
  parts.controller = tpc;
  return parts;
}

CamPivotController* BuildCameraRig(World& w, const CharacterParts& character) {
  w.BeginBatch();
  GameObject* pivot = w.CreateGameObject("CamPivot");
  pivot->transform()->SetPosition(character.root->transform()->position() + Vector3{0, 1.6f, 0});
  auto* rig = pivot->AddComponent<CamPivotController>();
  rig->CameraCollisionLayer = LayerMask::GetMask("Default", "Terrain", "Walls");
  rig->CameraCollisionDrivingLayer = rig->CameraCollisionLayer;
  rig->TargetHeight = 0.f;
  rig->rotX = rig->rotxtarget = 12;  // looking a little down at the character
  GameObject* cam = w.CreateGameObject("Main Camera", pivot->transform());
  cam->tag = std::string(tags::MainCamera);
  auto* c = cam->AddComponent<Camera>();
  c->nearClipPlane = 0.05f;
  c->fieldOfView = 60;
  cam->AddComponent<AudioListener>();
  w.EndBatch();
  character.controller->MyCamera = c;
  character.controller->MyPivotCamera = rig;
  return rig;
}

OnFootHud BuildOnFootHud(World& w, bool mobile, ThirdPersonController* player) {
  OnFootHud hud;
  w.BeginBatch();
  if (!w.FindObjectOfType<EventSystem>(true)) CreateEventSystem(w);
  Canvas* canvas = CreateCanvas(w, "HUD", 10);
  Transform* root = canvas->transform();

  GameObject* gm = w.CreateGameObject("GameManager");
  gm->tag = std::string(tags::GameManager);
  auto* game = gm->AddComponent<GameManagerAndUI>();
  game->IsMobile = mobile;
  game->PlayerCharacter = player;
  game->All_UI = canvas->gameObject();

  Image* back = CreateImage(w, root, "HealthBarBack", Color{0, 0, 0, 0.5f});
  back->gameObject()->GetComponent<RectTransform>()->Place({0, 0}, {40, 40}, {420, 34});
  Image* bar = CreateImage(w, back->transform(), "HealthBar", Color{0.85f, 0.15f, 0.15f, 0.9f});
  bar->gameObject()->GetComponent<RectTransform>()->Stretch();
  bar->type = Image::Type::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  game->HealthBar = bar;

  Text* prompt = CreateText(w, root, "InteractText", "", 40);
  prompt->alignment = TextAnchor::MiddleCenter;
  prompt->raycastTarget = false;
  prompt->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.62f}, {0, 0}, {1000, 60});
  game->InteractText = prompt;

  Button* exit = CreateButton(w, root, "ExitButton", "EXIT");
  exit->gameObject()->GetComponent<RectTransform>()->Place({1, 0}, {-40, 40}, {200, 70});
  exit->gameObject()->GetComponent<RectTransform>()->pivot = {1, 0};
  exit->onClick.AddCall(game, "ExitLevel");
  if (Text* label = exit->gameObject()->GetComponentInChildren<Text>()) label->fontSize = 34;

  PhoneControls phone = BuildPhoneControls(w, root);
  game->MobileUIPanel = phone.root;
  game->MobileButtonsPanel = phone.walkingButtons;
  game->MobileButtonsDrivingPanel = phone.drivingButtons;
  auto* press = phone.root->AddComponent<MobileHUDAnimation>();
  press->Joystick = phone.joystick;
  auto imageOf = [&](const char* name) -> Image* {
    GameObject* o = FindIncludingInactive(w, name);
    return o ? o->GetComponent<Image>() : nullptr;
  };
  press->RunButton = imageOf("RunButton");
  press->RunButtonRight = imageOf("RightRunButton");
  press->PickupButton = imageOf("WeaponButton");
  if (!mobile) phone.root->SetActive(false);

  // The scope image over the whole screen (shown while aiming a scoped weapon), the crosshair: a
  // small cross of four bars around the centre, and the weapon's name and rounds.
  Image* scope = CreateImage(w, root, "Scope", Color{1, 1, 1, 1});
  scope->gameObject()->GetComponent<RectTransform>()->Stretch();
  scope->preserveAspect = true;
  scope->raycastTarget = false;
  // The scope image is square; beside it, the screen goes dark too: a mask of the scope's hole
  // (not drawn itself) with a black inverted mask over the whole screen below it.
  Image* hole = CreateImage(w, scope->transform(), "ScopeHole");
  hole->texture = ScopeHoleImage();
  hole->preserveAspect = true;
  hole->raycastTarget = false;
  hole->gameObject()->GetComponent<RectTransform>()->Stretch();
  hole->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  GameObject* surround = CreateUiObject(w, "ScopeSurround", hole->transform());
  surround->GetComponent<RectTransform>()->Stretch();
  auto* dark = surround->AddComponent<CutoutMask>();
  dark->color = Color{0, 0, 0, 1};
  dark->raycastTarget = false;
  scope->gameObject()->SetActive(false);
  game->Scope = scope;
  Image* cross = CreateImage(w, root, "Crosshair", Color{1, 1, 1, 0});
  cross->raycastTarget = false;
  cross->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {60, 60});
  const Vector2 bars[4][2] = {
      {{0, 20}, {4, 16}}, {{0, -20}, {4, 16}}, {{20, 0}, {16, 4}}, {{-20, 0}, {16, 4}}};
  for (const auto& b : bars) {
    Image* bar = CreateImage(w, cross->transform(), "CrosshairBar", Color{1, 1, 1, 0.9f});
    bar->raycastTarget = false;
    bar->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, b[0], b[1]);
  }
  game->Crosshair = cross;
  game->ScaleCrosshairWithPrecision = true;
  game->HiddenWhenDriving = true;
  Text* weaponName = CreateText(w, root, "WeaponName", "", 34);
  weaponName->color = Color::white();
  weaponName->alignment = TextAnchor::MiddleRight;
  weaponName->raycastTarget = false;
  weaponName->gameObject()->GetComponent<RectTransform>()->Place({1, 1}, {-40, -50}, {420, 50});
  weaponName->gameObject()->GetComponent<RectTransform>()->pivot = {1, 1};
  Text* rounds = CreateText(w, root, "BulletsCount", "", 40);
  rounds->alignment = TextAnchor::MiddleRight;
  rounds->raycastTarget = false;
  rounds->gameObject()->GetComponent<RectTransform>()->Place({1, 1}, {-40, -100}, {420, 50});
  rounds->gameObject()->GetComponent<RectTransform>()->pivot = {1, 1};
  game->WeaponName = weaponName;
  game->BulletsCount = rounds;
  game->DisplayWeaponInformation = true;

  // The death panel last, so it lies over everything.
  Image* death = CreateImage(w, root, "DeathPanel", Color{0.35f, 0, 0, 0.55f});
  death->gameObject()->GetComponent<RectTransform>()->Stretch();
  Text* wasted = CreateText(w, death->transform(), "DeathText", "YOU DIED", 96);
  wasted->alignment = TextAnchor::MiddleCenter;
  wasted->color = {1, 0.93f, 0.88f, 1};  // light on the dark red, readable over the street
  wasted->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.4f}, {0, 0}, {1000, 140});
  Button* respawn = CreateButton(w, death->transform(), "RespawnButton", "RESPAWN");
  respawn->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.6f}, {0, 0}, {360, 100});
  respawn->onClick.AddCall(game, "Respawn");
  if (Text* label = respawn->gameObject()->GetComponentInChildren<Text>()) label->fontSize = 44;
  death->gameObject()->SetActive(false);
  game->deathPanel = death->gameObject();
  hud.game = game;
  w.EndBatch();
  // The input system finds the controls by name once they exist.
  hud.input = w.CreateGameObject("OrtoInputSystem")->AddComponent<OrtoInputSystem>();
  return hud;
}

}  // namespace carcity
