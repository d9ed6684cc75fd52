/*
 * Solves limbs and look-at by turning bones in world space; no bone is moved or stretched
 * directly. The two-bone solver first sets the middle joint's angle, which fixes the distance from
 * root to end, then swings the chain onto the target. That order matters, because the swing keeps
 * the distance just set.
 */
#include "platform/anim/ik.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace carcity {

void SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, Vector3 target,
                    Vector3 bendHint) {
  Vector3 a = upper.position(), b = lower.position(), c = end.position();
  float lab = (b - a).magnitude(), lbc = (c - b).magnitude();
  if (lab < 1e-5f || lbc < 1e-5f) return;
  // Lengths 3 and 4 allow a reach of about 1 to 7. The small margins keep the joint from becoming
  // fully straight or folded, where the bending plane would be lost.
  float reach =
      Mathf::Clamp((target - a).magnitude(), std::fabs(lab - lbc) + 1e-4f, lab + lbc - 1e-4f);

  // 1. The middle joint's angle gives the wanted distance from the chain's root to its end.
  Vector3 axis = Vector3::Cross(b - a, c - b);
  // Scaled by both lengths, so the test depends on the angle alone and not on the skeleton's size.
  bool straight = axis.sqrMagnitude() < 1e-10f * lab * lab * lbc * lbc;
  if (straight) axis = Vector3::Cross(b - a, bendHint);
  // A hint that is zero or parallel to the upper bone gives no axis either, so world right stands
  // in.
  if (axis.sqrMagnitude() < 1e-12f) axis = Vector3::Cross(b - a, Vector3::right());
  axis = axis.normalized();
  // Law of cosines: lengths 3 and 4 with reach 5 give a cosine of 0, a joint angle of 90 degrees.
  float wanted =
      std::acos(Mathf::Clamp((lab * lab + lbc * lbc - reach * reach) / (2 * lab * lbc), -1.f, 1.f));
  float current = Vector3::Angle(a - b, c - b) * Mathf::Deg2Rad;
  float delta = (wanted - current) * Mathf::Rad2Deg;
  if (std::fabs(delta) > 1e-4f) {
    // Which sense of turn opens or closes the joint depends on the axis's orientation: try both.
    Quaternion plus = Quaternion::AngleAxis(delta, axis),
               minus = Quaternion::AngleAxis(-delta, axis);
    Vector3 cPlus = b + plus * (c - b), cMinus = b + minus * (c - b);
    float ePlus = std::fabs((cPlus - a).magnitude() - reach),
          eMinus = std::fabs((cMinus - a).magnitude() - reach);
    Quaternion turn;
    // From a straight chain both turns reach the same distance, so the error cannot choose between
    // them and the hint does.
    if (straight && std::fabs(ePlus - eMinus) < 1e-3f * reach)
      turn = Vector3::Dot(cPlus - c, bendHint) >= Vector3::Dot(cMinus - c, bendHint) ? plus : minus;
    else
      turn = ePlus <= eMinus ? plus : minus;
    lower.SetRotation(turn * lower.rotation());
  }
  // 2. Swing the whole chain so that its end points at the target.
  Vector3 cNow = end.position();
  Vector3 from = cNow - a, to = target - a;
  if (from.sqrMagnitude() > 1e-10f && to.sqrMagnitude() > 1e-10f)
    upper.SetRotation(Quaternion::FromToRotation(from, to) * upper.rotation());
}

void TurnTowards(Transform& bone, Vector3 localForward, Vector3 target, float weight,
                 float maxDegrees) {
  weight = Mathf::Clamp01(weight);
  if (weight <= 0) return;
  Vector3 facing = bone.rotation() * localForward;
  Vector3 want = target - bone.position();
  if (facing.sqrMagnitude() < 1e-10f || want.sqrMagnitude() < 1e-10f) return;
  Quaternion turn = Quaternion::FromToRotation(facing, want);
  float angle = Quaternion::Angle(Quaternion::identity(), turn);
  // With a 120 degree turn and a maximum of 60, limit is 0.5; weight 0.5 then turns the bone by
  // 30.
  float limit = angle > maxDegrees && angle > 0 ? maxDegrees / angle : 1.f;
  turn = Quaternion::Slerp(Quaternion::identity(), turn, weight * limit);
  bone.SetRotation(turn * bone.rotation());
}

}  // namespace carcity
