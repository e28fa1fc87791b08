// SPDX-License-Identifier: GPL-3.0-or-later
// The rest key and the shadow keys, hashed from a frame's packet; see the header.
#include "engine/render/FrameKeys.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/Terrain.h"

#include <cmath>
#include <limits>

namespace hh {
namespace {

// What draws a mesh or a terrain: the geometry (its serial tells a new one at a freed address
// apart) and, unless only its shape counts (a shadow), its look.
void AddGeometry(Hasher& key, const DrawItem& d) {
    if (const TerrainData* t = d.Terrain()) {
        key.Add(t);
        key.Add(t->Serial());
        key.Add(t->Version());
    } else {
        // Not checked for null: AddMesh lets an item into the packet only when its mesh is set and
        // has indices.
        const Mesh* m = d.GetMesh();
        key.Add(m);
        key.Add(m->Serial());
        key.Add(m->Version());
    }
}

// A null texture still adds its null pointer and a 0, so losing a texture changes the key too.
void AddTexture(Hasher& key, const TexturePtr& t) {
    key.Add(t.get());
    key.Add(t ? t->Version() : 0);
}

void AddLook(Hasher& key, const DrawItem& d) {
    if (const TerrainData* t = d.Terrain()) {
        // The layers' textures are swapped or repainted by the weather: part of the picture.
        key.Add(t->Layers.size());
        for (const TerrainLayer& layer : t->Layers) {
            AddTexture(key, layer.Diffuse);
            key.Add(layer.TileSize);
        }
        return;
    }
    // Both the pointer and the values go in: a material edited in place keeps its address, and a
    // null one (the default look) still leaves its mark.
    key.Add(d.Mat);
    if (const Material* m = d.Mat) {
        key.Add(m->Color);
        key.Add(m->Emission);
        key.Add(m->Tiling);
        key.Add(m->Smoothness);
        key.Add(m->Unlit);
        key.Add(m->Transparent);
        AddTexture(key, m->MainTexture);
    }
}

// Only the system's look: Key adds the particles themselves, positions through the places and ages
// exactly, so a particle growing older changes the key even if it hangs still.
void AddEmitter(Hasher& key, const EmitterItem& e) {
    const ParticleSystem& ps = *e.System;
    for (float v : {ps.StartSize, ps.EndSize, ps.StretchLength})
        key.Add(v);
    key.Add(ps.StartColor);
    key.Add(ps.EndColor);
    key.Add(ps.RenderMode);
    key.Add(ps.Additive);
    key.Add(ps.Lit);
    AddTexture(key, ps.Texture);
}

void AddCamera(Hasher& key, const CameraItem& c) {
    key.Add(c.Id);
    key.Add(c.Depth);
    for (float v : {c.FieldOfView, c.NearClip, c.FarClip, c.OrthographicSize})
        key.Add(v);
    key.Add(c.Viewport);
    key.Add(c.BackgroundColor);
    key.Add(c.Clear);
    key.Add(c.Orthographic);
    key.Add(c.ApplyFog);
}

// Directions are hashed exactly, so the slightest turn of a light changes the key; the local
// lights' positions are left to Key, which gives them the places' tolerance.
void AddLights(Hasher& key, const FramePacket& p) {
    key.Add(p.Sun.Present);
    key.Add(p.Sun.Direction);
    key.Add(p.Sun.Color);
    key.Add(p.Sun.Intensity);
    key.Add(p.Sun.Shadows);
    key.Add(p.Sun.ShadowStrength);
    key.Add(p.Locals.size());
    for (const LocalLightItem& l : p.Locals) {
        key.Add(l.Direction);
        key.Add(l.Color);
        for (float v : {l.Intensity, l.Range, l.SpotAngle})
            key.Add(v);
        key.Add(l.Type);
    }
}

void AddSceneLook(Hasher& key, const FramePacket& p) {
    const SceneLook& look = p.Look;
    key.Add(p.HasLook);
    for (Vec3 v : {look.AmbientSky, look.AmbientGround, look.AmbientFloor, look.FogColor})
        key.Add(v);
    for (float v : {look.AmbientIntensity, look.FogStart, look.FogEnd, look.FogDensity})
        key.Add(v);
    for (bool b : {look.AmbientFromSky, look.FogColorFromSky, look.FogHidesFarClip})
        key.Add(b);
    key.Add(look.Fog);
    const SkyMaterial* sky = look.Skybox.get();
    key.Add(sky);
    if (!sky)
        return;
    for (Vec3 v : {sky->Zenith, sky->Horizon, sky->Ground})
        key.Add(v);
    for (float v : {sky->Exposure, sky->StarDensity, sky->Clouds})
        key.Add(v);
    key.Add(sky->Sun);
    AddTexture(key, sky->Panorama);
}

void AddUi(Hasher& key, const UiDrawList* list) {
    if (!list)
        return;
    // Vertices are hashed as raw bytes, so UiVertex must stay free of padding.
    key.Add(list->Vertices.data(), list->Vertices.size() * sizeof(UiVertex));
    key.Add(list->Indices.data(), list->Indices.size() * sizeof(uint32_t));
    for (const UiDrawCommand& c : list->Commands) {
        AddTexture(key, c.Texture);
        key.Add(c.FirstIndex);
        key.Add(c.IndexCount);
        key.Add(c.Clip);
        key.Add(c.ClipRect);
    }
}

// Flattens a vector or matrix into floats: a Vec3 adds 3, a Mat4 goes column by column and adds
// 16.
template <typename V> void AddPlace(std::vector<float>& places, const V& v) {
    for (int i = 0; i < v.length(); ++i)
        if constexpr (requires { v[i].length(); }) {
            for (int j = 0; j < v[i].length(); ++j)
                places.push_back(v[i][j]);
        } else {
            places.push_back(v[i]);
        }
}

} // namespace

uint64_t RestKeyer::Key(const FramePacket& p) {
    Hasher key;
    places_.clear();
    key.Add(p.Width);
    key.Add(p.Height);
    key.Add(p.QualityLevel);
    key.Add(p.Items.size());
    for (const DrawItem& d : p.Items) {
        AddPlace(places_, d.Model);
        key.Add(d.Cast);
        key.Add(d.Receive);
        AddGeometry(key, d);
        AddLook(key, d);
    }
    for (const EmitterItem& e : p.Emitters) {
        AddEmitter(key, e);
        for (const Particle& part : e.System->Particles()) {
            AddPlace(places_, part.Position);
            key.Add(part.Age);
        }
    }
    for (const CameraItem& c : p.Cameras) {
        AddCamera(key, c);
        AddPlace(places_, c.World);
    }
    AddLights(key, p);
    for (const LocalLightItem& l : p.Locals)
        AddPlace(places_, l.Position);
    AddSceneLook(key, p);
    // Places are compared index by index, so they must be gathered in the same order each call; a
    // different count is a move by itself.
    bool moved = places_.size() != seen_.size();
    // Measured from the last recorded place, not the last frame, so slow drift adds up: seen at
    // 2.0, 2.0004 and 2.0008 still count as at rest, 2.0012 as moved.
    for (size_t i = 0; !moved && i < places_.size(); ++i)
        moved = std::abs(places_[i] - seen_[i]) > 1e-3f;
    if (moved) {
        // One move records all places afresh. The generation only goes up, so going back to an
        // earlier place gives a new key, not the old one.
        seen_.assign(places_.begin(), places_.end());
        ++generation_;
    }
    key.Add(generation_);
    AddUi(key, p.Ui);
    return key.Value;
}

CasterKeys HashCasters(const FramePacket& p, const Frustum& lightPlanes, const Mat4& lightView,
                       const Mat4& shadowMat, int mapSize) {
    CasterKeys k;
    // Starts inside out so that the first corner sets both bounds; with no moving caster it stays
    // that way.
    k.MovingLo = Vec3(std::numeric_limits<float>::max());
    k.MovingHi = Vec3(std::numeric_limits<float>::lowest());
    for (const DrawItem& d : p.Items) {
        if (!d.Cast || !Visible(lightPlanes, d.Lo, d.Hi))
            continue;
        k.MaySettle = k.MaySettle || d.MaySettle;
        Hasher& key = d.Settled ? k.Settled : k.Moving;
        // The place last moved to, not this frame's Model, so trembling within the tracker's
        // tolerance leaves the key alone. A caster that becomes settled changes both keys, leaving
        // one hash and entering the other.
        key.Add(d.Place);
        AddGeometry(key, d);
        if (d.Settled)
            continue;
        // The moving casters' bounds in the light's view.
        for (int c = 0; c < 8; ++c) {
            // The bits of c pick the corner: c = 5 (binary 101) takes Hi.x, Lo.y, Hi.z. All eight
            // are needed, since the light's view may turn the box and any corner can become the
            // extreme.
            const Vec3 corner(c & 1 ? d.Hi.x : d.Lo.x, c & 2 ? d.Hi.y : d.Lo.y,
                              c & 4 ? d.Hi.z : d.Lo.z);
            const Vec3 l = Vec3(lightView * Vec4(corner, 1.0f));
            k.MovingLo = glm::min(k.MovingLo, l);
            k.MovingHi = glm::max(k.MovingHi, l);
        }
    }
    // Added even without casters, so a changed matrix or map size changes both keys. With no
    // casters at all the two are equal: compare each only with its own earlier value.
    for (Hasher* key : {&k.Settled, &k.Moving}) {
        key->Add(shadowMat);
        key->Add(mapSize);
    }
    return k;
}

} // namespace hh
