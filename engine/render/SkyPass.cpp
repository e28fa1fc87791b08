// SPDX-License-Identifier: GPL-3.0-or-later
// The sky pass: the sky's map (gradient, panorama and clouds by direction) baked when the sky
// changes, then drawn with the sun and stars where the opaque surfaces left the far plane.
#include "engine/render/CloudNoise.h"
#include "engine/render/GlShaders.h"
#include "engine/render/MipChain.h"
#include "engine/render/RendererGl.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace hh {

using namespace gl;

void Renderer::Gl::EnsureCloudNoise() {
    if (CloudNoise != 0)
        return;
    // Painted on the CPU since Init (see CloudNoise.h); mipmaps keep it from sparkling towards
    // the horizon.
    const std::vector<MipLevel>& levels = CloudNoiseLevels();
    glGenTextures(1, &CloudNoise);
    glBindTexture(GL_TEXTURE_2D, CloudNoise);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_R8, levels[i].Width, levels[i].Height,
                     0, GL_RED, GL_UNSIGNED_BYTE, levels[i].Pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
    SetLinearClamp(GL_LINEAR_MIPMAP_LINEAR);
}

namespace {

// Sky program features (see the shader): the baking ones take the first two and the last, the
// drawing ones the middle two.
enum SkyFeature : unsigned {
    kSkyPanorama = 1u << 0,
    kSkyStars = 1u << 1,
    kSkySun = 1u << 2,
    kSkyClouds = 1u << 3,
    kSkyBake = 1u << 4,
};
// Texels per side of the sky's map: about 8 a degree round the horizon, as fine as the clouds
// on a 1280 x 720 screen.
constexpr int kSkyMapSize = 1024;

} // namespace

Program& Renderer::Gl::UseSky(unsigned features) {
    Program& p = Skies[features & 31u];
    if (p.Id == 0) {
        auto flag = [&](const char* name, unsigned bit) {
            return std::string("#define ") + name + ((features & bit) ? " 1\n" : " 0\n");
        };
        const std::string defines = "#version 300 es\n" + flag("PANORAMA", kSkyPanorama) +
                                    flag("STARS", kSkyStars) + flag("SUN", kSkySun) +
                                    flag("CLOUDS", kSkyClouds) + flag("BAKE", kSkyBake);
        const std::string vs = defines + gl_shaders::kSkyVertexBody;
        const std::string fs = defines + gl_shaders::kSkyFragmentBody;
        CostTimer timer(Cost.Programs, Cost.ProgramSeconds);
        p.Id = Link(vs.c_str(), fs.c_str());
        glUseProgram(p.Id);
        glUniform1i(p["uPanoramaTex"], 0);
        glUniform1i(p["uCloudNoise"], 1);
        glUniform1i(p["uSkyMap"], 2);
    }
    glUseProgram(p.Id);
    return p;
}

void Renderer::Gl::EnsureSkyMap(FrameContext& f, const SkyMaterial& sky, float clouds) {
    Hasher key;
    key.Add(&sky);
    key.Add(sky.Zenith);
    key.Add(sky.Horizon);
    key.Add(sky.Ground);
    key.Add(clouds);
    key.Add(sky.Panorama.get());
    key.Add(sky.Panorama ? sky.Panorama->Version() : 0);
    if (SkyMap != 0 && key.Value == SkyMapKey)
        return;
    SkyMapKey = key.Value;
    if (clouds > 0.0f)
        EnsureCloudNoise();
    if (SkyMap == 0) {
        glGenTextures(1, &SkyMap);
        glBindTexture(GL_TEXTURE_2D, SkyMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSkyMapSize, kSkyMapSize, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        // Seen magnified round the horizon: no mipmaps.
        SetLinearClamp();
    }
    Program& k =
        UseSky(kSkyBake | (sky.Panorama ? kSkyPanorama : 0u) | (clouds > 0.0f ? kSkyClouds : 0u));
    SetVec3(k["uZenith"], sky.Zenith);
    SetVec3(k["uHorizon"], sky.Horizon);
    SetVec3(k["uGround"], sky.Ground);
    glUniform1f(k["uClouds"], clouds);
    if (sky.Panorama) {
        BindTexture(0, sky.Panorama);
        // Round the horizon it wraps; over the pole it must not bleed into the bottom row.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (clouds > 0.0f) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, CloudNoise);
    }
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, SkyMap, 0);
    glViewport(0, 0, kSkyMapSize, kSkyMapSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDeleteFramebuffers(1, &fbo);
    // Back to the camera being drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, f.SceneFbo);
    glViewport(f.Vx, f.Vy, f.Vw, f.Vh);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::Gl::SkyPass(FrameContext& f) {
    // After the opaque objects: the sky only fills what they left at the far plane.
    if (f.Cam->Clear != CameraClear::Sky)
        return;
    const SkyMaterial* sky = Packet.Look.Skybox.get();
    static const SkyMaterial kPlainSky;
    if (!sky)
        sky = &kPlainSky;
    const float clouds = std::clamp(sky->Clouds, 0.0f, 1.0f);
    const bool sun = sky->Sun && Packet.Sun.Present && f.LightColor != Vec3(0.0f);
    EnsureSkyMap(f, *sky, clouds);
    Program& k = UseSky((sky->StarDensity > 0.0f ? kSkyStars : 0u) | (sun ? kSkySun : 0u));
    // Without translation: the sky is infinitely far.
    const Mat4 skyView = Mat4(glm::mat3(f.View));
    SetMat4(k["uInvViewProj"], glm::inverse(f.Proj * skyView));
    glUniform1f(k["uExposure"], sky->Exposure);
    SetVec3(k["uSunDir"], -f.LightDir);
    SetVec3(k["uSunColor"], f.LightColor);
    glUniform1f(k["uStars"], sky->StarDensity);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, SkyMap);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++f.Stats->DrawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

} // namespace hh
