/*
 * Makes weapons, pickups, breakable props and two drivable vehicles out of simple meshes, and
 * wires up the components that run them. RegisterCombatTemplates adds the short-lived objects
 * (bullet, flash, impact, hole, casing, broken pieces) to the world's resources under string
 * names, and the weapons, crates and barrels refer to them by those names, so both sides must be
 * changed together. One table of looks feeds the weapons a character carries as well as those
 * lying on the ground, and its row order is the weapon id. The vehicle builder makes the car and
 * the motorcycle from the same steps, with sizes chosen by a flag.
 */
#include "content/combat_models.h"

#include <cmath>
#include <string>

#include "character/bullet.h"
#include "character/effect_pool.h"
#include "character/third_person_controller.h"
#include "character/vehicle.h"
#include "character/weapon.h"
#include "content/combat_sounds.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/render/texture.h"

namespace carcity {
namespace {

// Each call makes a new material, so recolouring one caller's object leaves the others alone;
// parts share a material only when the same pointer is passed on.
std::shared_ptr<Material> Paint(Color c, float gloss = 0.3f) {
  auto m = std::make_shared<Material>();
  m->SetColor("_Color", c);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// Gives the part a mesh and material but no collider; callers that need collision add their own,
// as the vehicle body does.
GameObject* Part(World& w, const char* name, Transform* parent, Vector3 local, Mesh mesh,
                 std::shared_ptr<Material> mat) {
  GameObject* g = w.CreateGameObject(name, parent);
  g->transform()->SetLocalPosition(local);
  g->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(mesh));
  g->AddComponent<MeshRenderer>()->material = std::move(mat);
  return g;
}

struct WeaponLook {
  const char* name;
  WeaponFireMode mode;
  WeaponAimMode aim;
  Vector3 body;  // size of the receiver
  float barrel;  // length
  Color colour;
  float fireRate;
  int magazine;
};
// Row order is the weapon id: 0 pistol, 1 rifle, 2 shotgun. BuildWeaponRack numbers its weapons in
// this order and BuildWeaponPickup indexes the table by id, so inserting a row shifts the ids
// after it.
const WeaponLook kLooks[] = {
    {"Pistol",
     WeaponFireMode::SemiAuto,
     WeaponAimMode::CameraApproach,
     {0.05f, 0.12f, 0.2f},
     0.08f,
     {0.15f, 0.15f, 0.17f, 1},
     0.3f,
     12},
    {"Rifle",
     WeaponFireMode::Auto,
     WeaponAimMode::Scope,
     {0.07f, 0.14f, 0.6f},
     0.35f,
     {0.25f, 0.28f, 0.2f, 1},
     0.1f,
     30},
    {"Shotgun",
     WeaponFireMode::Shotgun,
     WeaponAimMode::CameraApproach,
     {0.08f, 0.12f, 0.55f},
     0.4f,
     {0.4f, 0.25f, 0.12f, 1},
     0.8f,
     6},
};

// The visible model of a weapon under `root`; returns the muzzle.
Transform* WeaponModel(World& w, Transform* root, const WeaponLook& l) {
  // Parts are laid along +z from the grip at the origin. The receiver's centre is at 0.3 of its
  // length, so its front face is at 0.8. For the pistol (length 0.2, barrel 0.08) the receiver
  // runs from -0.04 to 0.16, and the barrel from there to 0.24.
  auto mat = Paint(l.colour, 0.5f);
  Part(w, "Receiver", root, {0, 0, l.body.z * 0.3f}, meshes::Box(l.body), mat);
  Part(w, "Grip", root, {0, -0.09f, 0}, meshes::Box({0.04f, 0.12f, 0.05f}), mat);
  GameObject* barrel = Part(w, "Barrel", root, {0, 0.03f, l.body.z * 0.8f + l.barrel * 0.5f},
                            meshes::Box({0.03f, 0.03f, l.barrel}), Paint({0.1f, 0.1f, 0.1f, 1}));
  (void)barrel;
  if (l.aim == WeaponAimMode::Scope)
    Part(w, "Scope", root, {0, 0.11f, l.body.z * 0.3f}, meshes::Box({0.05f, 0.05f, 0.25f}),
         Paint({0.05f, 0.05f, 0.05f, 1}, 0.8f));
  GameObject* muzzle = w.CreateGameObject("Shoot_Position", root);
  // Sits 0.02 beyond the barrel's tip, at z 0.26 for the pistol and 0.85 for the rifle, level with
  // the barrel.
  muzzle->transform()->SetLocalPosition({0, 0.03f, l.body.z * 0.8f + l.barrel + 0.02f});
  return muzzle->transform();
}

GameObject* Solid(World& w, const char* name, Vector3 at, Vector3 size, Color c, float mass) {
  GameObject* g = w.CreateGameObject(name);
  g->transform()->SetPosition(at);
  g->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(meshes::Box(size));
  g->AddComponent<MeshRenderer>()->material = Paint(c, 0.1f);
  g->AddComponent<BoxCollider>()->size = size;
  // A mass of zero means no Rigidbody at all, which leaves the object as a fixed obstacle.
  if (mass > 0) g->AddComponent<Rigidbody>()->mass = mass;
  return g;
}

// A broken copy: a few loose pieces that fall apart.
GameObject* Pieces(World& w, const char* name, Vector3 size, Color c) {
  GameObject* root = w.CreateGameObject(name);
  Vector3 piece = size * 0.5f;
  for (int i = 0; i < 4; ++i) {
    // The low bit of `i` picks left or right, the next one the lower or upper row. For the 1 x 1 x
    // 1 crate the pieces are centred at x -0.25 or 0.25 and y 0.25 or 0.75, touching without
    // overlap. The added half height puts the root at the base of the stack, not its middle.
    Vector3 at{(i % 2 ? 0.25f : -0.25f) * size.x, (i / 2 ? 0.25f : -0.25f) * size.y + size.y * 0.5f,
               0};
    GameObject* p = w.CreateGameObject("Piece", root->transform());
    p->transform()->SetLocalPosition(at);
    p->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(meshes::Box(piece));
    p->AddComponent<MeshRenderer>()->material = Paint(c, 0.05f);
    p->AddComponent<BoxCollider>()->size = piece;
    p->AddComponent<Rigidbody>()->mass = 3;
  }
  return root;
}

// An effect of one object: its mesh on the root (many of these live at once).
Prefab Shape(const char* name, Mesh mesh, Color c, float gloss,
             void (*extra)(GameObject*) = nullptr) {
  // Made once, when the template is registered, and captured by the factory, so every instance
  // shares one mesh and one material. Changing either through one instance would change them all.
  auto m = std::make_shared<Mesh>(std::move(mesh));
  auto mat = Paint(c, gloss);
  return Prefab{name, [name, m, mat, extra](World& w) {
                  GameObject* g = w.CreateGameObject(name);
                  g->AddComponent<MeshFilter>()->mesh = m;
                  g->AddComponent<MeshRenderer>()->material = mat;
                  if (extra) extra(g);
                  return g;
                }};
}

Prefab Simple(const char* name, std::function<void(World&, GameObject*)> fill) {
  return Prefab{name, [name, fill](World& w) {
                  GameObject* g = w.CreateGameObject(name);
                  fill(w, g);
                  return g;
                }};
}

// A combat sound, made once per World and shared by every rack.
std::shared_ptr<AudioClip> Sound(World& w, const std::string& name,
                                 std::shared_ptr<AudioClip> (*make)()) {
  // The name alone is the key: a second call with the same name returns the first clip and never
  // runs its own `make`, so different sounds need different names.
  const std::string path = "Sounds/" + name;
  if (auto c = w.resources().Load<AudioClip>(path)) return c;
  auto c = make();
  w.resources().Add(path, c);
  return c;
}

// The rifle's scope: black around a clear circle with thin cross hairs.
std::shared_ptr<Texture2D> ScopeImage() {
  const int n = 256;
  // Starts fully opaque black; the loop only clears the circle and draws the hairs, so the
  // surround needs no work.
  auto t = std::make_shared<Texture2D>(n, n, Color32{0, 0, 0, 255});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Measured from pixel centres, so the middle falls between pixels 127 and 128. Those two
      // give -0.5 and 0.5, which makes each hair two pixels wide. The clear radius is 0.45 * 256 =
      // 115.2 pixels.
      float dx = x - n / 2 + 0.5f, dy = y - n / 2 + 0.5f;
      float r = std::sqrt(dx * dx + dy * dy);
      bool hair = (std::fabs(dx) < 1 || std::fabs(dy) < 1) && r < n * 0.45f;
      if (r < n * 0.45f && !hair) t->SetPixel(x, y, Color32{0, 0, 0, 0});
      if (hair) t->SetPixel(x, y, Color32{10, 10, 10, 255});
    }
  return t;
}

const Vector3 kCrateSize{1, 1, 1};
const Vector3 kBarrelSize{0.7f, 1.1f, 0.7f};
}  // namespace

