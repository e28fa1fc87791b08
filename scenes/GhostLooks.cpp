// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/GhostLooks.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/art/TractorArt.h"
#include "scenes/art/TrailerArt.h"

#include <map>

namespace gameplay_scene {

namespace {

constexpr float kGhostAlpha = 0.38f;

// Every mesh under `o` drawn through a see-through copy of its material (one copy per material,
// so the ghost costs the draws the machine does), casting no shadow.
void MakeSeeThrough(hh::GameObject& o, std::map<const hh::Material*, hh::MaterialPtr>& copies) {
    if (auto* r = o.GetComponent<hh::MeshRenderer>(); r && r->Material) {
        hh::MaterialPtr& copy = copies[r->Material.get()];
        if (!copy) {
            copy = std::make_shared<hh::Material>(*r->Material);
            copy->Name += "Ghost";
            copy->Transparent = true;
            // A pale blue cast, so the ghost never reads as a second real machine.
            copy->Color =
                hh::Vec4(glm::mix(hh::Vec3(copy->Color), hh::Vec3(0.6f, 0.85f, 1.0f), 0.35f),
                         copy->Color.a * kGhostAlpha);
        }
        r->Material = copy;
        r->CastShadows = false;
        r->ReceiveShadows = false;
    }
    for (hh::Transform* c : o.GetTransform().Children())
        MakeSeeThrough(c->Owner(), copies);
}

} // namespace

std::vector<GhostWheel> DressGhost(hh::GameObject& tractorRoot, int tractor,
                                   hh::GameObject& trailerRoot, int trailer) {
    // Built at run time: the art's components wake once their fields are set.
    hh::ConstructionScope construction;
    std::vector<GhostWheel> wheels;
    const art::TractorArt t = art::BuildTractorArt(tractor, &tractorRoot);
    const art::TrailerArt tr = art::BuildTrailerArt(trailer, &trailerRoot);
    if (t.Looks) {
        const art::TractorDesign& d = art::TractorDesignOf(tractor);
        for (int i : {2, 3, 0, 1}) { // the art's order: rear left, rear right, front left, right
            const bool front = i >= 2;
            wheels.push_back({t.Wheels[static_cast<size_t>(i)],
                              front ? d.FrontRadius : d.RearRadius, front, false});
        }
    }
    for (hh::GameObject* w : tr.Wheels)
        wheels.push_back({w, art::kTrailerWheelRadius, false, true});
    std::map<const hh::Material*, hh::MaterialPtr> copies;
    MakeSeeThrough(tractorRoot, copies);
    MakeSeeThrough(trailerRoot, copies);
    return wheels;
}

} // namespace gameplay_scene
