#pragma once
// The curves a garage car is lofted from: a side profile (the top of the lower body and its sill,
// with arches over the wheels), a plan shape, cross-sections with tumblehome, and the cabin's
// roof line. Body parts are placed on these curves so that every variant sits on its car.
#include <vector>

#include "content/car_models.h"
#include "platform/render/loft_mesh.h"

namespace carcity {

class CarShape {
 public:
  // Room between a tyre and its arch at stock ride height: more than the suspension can lower
  // the body, with the tilt of a cambered wheel on top.
  static constexpr float kArchGap = 0.125f;

  explicit CarShape(const CarStyle& style);

  float front() const { return halfL_; }
  float rear() const { return -halfL_; }
  // The top of the lower body (the belt line, bonnet and boot) along the car's centre line.
  float Top(float z) const;
  // The underside, raised into an arch over each wheel.
  float Bottom(float z) const;
  // Half the width of the lower body at its widest, at `z`.
  float HalfWidth(float z) const;
  // Half the width of the lower body at height `y` (0 outside it).
  float HalfWidthAt(float z, float y) const;

  float cabinFront() const { return cabinFront_; }
  float cabinRear() const { return cabinRear_; }
  // The top of the cabin's roof along the centre line (the belt outside the cabin).
  float Roof(float z) const;
  // Half the cabin's width at its base and at its roof.
  float CabinBase(float z) const;
  float CabinTop(float z) const;

  // Cross-sections for the loft of each surface, front to back ordered by z, at a detail level
  // (0 the finest; higher levels have fewer points round and fewer stations along, for a car
  // seen from afar).
  static constexpr int kDetailLevels = 3;
  std::vector<meshes::LoftStation> BodyStations(int detail = 0) const;
  std::vector<meshes::LoftStation> CabinStations(int detail = 0) const;
  std::vector<meshes::LoftStation> RoofStations(int detail = 0) const;

  // Where the shut lines of the panels cross the car (values of z): the doors' edges from front
  // to back (two for one door a side, three for two), the bonnet's rear and front edges, and the
  // boot's front and rear edges (when the car has a boot lid). The finest body loft has a station
  // at each of them, so a line along a station follows the surface exactly.
  struct Seams {
    std::vector<float> doorEdges;
    float bonnetRear = 0, bonnetFront = 0, bootFront = 0, bootRear = 0;
    bool boot = false;
  };
  const Seams& seams() const { return seams_; }
  // Where the pillar between the side windows stands (on the seam between a pair of doors).
  float pillar() const { return pillar_; }

 private:
  float T(float z) const { return (z + halfL_) / (2 * halfL_); }
  float EndRound(float z) const;
  meshes::LoftStation BodyRing(float z, int detail) const;

  CarStyle s_;
  float halfL_, halfW_;
  float cabinFront_, cabinRear_, frontRake_, rearRake_;
  std::vector<float> wheelZ_;
  Seams seams_;
  float pillar_ = 0;
};

}  // namespace carcity
