// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/StaticBatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace hh {
namespace {

// Combines the meshes under one root into shared ones, and gives the drawing back when a merged
// part changes. Merge collects the eligible renderers, sorts their triangles by material, shadow
// flags and ground cell, and makes one child object per group under a common holder. What it
// switches off goes into sources_ with the mesh, version and material seen at that moment.
// LateUpdate compares those records with the present state, and Dissolve uses them to switch the
// renderers back on.
struct GroupKey {
    const Material* MaterialAt;
    bool Cast, Receive;
    int CellX, CellZ;
    bool operator==(const GroupKey&) const = default;
};

struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
        size_t h = std::hash<const void*>()(k.MaterialAt);
        h = h * 31 + (k.Cast ? 1 : 0) * 2 + (k.Receive ? 1 : 0);
        // Going through uint32_t gives negative cells a defined value: cell -1 hashes as
        // 4294967295.
        h = h * 1000003u + static_cast<size_t>(static_cast<uint32_t>(k.CellX));
        return h * 1000003u + static_cast<size_t>(static_cast<uint32_t>(k.CellZ));
    }
};

// The default initializer gives each new group a mesh of its own, so creating one needs just the
// material and the two flags.
struct Group {
    MaterialPtr MaterialRef;
    bool Cast = true, Receive = true;
    MeshPtr Merged = std::make_shared<Mesh>();
};

// What a renderer may hand over: drawn now, opaque (blended ones are sorted far to near one by
// one), and with indices inside its vertices (the renderer refuses to draw any other).
bool Mergeable(const MeshRenderer& r) {
    if (!r.Enabled() || !r.Mesh || r.Mesh->Indices.size() < 3)
        return false;
    // A renderer without a material passes and is grouped under the null pointer.
    if (r.Material && r.Material->Transparent)
        return false;
    const size_t count = r.Mesh->Vertices.size();
    return std::all_of(r.Mesh->Indices.begin(), r.Mesh->Indices.end(),
                       [count](uint32_t i) { return i < count; });
}

} // namespace

void StaticBatch::Awake() {
    Merge();
}

