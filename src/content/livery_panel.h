#pragma once
// The garage's livery painter: the TexturePainter with its canvas (an orthographic camera over
// the base square and the decal container, drawing into a render texture), the "DecalEntity"
// template, the painted-panel texture layout of every garage car, and the painter's panels: the
// decal palette with the brush controls ("LiveryPanel"), the cursor pad with the zone and arrow
// buttons, and the save and load slot choosers. The paint shop's "PaintLiveryButton" opens it.
#include "content/garage_parts.h"

namespace carcity {

class ChangeColor;
class TexturePainter;

// The layer the canvas lives on: only the canvas camera draws it.
inline constexpr int kLiveryCanvasLayer = 13;

TexturePainter* BuildLiveryPainter(World& world, GarageParts& parts, ChangeColor* paintShop);

}  // namespace carcity
