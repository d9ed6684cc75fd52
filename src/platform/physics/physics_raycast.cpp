/*
 * Finds where a ray first enters a box, sphere or capsule by solving the equations directly.
 * RayPrimitive moves the ray into the shape's local frame, picks the solver for the shape type and
 * turns the local normal back to world space. The solvers treat the ray as o + t d with t from 0
 * to 1, and reject a start inside or on the surface.
 */
#include "platform/physics/physics_raycast.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <cmath>

namespace carcity {
namespace {

// Slab test: each axis gives the range of t in which the ray lies between its two faces, and the
// ray hits if these ranges overlap within 0..1. With h.x = 1, o.x = -3 and d.x = 4 the x range is
// 0.5 to 1, so entry is at 0.5 with normal -x.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& t, btVector3& n) {
  if (std::fabs(o.x()) <= h.x() && std::fabs(o.y()) <= h.y() && std::fabs(o.z()) <= h.z())
    return false;  // starts inside
  btScalar tmin = 0, tmax = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, and the ray is either outside them
    // all along or not limited by them.
    if (std::fabs(d[i]) < 1e-12) {
      if (std::fabs(o[i]) > h[i]) return false;
      continue;
    }
    btScalar inv = 1 / d[i];
    btScalar t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
    btScalar s = -1;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;
  t = tmin;
  n = btVector3(0, 0, 0);
  n[axis] = sign;
  return true;
}

// Smallest t in [0, 1] where |o + t d| = r, from outside.
bool RaySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar& t) {
  btScalar a = d.dot(d), b = o.dot(d), c = o.dot(o) - r * r;
  if (c <= 0 || a <= 0) return false;
  btScalar disc = b * b - a * c;
  if (disc < 0) return false;
  // The smaller root of a t² + 2 b t + c = 0 is the entry point.
  t = (-b - std::sqrt(disc)) / a;
  return t >= 0 && t <= 1;
}

bool RayCapsule(const btVector3& o, const btVector3& d, int up, btScalar r, btScalar hh,
                btScalar& t, btVector3& n) {
  // Inside: distance to the segment below the radius.
  btScalar along = std::clamp<btScalar>(o[up], -hh, hh);
  btVector3 nearest(0, 0, 0);
  nearest[up] = along;
  if ((o - nearest).length2() <= r * r) return false;
  bool found = false;
  btScalar best = 2;
  // The side: the infinite cylinder, kept where the hit lies between the caps.
  btVector3 o2 = o, d2 = d;
  o2[up] = 0;
  d2[up] = 0;
  btScalar a = d2.dot(d2);
  if (a > 1e-12) {
    btScalar b = o2.dot(d2), c = o2.dot(o2) - r * r;
    btScalar disc = b * b - a * c;
    // With c <= 0 the start is within the infinite cylinder but past an end, so only a cap can be
    // met first.
    if (disc >= 0 && c > 0) {
      btScalar tc = (-b - std::sqrt(disc)) / a;
      btScalar y = o[up] + tc * d[up];
      if (tc >= 0 && tc <= 1 && y >= -hh && y <= hh) {
        best = tc;
        found = true;
        n = o2 + d2 * tc;
      }
    }
  }
  for (btScalar end : {-hh, hh}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    btScalar ts;
    if (RaySphere(o - c, d, r, ts) && ts < best) {
      best = ts;
      found = true;
      n = o + d * ts - c;
    }
  }
  if (!found) return false;
  t = best;
  n.normalize();
  return true;
}

}  // namespace

bool IsPrimitive(const btCollisionShape& s) {
  int type = s.getShapeType();
  return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
         type == CAPSULE_SHAPE_PROXYTYPE;
}

bool RayPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                  const btVector3& to, btScalar& fraction, btVector3& normal) {
  btTransform inv = pose.inverse();
  btVector3 o = inv * from;
  // d keeps the ray's full length and the pose is rigid, so the local t is also the world
  // fraction.
  btVector3 d = inv * to - o;
  btVector3 n;
  btScalar t = 0;
  bool hit = false;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      hit = RayBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
      break;
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
      hit = RaySphere(o, d, r, t);
      if (hit) n = (o + d * t).normalized();
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& c = static_cast<const btCapsuleShape&>(shape);
      hit = RayCapsule(o, d, c.getUpAxis(), c.getRadius(), c.getHalfHeight(), t, n);
      break;
    }
    default:
      return false;
  }
  if (!hit) return false;
  fraction = t;
  normal = pose.getBasis() * n;
  return true;
}

}  // namespace carcity