void RegisterCombatTemplates(World& w) {
  Resources& r = w.resources();
  r.AddPrefab("Bullet", Simple("Bullet", [](World& w, GameObject* g) {
                g->tag = std::string(tags::Bullet);
                auto* rb = g->AddComponent<Rigidbody>();
                rb->mass = 0.01f;
                // Without gravity the bullet keeps a straight path, and as a trigger its collider
                // reports contacts without pushing what it meets.
                rb->useGravity = false;
                auto* s = g->AddComponent<SphereCollider>();
                s->radius = 0.05f;
                s->isTrigger = true;
                auto* b = g->AddComponent<Bullet>();
                b->DestroyBulletParticle = "BulletImpact";
                b->BulletHole = "BulletHole";
                (void)w;
              }));
  r.AddPrefab("MuzzleFlash", Shape("MuzzleFlash", meshes::Sphere(0.06f, 8, 4), {1, 0.8f, 0.3f, 1},
                                   0, [](GameObject* g) { g->AddComponent<BriefFlash>(); }));

  r.AddPrefab("BulletImpact",
              Shape("BulletImpact", meshes::Sphere(0.04f, 6, 3), {1, 0.9f, 0.6f, 1}, 0));

  r.AddPrefab("BulletHole", Shape("BulletHole", meshes::Box({0.06f, 0.002f, 0.06f}),
                                  {0.05f, 0.05f, 0.05f, 1}, 0));

  r.AddPrefab("BulletCasing", Shape("BulletCasing", meshes::Box({0.01f, 0.01f, 0.03f}),
                                    {0.8f, 0.65f, 0.2f, 1}, 0.7f));

  r.AddPrefab("PunchHit", Shape("PunchHit", meshes::Sphere(0.08f, 6, 3), {0.9f, 0.9f, 0.9f, 1}, 0));

  // These roots stand at the base of the pieces, which is why the crate and the barrel carry a
  // downward PositionOffset of half their height.
  r.AddPrefab("CrateBroken",
              Prefab{"CrateBroken", [](World& w) {
                       return Pieces(w, "CrateBroken", kCrateSize, {0.6f, 0.42f, 0.22f, 1});
                     }});
  r.AddPrefab("BarrelBroken",
              Prefab{"BarrelBroken", [](World& w) {
                       return Pieces(w, "BarrelBroken", kBarrelSize, {0.7f, 0.15f, 0.1f, 1});
                     }});
}

