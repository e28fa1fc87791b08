// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/GlShaders.h"

namespace hh::gl_shaders {

// Put before both stages of a surface program, after the defines.
const char* const kSurfaceCommon = R"(
precision highp float;
uniform vec4 uFog; // mode, start, end, density
// How much of a surface's own colour the fog leaves at distance d.
float FogKept(float d) {
#if FOG == 1
    return clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
#elif FOG == 2
    return exp(-uFog.w * d);
#elif FOG == 3
    return exp(-(uFog.w * d) * (uFog.w * d));
#else
    return 1.0;
#endif
}
)";

// Compiled with the same feature defines as the fragment stage below. The shadow maps are
// orthographic, so their coordinates are linear across a triangle: found per vertex, not per
// pixel.
//
// VERTEXLIT surfaces are lit per vertex. The ground always is: it covers most of the screen,
// its normals turn slowly over a grid of a metre or two and it has no highlight, so the sun,
// the sky's ambient, the fog and the shadows' fade come out the same from its vertices, and a
// pixel is left with its layers, its shadow taps and the lights near it. Meshes are where a
// quality asks for the cheapest shading (no highlight then).
const char* const kSurfaceVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aWeights;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vWeights;
#if VERTEXLIT && !UNLIT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform float uShadowStrength;
uniform float uShadowDistance;
uniform vec3 uEmission;
// A pixel's colour is albedo * (vLit + vShaded * shadow) + vFogged: the light no shadow takes,
// the sun's light a shadow takes, and the fog's colour with the surface's glow, each already
// fogged.
out vec3 vLit;
out vec3 vShaded;
out vec3 vFogged;
#endif
#if SHADOWS && !UNLIT
uniform mat4 uShadowMat;
uniform float uNormalBias;
out vec3 vShadow;
#if MOVING
uniform mat4 uMovingShadowMat;
uniform float uMovingBias;
out vec3 vMovingShadow;
#endif
// Where a world point, pushed out along its normal against acne, falls in a shadow map.
vec3 ShadowCoord(mat4 m, vec3 world, vec3 n, float bias) {
    vec4 sp = m * vec4(world + n * bias, 1.0);
    return sp.xyz / sp.w * 0.5 + 0.5;
}
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vWeights = aWeights;
#if SHADOWS && !UNLIT
    vec3 n = normalize(vNormal);
    vShadow = ShadowCoord(uShadowMat, w.xyz, n, uNormalBias);
#if MOVING
    vMovingShadow = ShadowCoord(uMovingShadowMat, w.xyz, n, uMovingBias);
#endif
#endif
#if VERTEXLIT && !UNLIT
    vec3 nl = normalize(vNormal);
    float dist = length(uCamPos - w.xyz);
    vec3 sun = uLightColor * max(dot(nl, -uLightDir), 0.0);
    vec3 ambient = mix(uAmbGround, uAmbSky, nl.y * 0.5 + 0.5);
#if SHADOWS
    // How much of the sun a full shadow takes here: the strength, faded out towards the
    // shadows' reach.
    float fade = clamp((dist - uShadowDistance * 0.8) / (uShadowDistance * 0.2), 0.0, 1.0);
    float taken = uShadowStrength * (1.0 - fade);
#else
    float taken = 0.0;
#endif
    float kept = FogKept(dist);
    vLit = (ambient + sun * (1.0 - taken)) * kept;
    vShaded = sun * taken * kept;
    vFogged = uFogColor * (1.0 - kept) + uEmission * kept;
#endif
    gl_Position = uViewProj * w;
}
)";

