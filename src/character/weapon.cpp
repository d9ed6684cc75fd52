/*
 * Fires, reloads and animates a weapon, and holds the table of hold poses it is carried in. A shot
 * casts from the camera to find the target, then sends a bullet from the muzzle towards it, and
 * closes the CanShoot gate that WeaponControl reopens after Fire_Rate. Recoil displaces the shared
 * hold and the slider, and ProceduralAnimation eases both back to the poses stored at Start.
 * Spawning goes through the network while in a room. Ammo boxes add to the reserve that Reload
 * draws from.
 */
#include "character/weapon.h"

#include <cmath>

#include "character/bullet.h"
#include "character/cam_pivot_controller.h"
#include "character/effect_pool.h"
#include "character/third_person_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"

namespace carcity {

// Shot schedules WeaponRecoil through Invoke by this string, so the two spellings have to match.
CARCITY_METHODS(Weapon, .Add("WeaponRecoil", &Weapon::WeaponRecoil)
                            .Add("Reload", &Weapon::Reload)
                            .Add("Shot", &Weapon::Shot))
CARCITY_FIELDS(Weapon, .Add("WeaponSwitchID", &Weapon::WeaponSwitchID)
                           .Add("Unlocked", &Weapon::Unlocked)
                           .Add("BulletsAmounts", &Weapon::BulletsAmounts)
                           .Add("TotalBullets", &Weapon::TotalBullets)
                           .Add("ShotErrorProbability", &Weapon::ShotErrorProbability)
                           .Add("CanShoot", &Weapon::CanShoot))

// ---- hold positions

void WeaponAimRotationCenter::Start() {
  // These lists run parallel to WeaponPositionTransform, and the poses recorded here are the rest
  // poses recoil returns to. An empty slot keeps zero and identity so the indices still line up.
  _storedLocalPositions.resize(WeaponPositionTransform.size());
  _storedLocalRotations.resize(WeaponPositionTransform.size(), Quaternion::identity());
  for (size_t i = 0; i < WeaponPositionTransform.size(); ++i) {
    if (Transform* t = WeaponPositionTransform[i].get()) {
      _storedLocalPositions[i] = t->localPosition();
      _storedLocalRotations[i] = t->localRotation();
    }
  }
}

int WeaponAimRotationCenter::CreateWeaponPositionReference(const std::string& name) {
  GameObject* go = world().CreateGameObject(name, transform());
  WeaponPositionName.push_back(name);
  WeaponPositionTransform.emplace_back(go->transform());
  ID.push_back(WeaponPositionsLengh);
  _storedLocalPositions.push_back({});
  _storedLocalRotations.push_back(Quaternion::identity());
  // Returns the new hold's index, which relies on WeaponPositionsLengh matching the list size.
  return WeaponPositionsLengh++;
}

void WeaponAimRotationCenter::RemoveWeaponPositionReference(int index) {
  if (index < 0 || index >= static_cast<int>(WeaponPositionTransform.size())) return;
  if (Transform* t = WeaponPositionTransform[static_cast<size_t>(index)].get())
    world().Destroy(t->gameObject());
  // The same slot leaves every parallel list, and later holds move down by one: index 3 becomes 2.
  // The size check allows for pose lists that Start has not filled yet.
  auto at = [index](auto& v) {
    if (index < static_cast<int>(v.size())) v.erase(v.begin() + index);
  };
  at(WeaponPositionName);
  at(WeaponPositionTransform);
  at(ID);
  at(_storedLocalPositions);
  at(_storedLocalRotations);
  WeaponPositionsLengh = static_cast<int>(WeaponPositionTransform.size());
}

Transform* WeaponAimRotationCenter::Hold(int index) const {
  if (index < 0 || index >= static_cast<int>(WeaponPositionTransform.size())) return nullptr;
  return WeaponPositionTransform[static_cast<size_t>(index)].get();
}

// ---- weapon

void Weapon::Start() {
  World& w = world();
  if (!MyPivotCamera) MyPivotCamera = w.FindObjectOfType<CamPivotController>(true);
  if (!MyCamera && MyPivotCamera) {
    if (Camera* c = MyPivotCamera->gameObject()->GetComponentInChildren<Camera>(true))
      MyCamera = c->transform();
  }
  if (!WeaponAimPositions) WeaponAimPositions = w.FindObjectOfType<WeaponAimRotationCenter>(true);
  // Shots use the player's crosshair mask, replacing the weapon's own value whenever a controller
  // is found.
  if (auto* pl = w.FindObjectOfType<ThirdPersonController>(true))
    CrosshairHitMask = pl->CrosshairHitMask;
  if (GunSlider) SliderStartLocalPosition = GunSlider->localPosition();
  // Starting with the timer full lets a loaded weapon fire from its first update instead of
  // waiting out Fire_Rate.
  CurrentFireRateToShoot = Fire_Rate;
}

void Weapon::Update() {
  WeaponControl();
  if (GenerateProceduralAnimation) ProceduralAnimation();
}

AudioSource* Weapon::Audio() {
  AudioSource* a = gameObject()->GetComponent<AudioSource>();
  if (!a) {
    a = gameObject()->AddComponent<AudioSource>();
    a->playOnAwake = false;
  }
  return a;
}

GameObject* Weapon::SpawnNetworked(const std::string& prefab, Vector3 pos, Quaternion rot) {
  // An unset prefab name yields null, so callers have to test the result.
  if (prefab.empty()) return nullptr;
  World& w = world();
  NetworkService* net = w.service<NetworkService>();
  if (net && net->client().InRoom()) return net->Instantiate(prefab, pos, rot);
  return w.Instantiate(prefab, pos, rot);
}

void Weapon::FireRay(Vector3 origin, Vector3 dir, bool pellet) {
  World& w = world();
  // Without a muzzle transform the weapon itself plays that part, and the turns below then rotate
  // the whole weapon.
  Transform* muzzle = Shoot_Position ? Shoot_Position.get() : transform();
  RaycastHit hit;
  bool got =
      Physics::Raycast(w, origin, dir, hit, 500, CrosshairHitMask, QueryTriggerInteraction::Ignore);
  GameObject* b = nullptr;
  if (pellet) {
    if (got) {
      // The ray starts at the camera line but the bullet at the muzzle, so the muzzle is turned to
      // the hit point to make both meet there.
      muzzle->LookAt(hit.point);
      if (auto p = w.resources().LoadPrefab(BulletPrefab))
        b = w.Instantiate(*p, muzzle->position(), muzzle->rotation());
    } else {
      Quaternion q = MyCamera ? MyCamera->rotation() : muzzle->rotation();
      const float L = LossOfAccuracyPerShot;
      Random& r = w.random();
      // Random offsets on the four components break the unit length a rotation needs, hence the
      // normalisation.
      q = Quaternion{q.x + r.Range(-L, L), q.y + r.Range(-L, L), q.z + r.Range(-L, L),
                     q.w + r.Range(-L, L)}
              .normalized();
      b = SpawnNetworked(BulletPrefab, muzzle->position(), q);
    }
  } else {
    if (got)
      muzzle->LookAt(hit.point);
    else if (MyCamera)
      muzzle->SetRotation(MyCamera->rotation());
    b = SpawnNetworked(BulletPrefab, muzzle->position(), muzzle->rotation());
  }
  if (!b) return;
  if (auto* bullet = b->GetComponent<Bullet>()) {
    bullet->FinalPoint = got ? hit.point : Vector3{};
    bullet->DestroyBulletRotation = got ? hit.normal : Vector3{};
  }
  // Limits the life of every bullet to 10 seconds, including those that hit nothing.
  w.Destroy(b, 10);
}

void Weapon::Shot() {
  World& w = world();
  Transform* cam = MyCamera.get();
  Transform* muzzle = Shoot_Position ? Shoot_Position.get() : transform();
  Vector3 fwd = cam ? cam->forward() : muzzle->forward();
  float dist = MyPivotCamera ? MyPivotCamera->Distance : 0;
  // Starts the ray half the pivot distance ahead of the camera: with Distance 4, anything in the
  // first 2 units is passed over and cannot catch the shot.
  Vector3 origin = (cam ? cam->position() : muzzle->position()) + fwd * (dist * 0.5f);
  Random& r = w.random();
  if (FireMode == WeaponFireMode::Shotgun) {
    const float L = LossOfAccuracyPerShot;
    for (int i = 0; i < 6; ++i) {
      Vector3 d = fwd + Vector3{r.Range(-L, L), r.Range(-L, L), r.Range(-L, L)};
      // The shotgun's spread comes from LossOfAccuracyPerShot alone, so the growing error of the
      // other modes is held at zero.
      ShotErrorProbability = 0;
      FireRay(origin, d, true);
    }
  } else {
    // The error value is the full width of the spread on each axis: 0.2 gives offsets from -0.1 to
    // 0.1.
    const float e = 0.5f * ShotErrorProbability;
    Vector3 d = fwd + Vector3{r.Range(-e, e), r.Range(-e, e), r.Range(-e, e)};
    FireRay(origin, d, false);
    // Each shot widens the spread of the next; WeaponControl narrows it again over time.
    ShotErrorProbability += SpreadPerShot;
    if (FireMode == WeaponFireMode::Auto || FireMode == WeaponFireMode::SemiAuto)
      EmitBulletCasing();
  }
  IsShooted = true;
  // FireRay may have turned the muzzle towards the hit point; this lines it up with the view again
  // before the flash copies its rotation.
  if (cam) muzzle->SetRotation(cam->rotation());
  // In a room every client sees the flash; alone it comes from the effect pool.
  NetworkService* net = w.service<NetworkService>();
  if (net && net->client().InRoom()) {
    if (GameObject* flash =
            SpawnNetworked(MuzzleFlashParticlePrefab, muzzle->position(), muzzle->rotation()))
      w.Destroy(flash, 2);
  } else {
    EffectPool::Of(w).Spawn(MuzzleFlashParticlePrefab, muzzle->position(), muzzle->rotation(), 2);
  }
  CurrentFireRateToShoot = 0;
  CanShoot = false;
  // One round per trigger pull, so a shotgun's six pellets cost a single round.
  BulletsAmounts -= 1;
  ++shotsFired;
  if (GenerateProceduralAnimation) {
    if (GunSlider)
      GunSlider->SetLocalPosition(SliderStartLocalPosition - Vector3{0, 0, SliderMovementOffset});
    // The kick comes 0.06 s after the shot, while the slider jumps back at once.
    Invoke("WeaponRecoil", 0.06f);
  }
  if (ShootAudio) {
    AudioSource* a = Audio();
    a->pitch = r.Range(0.9f, 1.1f);
    a->PlayOneShot(ShootAudio);
  }
}

void Weapon::PullTrigger() {
  // The gate is here, not in Shot: calling Shot directly ignores the fire rate and an empty
  // magazine.
  if (!CanShoot) return;
  Shot();
  IsShooted = true;
}

void Weapon::Reload() {
  if (BulletsAmounts < BulletsPerMagazine) {
    // The magazine is replaced, not topped up. With a size of 30, 3 loaded and 90 in reserve, the
    // result is 30 and 60; a reserve below 30 goes in whole and leaves zero.
    if (TotalBullets >= BulletsPerMagazine) {
      BulletsAmounts = BulletsPerMagazine;
      TotalBullets -= BulletsPerMagazine;
    } else {
      BulletsAmounts = TotalBullets;
      TotalBullets = 0;
    }
  }
  if (ReloadAudio) {
    AudioSource* a = Audio();
    a->pitch = 1;
    a->PlayOneShot(ReloadAudio);
  }
}

void Weapon::DryFire() {
  if (!EmptyAudio) return;
  AudioSource* a = Audio();
  a->pitch = 1;
  a->PlayOneShot(EmptyAudio);
}

void Weapon::EmitBulletCasing() {
  if (BulletCasingPrefab.empty()) return;
  Vector3 at = GunSlider ? GunSlider->position() : transform()->position();
  EffectPool::Of(world()).Spawn(BulletCasingPrefab, at, transform()->rotation(), 5, transform());
}

void Weapon::WeaponRecoil() {
  if (WeaponAimPositions) {
    if (Transform* hold = WeaponAimPositions->Hold(WeaponPositionID)) {
      // The kick is backwards along the hold's own axis, so it is rotated into the parent's space,
      // where localPosition is measured. Kicks add up if shots come faster than
      // ProceduralAnimation recovers.
      hold->SetLocalPosition(hold->localPosition() +
                             hold->localRotation() * Vector3{0, 0, -RecoilForce});
      hold->Rotate({0, -RecoilForceRotation, 0});
    }
  }
  if (MyPivotCamera && MyPivotCamera->CameraShakeWhenShooting)
    MyPivotCamera->rotX += RecoilForce * 20 * MyPivotCamera->CameraShakeSensibility;
}

void Weapon::WeaponControl() {
  const float dt = world().time().deltaTime;
  if (!CanShoot) {
    CurrentFireRateToShoot += dt;
    // Fire_Rate is a time between shots, not a frequency: at 0.25 with 0.1 s frames, the gate
    // reopens on the third update.
    if (CurrentFireRateToShoot >= Fire_Rate) {
      CurrentFireRateToShoot = 0;
      CanShoot = true;
      IsShooted = false;
    }
  }
  // Runs after the timer so that an empty magazine overrides a wait that has just ended. Holding
  // the timer at zero also means the full wait applies after a reload.
  if (BulletsAmounts == 0) {
    CanShoot = false;
    CurrentFireRateToShoot = 0;
  }
  // Removes a share of the spread each frame: Precision 5 at 0.02 s takes off a tenth. The clamp
  // stops a long frame from overshooting below zero.
  ShotErrorProbability = Mathf::Lerp(ShotErrorProbability, 0, Mathf::Clamp01(Precision * dt));
}

void Weapon::ProceduralAnimation() {
  World& w = world();
  if (!WeaponAimPositions) WeaponAimPositions = w.FindObjectOfType<WeaponAimRotationCenter>(true);
  if (!WeaponAimPositions) return;
  const float dt = w.time().deltaTime;
  WeaponAimRotationCenter& c = *WeaponAimPositions;
  if (Transform* hold = c.Hold(WeaponPositionID)) {
    size_t i = static_cast<size_t>(WeaponPositionID);
    // Back toward the rest pose after a recoil; it settles exactly there, and a hold at rest is
    // left alone (a write would make the frame's physics queries bring every pose in again).
    if (i < c._storedLocalPositions.size()) {
      const Vector3 restP = c._storedLocalPositions[i];
      const Quaternion restR = c._storedLocalRotations[i];
      Vector3 p = hold->localPosition();
      Quaternion q = hold->localRotation();
      if (p != restP || !(q == restR)) {
        // At 0.01 s a fifth of the gap closes; from 0.05 s upwards the factor is 1 and the pose
        // lands at once.
        float k = Mathf::Clamp01(20 * dt);
        p = Vector3::Lerp(p, restP, k);
        q = Quaternion::Lerp(q, restR, k);
        // Interpolation alone would only creep closer, so the last 0.00001 units are snapped,
        // which makes the test above fail next frame and ends the writes. The dot product is taken
        // absolute because q and -q are the same rotation.
        if ((p - restP).sqrMagnitude() < 1e-10f &&
            std::fabs(Quaternion::Dot(q, restR)) > 1 - 1e-6f) {
          p = restP;
          q = restR;
        }
        hold->SetLocalPosition(p);
        hold->SetLocalRotation(q);
      }
    }
  }
  // The slider returns at constant speed, so an offset of 0.035 takes 0.1 s. On an empty magazine
  // it stays back until rounds are loaded; bolt-action weapons are not moved here.
  if (GunSlider && BulletsAmounts > 0 && FireMode != WeaponFireMode::BoltAction &&
      GunSlider->localPosition() != SliderStartLocalPosition)
    GunSlider->SetLocalPosition(
        Vector3::MoveTowards(GunSlider->localPosition(), SliderStartLocalPosition, 0.35f * dt));
}

// ---- ammo box

void AmmoBox::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag(tags::Player)) return;
  auto* pl = other->gameObject()->GetComponentInParent<ThirdPersonController>();
  // An unarmed player collects nothing, since the rounds go to the weapon in hand.
  if (!pl || !pl->IsArmed || !pl->WeaponInUse) return;
  Weapon* wpn = pl->WeaponInUse.get();
  // A box for this exact weapon is used up, while one marked -1 supplies whatever weapon is held
  // and stays in place for the next entry.
  if (WeaponSwitchID == wpn->WeaponSwitchID) {
    wpn->TotalBullets += AmmoCount;
    world().Destroy(gameObject());
  } else if (WeaponSwitchID == -1) {
    wpn->TotalBullets += AmmoCount;
  }
}

}  // namespace carcity
