#pragma once
// GLSL sources of the OpenGL renderer, written to the subset that GLSL 3.30 and GLSL ES 3.00
// share, and a small compile-and-link helper.
#include <epoxy/gl.h>

#include <string>

#include "platform/core/log.h"

namespace carcity::gl {

enum class ShaderKind {
  kLit,     // meshes: all material shaders (lighting switched by a uniform)
  kDepth,   // shadow map
  kUi,      // screen-space quads and glyphs
  kBright,  // bloom: the part above the threshold
  kBlur,    // bloom: one direction of a Gaussian blur
  kCopy,    // a texture onto the screen, times a factor
  kFinish,  // the scene and its glow through the tone curve into sRGB
};

// The vertex and fragment sources for `kind`; `es` selects the GLSL ES 3.00 header.
std::string VertexSource(ShaderKind kind, bool es);
std::string FragmentSource(ShaderKind kind, bool es);

// Compiles and links; 0 with the compiler's words in the log when that fails.
GLuint BuildProgram(Log& log, ShaderKind kind, bool es);

}  // namespace carcity::gl