// Lighting shared by surfaces: hemisphere ambient, one directional light with PCF shadows,
// a Blinn highlight, then distance fog. Compiled once per set of features a draw needs (the
// defines below, put before it by the renderer): a software renderer runs every branch of a
// run-time `if` across a block of pixels, texture taps included, so the choices are made here.
//   TERRAIN   up to four layers blended by vertex weights, else one texture by UV
//   VERTEXLIT lit per vertex, without a highlight (always with TERRAIN; see the vertex stage)
//   LAYER0-3  the terrain layers a chunk shows (the others weigh nothing there)
//   UNLIT     albedo plus emission, no lighting
//   SHADOWS   the scenery's map; MOVING adds the small map round what moves
//   PCF       1, 2 or 3: one tap, a 2 x 2 tent or 3 x 3 taps
//   LOCALS    point and spot lights
//   FOG       0 none, 1 linear, 2 exponential, 3 exponential squared
const char* const kSurfaceFragmentBody = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vWeights;
uniform vec4 uColor;
uniform sampler2D uTex0;
#if TERRAIN
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
uniform vec4 uTileInv;
#else
uniform vec2 uUvScale;
#endif
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
#if VERTEXLIT && !UNLIT
in vec3 vLit;
in vec3 vShaded;
in vec3 vFogged;
#endif
#if SHADOWS && !UNLIT
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#if MOVING
in vec3 vMovingShadow;
uniform sampler2DShadow uMovingShadowMap;
uniform float uMovingTexel;
#endif
#endif
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowDistance;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uEmission;
uniform float uSmooth;
// Point and spot lights: position and range, colour times intensity, direction and cos of the
// half angle (spot), or cos -2 for a point light.
uniform int uLocalCount;
uniform vec4 uLocalPos[4];
uniform vec3 uLocalColor[4];
uniform vec4 uLocalDir[4];
out vec4 oColor;

#if LOCALS
vec3 LocalLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= uLocalCount)
            break;
        vec3 toLight = uLocalPos[i].xyz - vWorld;
        float d = length(toLight);
        float range = uLocalPos[i].w;
        if (d >= range)
            continue;
        vec3 l = toLight / max(d, 0.0001);
        float fall = 1.0 - d / range;
        fall *= fall;
        float cosOuter = uLocalDir[i].w;
        if (cosOuter > -1.5) {
            float c = dot(-l, uLocalDir[i].xyz);
            fall *= smoothstep(cosOuter, mix(cosOuter, 1.0, 0.35), c);
        }
        sum += uLocalColor[i] * max(dot(n, l), 0.0) * fall;
    }
    return sum;
}
#endif

#if SHADOWS && !UNLIT
// One shadow map's filtered compare at a point of the map; 1 outside the map.
float ShadowIn(sampler2DShadow map, vec3 p, float texel) {
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0)
        return 1.0;
    float ref = p.z - 0.0015;
#if PCF <= 1
    return texture(map, vec3(p.xy, ref));
#elif PCF == 2
    // Four filtered compares half a texel out: a tent over 3 x 3 texels.
    float sum = 0.0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            sum += texture(map, vec3(p.xy + (vec2(float(x), float(y)) - 0.5) * texel, ref));
    return sum * 0.25;
#else
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(map, vec3(p.xy + vec2(float(x), float(y)) * texel, ref));
    return sum / 9.0;
#endif
}

// The scenery's map (kept between frames) and the small one fitted round what moves: 0 in
// full shadow, 1 in none.
float ShadowTaps() {
    float s = ShadowIn(uShadowMap, vShadow, uShadowTexel);
#if MOVING
    s = min(s, ShadowIn(uMovingShadowMap, vMovingShadow, uMovingTexel));
#endif
    return s;
}

#if !VERTEXLIT
// The taps faded out towards the shadows' reach.
float Shadow(float d) {
    if (d > uShadowDistance)
        return 1.0;
    float fade = clamp((d - uShadowDistance * 0.8) / (uShadowDistance * 0.2), 0.0, 1.0);
    return mix(ShadowTaps(), 1.0, fade);
}
#endif
#endif

vec3 ApplyFog(vec3 c, float d) {
    return mix(uFogColor, c, FogKept(d));
}