void BuildWeaponRack(World& w, ThirdPersonController* pl) {
  // The "Bullet" prefab stands for the whole set: if it is there, the others are taken to be
  // registered too. That lets several characters in one world be fitted out without registering
  // again.
  if (!w.resources().LoadPrefab("Bullet")) RegisterCombatTemplates(w);
  Transform* body = pl->transform();
  GameObject* pivot = w.CreateGameObject("PivotWeapons", body);
  pivot->transform()->SetLocalPosition({0, 1.4f, 0});
  auto* centre = pivot->AddComponent<WeaponAimRotationCenter>();
  pl->PivotWeapons = pivot->transform();
  pl->WeaponPositions = centre;
  // All bits stay set except the pickup layer, 13 and 2, so a test with this mask passes through
  // weapons lying on the ground.
  pl->CrosshairHitMask = ~((1 << kWeaponPickupLayer) | (1 << 13) | (1 << 2));
  // Emptied first, so that ids counted from 0 match the positions in the list even if the
  // character already had weapons.
  pl->Weapons.clear();
  pl->PunchImpactAudio = Sound(w, "PunchImpact", PunchImpactSound);
  int id = 0;
  for (const WeaponLook& l : kLooks) {
    // Each weapon gets a hold of its own under the pivot. The returned index finds the hold's
    // transform here and is kept in WeaponPositionID.
    int hold = centre->CreateWeaponPositionReference(std::string(l.name) + "Hold");
    Transform* holdT = centre->Hold(hold);
    // A pistol is held out in the right hand; a long gun close across the chest, where the
    // left hand reaches its fore-end.
    holdT->SetLocalPosition(l.mode == WeaponFireMode::SemiAuto ? Vector3{0.2f, -0.05f, 0.38f}
                                                               : Vector3{0.1f, 0, 0.22f});
    GameObject* g = w.CreateGameObject(l.name, holdT);
    auto* wpn = g->AddComponent<Weapon>();
    wpn->WeaponName = l.name;
    wpn->WeaponSwitchID = id++;
    wpn->WeaponPositionID = hold;
    wpn->FireMode = l.mode;
    wpn->AimMode = l.aim;
    wpn->Fire_Rate = l.fireRate;
    // Begins with a full magazine and nothing in reserve: the pistol has 12 rounds loaded and 0 to
    // reload from.
    wpn->BulletsPerMagazine = wpn->BulletsAmounts = l.magazine;
    wpn->TotalBullets = 0;
    wpn->LossOfAccuracyPerShot = l.mode == WeaponFireMode::Shotgun ? 0.08f : 1;
    wpn->BulletPrefab = "Bullet";
    wpn->MuzzleFlashParticlePrefab = "MuzzleFlash";
    wpn->BulletCasingPrefab = "BulletCasing";
    wpn->Shoot_Position = WeaponModel(w, g->transform(), l);
    switch (l.mode) {
      case WeaponFireMode::Shotgun:
        // The lambdas in this switch name the mode outright because Sound takes a plain function
        // pointer, and a lambda that captured `l` could not be converted to one.
        wpn->ShootAudio =
            Sound(w, "ShotgunShot", [] { return GunshotSound(WeaponFireMode::Shotgun); });
        break;
      case WeaponFireMode::SemiAuto:
        wpn->ShootAudio =
            Sound(w, "PistolShot", [] { return GunshotSound(WeaponFireMode::SemiAuto); });
        break;
      default:
        wpn->ShootAudio = Sound(w, "RifleShot", [] { return GunshotSound(WeaponFireMode::Auto); });
    }
    wpn->ReloadAudio = Sound(w, "Reload", ReloadSound);
    wpn->EmptyAudio = Sound(w, "EmptyClick", EmptyClickSound);
    if (l.aim == WeaponAimMode::Scope) {
      // For the rifle the aiming point comes to z 0.48 + 0.35 + 0.1 = 0.93, which is 0.08 beyond
      // the muzzle at 0.85.
      wpn->ScopeTexture = ScopeImage();
      // Looking through the scope is looking along the barrel from just past the muzzle, so
      // nothing of the rifle itself stands in the scope's circle.
      wpn->CameraAimingPosition = {0, 0.03f, l.body.z * 0.8f + l.barrel + 0.1f};
    }
    // The hands' points are wrists: the right palm closes round the grip from its right,
    // fingers forward and down; the left palm is under the fore-end, fingers across it.
    GameObject* right = w.CreateGameObject("RightHand", g->transform());
    right->transform()->SetLocalPosition({0.035f, -0.0375f, -0.039f});
    right->transform()->SetLocalRotation(Quaternion::Euler(-60, 0, 0));
    wpn->IK_Position_RightHand = right->transform();
    GameObject* left = w.CreateGameObject("LeftHand", g->transform());
    // Follows the underside of the receiver with a gap of 0.01; for the rifle, 0.14 high, that
    // gives y -0.08.
    left->transform()->SetLocalPosition({-0.045f, -l.body.y / 2 - 0.01f, 0.14f});
    left->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    // The point is created for each weapon but handed over only for long guns, so the pistol has
    // no left-hand target.
    if (l.mode != WeaponFireMode::SemiAuto) wpn->IK_Position_LeftHand = left->transform();
    // Every weapon starts inactive, so none is in the hands until something activates it.
    g->SetActive(false);
    pl->Weapons.emplace_back(wpn);
  }
}