void StaticBatch::Merge() {
    // Must come before the walk: the earlier sources are still switched off and Mergeable would
    // refuse them. It also deactivates the old holder, so the walk passes over the old batches.
    Dissolve();
    GameObject& root = Owner();
    // Each renderer that will be merged, with its pose in the root's space. Objects are walked
    // by their own active flag: when the root has just been switched on, its children do not
    // know yet that they are active.
    struct Found {
        MeshRenderer* Renderer;
        Mat4 Pose;
    };
    std::vector<Found> found;
    const Mat4 toRoot = glm::inverse(root.GetTransform().LocalToWorld());
    std::vector<Transform*> stack{&root.GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& o = t->Owner();
        // The root is exempt because it carries a StaticBatch itself. Skipping an object drops its
        // whole subtree, since children are pushed only further down.
        if (&o != &root &&
            (!o.ActiveSelf() || o.IsPendingDestroy() || o.GetComponent<StaticBatch>()))
            continue;
        for (const auto& c : o.Components())
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && Mergeable(*r))
                found.push_back({r, toRoot * t->LocalToWorld()});
        for (Transform* child : t->Children())
            stack.push_back(child);
    }
    if (found.empty())
        return;

    // Triangles per material first, to know which materials are worth cutting into cells.
    std::unordered_map<GroupKey, size_t, GroupKeyHash> perMaterial;
    // Cells stay 0 here, so the count is per material and shadow flags together: 1500 casting and
    // 1500 non-casting triangles are two entries, both under a limit of 2048.
    for (const Found& f : found)
        perMaterial[{f.Renderer->Material.get(), f.Renderer->CastShadows,
                     f.Renderer->ReceiveShadows, 0, 0}] += f.Renderer->Mesh->Indices.size() / 3;

    std::vector<Group> groups;
    std::unordered_map<GroupKey, size_t, GroupKeyHash> groupOf;
    std::vector<MeshVertex> posed;
    // Per group the source touches: where each of its vertices went in that group's mesh.
    std::vector<std::pair<size_t, std::vector<uint32_t>>> remaps;
    constexpr uint32_t kUnplaced = ~0u;
    // The lower bound keeps the divisions below from meeting a zero or negative cell size.
    const float cell = std::max(CellSize, 1.0f);
    for (const Found& f : found) {
        MeshRenderer& r = *f.Renderer;
        const Mesh& mesh = *r.Mesh;
        const VertexPose pose(f.Pose);
        posed.clear();
        for (const MeshVertex& v : mesh.Vertices)
            posed.push_back(pose(v));
        GroupKey key{r.Material.get(), r.CastShadows, r.ReceiveShadows, 0, 0};
        // Clamped because a negative limit would turn into a huge size_t and nothing would be cut;
        // at 0 every group is cut.
        const bool cut = perMaterial[key] >= static_cast<size_t>(std::max(WholeBelowTriangles, 0));
        remaps.clear();
        for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
            uint32_t tri[3] = {mesh.Indices[i], mesh.Indices[i + 1], mesh.Indices[i + 2]};
            // A mirroring pose reverses the winding, and swapping two corners turns it back.
            if (pose.Mirrored)
                std::swap(tri[1], tri[2]);
            if (cut) {
                const Vec3 centre =
                    (posed[tri[0]].Position + posed[tri[1]].Position + posed[tri[2]].Position) /
                    3.0f;
                // Floor, not a plain cast, which rounds towards zero: with cells of 128, x = -10
                // belongs to cell -1 and x = 10 to cell 0.
                key.CellX = static_cast<int>(std::floor(centre.x / cell));
                key.CellZ = static_cast<int>(std::floor(centre.z / cell));
            }
            // The map holds indices rather than pointers, because groups may reallocate as it
            // grows. A new key gets the index its group is about to take.
            auto [it, added] = groupOf.try_emplace(key, groups.size());
            if (added)
                groups.push_back({r.Material, r.CastShadows, r.ReceiveShadows});
            Group& g = groups[it->second];
            auto remap = std::find_if(remaps.begin(), remaps.end(),
                                      [&](const auto& m) { return m.first == it->second; });
            if (remap == remaps.end()) {
                remaps.emplace_back(it->second, std::vector<uint32_t>(posed.size(), kUnplaced));
                // emplace_back may have moved the storage, so the iterator is taken afresh.
                remap = remaps.end() - 1;
            }
            for (uint32_t v : tri) {
                uint32_t& at = remap->second[v];
                // A vertex is copied the first time a group needs it and shared after that: if the
                // group holds 100 vertices, it becomes number 100 for later triangles too. One
                // used in two cells is copied into both.
                if (at == kUnplaced) {
                    at = static_cast<uint32_t>(g.Merged->Vertices.size());
                    g.Merged->Vertices.push_back(posed[v]);
                }
                g.Merged->Indices.push_back(at);
            }
        }
        // The mesh and material pointers are kept only for comparison and are not dereferenced
        // later.
        sources_.push_back(
            {Ref<MeshRenderer>(&r), r.Mesh.get(), r.Mesh->Version(), r.Material.get()});
        r.SetEnabled(false);
    }

    GameObject* holder = GameObject::Create("StaticBatches", &root);
    holder_ = holder;
    for (Group& g : groups) {
        const std::string name = g.MaterialRef ? g.MaterialRef->Name : std::string("Default");
        g.Merged->Name = "StaticBatch " + name;
        g.Merged->MarkChanged();
        GameObject* o = GameObject::Create(name, holder);
        auto* r = o->AddComponent<MeshRenderer>(g.Merged, g.MaterialRef);
        r->CastShadows = g.Cast;
        r->ReceiveShadows = g.Receive;
        r->Fixed = true;
        batches_.emplace_back(o);
    }
}

void StaticBatch::Dissolve() {
    // A renderer destroyed in the meantime gives null and is skipped. With no sources and no
    // holder the whole call does nothing, so it can be repeated.
    for (const Source& s : sources_)
        if (MeshRenderer* r = s.Renderer.Get())
            r->SetEnabled(true);
    sources_.clear();
    batches_.clear();
    if (GameObject* holder = holder_.Get()) {
        // Off at once, so the batches draw no more this frame; gone at its end.
        holder->SetActive(false);
        GameObject::Destroy(holder);
    }
    holder_.Reset();
}

bool StaticBatch::StillMerged(const Source& s) const {
    const MeshRenderer* r = s.Renderer.Get();
    // A source that is enabled again would be drawn twice, by itself and by its batch; one that is
    // gone or inactive would still show in the batch.
    if (!r || r->Enabled() || r->Owner().IsPendingDestroy() || !r->Owner().ActiveInHierarchy())
        return false;
    return r->Mesh.get() == s.MeshAt && r->Mesh->Version() == s.MeshVersion &&
           r->Material.get() == s.MaterialAt;
}

void StaticBatch::LateUpdate() {
    for (const Source& s : sources_) {
        if (StillMerged(s))
            continue;
        const MeshRenderer* r = s.Renderer.Get();
        Log::Warning("static batch of '" + Owner().GetTransform().Path() + "': '" +
                     (r ? r->GetTransform().Path() : std::string("a destroyed object")) +
                     "' changed, so its batches are undone; give what the game switches or "
                     "changes a StaticBatch of its own, or keep it out of this one");
        // Dissolve empties the list being walked, so the message is built before it and the loop
        // is left right after.
        Dissolve();
        return;
    }
}

void StaticBatch::OnDestroy() {
    // When the root goes too, so do its objects: nothing to give back.
    if (!Owner().IsPendingDestroy())
        Dissolve();
}

void StaticBatch::Describe(StateList& out) const {
    out.push_back({"Sources", SourceCount()});
    out.push_back({"Batches", BatchCount()});
}

} // namespace hh
