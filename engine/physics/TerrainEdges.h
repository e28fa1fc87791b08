// Internal to engine/physics: Bullet's internal-edge info for a height field, made in bands of
// rows side by side. Bullet's own btGenerateInternalEdgeInfo walks every triangle with a
// neighbour query on one thread, which for a whole map is most of a level's first physics step.
#pragma once

class btHeightfieldTerrainShape;
struct btTriangleInfoMap;

namespace hh::detail {

// What the field was made of: samples row by row (`width` along x, `length` rows along z),
// the height range and the horizontal scale the shape was given (up axis y, no quad flips).
struct HeightfieldSource {
    const float* Heights = nullptr;
    int Width = 0, Length = 0;
    float MinHeight = 0.0f, MaxHeight = 0.0f;
    float ScaleX = 1.0f, ScaleZ = 1.0f;
};

// Fills `map` with the same entries btGenerateInternalEdgeInfo(&shape, &map) would and sets it
// on the shape. `bands` 0 picks one per core; 1 is Bullet's own pass.
void GenerateTerrainEdgeInfo(btHeightfieldTerrainShape& shape, const HeightfieldSource& source,
                             btTriangleInfoMap& map, int bands = 0);

} // namespace hh::detail