GameObject* BuildWeaponPickup(World& w, int switchId, Vector3 at, int rounds) {
  // Ids outside 0 to 2 borrow the pistol's look and name, while WeaponSwitchID below keeps the
  // number as passed.
  const WeaponLook& l = kLooks[switchId < 0 || switchId > 2 ? 0 : switchId];
  GameObject* g = w.CreateGameObject(std::string(l.name) + "Pickup");
  g->layer = kWeaponPickupLayer;
  // Rolled a quarter turn to lie on its side, so the weapon's local x axis points up in the world.
  // The collider below is measured in these turned axes.
  g->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, 0, 90));
  WeaponModel(w, g->transform(), l);
  // What the pickup ray looks for: the weapon and the space above it up to head height, so that
  // looking at it from behind the character finds it.
  auto* box = g->AddComponent<BoxCollider>();
  // Because local x points up, 2.2 is the box's height and 0.9 its rise: it reaches from 0.2 below
  // `at` to 2.0 above it. The 1.4 is its width on the ground.
  box->size = {2.2f, 1.4f, l.body.z + l.barrel + 0.2f};
  box->center = {0.9f, 0, l.body.z * 0.4f};
  auto* wpn = g->AddComponent<Weapon>();
  wpn->WeaponName = l.name;
  wpn->WeaponSwitchID = switchId;
  wpn->BulletsAmounts = rounds;
  wpn->GenerateProceduralAnimation = false;
  wpn->SetEnabled(false);  // a pick-up only carries its numbers
  return g;
}

