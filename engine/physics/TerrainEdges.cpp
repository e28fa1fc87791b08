// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/TerrainEdges.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>

namespace hh::detail {
namespace {

// Bullet names a field's triangle by part 2 * column (+1 for the second of the cell) and index
// row, hashed as part << (31 - 10) | index (MAX_NUM_PARTS_IN_BITS of btQuantizedBvh.h).
constexpr int kPartShift = 31 - 10;
constexpr int kIndexMask = (1 << kPartShift) - 1;
constexpr int kMaxParts = 1 << 10;

// A patch reproduces the field's own vertex arithmetic exactly when every grid coordinate times
// the scale is exact in float: the patch's vertices are then the field's moved by an exact
// offset, and every edge and normal Bullet derives from their differences is the same.
bool ExactGrid(float scale, int samples) {
    const double fine = std::ldexp(static_cast<double>(scale), 1); // half-cell steps
    const double steps = static_cast<double>(samples) * 2.0;
    return fine == std::round(fine * 256.0) / 256.0 && steps * fine * 256.0 < (1 << 24);
}

} // namespace

TerrainEdges::TerrainEdges(btHeightfieldTerrainShape& shape, const HeightfieldSource& source,
                           btTriangleInfoMap& map)
    : source_(source), map_(map) {
    const int cellsX = source.Width - 1, cellsZ = source.Length - 1;
    const bool patches = cellsX > 0 && cellsZ > 0 && 2 * cellsX <= kMaxParts &&
                         cellsZ <= kIndexMask && ExactGrid(source.ScaleX, source.Width) &&
                         ExactGrid(source.ScaleZ, source.Length);
    if (!patches) {
        btGenerateInternalEdgeInfo(&shape, &map); // sets the map on the shape
    } else {
        patchesX_ = (cellsX + kPatchCells - 1) / kPatchCells;
        patchesZ_ = (cellsZ + kPatchCells - 1) / kPatchCells;
        done_.assign(static_cast<size_t>(patchesX_) * patchesZ_, 0);
        shape.setTriangleInfoMap(&map);
    }
    shape.setUserPointer(this);
}

TerrainEdges* TerrainEdges::Of(const btCollisionShape* shape) {
    if (!shape || shape->getShapeType() != TERRAIN_SHAPE_PROXYTYPE)
        return nullptr;
    return static_cast<TerrainEdges*>(shape->getUserPointer());
}

void TerrainEdges::Ensure(int part, int index) {
    const int px = (part / 2) / kPatchCells, pz = index / kPatchCells;
    if (px < 0 || pz < 0 || px >= patchesX_ || pz >= patchesZ_)
        return;
    if (!done_[static_cast<size_t>(pz) * patchesX_ + px])
        MakePatch(px, pz);
}

void TerrainEdges::EnsureAll() {
    for (int pz = 0; pz < patchesZ_; ++pz) {
        for (int px = 0; px < patchesX_; ++px) {
            if (!done_[static_cast<size_t>(pz) * patchesX_ + px])
                MakePatch(px, pz);
        }
    }
}

void TerrainEdges::MakePatch(int px, int pz) {
    done_[static_cast<size_t>(pz) * patchesX_ + px] = 1;
    ++made_;
    const HeightfieldSource& s = source_;
    // The patch's cells, and samples one cell wider all round so its edge triangles meet every
    // neighbour; starting on even columns and rows, as Bullet's zigzag and diamond splits go by
    // their parity.
    const int x0 = px * kPatchCells, x1 = std::min(x0 + kPatchCells, s.Width - 1);
    const int z0 = pz * kPatchCells, z1 = std::min(z0 + kPatchCells, s.Length - 1);
    const int sx0 = std::max(x0 - 2, 0), sx1 = std::min(x1 + 1, s.Width - 1);
    const int sz0 = std::max(z0 - 2, 0), sz1 = std::min(z1 + 1, s.Length - 1);
    const int w = sx1 - sx0 + 1, l = sz1 - sz0 + 1;
    std::vector<float> heights(static_cast<size_t>(w) * l);
    for (int z = 0; z < l; ++z)
        std::copy_n(s.Heights + static_cast<size_t>(sz0 + z) * s.Width + sx0, w,
                    heights.begin() + static_cast<std::ptrdiff_t>(z) * w);
    btHeightfieldTerrainShape piece(w, l, heights.data(), 1.0f, s.MinHeight, s.MaxHeight, 1,
                                    PHY_FLOAT, false);
    piece.setLocalScaling(btVector3(s.ScaleX, 1.0f, s.ScaleZ));
    btTriangleInfoMap local;
    btGenerateInternalEdgeInfo(&piece, &local);
    for (int i = 0; i < local.size(); ++i) {
        const int key = local.getKeyAtIndex(i).getUid1();
        const int part = key >> kPartShift;
        const int x = part / 2 + sx0, z = (key & kIndexMask) + sz0;
        if (x < x0 || x >= x1 || z < z0 || z >= z1)
            continue;
        map_.insert(btHashInt(((2 * x + (part & 1)) << kPartShift) | z), *local.getAtIndex(i));
    }
}

} // namespace hh::detail
