#pragma once
// GLSL of the shared surface model (pbr_shading.h): environment, GGX, tone curve, sRGB.
namespace carcity::gl {

const char* PbrFunctions();

}  // namespace carcity::gl
