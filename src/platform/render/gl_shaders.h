#pragma once
// GLSL sources of the OpenGL renderer, written to the subset that GLSL 3.30 and GLSL ES 3.00
// share, and a small compile-and-link helper.
#include <epoxy/gl.h>

#include <string>

#include "platform/core/log.h"

namespace carcity::gl {

enum class ShaderKind {
  kLit,         // meshes: all material shaders, one program per set of features below
  kDepth,       // shadow map
  kUi,          // screen-space quads and glyphs
  kBright,      // bloom: the part above the threshold
  kBlur,        // bloom: one direction of a Gaussian blur
  kCopy,        // a texture onto the screen, times a factor
  kFinish,      // the scene through the tone curve into sRGB
  kFinishGlow,  // the same with the glow added
};

// What a mesh program computes; a material pays only for what it uses.
enum LitFeature : unsigned {
  kLitShaded = 1,  // lights, environment and tone curve (without it: the colour as it is)
  kLitCoat = 2,    // a clear coat's second highlight and reflection
  kLitDecal = 4,   // the decal layer over the main texture
  kLitShadow = 8,  // the directional shadow map
  kLitPlain = 16,  // no texture and no vertex colours: the colour is decoded once, not per pixel
  kLitRough = 32,  // a rough dielectric (RoughDielectric): environment light per vertex, one
                   // highlight, one shadow tap
  kLitFeatureSets = 64,
};

// The vertex and fragment sources for `kind`; `es` selects the GLSL ES 3.00 header, `features`
// (LitFeature bits) what a mesh program includes.
std::string VertexSource(ShaderKind kind, bool es, unsigned features = 0);
std::string FragmentSource(ShaderKind kind, bool es, unsigned features = 0);

// Compiles and links; 0 with the compiler's words in the log when that fails.
GLuint BuildProgram(Log& log, ShaderKind kind, bool es, unsigned features = 0);

}  // namespace carcity::gl
