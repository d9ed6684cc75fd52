// The wheel step: suspension and tyre forces of every WheelCollider, before the bodies move.
//
// Tyre forces never overshoot: for each wheel the step works out the force that would bring the
// tyre to rolling without slip (lengthwise) and to no sideways sliding within this step, and
// applies at most that, capped by the friction curves. That keeps stiff tyres stable at the
// fixed step without sub-steps, and a wheel that cannot get the grip it needs slides.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_impl.h"

namespace carcity {
namespace {

constexpr float kMinSlipSpeed = 1.f;  // m/s under which slips are measured against this

Vector3 BodyPointVelocity(const btRigidBody* body, Vector3 p) {
  if (!body) return {};
  return Cc(body->getVelocityInLocalPoint(Bt(p) - body->getCenterOfMassPosition()));
}

}  // namespace

void PhysicsWorld::Impl::StepWheels(float dt) {
  for (auto& ref : wheels) {
    WheelCollider* w = ref.get();
    if (!w || !w->isActiveAndEnabled()) continue;
    Rigidbody* rb = w->attachedRigidbody();
    Rigidbody::Entry* be = rb ? rb->entry_ : nullptr;
    btRigidBody* body = be && be->inWorld ? be->body.get() : nullptr;
    if (!w->sprungMassSet_)
      w->sprungMass_ = rb ? rb->mass / std::max(be ? be->wheelCount : 1, 1) : 0.f;

    Transform* t = w->transform();
    Vector3 up = t->up();
    Vector3 top = t->TransformPoint(w->center);
    float r = std::max(w->radius, 0.01f);
    float travel = std::max(w->suspensionDistance, 0.f);
    float inertia = std::max(0.5f * w->mass * r * r + std::max(w->drivetrainInertia, 0.f), 1e-3f);

    // Spin from the motor and the bearing; the brake and the road are solved together below.
    float spinFree = w->spin_ + (w->motorTorque - w->wheelDampingRate * w->spin_) * dt / inertia;
    float brakeTorque = std::max(w->brakeTorque, 0.f);

    auto hits =
        Ray(top, top - up * (travel + r), w->layerMask, QueryTriggerInteraction::Ignore, rb, false);
    if (hits.empty()) {
      w->grounded_ = false;
      w->compression_ = 0;
      w->compressionSpeed_ = 0;
      float brake = brakeTorque * dt / inertia;
      float spin = std::fabs(spinFree) <= brake ? 0.f : spinFree - std::copysign(brake, spinFree);
      w->spin_ = spin;
      w->rotation_ = std::fmod(w->rotation_ + spin * dt * Mathf::Rad2Deg, 360.f);
      continue;
    }
    const RaycastHit& hit = hits.front();
    float compression = std::clamp(travel + r - hit.distance, 0.f, travel);
    float compressionSpeed = w->wasGrounded_ ? (compression - w->compression_) / dt : 0.f;
    w->compression_ = compression;
    w->compressionSpeed_ = compressionSpeed;
    const JointSpring& sp = w->suspensionSpring;
    float load =
        sp.spring * (compression + sp.targetPosition * travel) + sp.damper * compressionSpeed;
    // Bottomed out: the tyre itself holds the body up (the ray starts inside it).
    if (hit.distance < r) load += sp.spring * (r - hit.distance) * 4;
    load = std::max(load, 0.f);

    Vector3 n = hit.normal;
    Vector3 steered =
        t->rotation() * (Quaternion::AngleAxis(w->steerAngle, Vector3::up()) * Vector3::forward());
    Vector3 fwd = Vector3::ProjectOnPlane(steered, n).normalized();
    if (fwd.sqrMagnitude() == 0) fwd = Vector3::ProjectOnPlane(t->forward(), n).normalized();
    Vector3 side = Vector3::Cross(n, fwd).normalized();
    Vector3 wheelCenter = top - up * (travel - compression);
    Vector3 contact = hit.point;
    Vector3 tyreAt = wheelCenter - up * std::min(w->forceAppPointDistance, r);

    Rigidbody* ground = hit.rigidbody;
    btRigidBody* groundBody =
        ground && ground->entry_ && ground->entry_->inWorld && !ground->isKinematic
            ? ground->entry_->body.get()
            : nullptr;
    Vector3 v = BodyPointVelocity(body, tyreAt);
    if (ground && ground->entry_ && ground->entry_->body)
      v -= BodyPointVelocity(ground->entry_->body.get(), contact);
    float vLong = Vector3::Dot(v, fwd);
    float vLat = Vector3::Dot(v, side);

    float mLong = std::max(w->sprungMass_, 1.f), mLat = mLong;
    if (body && !rb->isKinematic) {
      // The mass the tyre pushes against at its patch, turning the body as well as moving it,
      // with every wheel of the body pushing the same way at once (the worst case).
      int n = std::max(be->wheelCount, 1);
      btVector3 arm = Bt(tyreAt) - body->getCenterOfMassPosition();
      auto effective = [&](Vector3 dir) {
        btVector3 ad = arm.cross(Bt(dir));
        btScalar k = body->getInvMass() + ad.dot(body->getInvInertiaTensorWorld() * ad);
        return k > 0 ? static_cast<float>(1 / (k * n)) : mLong;
      };
      mLong = effective(fwd);
      mLat = effective(side);
    }
    const WheelFrictionCurve& fc = w->forwardFriction;
    float slipScale = 1 / std::max(std::fabs(vLong), kMinSlipSpeed);
    float gripF = fc.stiffness * w->forwardGrip * load;
    // The road's pull on a tyre that ends the step spinning at `spin`: what stops the body-side
    // slip within the step, at most what the curve gives at that slip.
    auto roadForce = [&](float spin) {
      float slipSpeed = spin * r - vLong;
      float cap = fc.Evaluate(slipSpeed * slipScale) * gripF;
      return std::clamp(slipSpeed * mLong / dt, -cap, cap);
    };
    // Spin at the end of the step: I (spin - spinFree) / dt + road × r + brake = 0, where the
    // brake holds a stopped wheel with up to its full torque (solved by bisection).
    float spin;
    float atRest = -inertia * spinFree / dt + roadForce(0) * r;
    if (std::fabs(atRest) <= brakeTorque) {
      spin = 0;
    } else {
      auto residual = [&](float s) {
        return inertia * (s - spinFree) / dt + roadForce(s) * r + std::copysign(brakeTorque, s);
      };
      float roll = vLong / r;
      float lo = std::min({spinFree, roll, 0.f}) - 1, hi = std::max({spinFree, roll, 0.f}) + 1;
      // Only the side of zero the wheel turns on holds a root.
      if (atRest > 0)
        hi = 0;
      else
        lo = 0;
      for (int k = 0; k < 28; ++k) {
        float mid = 0.5f * (lo + hi);
        if (residual(mid) > 0)
          hi = mid;
        else
          lo = mid;
      }
      spin = 0.5f * (lo + hi);
    }
    float slipSpeed = spin * r - vLong;
    float forwardSlip = slipSpeed * slipScale;
    float sidewaysSlip = vLat * slipScale;
    float fx = roadForce(spin);
    float sideCap = w->sidewaysFriction.Evaluate(sidewaysSlip) * w->sidewaysFriction.stiffness *
                    w->sidewaysGrip * load;
    // A tyre spinning (or locked) well past its grip peak has little left for holding a line:
    // down to 35 % once the forward slip reaches the asymptote.
    if (fc.asymptoteSlip > fc.extremumSlip) {
      float over =
          (std::fabs(forwardSlip) - fc.extremumSlip) / (fc.asymptoteSlip - fc.extremumSlip);
      sideCap *= 1 - 0.65f * std::clamp(over, 0.f, 1.f);
    }
    float sideNeeded = -vLat * mLat / dt;
    float fy = std::clamp(sideNeeded, -sideCap, sideCap);
    // Both directions share one patch of rubber: an ellipse of the peak grips, in which a tyre
    // pulling at its peak keeps about 70 % of its sideways grip.
    float fxPeak =
        w->forwardFriction.extremumValue * w->forwardFriction.stiffness * w->forwardGrip * load;
    float fyPeak =
        w->sidewaysFriction.extremumValue * w->sidewaysFriction.stiffness * w->sidewaysGrip * load;
    if (fxPeak > 0 && fyPeak > 0) {
      float e = 0.5f * (fx / fxPeak) * (fx / fxPeak) + (fy / fyPeak) * (fy / fyPeak);
      if (e > 1) {
        float k = 1 / std::sqrt(e);
        fx *= k;
        fy *= k;
      }
    }
    w->spin_ = spin;
    w->rotation_ = std::fmod(w->rotation_ + spin * dt * Mathf::Rad2Deg, 360.f);

    w->grounded_ = true;
    w->hit_.point = contact;
    w->hit_.normal = n;
    w->hit_.forwardDir = fwd;
    w->hit_.sidewaysDir = side;
    w->hit_.force = load;
    w->hit_.forwardSlip = forwardSlip;
    w->hit_.sidewaysSlip = sidewaysSlip;
    w->hit_.collider = hit.collider;

    if (!body || rb->isKinematic) continue;
    Vector3 tyre = fwd * fx + side * fy;
    Vector3 suspension = up * load;
    rb->AddForceAtPosition(suspension, wheelCenter);
    rb->AddForceAtPosition(tyre, tyreAt);
    if (groundBody) {
      groundBody->applyForce(Bt(-(suspension + tyre)),
                             Bt(contact) - groundBody->getCenterOfMassPosition());
      groundBody->activate(true);
    }
  }
  for (auto& ref : wheels)
    if (WheelCollider* w = ref.get()) w->wasGrounded_ = w->grounded_;
}

}  // namespace carcity