void main() {
#if TERRAIN
    vec2 p = vWorld.xz;
    vec4 albedo = vec4(0.0);
#if LAYER0
    albedo += texture(uTex0, p * uTileInv.x) * vWeights.x;
#endif
#if LAYER1
    albedo += texture(uTex1, p * uTileInv.y) * vWeights.y;
#endif
#if LAYER2
    albedo += texture(uTex2, p * uTileInv.z) * vWeights.z;
#endif
#if LAYER3
    albedo += texture(uTex3, p * uTileInv.w) * vWeights.w;
#endif
    albedo.a = 1.0;
    albedo *= uColor;
#else
    vec4 albedo = texture(uTex0, vUv * uUvScale) * uColor;
#endif
#if VERTEXLIT && !UNLIT
#if SHADOWS
    vec3 c = albedo.rgb * (vLit + vShaded * ShadowTaps()) + vFogged;
#else
    vec3 c = albedo.rgb * vLit + vFogged;
#endif
#if LOCALS
    // Headlights and lamps on the ground, under the same fog as the rest of it.
    c += albedo.rgb * LocalLights(normalize(vNormal)) * FogKept(length(uCamPos - vWorld));
#endif
    oColor = vec4(c, albedo.a);
#else
    vec3 toCam = uCamPos - vWorld;
    float dist = length(toCam);
#if UNLIT
    vec3 c = albedo.rgb + uEmission;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing)
        n = -n;
    vec3 l = -uLightDir;
    float ndl = max(dot(n, l), 0.0);
    float shadow = 1.0;
#if SHADOWS
    if (ndl > 0.0)
        shadow = mix(1.0, Shadow(dist), uShadowStrength);
#endif
    vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    vec3 v = toCam / max(dist, 0.0001);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmooth)) * uSmooth * 0.6 * step(0.0001, ndl);
#if LOCALS
    vec3 local = LocalLights(n);
#else
    vec3 local = vec3(0.0);
#endif
    vec3 c = albedo.rgb * (ambient + uLightColor * ndl * shadow + local) + uLightColor * specular * shadow + uEmission;
#endif
#if FOG
    c = ApplyFog(c, dist);
#endif
    oColor = vec4(c, albedo.a);
#endif
}
)";

