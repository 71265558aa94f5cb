/*
 * Holds the GLSL text of the renderer's programs as constant strings. A vertex source hands its
 * outputs to a fragment source by matching name and type: the mesh stage feeds the lit, unlit and
 * ring fragments, the dynamic stage feeds text, trails and particles, and the shadow and UI pairs
 * stand alone. Attribute locations and uniform names are the contract with the code that fills
 * them, so a change here must be matched there.
 */
#include "engine/gl/Shaders.h"

namespace engine::shaders {

// The mat4 attribute takes four locations, 3 to 6. Normals use the inverse transpose so they stay
// perpendicular under uneven scale, which needs an invertible model matrix. v_localPos is passed
// untransformed for the ring's angle test.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowViewProjection;
uniform float u_shadowNormalOffset;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_localPos;
out vec4 v_shadowPos;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(a_model))) * a_normal);
    v_worldPos = world.xyz;
    v_normal = n;
    v_uv = a_uv;
    v_localPos = a_position;
    // Looking the shadow up a little off the surface keeps it from shadowing itself.
    v_shadowPos = u_shadowViewProjection * vec4(world.xyz + n * u_shadowNormalOffset, 1.0);
    gl_Position = u_viewProjection * world;
}
)";

// ShadowLight maps clip space to 0..1, treats points outside the map as lit and averages nine
// depth comparisons: 6 of 9 passing gives 0.67, and at strength 0.5 the light factor is 0.83.
// u_lightDir points away from the light and is used without normalizing, so it must have unit
// length. Back faces flip the normal to light both sides. Gloss 0.5 gives exponent 52, and gloss 0
// removes the highlight. Ambient runs from 0.6 of its value facing down to 1.0 facing up.
const char* const kLitFragment = R"(#version 330 core
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_localPos;
in vec4 v_shadowPos;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform int u_hasTexture;
uniform float _Glossiness;
uniform vec4 _EmissionColor;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform int u_shadows;
uniform float u_shadowStrength;
uniform float u_shadowBias;
uniform sampler2DShadow u_shadowMap;
out vec4 fragColor;

float ShadowLight() {
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(u_shadowMap, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(u_shadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - u_shadowBias));
    return lit / 9.0;
}

void main() {
    vec4 base = _Color;
    if (u_hasTexture != 0) base *= texture(_MainTex, v_uv);
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -u_lightDir;
    float diffuse = max(dot(n, l), 0.0);
    float shadow = u_shadows != 0 ? mix(1.0, ShadowLight(), u_shadowStrength) : 1.0;
    vec3 v = normalize(u_cameraPos - v_worldPos);
    vec3 h = normalize(l + v);
    float gloss = clamp(_Glossiness, 0.0, 1.0);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * gloss * diffuse * shadow;
    // A touch of sky from above and ground from below keeps unlit sides from going flat.
    vec3 ambient = u_ambient * (0.8 + 0.2 * n.y);
    vec3 color = base.rgb * (ambient + u_lightColor * diffuse * shadow) + u_lightColor * specular * 0.5
               + _EmissionColor.rgb;
    fragColor = vec4(color, base.a);
}
)";

const char* const kUnlitFragment = R"(#version 330 core
in vec2 v_uv;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform int u_hasTexture;
out vec4 fragColor;
void main() {
    vec4 c = _Color;
    if (u_hasTexture != 0) c *= texture(_MainTex, v_uv);
    fragColor = c;
}
)";

// The angle is taken relative to the start and wrapped into 0..360. With start 90 and angle 90, +X
// gives 0 and is filled, while -X gives mod(540, 360) = 180 and takes _BackColor. Nearly
// transparent fragments are discarded, so they write no depth either.
const char* const kRingFragment = R"(#version 330 core
in vec3 v_localPos;
in vec2 v_uv;
uniform vec4 _Color;
uniform vec4 _BackColor;
uniform float _Angle;
uniform float _StartAngle;
uniform sampler2D _MainTex;
uniform int u_hasTexture;
out vec4 fragColor;
void main() {
    // Degrees clockwise seen from above, from +Z toward +X.
    float a = degrees(atan(v_localPos.x, v_localPos.z));
    float rel = mod(a - _StartAngle + 720.0, 360.0);
    vec4 c = rel <= _Angle ? _Color : _BackColor;
    if (u_hasTexture != 0) c *= texture(_MainTex, v_uv);
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

// Keeps the position and model matrix at the same locations as kMeshVertex, so one vertex layout
// can serve both.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * (a_model * vec4(a_position, 1.0)); }
)";

