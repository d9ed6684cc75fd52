#pragma once
// Procedural meshes for building cars, wheels, props and tracks from parts. Every builder centres
// its shape on the origin, gives unit normals and texture coordinates, and winds front faces
// clockwise seen from outside.
#include "platform/math/matrix4x4.h"
#include "platform/render/mesh.h"

namespace carcity::meshes {

// How a box's six faces share the texture. `PerFace`: each face shows the whole texture.
// `Atlas`: the texture is a 3 x 2 grid, bottom row right (+X), left (-X), top (+Y); top row back
// (-Z), front (+Z), bottom (-Y); each face seen from outside is upright in its cell (the top and
// bottom faces with +Z up). A livery painted into one cell lands on one side of the body.
enum class BoxUv { PerFace, Atlas };

Mesh Box(Vector3 size, BoxUv uv = BoxUv::PerFace);
// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side),
// `segments` steps per rounded edge.
Mesh RoundedBox(Vector3 size, float radius, int segments = 3, BoxUv uv = BoxUv::PerFace);
// Solid cylinder along X (a wheel's axle), `width` long, with flat caps.
Mesh Cylinder(float radius, float width, int segments = 24);
// Hollow cylinder along X: outer and inner walls and two ring-shaped side walls (tyres, rims).
Mesh Tube(float outerRadius, float innerRadius, float width, int segments = 24);
// Ring around the X axis: `majorRadius` to the middle of the tube, `minorRadius` of the tube.
Mesh Torus(float majorRadius, float minorRadius, int majorSegments = 24, int minorSegments = 12);
Mesh Sphere(float radius, int segments = 24, int rings = 12);
// Upright capsule: total `height` along Y (at least 2 * radius), hemispherical ends.
Mesh Capsule(float radius, float height, int segments = 16);
// Flat ground piece in the XZ plane facing +Y, `subdivisions` quads per side.
Mesh Plane(float width, float depth, int subdivisions = 1);
// Upright quad in the XY plane facing -Z, i.e. towards a camera that looks along +Z.
Mesh Quad(float width, float height);
// A ramp filling the box `size`: the slope rises from the bottom at -Z to the top at +Z, with a
// vertical face at +Z.
Mesh Wedge(Vector3 size);

// Adds `src` to `dst`, its positions moved by `transform` and its normals turned with it (mirror
// transforms keep front faces outside). Missing optional arrays are filled so the result agrees.
void Append(Mesh& dst, const Mesh& src, const Matrix4x4& transform);
// Sets every vertex colour to `color`, e.g. before appending parts of different colours.
void Tint(Mesh& mesh, Color color);

}  // namespace carcity::meshes
