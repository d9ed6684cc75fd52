#pragma once
// Geometry generated from a track layout: the sampled centre line and the meshes of ground, road,
// kerbs, barriers and buildings. Built in slices so a loading screen can show real progress.
#include <memory>
#include <vector>

#include "content/track_layouts.h"
#include "platform/render/mesh.h"

namespace carcity::tracks {

struct CentreLine {
  std::vector<Vector3> points;    // on the ground, sampleSpacing apart, closed (last -> first)
  std::vector<Vector3> tangents;  // unit, along the driving direction
  float length = 0;
  // The sideways unit vector (to the driver's right) at sample i.
  Vector3 Right(size_t i) const { return {tangents[i].z, 0, -tangents[i].x}; }
};

// Samples the closed smooth curve through `control` about `spacing` metres apart.
CentreLine SampleLoop(const std::vector<Vector2>& control, float spacing);

struct TrackGeometry {
  CentreLine line;
  std::shared_ptr<Mesh> ground, road, kerbs, barriers, buildings;  // any may be empty
  // Drivable surface (ground, pad, road, kerbs) as one mesh for the static collider.
  std::shared_ptr<Mesh> surface;
  std::shared_ptr<Mesh> walls;  // barriers and buildings, for their collider
  size_t triangleCount() const;
};

// Builds the geometry one step at a time: each Step() does one slice and returns the share done
// (0..1); 1 when complete.
class TrackBuilder {
 public:
  explicit TrackBuilder(TrackLayout layout);
  float Step();
  bool done() const { return step_ >= kSteps; }
  // The result once done() (builds what is left first).
  std::shared_ptr<TrackGeometry> Finish();
  const TrackLayout& layout() const { return layout_; }

 private:
  static constexpr int kSteps = 7;
  TrackLayout layout_;
  std::shared_ptr<TrackGeometry> g_;
  int step_ = 0;
};

// The whole geometry at once.
std::shared_ptr<TrackGeometry> BuildTrackGeometry(const TrackLayout& layout);

}  // namespace carcity::tracks
