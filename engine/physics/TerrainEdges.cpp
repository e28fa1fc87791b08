#include "engine/physics/TerrainEdges.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace hh::detail {
namespace {

// Bullet names a field's triangle by part 2 * column (+1 for the second of the cell) and
// index row, hashed as part << (31 - 10) | index: a band's row r is the field's row r + first.
constexpr int kPartShift = 31 - 10; // MAX_NUM_PARTS_IN_BITS of btQuantizedBvh.h
constexpr int kIndexMask = (1 << kPartShift) - 1;

// A band reproduces the field's own vertex arithmetic exactly when every grid coordinate times
// the scale is exact in float: the band's vertices are then the field's moved by an exact
// offset, and every edge and normal Bullet derives from their differences is the same.
bool ExactGrid(float scale, int samples) {
    const double fine = std::ldexp(static_cast<double>(scale), 1); // half-cell steps
    const double steps = static_cast<double>(samples) * 2.0;
    return fine == std::round(fine * 256.0) / 256.0 && steps * fine * 256.0 < (1 << 24);
}

std::unique_ptr<btHeightfieldTerrainShape> BandShape(const HeightfieldSource& s, int firstRow,
                                                     int rows) {
    auto band = std::make_unique<btHeightfieldTerrainShape>(
        s.Width, rows, s.Heights + static_cast<size_t>(firstRow) * s.Width, 1.0f, s.MinHeight,
        s.MaxHeight, 1, PHY_FLOAT, false);
    band->setLocalScaling(btVector3(s.ScaleX, 1.0f, s.ScaleZ));
    return band;
}

} // namespace

void GenerateTerrainEdgeInfo(btHeightfieldTerrainShape& shape, const HeightfieldSource& source,
                             btTriangleInfoMap& map, int bands) {
    const int cells = source.Length - 1; // rows of triangles
    if (bands <= 0)
        bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    // Bands start on even rows (Bullet's zigzag and diamond splits go by row parity) and are
    // long enough that the rows they repeat at their edges stay a small share.
    bands = std::min(bands, cells / 32);
    if (bands <= 1 || !ExactGrid(source.ScaleX, source.Width) ||
        !ExactGrid(source.ScaleZ, source.Length) || (cells >> kPartShift) != 0) {
        btGenerateInternalEdgeInfo(&shape, &map);
        return;
    }
    struct Band {
        int First = 0, Last = 0; // the rows of triangles it owns
        btTriangleInfoMap Map;
    };
    std::vector<Band> parts(static_cast<size_t>(bands));
    for (int b = 0; b < bands; ++b) {
        parts[b].First = (cells * b / bands) & ~1;
        parts[b].Last = b + 1 == bands ? cells : (cells * (b + 1) / bands) & ~1;
    }
    auto make = [&source](Band& band) {
        // One row of cells either side, so the band's edge triangles meet every neighbour.
        const int first = std::max(band.First - 2, 0);
        const int last = std::min(band.Last + 1, source.Length - 1);
        auto piece = BandShape(source, first, last - first + 1);
        btTriangleInfoMap all;
        btGenerateInternalEdgeInfo(piece.get(), &all);
        for (int i = 0; i < all.size(); ++i) {
            const int key = all.getKeyAtIndex(i).getUid1();
            const int row = (key & kIndexMask) + first;
            if (row < band.First || row >= band.Last)
                continue;
            band.Map.insert(btHashInt((key & ~kIndexMask) | row), *all.getAtIndex(i));
        }
    };
    std::vector<std::thread> workers;
    for (size_t b = 1; b < parts.size(); ++b)
        workers.emplace_back(make, std::ref(parts[b]));
    make(parts[0]);
    for (std::thread& t : workers)
        t.join();
    for (const Band& band : parts) {
        for (int i = 0; i < band.Map.size(); ++i)
            map.insert(band.Map.getKeyAtIndex(i), *band.Map.getAtIndex(i));
    }
    shape.setTriangleInfoMap(&map);
}

} // namespace hh::detail
