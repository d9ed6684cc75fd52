// The character's weapon steps: inputs, switching over the rack (sent to every copy of the
// character), firing, the reload and recoil events, the weapon pivot and hand IK, and pickups.
#include <cmath>

#include "character/cam_pivot_controller.h"
#include "character/orto_input.h"
#include "character/third_person_controller.h"
#include "character/vehicle.h"
#include "character/weapon.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"

namespace carcity {
namespace {
using In = OrtoInput;
}  // namespace

// Starts the reload without touching the ammunition: the flag stays up until reload() lowers it,
// and meanwhile SwitchWeapons refuses to change weapon and WeaponInputs drops the aim.
void ThirdPersonController::RequestReload() {
  if (anim) anim->SetTrigger("reload");
  IsReloading = true;
}

// WeaponInUse is dereferenced unchecked, so call this only while a weapon is in use.
void ThirdPersonController::WeaponInputs() {
  World& w = world();
  Weapon& wpn = *WeaponInUse;
  if (In::GetButtonDown(w, In::Buttons::AmingButton)) IsAiming = !IsAiming;
  CanShoot = wpn.CanShoot;
  // SwitchWeapons drops WeightIK to 0.4 and WeaponIKControl eases it back towards 1, so this
  // threshold holds fire for about 0.14 s after a switch, while the hands settle on the new
  // weapon.
  const bool ready = !IsRolling && !IsDriving && WeightIK > 0.7f;
  if (In::GetButton(w, In::Buttons::ShotButton) && ready && CanShoot) PullWeaponTrigger();
  // A semi-automatic can also fire here on a fresh press, without asking CanShoot: it needs a
  // round, an earlier shot (IsShooted) and a CurrentFireRateToShoot above 0.12.
  if (wpn.FireMode == WeaponFireMode::SemiAuto && In::GetButtonDown(w, In::Buttons::ShotButton) &&
      ready && wpn.BulletsAmounts > 0 && wpn.IsShooted && wpn.CurrentFireRateToShoot > 0.12f)
    wpn.Shot();
  // This comes after the aim toggle, so pressing the aim button in one of these states leaves the
  // aim off.
  if (IsRolling || IsDead || IsDriving || IsReloading || wpn.AimMode == WeaponAimMode::None)
    IsAiming = false;
  const bool canReload = wpn.TotalBullets > 0 && !IsReloading;
  if (In::GetButtonDown(w, In::Buttons::ReloadButton) &&
      wpn.BulletsAmounts < wpn.BulletsPerMagazine && canReload)
    RequestReload();
  // The dry fire is tested before the next step raises IsReloading, so pressing the trigger on an
  // empty magazine gives both the dry fire and, with spare rounds, a reload. Merely holding it
  // gives the reload alone.
  if (In::GetButtonDown(w, In::Buttons::ShotButton) && wpn.BulletsAmounts == 0 && !IsReloading)
    wpn.DryFire();
  if (In::GetButton(w, In::Buttons::ShotButton) && wpn.BulletsAmounts == 0 && canReload)
    RequestReload();
}

void ThirdPersonController::SwitchInputs() {
  World& w = world();
  float wheel = 0;
  if (Input* in = w.service<Input>()) wheel = in->GetAxis("Mouse ScrollWheel");
  const int n = static_cast<int>(Weapons.size());
  // The wheel stops at the last slot, whereas the next button may step past it: with three weapons
  // and WeaponID 2, the wheel does nothing, but the button leads to 3, which SwitchWeapons turns
  // into -1, empty hands.
  if (wheel >= 0.05f && WeaponID < n - 1) {
    _NextWeapon();
    InverseKinematics = true;
  }
  if (wheel <= -0.05f && WeaponID >= 0) _PreviousWeapon();
  if (In::GetButtonDown(w, In::Buttons::NextWeaponButton)) _NextWeapon();
  if (In::GetButtonDown(w, In::Buttons::PreviousWeaponButton)) _PreviousWeapon();
}

void ThirdPersonController::PullWeaponTrigger() {
  Weapon* wpn = WeaponInUse.get();
  if (!wpn) return;
  if (wpn->CanShoot) {
    wpn->Shot();
    wpn->IsShooted = true;
  }
  // IsShooted was set just above, so a bolt-action weapon gets its "pullbolt" trigger in the same
  // call as the shot.
  if (wpn->FireMode == WeaponFireMode::BoltAction && wpn->IsShooted && anim)
    anim->SetTrigger("pullbolt");
}

// ---- switching

void ThirdPersonController::SendSwitch(int direction) {
  // The view's id travels with the call so that a receiving character can tell whether the switch
  // is its own. Without a view the id is 0 and the switch stays local.
  NetworkView* v = tarnView.get();
  const int id = v ? v->viewID : 0;
  // Run here at once, then one call to the other copies (which skip locked slots themselves).
  SwitchWeapons(direction, id);
  if (v && v->service && v->service->client().InRoom())
    v->RPC("SwitchWeapons", net::RpcTarget::kOthers, {int32_t{direction}, int32_t{id}});
}

void ThirdPersonController::_NextWeapon() {
  SendSwitch(+1);
}

void ThirdPersonController::_PreviousWeapon() {
  SendSwitch(-1);
}

// Returns false for method names other than "SwitchWeapons"; a malformed switch call is logged,
// changes nothing and still returns true.
bool ThirdPersonController::OnRpc(std::string_view method, const net::Values& args,
                                  const net::Player&) {
  if (method != "SwitchWeapons") return false;
  if (args.size() != 2 || !std::holds_alternative<int32_t>(args[0]) ||
      !std::holds_alternative<int32_t>(args[1])) {
    world().log().Write("SwitchWeapons: wrong arguments");
    return true;
  }
  int dir = std::get<int32_t>(args[0]);
  // SwitchWeapons steps by this value until it leaves the locked slots, so a 0 would loop forever
  // on a locked one, and a larger step would jump over weapons.
  if (dir != 1 && dir != -1) {
    world().log().Write("SwitchWeapons: direction must be 1 or -1");
    return true;
  }
  SwitchWeapons(dir, std::get<int32_t>(args[1]));
  return true;
}

// Slots run from 0 to n - 1, and -1 means empty hands. With slots 0 and 2 unlocked and 1 locked,
// +1 from 0 passes 1 and lands on 2; another +1 reaches 3, past the end, and becomes -1; the next
// one brings back slot 0.
void ThirdPersonController::SwitchWeapons(int direction, int player) {
  if (tarnView && tarnView->viewID != player) return;  // meant for another character
  // The aim is dropped before the reload check, so even a switch refused because of a reload ends
  // it.
  IsAiming = false;
  if (IsReloading) return;
  // Tips the pivot by 30 degrees; WeaponIKControl then turns it back towards the camera's
  // rotation, which makes the new weapon swing into place.
  if (PivotWeapons) {
    Vector3 e = PivotWeapons->localEulerAngles();
    PivotWeapons->SetLocalEulerAngles({e.x + 30, 0, 0});
  }
  WeightIK = 0.4f;
  const int n = static_cast<int>(Weapons.size());
  // Covers the range and empty slots as well as the lock, so it can be asked about any index.
  auto unlocked = [&](int i) {
    return i >= 0 && i < n && Weapons[static_cast<size_t>(i)] &&
           Weapons[static_cast<size_t>(i)]->Unlocked;
  };
  // One pass: step, and keep stepping over locked slots until an unlocked one or the end.
  WeaponID += direction;
  while (WeaponID >= 0 && WeaponID < n && !unlocked(WeaponID)) WeaponID += direction;
  // Cleared first, so that no old weapon stays in use when the loop finds none to activate. The
  // loop also deactivates the objects of the other slots, which keeps at most one rack weapon
  // showing.
  WeaponInUse = Ref<Weapon>();
  for (int i = 0; i < n; ++i) {
    Weapon* wpn = Weapons[static_cast<size_t>(i)].get();
    if (!wpn) continue;
    const bool use = i == WeaponID && unlocked(i);
    wpn->gameObject()->SetActive(use);
    if (use) WeaponInUse = wpn;
  }
  if (IsArmed) {
    IsAttacking = false;
    currenttimetodisable_isattacking = 0;
  }
  if (WeaponID < 0 || WeaponID >= n) {
    WeaponID = -1;
    WeaponInUse = Ref<Weapon>();
    IsArmed = false;
  }
  InverseKinematics = WeaponID != -1;
  Shot = false;
}

// ---- animation events

void ThirdPersonController::WeaponRecoil() {
  Weapon* wpn = WeaponInUse.get();
  if (!wpn) return;
  // The pitch is read before the weapon's own recoil and written from that reading, so with camera
  // shake on, a change that call makes to rotX is replaced, not added to. A sensibility of 1 and a
  // RecoilForce of 0.1 take off 2.
  float rx = MyPivotCamera ? MyPivotCamera->rotX : 0;
  wpn->WeaponRecoil();
  if (MyPivotCamera && MyPivotCamera->CameraShakeWhenShooting)
    MyPivotCamera->rotX = rx - 20 * MyPivotCamera->CameraShakeSensibility * wpn->RecoilForce;
}

// Completes what RequestReload began. An event arriving with no reload under way is ignored, and
// the flag is lowered even without a weapon, since switching would otherwise stay blocked.
void ThirdPersonController::reload() {
  if (!IsReloading) return;
  if (Weapon* wpn = WeaponInUse.get()) wpn->Reload();
  IsReloading = false;
}

void ThirdPersonController::bulletcasing() {
  if (Weapon* wpn = WeaponInUse.get(); wpn && !wpn->BulletCasingPrefab.empty())
    wpn->EmitBulletCasing();
}

// ---- per frame

void ThirdPersonController::WeaponControl() {
  if (IsArmed && WeaponInUse && WeaponInUse->BulletsAmounts == 0) {
    Shot = false;
    CanShoot = false;
  }
  IsArmed = WeaponID != -1;
  WeaponID = Mathf::Clamp(WeaponID, -1, static_cast<int>(Weapons.size()));
}

void ThirdPersonController::WeaponIKControl() {
  const float dt = Dt();
  if (IsArmed && !IsRolling && PivotWeapons && HumanoidSpine) {
    PivotWeapons->SetPosition(HumanoidSpine->position());
    // The yaw is taken from the body on each call before the blend towards the camera, so the
    // pivot turns with the character. At 60 frames a second the blend covers a quarter of the
    // remaining angle.
    Vector3 e = PivotWeapons->eulerAngles();
    PivotWeapons->SetEulerAngles({e.x, transform()->eulerAngles().y, e.z});
    if (MyCamera)
      PivotWeapons->SetRotation(
          Quaternion::Lerp(PivotWeapons->rotation(), MyCamera->transform()->rotation(), 15 * dt));
  }
  if (Weapon* wpn = WeaponInUse.get()) {
    // The weapon's own right-hand point wins; the shared hold for its WeaponPositionID is used
    // only when it has none.
    Transform* hold = wpn->IK_Position_RightHand ? wpn->IK_Position_RightHand.get()
                      : WeaponPositions          ? WeaponPositions->Hold(wpn->WeaponPositionID)
                                                 : nullptr;
    if (hold && IKPositionRightHand)
      IKPositionRightHand->SetPositionAndRotation(hold->position(), hold->rotation());
    if (wpn->IK_Position_LeftHand && IKPositionLeftHand)
      IKPositionLeftHand->SetPositionAndRotation(wpn->IK_Position_LeftHand->position(),
                                                 wpn->IK_Position_LeftHand->rotation());
  }
  WeightIK =
      InverseKinematics ? Mathf::Lerp(WeightIK, 1, 5 * dt) : Mathf::Lerp(WeightIK, 0, 3 * dt);
}

void ThirdPersonController::OnAnimatorIK(int layer) {
  if (layer != 0 || !anim) return;
  // Goals hold until they are set again, so each pass starts from none: hands let go of a weapon
  // put away, and hands and feet let go of a vehicle left (the feet's placement sets its own).
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    anim->SetIKPositionWeight(g, 0);
    anim->SetIKRotationWeight(g, 0);
  }
  // OrtoFootPlacement sets the feet's position weights but not their rotation weights, so without
  // this reset a foot would keep the pedal's rotation after the character leaves the vehicle.
  if (ikHeldVehicle_) {
    for (AvatarIKGoal g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
      anim->SetIKPositionWeight(g, 0);
      anim->SetIKRotationWeight(g, 0);
    }
    ikHeldVehicle_ = false;
  }
  anim->SetLookAtWeight(0, 0, 0);
  // Returns after the resets, so a dead or disabled character holds no hand goals and no look-at.
  if (DisableAllMove || IsDead) return;
  if (!IKPositionRightHand || !IKPositionLeftHand) {
    auto make = [&](const char* name) {
      GameObject* go = world().CreateGameObject(name, transform());
      return Ref<Transform>(go->transform());
    };
    if (!IKPositionLeftHand) IKPositionLeftHand = make("Left Hand IK Target");
    if (!IKPositionRightHand) IKPositionRightHand = make("Right Hand IK Target");
  }
  Vector3 camFwd = MyCamera ? MyCamera->transform()->forward() : transform()->forward();
  Vector3 spine = HumanoidSpine ? HumanoidSpine->position() : transform()->position();
  // A missing target is skipped, which leaves a hand at the weight 0 set at the top of the pass.
  auto goal = [&](AvatarIKGoal g, Transform* t, float wgt) {
    if (!t) return;
    anim->SetIKPosition(g, t->position());
    anim->SetIKRotation(g, t->rotation());
    anim->SetIKPositionWeight(g, wgt);
    anim->SetIKRotationWeight(g, wgt);
  };
  if (IsDriving && VehicleInArea) {
    Vehicle& v = *VehicleInArea;
    goal(AvatarIKGoal::RightHand, v.RightHandPositionIK.get(), 1);
    goal(AvatarIKGoal::LeftHand, v.LeftHandPositionIK.get(), 1);
    goal(AvatarIKGoal::RightFoot, v.RightFootPositionIK.get(), 1);
    goal(AvatarIKGoal::LeftFoot, v.LeftFootPositionIK.get(), 1);
    anim->SetLookAtWeight(0.9f, 0, 0.8f);
    anim->SetLookAtPosition(spine + camFwd * 50);
    ikHeldVehicle_ = true;
    return;
  }
  // The hands follow WeightIK, so they ease onto the weapon after a switch. The left hand is used
  // only if the weapon has a point for it, since its target would otherwise still lie where an
  // earlier weapon left it.
  if (WeaponInUse && !IsRolling && !IsDriving) {
    goal(AvatarIKGoal::RightHand, IKPositionRightHand.get(), WeightIK);
    if (WeaponInUse->IK_Position_LeftHand)
      goal(AvatarIKGoal::LeftHand, IKPositionLeftHand.get(), WeightIK);
    anim->SetLookAtWeight(WeightIK, WeightIK * 0.5f, WeightIK);
    anim->SetLookAtPosition(spine + camFwd * 200);
  }
}

