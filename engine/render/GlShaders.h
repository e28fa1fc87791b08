// SPDX-License-Identifier: GPL-3.0-or-later
// GLSL ES 3.00 sources of the renderer's programs.
#pragma once

namespace hh::gl_shaders {

// Meshes and terrain: lit, shadowed, fogged. No #version line: the renderer puts it first, with
// the defines of the features a draw needs (see the source), then kSurfaceCommon, before both
// stages.
extern const char* const kSurfaceCommon;
extern const char* const kSurfaceVertexBody;
extern const char* const kSurfaceFragmentBody;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The sky's stages, without #version: the renderer puts it first, with the sky's features.
extern const char* const kSkyVertexBody;
extern const char* const kSkyFragmentBody;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace hh::gl_shaders