GameObject* BuildAmmoBox(World& w, Vector3 at, int switchId, int count) {
  // Centred on `at` itself, unlike the crate and barrel, which are raised by half their height.
  GameObject* g = Solid(w, "AmmoBox", at, {0.6f, 0.4f, 0.4f}, {0.2f, 0.4f, 0.15f, 1}, 0);
  // A second, larger box around the solid one. The solid box keeps a character out, so the trigger
  // must reach past it to be entered: by 0.5 on each side in x and 0.6 in z.
  auto* trigger = g->AddComponent<BoxCollider>();
  trigger->size = {1.6f, 1.5f, 1.6f};
  trigger->isTrigger = true;
  auto* box = g->AddComponent<AmmoBox>();
  box->WeaponSwitchID = switchId;
  box->AmmoCount = count;
  return g;
}

GameObject* BuildCrate(World& w, Vector3 at) {
  GameObject* g = Solid(w, "Crate", at + Vector3{0, kCrateSize.y / 2, 0}, kCrateSize,
                        {0.7f, 0.5f, 0.28f, 1}, 0);
  auto* d = g->AddComponent<DestructibleObject>();
  d->FracturedObject = "CrateBroken";
  d->PositionOffset = {0, -kCrateSize.y / 2, 0};
  return g;
}

// Same scheme as the crate with a height of 1.1, so the rise and the offset are 0.55.
GameObject* BuildBarrel(World& w, Vector3 at) {
  GameObject* g = Solid(w, "Barrel", at + Vector3{0, kBarrelSize.y / 2, 0}, kBarrelSize,
                        {0.8f, 0.2f, 0.12f, 1}, 0);
  auto* d = g->AddComponent<DestructibleObject>();
  d->FracturedObject = "BarrelBroken";
  d->PositionOffset = {0, -kBarrelSize.y / 2, 0};
  return g;
}