void ThirdPersonController::WeaponPickup() {
  World& w = world();
  if (!MyCamera) return;
  Transform* cam = MyCamera->transform();
  float len = (MyPivotCamera ? MyPivotCamera->Distance : 3) + 1;
  RaycastHit hit;
  // The pick-ups' own layer is always looked for, whatever else the mask holds.
  const int mask = WeaponLayer | (1 << kWeaponPickupLayer);
  // The mask may hold other layers too, so the hit's layer is checked again: a nearer object on
  // one of those layers blocks the pick-up. The HUD reads the result for its prompt.
  ToPickupWeapon = Physics::Raycast(w, cam->position(), cam->forward(), hit, len, mask) &&
                   hit.transform && hit.transform->gameObject()->layer == kWeaponPickupLayer;
  if (!ToPickupWeapon) return;
  if (!In::GetButtonDown(w, In::Buttons::PickupButton)) return;
  Weapon* pick = hit.transform->gameObject()->GetComponentInParent<Weapon>();
  if (!pick) return;
  const int id = pick->WeaponSwitchID;
  // The id comes from the object in the scene, so it is checked before it indexes the rack. On
  // failure the pick-up stays where it is.
  if (id < 0 || id >= static_cast<int>(Weapons.size()) || !Weapons[static_cast<size_t>(id)]) {
    w.log().Write("Weapon pickup: no rack weapon for switch id " + std::to_string(id));
    return;
  }
  Weapon& rackWeapon = *Weapons[static_cast<size_t>(id)];
  rackWeapon.Unlocked = true;
  // The rounds loaded in the pick-up join the rack weapon's reserve, so a duplicate still gives
  // ammunition: 60 spare and 30 picked up make 90. The weapon in hand does not change.
  rackWeapon.TotalBullets += pick->BulletsAmounts;
  GameObject* root = pick->gameObject();
  w.Destroy(root);
  ToPickupWeapon = false;
}

}  // namespace carcity
