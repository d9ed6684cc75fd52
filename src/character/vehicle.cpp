/*
 * Drives wheel-collider cars and motorcycles from sampled input. Update probes the ground, checks
 * for a rollover, stores the stick and brake state and places the wheel meshes; FixedUpdate then
 * turns that stored state into lean or anti-roll forces, steering, torque and braking. The ground
 * hit, OnFloor and ControllRotation pass from the frame step to the physics step in the same way.
 * A second component, on the body's collision copy, hands whatever was parented to the copy over
 * to the visible mesh.
 */
#include "character/vehicle.h"

#include <cmath>

#include "character/orto_input.h"
#include "character/third_person_controller.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/scene_render.h"

namespace carcity {

CARCITY_FIELDS(Vehicle, .Add("IsOn", &Vehicle::IsOn)
                            .Add("IsOverturned", &Vehicle::IsOverturned)
                            .Add("OnFloor", &Vehicle::OnFloor)
                            .Add("RotZ", &Vehicle::RotZ))

namespace {
using In = OrtoInput;

// Takes the shorter way round the circle. From 350 to 10 the raw difference is -340, which becomes
// +20, so t = 0.5 gives 360. The result is not wrapped back into 0..360.
float AngleLerp(float a, float b, float t) {
  float d = std::fmod(b - a, 360.f);
  if (d < 0) d += 360;
  if (d > 180) d -= 360;
  return a + d * Mathf::Clamp01(t);
}

// The correction is a world-space turn applied on top of the current rotation, so it removes the
// tilt without resetting the heading.
Quaternion Upright(const Transform* t) {
  return Quaternion::FromToRotation(t->up(), Vector3::up()) * t->rotation();
}
}  // namespace

float Vehicle::Roll() const {
  // The angle of world up in the vehicle's right-up plane: 0 upright, positive rolled left.
  const Transform* t = transform();
  // Reduces to atan2(right.y, up.y): lying on the left side gives right.y = 1 and up.y = 0, hence
  // 90, and upside down gives 180.
  return Mathf::Rad2Deg *
         std::atan2(Vector3::Dot(Vector3::up(), t->right()), Vector3::Dot(Vector3::up(), t->up()));
}

void Vehicle::Start() {
  World& w = world();
  pl = w.FindObjectOfType<ThirdPersonController>(true);
  // Detached because UpdateMeshColliderCorrection writes its world pose before each physics step's
  // driving code.
  if (MeshColliderCorrect) MeshColliderCorrect->transform()->SetParent(nullptr);
  rb = gameObject()->GetComponent<Rigidbody>();
  // centerOfMass is in the body's own space, so the marker's local position matches it when the
  // marker is a direct child of the vehicle.
  if (rb && CenterOfMassPosition && rb->centerOfMass != CenterOfMassPosition->localPosition())
    rb->centerOfMass = CenterOfMassPosition->localPosition();
  // ControllMotorcycle poses the pivot in world space and afterwards turns the vehicle; as a
  // child, the pivot would be dragged along by that turn.
  if (TypeOfVehicle == VehicleType::Motorcycle && MotorcycleBodyPivot)
    MotorcycleBodyPivot->SetParent(nullptr);
  if (GenerateOnStart) GenerateMeshColliderCorrection();
}

void Vehicle::GenerateMeshColliderCorrection() {
  World& w = world();
  if (!VehicleMesh) {
    w.log().Write("Mesh Collider Correct Generate: need a linked mesh");
    return;
  }
  // An assigned or earlier generated copy is kept, so repeated calls do not stack colliders.
  if (MeshColliderCorrect) return;
  GameObject* src = VehicleMesh.get();
  auto* filter = src->GetComponent<MeshFilter>();
  GameObject* copy = w.CreateGameObject("[Mesh Collider Correct]");
  copy->transform()->SetPositionAndRotation(src->transform()->position(),
                                            src->transform()->rotation());
  // The copy has no parent, so its local scale has to carry the whole scale accumulated by the
  // source's parents.
  copy->transform()->SetLocalScale(src->transform()->lossyScale());
  // Collisions are switched off per pair of layers, not per object. That is why the call at the
  // end skips a vehicle on Default: it would disable the copies against everything else on that
  // layer.
  copy->layer = kVehicleCollisionCopyLayer;
  auto* mc = copy->AddComponent<MeshCollider>();
  if (filter) mc->sharedMesh = filter->mesh;
  mc->convex = false;
  // Qualified because inside Vehicle the bare name means the collider field, not the component
  // type.
  copy->AddComponent<carcity::MeshColliderCorrect>()->Mesh = src;
  MeshColliderCorrect = mc;
  // The copy is only for hits: the vehicle's own body (on a layer of its own) does not push
  // against it.
  if (gameObject()->layer != layers::Default)
    Physics::IgnoreLayerCollision(w, gameObject()->layer, kVehicleCollisionCopyLayer);
}

void Vehicle::UpdateMeshColliderCorrection() {
  if (!MeshColliderCorrect || !VehicleMesh) return;
  MeshColliderCorrect->transform()->SetPositionAndRotation(VehicleMesh->transform()->position(),
                                                           VehicleMesh->transform()->rotation());
}

void Vehicle::Update() {
  World& w = world();
  const float dt = w.time().deltaTime;
  Transform* t = transform();
  Vector3 from = CenterOfMassPosition ? CenterOfMassPosition->position() : t->position();
  bool got = false;
  // The first acceptable hit in the returned order wins. The ray starts within the vehicle, so its
  // own children and anything on its own body must be skipped, or it would count as its own
  // ground.
  for (const RaycastHit& h : Physics::RaycastAll(w, from, -t->up(), 5, WhatIsGround)) {
    if (!h.collider || h.collider->isTrigger || h.transform->IsChildOf(t)) continue;
    if (rb && h.collider->attachedRigidbody() == rb.get()) continue;
    hit = h;
    got = true;
    break;
  }
  if (got) {
    // OnFloor means ground within 5 units below, not wheels in contact.
    OnFloor = true;
    // On a surface tagged "Loop" the motorcycle's lean is held at zero.
    ControllRotation = !hit.transform->gameObject()->CompareTag("Loop");
  } else {
    ControllRotation = true;
    // With no ground found, the vehicle levels out slowly: a 0.02 s frame covers 0.004 of the
    // remaining tilt. The old hit stays stored, but ControllMotorcycle reads it only while OnFloor
    // is set.
    t->SetRotation(Quaternion::Lerp(t->rotation(), Upright(t), 0.2f * dt));
    OnFloor = false;
  }
  if (CheckOverturned) Overturned();
  InputController();
  UpdateWheelsMeshes();
}

void Vehicle::Overturned() {
  Transform* t = transform();
  if (std::fabs(Roll()) > 45) {
    // The offset is applied along the vehicle's own axes, so the test box stays on the same part
    // of the body as it rolls.
    Vector3 c = t->position() + t->up() * OverturnedCheckOfsset.y +
                t->right() * OverturnedCheckOfsset.x + t->forward() * OverturnedCheckOfsset.z;
    for (Collider* col : Physics::OverlapBox(world(), c, OverturnedCheckScale, t->rotation(),
                                             WhatIsGround, QueryTriggerInteraction::Ignore)) {
      if (col->transform()->IsChildOf(t)) continue;
      if (rb && col->attachedRigidbody() == rb.get()) continue;
      // Stays set until the roll is back within 45 degrees. A car touching ground at 120 degrees
      // keeps righting itself even after the box loses contact, and the flag clears at 40.
      IsOverturned = true;
      break;
    }
    if (IsOverturned)
      t->SetRotation(Quaternion::Lerp(t->rotation(), Upright(t), 0.3f * world().time().deltaTime));
  } else {
    IsOverturned = false;
  }
}

void Vehicle::InputController() {
  World& w = world();
  _horizontal = In::GetAxis(w, In::Axis::MoveHorizontal);
  _vertical = In::GetAxis(w, In::Axis::MoveVertical);
  // The jump button means full throttle and overrides the stick, even when it is pulled back.
  if (In::GetButton(w, In::Buttons::JumpButton)) _vertical = 1;
  bool space = false;
  if (Input* in = w.service<Input>()) space = in->GetKey(KeyCode::Space);
  _break = In::GetButton(w, In::Buttons::NextWeaponButton) || space;
}

void Vehicle::UpdateWheelsMeshes() {
  // Colliders and meshes are paired by index, and the shorter list sets the limit.
  for (size_t i = 0; i < WheelColliders.size() && i < Wheels.size(); ++i) {
    if (!WheelColliders[i] || !Wheels[i]) continue;
    WheelColliders[i]->GetWorldPose(pos, rot);
    Wheels[i]->SetPositionAndRotation(pos, rot);
  }
}

void Vehicle::FixedUpdate() {
  UpdateMeshColliderCorrection();
  if (TypeOfVehicle == VehicleType::Motorcycle) {
    ControllMotorcycle();
  } else {
    AntiOverturned();
  }
  VehicleControl();
}

void Vehicle::VehicleControl() {
  if (!rb) return;
  const float step = world().time().fixedDeltaTime;
  // Caps the whole velocity vector, vertical part included: 75 becomes 60 in the same direction.
  if (rb->velocity().magnitude() > MaxVelocity)
    rb->SetVelocity(rb->velocity().normalized() * MaxVelocity);
  for (size_t i = 0; i < WheelColliders.size(); ++i) {
    WheelCollider* wc = WheelColliders[i].get();
    if (!wc) continue;
    if (!IsOn) {
      wc->brakeTorque = BreakForce * 0.25f;
      continue;
    }
    // Rolling drag fades with throttle in either direction: with Friction 200, a quarter throttle
    // leaves 150 and full throttle none. The brake replaces it outright.
    wc->brakeTorque = _break ? BreakForce : Friction - std::fabs(Friction * _vertical);
    if (TypeOfVehicle == VehicleType::Car) {
      // For a car the first two entries of WheelColliders are the steered wheels, and
      // AntiOverturned treats the same two as its axle, so their order in the list matters.
      if (i < 2) {
        // Near the centre the steering moves four times faster, so the wheels straighten quickly
        // on release: with rate 5 and a 0.02 s step, 0.4 of the gap instead of 0.1.
        float rate =
            std::fabs(_horizontal) > 0.2f ? WheelRotationVelocity : 4 * WheelRotationVelocity;
        wc->steerAngle =
            Mathf::Lerp(wc->steerAngle, WheelAngleMax * _horizontal, Mathf::Clamp01(rate * step));
      }
      if (_vertical != 0) wc->motorTorque = _vertical * TorqueForce;
    } else {
      // Runs once per assigned wheel, so a two-wheeler takes two smoothing steps each physics
      // step: 0.1 twice closes 0.19 of the gap.
      if (WheelCollider* front = WheelColliders[0].get())
        front->steerAngle = Mathf::Lerp(front->steerAngle, _horizontal * WheelAngleMax,
                                        Mathf::Clamp01(WheelRotationVelocity * step));
      wc->motorTorque = TorqueForce * _vertical;
    }
    if (SteeringWheel) {
      SmothSteeringWheel = Mathf::Lerp(SmothSteeringWheel, wc->steerAngle,
                                       Mathf::Clamp01(WheelRotationVelocity * step));
      Vector3 e = SteeringWheel->localEulerAngles();
      SteeringWheel->SetLocalEulerAngles({e.x, SmothSteeringWheel, e.z});
    }
  }
  if (AirControl && IsOn) {
    rb->AddTorque(transform()->up() * (_horizontal * 100 * InAirForce * 0.25f));
    rb->AddTorque(transform()->right() * (_vertical * 100 * InAirForce));
  }
}

void Vehicle::AntiOverturned() {
  if (!rb || WheelColliders.size() < 2 || !WheelColliders[0] || !WheelColliders[1]) return;
  // Travel is the extended share of the suspension: 0 fully compressed, 1 fully extended. A wheel
  // off the ground keeps 1. Contact 0.5 below the hub with radius 0.35 and distance 0.3 gives 0.5.
  float travel[2] = {1, 1};
  bool grounded[2] = {false, false};
  for (int i : {1, 0}) {
    WheelCollider* wc = WheelColliders[static_cast<size_t>(i)].get();
    WheelHit h;
    grounded[i] = wc->GetGroundHit(h);
    if (grounded[i] && wc->suspensionDistance > 0)
      travel[i] = (-wc->transform()->InverseTransformPoint(h.point).y - wc->radius) /
                  wc->suspensionDistance;
  }
  // Works as an anti-roll bar. With travel 0.3 on wheel 1 and 0.7 on wheel 0, force is -20000 at
  // the default AntiRoll: wheel 1 is pushed up and wheel 0 down by equal amounts. An airborne
  // wheel gets no force.
  float force = (travel[1] - travel[0]) * AntiRoll;
  Transform* w0 = WheelColliders[0]->transform();
  Transform* w1 = WheelColliders[1]->transform();
  if (grounded[1]) rb->AddForceAtPosition(w1->up() * -force, w1->position());
  if (grounded[0]) rb->AddForceAtPosition(w0->up() * force, w0->position());
}

void Vehicle::ControllMotorcycle() {
  if (!IsOn || !rb) return;
  const float step = world().time().fixedDeltaTime;
  Transform* t = transform();
  if (ControllRotation) {
    // Zero at a standstill, so a stationary motorcycle does not lean when the stick is moved.
    float m = rb->velocity().magnitude() > 0.00001f ? 1.f : 0.f;
    if (_vertical > 0 && _horizontal != 0)
      RotZ = AngleLerp(RotZ, -m * _horizontal * MotocycleAngleMax, 8 * step);
    else if (_vertical < 0)
      RotZ = AngleLerp(RotZ, -0.5f * m * _horizontal * MotocycleAngleMax, 3 * step);
    else
      RotZ = AngleLerp(RotZ, 0, 6 * step);
  } else {
    RotZ = 0;
  }
  // RotZ is the only angle given to this node; pitch and heading come from the body pivot below.
  if (MotorcycleRotZ) MotorcycleRotZ->SetLocalEulerAngles({0, 0, RotZ});
  if (Transform* body = MotorcycleBodyPivot.get()) {
    if (OnFloor) {
      Quaternion toGround = Quaternion::FromToRotation(body->up(), hit.normal) * body->rotation();
      body->SetRotation(Quaternion::Slerp(body->rotation(), toGround, 5 * step));
      body->SetPosition(hit.point);
    } else {
      Quaternion toUp = Quaternion::FromToRotation(body->up(), Vector3::up()) * body->rotation();
      body->SetRotation(Quaternion::Slerp(body->rotation(), toUp, 0.8f * step));
      body->SetPosition(t->position());
    }
    // The heading is taken from the vehicle after the slope alignment, which leaves only pitch and
    // roll under the pivot's control.
    Vector3 e = body->eulerAngles();
    body->SetEulerAngles({e.x, t->eulerAngles().y, e.z});
  }
  if (MotorcycleRotZ)
    t->SetRotation(Quaternion::Slerp(t->rotation(), MotorcycleRotZ->rotation(), 3 * step));
  // On the ground physics may not roll the bike over, since the lean is set by the code above; in
  // the air the lock is lifted and drag drops so it can tumble.
  if (OnFloor) {
    rb->angularDrag = 5;
    rb->constraints = RigidbodyConstraints::FreezeRotationZ;
  } else {
    rb->angularDrag = 1;
    rb->constraints = RigidbodyConstraints::None;
  }
}

void Vehicle::OnCollisionEnter(const Collision& c) {
  if (!IsOn || !rb || !KillPlayerWhenHitsTooHard || !pl) return;
  // The speed before the impact (the contact has already slowed the body).
  Vector3 v = c.relativeVelocity.sqrMagnitude() > rb->velocity().sqrMagnitude() ? c.relativeVelocity
                                                                                : rb->velocity();
  // Only speed along the vehicle's own forward axis counts: 40 at 60 degrees off that axis is 20,
  // below the default limit of 30.
  if (transform()->InverseTransformDirection(v).z > VelocityToKillPLayer) pl->Health = 0;
}

// ---- collision copy

void MeshColliderCorrect::MoveChildren() {
  if (!Mesh || transform()->childCount() == 0) return;
  gameobjectschilds.clear();
  // The whole subtree is collected first because SetParent changes the child lists being walked.
  // Grandchildren are moved too, and every node ends up directly under Mesh.
  std::vector<Transform*> all;
  std::vector<Transform*> stack(transform()->children().begin(), transform()->children().end());
  while (!stack.empty()) {
    Transform* c = stack.back();
    stack.pop_back();
    all.push_back(c);
    for (Transform* k : c->children()) stack.push_back(k);
  }
  for (Transform* c : all) {
    gameobjectschilds.emplace_back(c);
    c->SetParent(Mesh->transform());
  }
}

void MeshColliderCorrect::OnCollisionEnter(const Collision&) {
  MoveChildren();
}

void MeshColliderCorrect::OnTriggerEnter(Collider*) {
  MoveChildren();
}

}  // namespace carcity
