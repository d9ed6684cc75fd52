#pragma once
// The IK solvers of the Animator's IK pass, on bone transforms in world space.
#include "platform/core/transform.h"

namespace carcity {

// Bends the chain upper -> lower -> end so that `end` reaches `target` (as near as the chain's
// length allows). A bent chain keeps its bending plane; a straight one bends so that the end
// moves towards `bendHint` (for a knee: backwards; for an elbow: forwards).
void SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, Vector3 target,
                    Vector3 bendHint);

// Turns `bone` so that its `localForward` axis points at `target` by `weight` (0..1), turning at
// most `maxDegrees`.
void TurnTowards(Transform& bone, Vector3 localForward, Vector3 target, float weight,
                 float maxDegrees);

}  // namespace carcity
