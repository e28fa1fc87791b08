// GLSL ES 3.00 sources of the renderer's programs.
#pragma once

namespace hh::gl_shaders {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment; // meshes and terrain: lit, shadowed, fogged
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace hh::gl_shaders
