// SPDX-License-Identifier: GPL-3.0-or-later
// Internal to engine/physics: Bullet's internal-edge info for a height field, made patch by
// patch when a contact first touches a patch. Bullet's own btGenerateInternalEdgeInfo walks
// every triangle of the map with a neighbour query, which for a whole map was most of a level's
// set-up, while a level's vehicles touch only the patches along their way.
#pragma once

#include <cstdint>
#include <vector>

class btCollisionShape;
class btHeightfieldTerrainShape;
struct btTriangleInfoMap;

namespace hh::detail {

// What the field was made of: samples row by row (`Width` along x, `Length` rows along z),
// the height range and the horizontal scale the shape was given (up axis y, no quad flips).
struct HeightfieldSource {
    const float* Heights = nullptr;
    int Width = 0, Length = 0;
    float MinHeight = 0.0f, MaxHeight = 0.0f;
    float ScaleX = 1.0f, ScaleZ = 1.0f;
};

class TerrainEdges {
public:
    static constexpr int kPatchCells = 16;

    // Sets `map` on the shape as its triangle info and itself as the shape's user pointer. The
    // source's heights and the map must outlive it. A field whose patches could not reproduce
    // Bullet's arithmetic exactly gets Bullet's whole-map pass at once instead.
    TerrainEdges(btHeightfieldTerrainShape& shape, const HeightfieldSource& source,
                 btTriangleInfoMap& map);

    // The edge info of the shape's field, or nullptr for any other shape.
    static TerrainEdges* Of(const btCollisionShape* shape);

    // Gives the triangle Bullet names (part, index) the entry the whole-map pass would have
    // given it (none, for a triangle without neighbours).
    void Ensure(int part, int index);
    void EnsureAll();
    int PatchesMade() const { return made_; }

private:
    void MakePatch(int px, int pz);

    HeightfieldSource source_;
    btTriangleInfoMap& map_;
    int patchesX_ = 0, patchesZ_ = 0;
    std::vector<uint8_t> done_;
    int made_ = 0;
};

} // namespace hh::detail