const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The sky depends on the direction alone, so what does not change from frame to frame (the
// gradient, a panorama, the clouds) is drawn once into a map of every direction (BAKE, with
// PANORAMA and CLOUDS) and each frame reads one tap of it, scaled by the exposure (lightning
// flares it). What is small or changes with the light (STARS, SUN) stays per pixel in the
// drawing program. Each feature is 0 or 1: what a sky does not show costs nothing per pixel.
// The ray through a pixel is linear across the screen, so it is found per vertex.
//
// The map is octahedral: a direction d scaled to |x| + |y| + |z| = 1 is the point (x, z) of a
// square, the upper half inside its diamond and the lower half folded out into its corners. It
// is a 2-D texture (a software renderer filters a cube map far more slowly), found without a
// square root, and seamless round the horizon.
const char* const kSkyVertexBody = R"(
#if !BAKE
uniform mat4 uInvViewProj;
#endif
out vec3 vRay; // baking: the point of the square, in [-1, 1]
void main() {
    // One triangle covering the screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
#if BAKE
    vRay = vec3(p, 0.0);
#else
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
#endif
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragmentBody = R"(
precision highp float;
in vec3 vRay;
out vec4 oColor;
#if BAKE
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform sampler2D uPanoramaTex;
uniform sampler2D uCloudNoise; // Fbm over the cloud plane, [-20, 20] each way
uniform float uClouds;

vec2 Signs(vec2 v) {
    return vec2(v.x >= 0.0 ? 1.0 : -1.0, v.y >= 0.0 ? 1.0 : -1.0);
}

void main() {
    vec2 e = vRay.xy;
    vec3 d = vec3(e.x, 1.0 - abs(e.x) - abs(e.y), e.y);
    if (d.y < 0.0)
        d.xz = (1.0 - abs(e.yx)) * Signs(e);
    vec3 dir = normalize(d);
    vec3 c;
    if (dir.y >= 0.0)
        c = mix(uHorizon, uZenith, sqrt(clamp(dir.y, 0.0, 1.0)));
    else
        c = mix(uHorizon, uGround, pow(clamp(-dir.y, 0.0, 1.0), 0.4));
#if PANORAMA
    if (dir.y >= 0.0) {
        vec2 uv = vec2(atan(dir.x, dir.z) / 6.2831853 + 0.5, acos(clamp(dir.y, -1.0, 1.0)) / 3.1415927);
        c = texture(uPanoramaTex, uv).rgb;
    }
#endif
#if CLOUDS
    if (dir.y > 0.0) {
        vec2 p = dir.xz / (dir.y + 0.08) * 1.6;
        float n = texture(uCloudNoise, p / 40.0 + 0.5, -2.0).r;
        float cover = smoothstep(1.0 - uClouds, 1.0 - uClouds + 0.35, n) * smoothstep(0.0, 0.12, dir.y);
        vec3 cloud = mix(uHorizon * 1.05, vec3(0.55 + 0.45 * (1.0 - uClouds)), n);
        c = mix(c, cloud, cover * 0.85);
    }
#endif
    oColor = vec4(c, 1.0);
}
#else
uniform sampler2D uSkyMap;
uniform float uExposure;
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColor;
uniform float uStars;

#if STARS
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
#endif

void main() {
    vec3 o = vRay / (abs(vRay.x) + abs(vRay.y) + abs(vRay.z));
    vec2 e = o.xz;
    if (o.y < 0.0)
        e = (1.0 - abs(e.yx)) * vec2(e.x >= 0.0 ? 1.0 : -1.0, e.y >= 0.0 ? 1.0 : -1.0);
    vec3 c = texture(uSkyMap, e * 0.5 + 0.5).rgb * uExposure;
#if STARS || SUN
    vec3 dir = normalize(vRay);
    if (dir.y > 0.0) {
#if STARS
        vec3 cell = floor(dir * 280.0);
        float h = Hash(cell);
        float star = step(1.0 - 0.004 * uStars, h) * smoothstep(0.0, 0.15, dir.y);
        c += vec3(star * (0.5 + 0.5 * Hash(cell + 7.0)));
#endif
#if SUN
        // The disc s^900 as exp2(900 log2 s), which near s = 1 is exp2(-1298 (1 - s)), and the
        // glow s^12 by squaring: one exp2 a pixel instead of two pows.
        float s = max(dot(dir, uSunDir), 0.0);
        float s2 = s * s;
        float s4 = s2 * s2;
        c += uSunColor * (exp2(-1298.4 * (1.0 - s)) * 4.0 + s4 * s4 * s4 * 0.18);
#endif
    }
#endif
    oColor = vec4(c, 1.0);
}
#endif
)";

const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aCentre; // per particle, as are the axes and colour
layout(location = 1) in vec3 aAxisX;
layout(location = 2) in vec3 aAxisY;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    // Six vertices per particle: the quad's corners 0 1 2 and 0 2 3, counter-clockwise from
    // (-x, -y), which is uv (0, 0).
    int i = gl_VertexID;
    int corner = i == 0 || i == 3 ? 0 : (i == 1 ? 1 : (i == 2 || i == 4 ? 2 : 3));
    vec2 uv = vec2(corner == 1 || corner == 2 ? 1.0 : 0.0, corner >= 2 ? 1.0 : 0.0);
    vec3 p = aCentre + aAxisX * (uv.x * 2.0 - 1.0) + aAxisY * (uv.y * 2.0 - 1.0);
    vUv = uv;
    vColor = aColor;
    vWorld = p;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec3 uTint; // lighting for lit particles, 1 for unlit
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    c.rgb *= uTint;
    int mode = int(uFog.x + 0.5);
    if (mode != 0) {
        float d = length(vWorld - uCamPos);
        float f = mode == 1 ? clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0)
                : mode == 2 ? exp(-uFog.w * d) : exp(-(uFog.w * d) * (uFog.w * d));
        c.rgb = mix(uFogColor, c.rgb, f);
        c.a *= f;
    }
    oColor = c;
}
)";

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    oColor = texture(uTex, vUv) * vColor;
}
)";

} // namespace hh::gl_shaders