// Empty because depth is written without any fragment output.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// There is no model matrix: positions must arrive in world space. Location 1 is the uv here, not
// the normal as in kMeshVertex.
const char* const kDynamicVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// The glyph edge lies at distance 0.5, softened over a width that follows the screen scale: a
// change of 0.1 per pixel gives w = 0.07, a ramp from 0.43 to 0.57. The 1e-3 floor keeps the two
// smoothstep edges apart, since equal edges are undefined.
const char* const kTextFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 fragColor;
void main() {
    float d = texture(u_atlas, v_uv).r;
    float w = max(fwidth(d) * 0.7, 1e-3);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    if (a <= 0.01) discard;
    fragColor = vec4(v_color.rgb, v_color.a * a);
}
)";

// The ribbon is at full alpha for v from 0.2 to 0.8 and fades to nothing at 0 and 1; v = 0.1 gives
// half.
const char* const kTrailFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    // Soft edges across the ribbon.
    float across = abs(v_uv.y * 2.0 - 1.0);
    float a = 1.0 - smoothstep(0.6, 1.0, across);
    fragColor = vec4(v_color.rgb, v_color.a * a);
}
)";

// A round dot cut from the quad: r is 0 at uv (0.5, 0.5) and 1 at the middle of each side, so the
// corners are discarded.
const char* const kParticleFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    float r = length(v_uv * 2.0 - 1.0);
    float a = 1.0 - smoothstep(0.35, 1.0, r);
    if (a <= 0.003) discard;
    fragColor = vec4(v_color.rgb, v_color.a * a);
}
)";

// v_params is flat because it carries whole-number codes that must not be blended across a
// triangle.
const char* const kUIVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec2 a_half;
layout(location = 5) in vec4 a_params;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec2 v_half;
flat out vec4 v_params;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_half = a_half;
    v_params = a_params;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// v_params holds corner radius, shape, fill method and fill amount; adding 0.5 before int() rounds
// the codes. Shape 3 is text and returns early, so texture and fill do not touch it. Shape 1
// measures distance to a rounded rect: half size (50, 20), radius 10 and local (50, 0) give d = 0
// and cover 0.5, a one-unit soft edge. Shape 2 is an ellipse, and other codes cover the whole
// quad. Methods 1 and 2 cut along x and y; method 3 sweeps from +y toward +x, so fill 0.25 keeps a
// quarter turn.
const char* const kUIFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec2 v_half;
flat in vec4 v_params;
uniform sampler2D u_texture;
uniform int u_hasTexture;
uniform sampler2D u_atlas;
out vec4 fragColor;
const float kTau = 6.28318530718;
void main() {
    int shape = int(v_params.y + 0.5);
    if (shape == 3) {
        float d = texture(u_atlas, v_uv).r;
        float w = max(fwidth(d) * 0.7, 1e-3);
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        if (a <= 0.01) discard;
        fragColor = vec4(v_color.rgb, v_color.a * a);
        return;
    }
    vec4 c = v_color;
    if (u_hasTexture != 0) c *= texture(u_texture, v_uv);
    float cover = 1.0;
    if (shape == 1) {
        float r = v_params.x;
        vec2 q = abs(v_local) - (v_half - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        cover = clamp(0.5 - d, 0.0, 1.0);
    } else if (shape == 2) {
        vec2 p = v_local / max(v_half, vec2(1e-4));
        float d = (length(p) - 1.0) * min(v_half.x, v_half.y);
        cover = clamp(0.5 - d, 0.0, 1.0);
    }
    int method = int(v_params.z + 0.5);
    float fill = v_params.w;
    if (method == 1) {
        if (v_local.x + v_half.x > fill * 2.0 * v_half.x) discard;
    } else if (method == 2) {
        if (v_local.y + v_half.y > fill * 2.0 * v_half.y) discard;
    } else if (method == 3) {
        float a = atan(v_local.x, v_local.y);
        if (a < 0.0) a += kTau;
        if (a > fill * kTau) discard;
    }
    if (c.a * cover <= 0.003) discard;
    fragColor = vec4(c.rgb, c.a * cover);
}
)";

}  // namespace engine::shaders
