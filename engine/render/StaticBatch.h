// SPDX-License-Identifier: GPL-3.0-or-later
// Static batching: the drawing of scenery that never moves, merged when its root comes to life into
// one mesh per material and square cell of the ground, so that a level costs a few dozen draws
// instead of one per prop while what lies out of view is still culled a cell at a time. Only the
// drawing is merged: the objects, their colliders and other components stay, with their renderers
// switched off while a batch draws for them.
//
// Put it on the root of a subtree that stands still, after the subtree is built. A part the game
// switches on and off by itself (one weather's trees, a road one mode hides) gets a StaticBatch of
// its own: the outer one leaves it out, and its batches live under it, so they go with it. Should
// a merged part change anyway (switched off, destroyed, its renderer switched back on, another mesh
// or material), the whole root gives the drawing back to its objects and says so in the log.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <cstdint>
#include <vector>

namespace hh {

class StaticBatch : public Component {
public:
    // Side of the square cells, in the root's own x and z, that batches are cut along: each
    // triangle goes to the cell its centre lies in.
    float CellSize = 128.0f;
    // A material with fewer triangles than this in the whole subtree is one batch, not one per
    // cell: a few hundred triangles out of view cost less than the draws cutting them would add.
    int WholeBelowTriangles = 2048;

    // Merges the subtree as it stands now (its active objects; inactive ones are left alone).
    void Awake() override;
    // Checks that what was merged is still as it was, and dissolves the batches if not.
    void LateUpdate() override;
    // Removed from a root that stays: its objects draw themselves again.
    void OnDestroy() override;
    void Describe(StateList& out) const override;

    // Merges again from the subtree as it stands (dissolving any earlier batches first).
    void Merge();
    // Gives every merged object its own drawing back and removes the batches.
    void Dissolve();

    int SourceCount() const { return static_cast<int>(sources_.size()); }
    int BatchCount() const { return static_cast<int>(batches_.size()); }
    // The batch objects, each with one MeshRenderer (for tests and tools).
    const std::vector<Ref<GameObject>>& Batches() const { return batches_; }

private:
    struct Source {
        Ref<MeshRenderer> Renderer;
        const Mesh* MeshAt = nullptr;
        uint64_t MeshVersion = 0;
        const Material* MaterialAt = nullptr;
    };
    bool StillMerged(const Source& s) const;

    std::vector<Source> sources_;
    std::vector<Ref<GameObject>> batches_;
    Ref<GameObject> holder_; // the child the batches hang under
};

} // namespace hh
