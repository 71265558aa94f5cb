// GLSL sources of the renderer's programs (OpenGL 3.3 core). Kept in the binary so the
// renderer needs no shader files at run time.
#pragma once

namespace engine::shaders {

// Meshes: per-vertex position, normal, uv; per-instance model matrix.
extern const char* const kMeshVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
// A flat ring filled clockwise (seen from above) from "_StartAngle" by "_Angle" degrees.
extern const char* const kRingFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;

// Text, trails and particles: world-space triangles with uv and colour.
extern const char* const kDynamicVertex;
extern const char* const kTextFragment;
extern const char* const kTrailFragment;
extern const char* const kParticleFragment;

// Screen-space UI: rounded rects, circles, fills, images and distance-field text.
extern const char* const kUIVertex;
extern const char* const kUIFragment;

}  // namespace engine::shaders
