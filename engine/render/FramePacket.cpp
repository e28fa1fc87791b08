// SPDX-License-Identifier: GPL-3.0-or-later
// Gathering a frame's packet from the scene; see the header.
#include "engine/render/FramePacket.h"

#include "engine/core/Engine.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Terrain.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace hh {
namespace {

constexpr int kSettledFrames = 30;
// A caster that has come to rest waits in the small map (which costs nothing while it keeps
// still) until the kept layer is drawn anyway, so that stopping costs no frame of its own; only
// after this long at rest does it move over by itself, before the small map grows too coarse
// for it (a parked rig and a walker walking away from it).
constexpr int kKeptAfterFrames = 600;

void AddMesh(FramePacket& p, StillnessTracker& still, Transform& t, MeshRenderer& mr) {
    if (!mr.Mesh || mr.Mesh->Indices.empty())
        return;
    DrawItem d;
    d.Model = t.LocalToWorld();
    d.MeshRef = &mr.Mesh;
    d.Mat = mr.Material.get();
    d.Cast = mr.CastShadows;
    d.Receive = mr.ReceiveShadows;
    WorldBounds(d.Model, mr.Mesh->BoundsMin(), mr.Mesh->BoundsMax(), d.Lo, d.Hi);
    still.Mark(d, &mr, mr.Fixed);
    p.Items.push_back(d);
}

void AddTerrain(FramePacket& p, StillnessTracker& still, Transform& t, Terrain& tr) {
    if (!tr.Data || tr.Data->Resolution < 2)
        return;
    DrawItem d;
    d.Model = glm::scale(glm::translate(Mat4(1.0f), t.Position()), t.LossyScale());
    d.TerrainRef = &tr.Data;
    d.Cast = tr.CastShadows;
    d.Receive = tr.ReceiveShadows;
    const MeshPtr& m = tr.Data->GetMesh();
    WorldBounds(d.Model, m->BoundsMin(), m->BoundsMax(), d.Lo, d.Hi);
    still.Mark(d, &tr, true);
    p.Items.push_back(d);
}

// Draw items and emitters, depth first through every active object.
void GatherObjects(FramePacket& p, StillnessTracker& still) {
    static thread_local std::vector<GameObject*> roots;
    static thread_local std::vector<Transform*> stack;
    Engine::Current().RootObjects(roots);
    for (GameObject* root : roots) {
        stack.clear();
        stack.push_back(&root->GetTransform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject& o = t->Owner();
            if (!o.ActiveInHierarchy())
                continue;
            for (const auto& c : o.Components()) {
                Component* comp = c.get();
                if (!comp->Enabled() || o.IsPendingDestroy())
                    continue;
                if (auto* mr = dynamic_cast<MeshRenderer*>(comp))
                    AddMesh(p, still, *t, *mr);
                else if (auto* tr = dynamic_cast<Terrain*>(comp))
                    AddTerrain(p, still, *t, *tr);
                else if (auto* ps = dynamic_cast<ParticleSystem*>(comp); ps && ps->ParticleCount())
                    p.Emitters.push_back({ps, ps->GetTransform().Position()});
            }
            for (Transform* child : t->Children())
                stack.push_back(child);
        }
    }
}

void GatherCamerasAndLights(FramePacket& p) {
    static thread_local std::vector<Camera*> cameras;
    static thread_local std::vector<Light*> locals;
    Camera::AllActive(cameras);
    for (const Camera* cam : cameras) {
        CameraItem c;
        static_cast<CameraLens&>(c) = *cam;
        c.Id = cam;
        c.World = cam->GetTransform().LocalToWorld();
        c.View = cam->ViewMatrix();
        c.Position = cam->GetTransform().Position();
        p.Cameras.push_back(c);
    }
    p.Sun = SunItem{};
    if (const Light* light = Light::Main()) {
        p.Sun.Present = true;
        p.Sun.Direction = light->Direction();
        p.Sun.Color = light->Color;
        p.Sun.Intensity = light->Intensity;
        p.Sun.Shadows = light->Shadows;
        p.Sun.ShadowStrength = light->ShadowStrength;
    }
    Light::AllLocalLights(locals);
    for (const Light* l : locals)
        p.Locals.push_back({l->GetTransform().Position(), l->Direction(), l->Color, l->Intensity,
                            l->Range, l->SpotAngle, l->Type});
}

} // namespace

void StillnessTracker::BeginFrame() {
    ++frame_;
    if (frame_ % 120 == 0)
        std::erase_if(still_, [&](const auto& e) { return e.second.SeenFrame + 1 < frame_; });
}

void StillnessTracker::Mark(DrawItem& d, const void* id, bool fixed) {
    // A body at rest in the physics trembles by far less than a millimetre, which no shadow
    // shows: what stays within that of where it stood counts as still.
    // What never moves (merged scenery, the ground) is kept from the first frame it is seen
    // (again): the level's first frame draws it once, and nothing later has to move it over.
    Stillness& s = still_[id];
    if (fixed && (s.SeenFrame == 0 || s.SeenFrame + 1 != frame_)) {
        s.Model = d.Model;
        s.StillFrames = kSettledFrames;
        s.Kept = true;
    } else {
        bool near = s.SeenFrame != 0 && s.SeenFrame + 1 == frame_;
        for (int c = 0; c < 4 && near; ++c)
            for (int r = 0; r < 4 && near; ++r)
                near = std::abs(s.Model[c][r] - d.Model[c][r]) <= 1e-3f;
        s.StillFrames = near ? std::min(s.StillFrames + 1, kKeptAfterFrames) : 0;
        if (!near) {
            s.Model = d.Model;
            s.Kept = false;
        }
        if (s.StillFrames >= kKeptAfterFrames)
            s.Kept = true;
    }
    s.SeenFrame = frame_;
    d.Settled = s.Kept;
    d.MaySettle = !s.Kept && s.StillFrames >= kSettledFrames;
    d.Still = &s;
    d.Place = s.Model;
}

void FramePacket::LocalsNear(Vec3 point, float radius, std::vector<int>& out) const {
    out.clear();
    for (int i = 0; i < static_cast<int>(Locals.size()); ++i)
        if (glm::distance(Locals[i].Position, point) - Locals[i].Range <= radius)
            out.push_back(i);
    // Nearest first and stable, as Light::LocalLightsNear: an insertion sort, in place.
    auto distance = [&](int i) { return glm::distance(Locals[i].Position, point); };
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t k = i; k > 0 && distance(out[k]) < distance(out[k - 1]); --k)
            std::swap(out[k], out[k - 1]);
    if (out.size() > static_cast<size_t>(Light::kMaxLocalLights))
        out.resize(Light::kMaxLocalLights);
}

void GatherFramePacket(FramePacket& p, StillnessTracker& still) {
    still.BeginFrame();
    p.Items.clear();
    p.Emitters.clear();
    p.Cameras.clear();
    p.Locals.clear();
    p.QualityLevel = RenderQuality::Level();
    GatherObjects(p, still);
    GatherCamerasAndLights(p);
    const RenderSettings* settings = RenderSettings::Active();
    p.HasLook = settings != nullptr;
    static const SceneLook kDefaultLook;
    p.Look = settings ? static_cast<const SceneLook&>(*settings) : kDefaultLook;
}

} // namespace hh
