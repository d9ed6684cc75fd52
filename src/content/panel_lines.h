#pragma once
// The shut lines of a car's panels: thin dark strips standing a little proud of the lower body
// round each door, the bonnet and the boot lid. They run through the points of the finest body
// loft, so they neither sink into the surface nor float off it, and they wear a material of
// their own: the painted panels and their texture layout stay as they are.
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/mesh.h"

namespace carcity {

class CarShape;

struct PanelLinePoint {
  Vector3 at;      // a point of the body loft
  Vector3 normal;  // the surface's normal there, pointing out
};
using PanelLine = std::vector<PanelLinePoint>;

// Every shut line of the car, each an open polyline over the body's surface.
std::vector<PanelLine> PanelLines(const CarShape& shape);

// The lines as strips `width` wide, lifted `lift` off the surface along its normal, facing out,
// each with a fin standing `fin` out of the surface along it.
Mesh PanelLineMesh(const std::vector<PanelLine>& lines, float width = 0.02f, float lift = 0.0025f,
                   float fin = 0.008f);

}  // namespace carcity