namespace {
Vehicle* BuildKitVehicle(World& w, Vector3 at, Quaternion rot, bool bike) {
  // Paired with EndBatch at the bottom; an early return added in between would leave the batch
  // open.
  w.BeginBatch();
  GameObject* root = w.CreateGameObject(bike ? "KitMotorcycle" : "KitCar");
  root->layer = layers::VehicleMeshCollider;
  root->transform()->SetPositionAndRotation(at, rot);
  Vector3 size = bike ? Vector3{0.4f, 0.5f, 1.8f} : Vector3{1.7f, 0.6f, 3.8f};
  auto* rb = root->AddComponent<Rigidbody>();
  rb->mass = bike ? 200 : 1200;
  auto* v = root->AddComponent<Vehicle>();
  v->TypeOfVehicle = bike ? VehicleType::Motorcycle : VehicleType::Car;
  v->WhatIsGround = LayerMask::GetMask("Default", "Terrain", "Walls");
  v->TorqueForce = bike ? 300 : 1200;
  v->MaxVelocity = bike ? 30 : 40;
  // Put back on its wheels when it lies on its side.
  v->CheckOverturned = true;
  v->OverturnedCheckOfsset = {0, 0.6f, 0};
  v->OverturnedCheckScale = bike ? Vector3{0.8f, 0.8f, 1} : Vector3{1.2f, 1, 2};
  GameObject* mesh =
      Part(w, "Body", root->transform(), {0, 0.65f, 0}, meshes::Box(size),
           Paint(bike ? Color{0.1f, 0.2f, 0.7f, 1} : Color{0.85f, 0.2f, 0.15f, 1}, 0.6f));
  // The collider matches the visible body: the car's is 0.6 high around y 0.65, so it spans 0.35
  // to 0.95 and leaves the wheels to carry the vehicle.
  mesh->AddComponent<BoxCollider>()->size = size;
  mesh->layer = layers::VehicleMeshCollider;
  v->VehicleMesh = mesh;
  v->GenerateOnStart = true;
  GameObject* com = w.CreateGameObject("CenterOfMass", root->transform());
  // Lower than the body's middle at 0.65, which makes the vehicle harder to tip over.
  com->transform()->SetLocalPosition({0, 0.3f, 0});
  v->CenterOfMassPosition = com->transform();
  // The marker is a direct child of the root, so its local position is already in the space the
  // Rigidbody expects. Moving it under another parent would break that.
  rb->centerOfMass = com->transform()->localPosition();
  // Adds one collider and one visible tyre per call, so WheelColliders and Wheels stay parallel:
  // the same index means the same wheel. The calls below therefore fix the order, front wheels
  // first.
  auto wheelAt = [&](const char* name, Vector3 local) {
    GameObject* g = w.CreateGameObject(name, root->transform());
    g->transform()->SetLocalPosition(local);
    auto* wc = g->AddComponent<WheelCollider>();
    wc->radius = bike ? 0.33f : 0.35f;
    wc->suspensionDistance = 0.2f;
    wc->layerMask = v->WhatIsGround;  // never the vehicle's own collision copy
    if (bike) {
      // Springs for a light vehicle: 200 kg on two wheels under ordinary gravity is about 981 N
      // each, which presses a spring of 12000 by roughly 0.08, well within the 0.2 of travel.
      wc->suspensionSpring.spring = 12000;
      wc->suspensionSpring.damper = 1200;
      wc->mass = 8;
    }
    v->WheelColliders.emplace_back(wc);
    // Child of the root and not of the collider's object, so the tyre can be moved and spun
    // without moving the collider.
    GameObject* tyre = Part(w, "Tyre", root->transform(), local,
                            meshes::Cylinder(wc->radius, bike ? 0.12f : 0.22f),
                            Paint({0.08f, 0.08f, 0.08f, 1}, 0.1f));
    v->Wheels.emplace_back(tyre->transform());
  };
  if (bike) {
    wheelAt("FrontWheel", {0, 0.4f, 0.75f});
    wheelAt("RearWheel", {0, 0.4f, -0.75f});
  } else {
    wheelAt("FrontLeft", {-0.8f, 0.4f, 1.3f});
    wheelAt("FrontRight", {0.8f, 0.4f, 1.3f});
    wheelAt("RearLeft", {-0.8f, 0.4f, -1.3f});
    wheelAt("RearRight", {0.8f, 0.4f, -1.3f});
  }
  // Makes an empty child that only marks a place. As children of the root, the seat and the hand
  // and foot points travel with the vehicle.
  auto marker = [&](const char* name, Vector3 local) {
    GameObject* g = w.CreateGameObject(name, root->transform());
    g->transform()->SetLocalPosition(local);
    return Ref<Transform>(g->transform());
  };
  v->PlayerLocation =
      marker("Seat", bike ? Vector3{0, 0.55f, -0.2f} : Vector3{-0.4f, 0.45f, -0.2f});
  v->LeftHandPositionIK =
      marker("LeftHandIK", bike ? Vector3{-0.3f, 1.3f, 0.5f} : Vector3{-0.6f, 1.3f, 0.5f});
  v->RightHandPositionIK =
      marker("RightHandIK", bike ? Vector3{0.3f, 1.3f, 0.5f} : Vector3{-0.2f, 1.3f, 0.5f});
  v->LeftFootPositionIK =
      marker("LeftFootIK", bike ? Vector3{-0.25f, 0.5f, 0.1f} : Vector3{-0.55f, 0.5f, 1});
  v->RightFootPositionIK =
      marker("RightFootIK", bike ? Vector3{0.25f, 0.5f, 0.1f} : Vector3{-0.25f, 0.5f, 1});
  if (bike) {
    // Handlebars where the rider's hands go, on a fork down to the front wheel.
    auto dark = Paint({0.12f, 0.12f, 0.14f, 1}, 0.6f);
    // Same height and depth as the hand points. At 0.7 wide it reaches 0.35 to each side, just
    // past the hands at 0.3, so moving one means moving the other.
    Part(w, "Handlebar", root->transform(), {0, 1.3f, 0.5f}, meshes::Box({0.7f, 0.04f, 0.04f}),
         dark);
    // Runs from y 0.4, the wheel's centre, up to the handlebar at 1.3, and stands about midway
    // between the two in z.
    Part(w, "Fork", root->transform(), {0, 0.85f, 0.63f}, meshes::Box({0.06f, 0.9f, 0.06f}), dark);
    // The lean reference rides on the body pivot, which stands upright on the ground with the
    // bike's heading: the bike turns toward it, so it leans into turns and rights itself. (Under
    // the bike itself the reference would turn with it, and the bike would roll on and on.)
    GameObject* pivot = w.CreateGameObject("BodyPivot", root->transform());
    v->MotorcycleBodyPivot = pivot->transform();
    GameObject* lean = w.CreateGameObject("LeanReference", pivot->transform());
    v->MotorcycleRotZ = lean->transform();
  } else {
    // Centred between the car's hand points at x -0.6 and -0.2; its radius of 0.18 brings the rim
    // close to both.
    GameObject* sw = Part(w, "SteeringWheel", root->transform(), {-0.4f, 1.2f, 0.5f},
                          meshes::Cylinder(0.18f, 0.03f, 16), Paint({0.1f, 0.1f, 0.1f, 1}));
    v->SteeringWheel = sw->transform();
  }
  GameObject* area = w.CreateGameObject("VehicleArea", root->transform());
  area->tag = std::string(tags::VehicleArea);
  auto* trig = area->AddComponent<BoxCollider>();
  // Larger than the body so that a character on foot can stand in it: the car's reaches 1.4 past
  // each side and the motorcycle's 1.05. With the centre raised by 1, the car's area spans y -0.25
  // to 2.25.
  trig->size = bike ? Vector3{2.5f, 2, 3} : Vector3{4.5f, 2.5f, 5.5f};
  trig->center = {0, 1, 0};
  trig->isTrigger = true;
  w.EndBatch();
  return v;
}
}  // namespace

Vehicle* BuildKitCar(World& w, Vector3 at, Quaternion rot) {
  return BuildKitVehicle(w, at, rot, false);
}
Vehicle* BuildKitMotorcycle(World& w, Vector3 at, Quaternion rot) {
  return BuildKitVehicle(w, at, rot, true);
}

}  // namespace carcity
