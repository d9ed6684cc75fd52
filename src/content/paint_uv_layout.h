#pragma once
// Where the painted panels of the garage cars lie in their body texture. Every panel that wears
// the body material has its own part of [0, 1]^2, so a stamp on one panel never shows on another:
//   the shell's six faces, each with about the same texels per metre on a typical car
//   (sides across the bottom, the top up the left, front and back beside it);
//   the cabin, its faces as a small 3 x 2 grid;
//   the painted body-part variants, one cell each in the rest.
// The built-in livery pictures are painted through the same table, so the atlas and the pictures
// always agree. Rectangles are (u, v, width, height) with v up.
#include <array>

#include "content/car_models.h"
#include "platform/render/mesh.h"
#include "platform/render/rect.h"

namespace carcity::paint_layout {

// Faces in the order of the box atlas: right, left, top, back, front, bottom.
const std::array<Rect, 6>& ShellFaces();
Rect CabinArea();
Rect PartsArea();

// Moves texture coordinates laid out as the box atlas (3 x 2 cells) into `faces`, triangle by
// triangle (a vertex shared by two cells is split in two).
void RemapAtlas(Mesh& mesh, const std::array<Rect, 6>& faces);
// Squeezes all of the mesh's texture coordinates from [0, 1]^2 into `area`.
void Squeeze(Mesh& mesh, Rect area);
// The atlas of `area` split into its 3 x 2 cells.
std::array<Rect, 6> AtlasCells(Rect area);

// Lays out every mesh of `car` that wears `car.body`: the object named "Body" as the shell, the
// ones named "Cabin" in the cabin area, every other one in a cell of its own.
void LayOutPaintedUvs(BuiltCar& car);

}  // namespace carcity::paint_layout
