// SPDX-License-Identifier: GPL-3.0-or-later
// Building the tiled navigation mesh (Recast voxelisation into TileCache layers) and carving
// obstacles into it.
#include "engine/nav/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshDetail.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace hh {
namespace {

// Builds a walkable mesh from triangles, cuts obstacles out of it and answers point and path
// queries on it. Build checks the settings, lays a tile grid over the geometry, voxelises the
// tiles on several threads into layers, hands those to the tile cache and has it make the Detour
// mesh. Adding or removing an obstacle only queues a request in the cache; the mesh, and so the
// queries, change when Commit runs. Commit is called by the owner, or by the obstacle methods
// themselves once enough changes have piled up.
constexpr int kMaxLayersPerTile = 4;
// The TileCache update list holds 64 tiles and an obstacle touches at most 8, so committing every
// 8 changes keeps it from overflowing (it would silently leave tiles uncarved).
constexpr int kChangesPerCommit = 8;
// The most polygons a path may cross, and the most corners it may have, in PathDistance.
constexpr int kMaxPathPolys = 512;

// TileCache finishes an obstacle only while it rebuilds one of the obstacle's tiles, so one that
// touches no tile would hold its slot for ever, and a car driving about off the mesh would fill
// the table within seconds. Such obstacles are not handed to it at all.
bool TouchesTiles(const dtTileCache& cache, const float* bmin, const float* bmax) {
    // One slot is enough, since the question is only whether some tile is hit.
    dtCompressedTileRef tiles[1];
    int n = 0;
    cache.queryTiles(bmin, bmax, tiles, &n, 1);
    return n > 0;
}

// The smallest power of two that is not below v: 5 gives 8, 8 gives 8, and 0 gives 1.
unsigned int NextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Rounded down: 8 and 9 both give 3. For the powers of two from NextPow2 it is exact.
unsigned int Log2(unsigned int v) {
    unsigned int r = 0;
    while (v >>= 1)
        ++r;
    return r;
}

// Recast frees its own objects through functions; these hold them for one tile's build.
struct HeightfieldHolder {
    // An allocation may give null, which RasterizeTile checks before use. The destructor frees all
    // three on each of its return paths.
    rcHeightfield* Solid = rcAllocHeightfield();
    rcCompactHeightfield* Compact = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* Layers = rcAllocHeightfieldLayerSet();
    ~HeightfieldHolder() {
        rcFreeHeightField(Solid);
        rcFreeCompactHeightfield(Compact);
        rcFreeHeightfieldLayerSet(Layers);
    }
};

// One TileCache layer of a tile, made by dtBuildTileCacheLayer (dtAlloc'd).
struct LayerBlob {
    // A plain pointer without a destructor: whoever holds the blob must pass it to the cache or
    // dtFree it. RasterizeTiles does one or the other for each blob.
    unsigned char* Data = nullptr;
    int Size = 0;
};

// The layers of one tile, into `out`; false when Recast fails. Touches no shared state, so tiles
// are made side by side.
bool RasterizeTile(NavMesh::Detail& d, const NavGeometry& geo, const float* bmin, const float* bmax,
                   int tx, int tz, std::vector<LayerBlob>& out) {
    const NavMeshBuildSettings& s = d.Settings;
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.AgentMaxSlope;
    // Settings are in world units, Recast counts in cells, and each rounding goes to the strict
    // side. With cells 0.25 high and 0.3 wide, a height of 1.9 becomes 8 cells, a climb of 0.4
    // becomes 1 and a radius of 0.4 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / s.CellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.AgentMaxClimb / s.CellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / s.CellSize));
    cfg.maxEdgeLen = static_cast<int>(s.MaxEdgeLength / s.CellSize);
    cfg.maxSimplificationError = s.MaxSimplificationError;
    cfg.minRegionArea = s.MinRegionSize * s.MinRegionSize;
    cfg.mergeRegionArea = s.MergeRegionSize * s.MergeRegionSize;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.TileSize;
    // The tile is voxelised with a margin of its neighbours' ground. Without it the erosion below
    // would take the tile's edge for a wall and leave a gap between tiles. A radius of 2 cells
    // gives a border of 5, so a 48-cell tile is built 58 cells wide; the layers are cut back to
    // 48.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Tile (tx, tz) starts tx and tz tile widths from the common origin, moved out by the border.
    // Height is not tiled: each tile spans the full range.
    cfg.bmin[0] = bmin[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[1] = bmin[1];
    cfg.bmin[2] = bmin[2] + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = bmax[1];
    cfg.bmax[2] = bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;

    HeightfieldHolder h;
    if (!h.Solid || !h.Compact || !h.Layers ||
        !rcCreateHeightfield(&ctx, *h.Solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
        return false;

    // Only the triangles whose footprint overlaps this tile (with its border).
    std::vector<int> tris;
    // One entry per triangle kept in `tris`, in the same order.
    std::vector<unsigned char> areas;
    const int triCount = geo.TriangleCount();
    for (int t = 0; t < triCount; ++t) {
        const Vec3& a = geo.Vertices[geo.Indices[t * 3]];
        const Vec3& b = geo.Vertices[geo.Indices[t * 3 + 1]];
        const Vec3& c = geo.Vertices[geo.Indices[t * 3 + 2]];
        // Compares bounding boxes in x and z only, because a tile covers the full height. A
        // triangle across a tile edge goes to both tiles.
        if (std::max({a.x, b.x, c.x}) < cfg.bmin[0] || std::min({a.x, b.x, c.x}) > cfg.bmax[0] ||
            std::max({a.z, b.z, c.z}) < cfg.bmin[2] || std::min({a.z, b.z, c.z}) > cfg.bmax[2])
            continue;
        tris.insert(tris.end(),
                    {static_cast<int>(geo.Indices[t * 3]), static_cast<int>(geo.Indices[t * 3 + 1]),
                     static_cast<int>(geo.Indices[t * 3 + 2])});
    }
    const int ntris = static_cast<int>(tris.size() / 3);
    if (ntris == 0)
        return true; // an empty tile is not a failure
    // Zero is Recast's unwalkable area. The marking call below changes just the triangles that are
    // flat enough; the others are still rasterised and block the way.
    areas.assign(ntris, 0);
    // Reads the vertices as a flat float array, so Vec3 must be exactly three packed floats.
    const auto* verts = reinterpret_cast<const float*>(geo.Vertices.data());
    const int nverts = static_cast<int>(geo.Vertices.size());
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *h.Solid,
                              cfg.walkableClimb))
        return false;
    // The order matters: this filter can make spans walkable again over low steps such as kerbs,
    // so it must run before the ledge filter, whose result it would otherwise undo.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *h.Solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *h.Solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *h.Solid);
    // Each step works on the result of the one before, and || stops at the first failure. Erosion
    // takes the agent's radius off the edges, so the agent's centre may stand anywhere on what
    // remains.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *h.Solid,
                                   *h.Compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *h.Compact) ||
        !rcBuildHeightfieldLayers(&ctx, *h.Compact, cfg.borderSize, cfg.walkableHeight, *h.Layers))
        return false;

    // Layers are surfaces lying above one another, such as a bridge and the road below. Those past
    // kMaxLayersPerTile are left out; Build sizes the tile table for that many per tile.
    for (int i = 0; i < std::min(h.Layers->nlayers, kMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = h.Layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour's second tile axis, y, is the world's z.
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header stores these as bytes. A layer is TileSize cells wide, and Build allows at
        // most 200, so they fit.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        PassThroughCompressor compressor; // stateless; one per thread all the same
        // On a failure the blobs already in `out` stay there, and RasterizeTiles frees them.
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &dataSize)))
            return false;
        out.push_back({data, dataSize});
    }
    return true;
}

// Every tile's layers, made on up to `threads` threads, handed to the cache in the order of a
// single-threaded build (row by row, layer by layer): the mesh is the same either way.
bool RasterizeTiles(NavMesh::Detail& d, const NavGeometry& geo, const float* bmin,
                    const float* bmax) {
    const int tiles = d.TilesX * d.TilesZ;
    std::vector<std::vector<LayerBlob>> layers(static_cast<size_t>(tiles));
    // char rather than bool: vector<bool> packs flags into shared bytes, so threads writing
    // neighbouring tiles would race.
    std::vector<char> ok(static_cast<size_t>(tiles), 1);
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic counter gives each tile to one thread, which alone writes that tile's slots.
        // The index runs row by row: with 5 tiles along x, tile 7 is x = 2, z = 1.
        for (int i = next++; i < tiles; i = next++)
            ok[static_cast<size_t>(i)] = RasterizeTile(
                d, geo, bmin, bmax, i % d.TilesX, i / d.TilesX, layers[static_cast<size_t>(i)]);
    };
    // hardware_concurrency may return 0 when it does not know; the clamp makes that 1. Four tiles
    // on sixteen cores use four threads.
    const int threads =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, tiles));
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread does its share through work() below.
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    // The results may be read only after every worker has been joined.
    for (std::thread& t : workers)
        t.join();
    bool built = true;
    for (int i = 0; i < tiles; ++i) {
        // Once one tile has failed, later failures are not logged, but the loop runs on to free
        // the remaining blobs.
        if (!ok[static_cast<size_t>(i)] && built) {
            Log::Error("NavMesh: building tile " + std::to_string(i % d.TilesX) + "," +
                       std::to_string(i / d.TilesX) + " failed");
            built = false;
        }
        for (LayerBlob& b : layers[static_cast<size_t>(i)]) {
            // With DT_COMPRESSEDTILE_FREE_DATA the cache owns the data once it accepts the tile. A
            // refused blob, or one reached after a failure, is still owned here and is freed
            // below.
            if (built && dtStatusSucceed(d.Cache->addTile(b.Data, b.Size,
                                                          DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                continue;
            if (built)
                Log::Error("NavMesh: the tile cache refused a layer of tile " +
                           std::to_string(i % d.TilesX) + "," + std::to_string(i / d.TilesX));
            built = false;
            dtFree(b.Data);
        }
    }
    return built;
}

} // namespace

// Copies the layer as it is, trading memory for speed when an obstacle makes the cache read its
// tiles again.
dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                         unsigned char* compressed, const int maxCompressedSize,
                                         int* compressedSize) {
    if (bufferSize > maxCompressedSize)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

// The counterpart of compress: the stored size is also the unpacked size.
dtStatus PassThroughCompressor::decompress(const unsigned char* compressed,
                                           const int compressedSize, unsigned char* buffer,
                                           const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// Called by the tile cache for each mesh tile it makes, including rebuilt ones. The flag matches
// the include flags Build sets on the filter; a polygon without it would be passed over by every
// query.
void WalkableFlags::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                            unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        polyAreas[i] = 0;
        polyFlags[i] = kWalkableFlag;
    }
}

// The query points at the mesh, so it goes first. The allocator, compressor and flag setter the
// cache was given are members of Detail and still exist while this body runs.
NavMesh::Detail::~Detail() {
    dtFreeNavMeshQuery(Query);
    dtFreeTileCache(Cache);
    dtFreeNavMesh(Mesh);
}

NavMesh::NavMesh() : detail_(std::make_unique<Detail>()) {}
// Defined here, where Detail is a complete type, as unique_ptr needs to delete it.
NavMesh::~NavMesh() = default;

// Returns null on failure, with the reason logged. What was allocated up to then hangs on Detail,
// whose destructor frees it on an early return.
std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry,
                                        const NavMeshBuildSettings& settings) {
    if (geometry.Empty()) {
        Log::Error("NavMesh: no walkable geometry to build from");
        return nullptr;
    }
    if (settings.CellSize <= 0.0f || settings.CellHeight <= 0.0f || settings.TileSize < 8 ||
        settings.TileSize > 200 || settings.AgentHeight <= 0.0f || settings.AgentRadius < 0.0f) {
        Log::Error("NavMesh: build settings out of range (cell sizes > 0, tile size 8..200, "
                   "agent height > 0)");
        return nullptr;
    }
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    Detail& d = *mesh->detail_;
    // Must be set before RasterizeTiles, which reads the settings from here.
    d.Settings = settings;
    d.Filter.setIncludeFlags(kWalkableFlag);
    d.Filter.setExcludeFlags(0);

    // bmin becomes the origin of cache and mesh alike, so its shift below decides floor heights.
    // With cells 0.2 high and a lowest point at y = 0 it becomes 0 - 0.2 + 0.002 = -0.198: the
    // floor falls in the first cell, whose top lies at 0.002.
    float bmin[3], bmax[3];
    rcCalcBounds(reinterpret_cast<const float*>(geometry.Vertices.data()),
                 static_cast<int>(geometry.Vertices.size()), bmin, bmax);
    // Room above the highest floor for the agent, so a flat world still has height.
    bmax[1] += settings.AgentHeight;
    // Recast puts the surface at the top of the voxel a floor falls in. Cells laid on whole
    // multiples of the cell height (a hair above them, against rounding) put floors at such
    // heights, y = 0 above all, exactly where they are instead of up to a cell higher.
    bmin[1] = std::floor(bmin[1] / settings.CellHeight) * settings.CellHeight -
              settings.CellHeight + settings.CellHeight * 0.01f;
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, settings.CellSize, &gw, &gh);
    // Rounded up so that the last, partly filled tile counts: 100 cells in tiles of 48 give 147 /
    // 48 = 3.
    d.TilesX = (gw + settings.TileSize - 1) / settings.TileSize;
    d.TilesZ = (gh + settings.TileSize - 1) / settings.TileSize;

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, bmin);
    tcp.cs = settings.CellSize;
    tcp.ch = settings.CellHeight;
    tcp.width = settings.TileSize;
    tcp.height = settings.TileSize;
    // The cache takes these three in world units, unlike rcConfig, which takes cells.
    tcp.walkableHeight = settings.AgentHeight;
    tcp.walkableRadius = settings.AgentRadius;
    tcp.walkableClimb = settings.AgentMaxClimb;
    tcp.maxSimplificationError = settings.MaxSimplificationError;
    tcp.maxTiles = d.TilesX * d.TilesZ * kMaxLayersPerTile;
    tcp.maxObstacles = std::max(1, settings.MaxObstacles);

    // Tile and polygon numbers share 22 bits of a polygon reference; with 32-bit references that
    // leaves the 10 salt bits Detour demands. A 3 by 3 grid has 36 possible layers, rounded up to
    // 64: 6 tile bits, leaving 16 bits or 65536 polygons per tile.
    const unsigned int tileBits =
        std::min(Log2(NextPow2(static_cast<unsigned int>(tcp.maxTiles))), 14u);
    const unsigned int polyBits = 22 - tileBits;
    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, bmin);
    nmp.tileWidth = static_cast<float>(settings.TileSize) * settings.CellSize;
    nmp.tileHeight = nmp.tileWidth;
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << polyBits;

    d.Cache = dtAllocTileCache();
    d.Mesh = dtAllocNavMesh();
    d.Query = dtAllocNavMeshQuery();
    // The mesh must be initialised before the query that is bound to it, and || keeps that order.
    // 4096 is the number of nodes a path search may open.
    if (!d.Cache || !d.Mesh || !d.Query ||
        dtStatusFailed(d.Cache->init(&tcp, &d.Alloc, &d.Compressor, &d.Flags)) ||
        dtStatusFailed(d.Mesh->init(&nmp)) || dtStatusFailed(d.Query->init(d.Mesh, 4096))) {
        Log::Error("NavMesh: could not allocate the mesh (too many tiles?)");
        return nullptr;
    }
    if (!RasterizeTiles(d, geometry, bmin, bmax))
        return nullptr;
    // Makes the mesh tiles of every layer at each grid position. Detour links each new tile to
    // neighbours already present, so the finished mesh is connected.
    for (int tz = 0; tz < d.TilesZ; ++tz) {
        for (int tx = 0; tx < d.TilesX; ++tx)
            d.Cache->buildNavMeshTilesAt(tx, tz, d.Mesh);
    }
    if (mesh->PolygonCount() == 0) {
        Log::Error("NavMesh: the geometry has no walkable surface for the agent size");
        return nullptr;
    }
    return mesh;
}

const NavMeshBuildSettings& NavMesh::Settings() const {
    return detail_->Settings;
}

// Walks all slots of the mesh; one without a header is unused. Layers count separately, so a
// bridge over a road can add two at one grid position.
int NavMesh::TileCount() const {
    int n = 0;
    const dtNavMesh& m = *detail_->Mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (t && t->header)
            ++n;
    }
    return n;
}

int NavMesh::PolygonCount() const {
    int n = 0;
    const dtNavMesh& m = *detail_->Mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (t && t->header)
            n += t->header->polyCount;
    }
    return n;
}

// Queues a cylinder standing on baseCenter. Gives kObstacleOffMesh when it touches no tile and 0
// when the cache refuses it; RemoveObstacle accepts both and ignores them, so callers may hand
// back any result.
NavObstacleId NavMesh::AddCylinder(Vec3 baseCenter, float radius, float height) {
    Detail& d = *detail_;
    if (d.UncommittedChanges >= kChangesPerCommit)
        Commit();
    // Widened by the agent radius (the mesh is eroded by it along walls, so obstacles match)
    // and reaching a cell below the floor, so the ground under it is always caught.
    const float pos[3] = {baseCenter.x, baseCenter.y - d.Settings.CellHeight, baseCenter.z};
    const float r = radius + d.Settings.AgentRadius;
    // Two cells taller because the base was lowered by one: with cells of 0.2, a cylinder 1.0 high
    // on y = 0 runs from -0.2 to 1.2.
    const float h = height + d.Settings.CellHeight * 2.0f;
    const float bmin[3] = {pos[0] - r, pos[1], pos[2] - r};
    const float bmax[3] = {pos[0] + r, pos[1] + h, pos[2] + r};
    if (!TouchesTiles(*d.Cache, bmin, bmax))
        return kObstacleOffMesh;
    dtObstacleRef ref = 0;
    if (dtStatusFailed(d.Cache->addObstacle(pos, r, h, &ref))) {
        Log::Warning("NavMesh: obstacle table full; an obstacle was not carved");
        return 0;
    }
    // Only accepted requests count towards the next forced Commit.
    ++d.UncommittedChanges;
    return ref;
}

// Unlike AddCylinder, this takes the middle of the obstacle, so a cell added to the half height
// reaches below and above alike.
NavObstacleId NavMesh::AddBox(Vec3 center, Vec3 halfExtents, float yawRadians) {
    Detail& d = *detail_;
    if (d.UncommittedChanges >= kChangesPerCommit)
        Commit();
    const float c[3] = {center.x, center.y, center.z};
    const float h[3] = {halfExtents.x + d.Settings.AgentRadius,
                        halfExtents.y + d.Settings.CellHeight,
                        halfExtents.z + d.Settings.AgentRadius};
    // The turned box's bounds as TileCache itself takes them.
    const float reach = 1.41f * std::max(h[0], h[2]);
    // The yaw turns the box about the vertical, so only x and z need the wider reach. Half sizes
    // of 2.4 and 1.2 give 3.384 to each side, whatever the angle.
    const float bmin[3] = {c[0] - reach, c[1] - h[1], c[2] - reach};
    const float bmax[3] = {c[0] + reach, c[1] + h[1], c[2] + reach};
    if (!TouchesTiles(*d.Cache, bmin, bmax))
        return kObstacleOffMesh;
    dtObstacleRef ref = 0;
    if (dtStatusFailed(d.Cache->addBoxObstacle(c, h, yawRadians, &ref))) {
        Log::Warning("NavMesh: obstacle table full; an obstacle was not carved");
        return 0;
    }
    ++d.UncommittedChanges;
    return ref;
}

// Queues the removal; the ground opens again at the next Commit. It fills the same request list as
// an addition, hence the same check first.
void NavMesh::RemoveObstacle(NavObstacleId id) {
    Detail& d = *detail_;
    if (id == 0 || id == kObstacleOffMesh)
        return;
    if (d.UncommittedChanges >= kChangesPerCommit)
        Commit();
    if (dtStatusSucceed(d.Cache->removeObstacle(id)))
        ++d.UncommittedChanges;
}

// Counts obstacles from the moment they are added, carved or not. One handed to RemoveObstacle
// still counts until Commit takes up the request.
int NavMesh::ObstacleCount() const {
    int n = 0;
    const dtTileCache& c = *detail_->Cache;
    for (int i = 0; i < c.getObstacleCount(); ++i) {
        const dtTileCacheObstacle* o = c.getObstacle(i);
        if (o->state == DT_OBSTACLE_PROCESSING || o->state == DT_OBSTACLE_PROCESSED)
            ++n;
    }
    return n;
}

void NavMesh::Commit() {
    Detail& d = *detail_;
    // Makes a call without pending changes almost free.
    if (d.UncommittedChanges == 0)
        return;
    // One tile per call: run until every touched tile is rebuilt. The bound only guards against
    // a library that never reports done.
    bool upToDate = false;
    for (int i = 0; i < 4096 && !upToDate; ++i) {
        if (dtStatusFailed(d.Cache->update(0.0f, d.Mesh, &upToDate))) {
            Log::Warning("NavMesh: rebuilding a tile after an obstacle change failed");
            break;
        }
    }
    d.UncommittedChanges = 0;
}

// Searches a box of halfExtents around the point and gives the nearest place on the mesh.
std::optional<Vec3> NavMesh::ClosestPoint(Vec3 point, Vec3 halfExtents) const {
    const Detail& d = *detail_;
    dtPolyRef ref = 0;
    float nearest[3];
    const float p[3] = {point.x, point.y, point.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    // Finding no polygon is not an error to Detour: the call succeeds with ref 0 and `nearest`
    // holds no result.
    if (dtStatusFailed(d.Query->findNearestPoly(p, e, &d.Filter, &ref, nearest)) || ref == 0)
        return std::nullopt;
    return Vec3(nearest[0], nearest[1], nearest[2]);
}

// Walking distance along the mesh, or nothing when the end cannot be reached. The stretch from
// each given point to its snapped place on the mesh is not included. Searches write into the node
// pool of the one shared query, so calls on the same NavMesh must not overlap across threads.
std::optional<float> NavMesh::PathDistance(Vec3 from, Vec3 to) const {
    const Detail& d = *detail_;
    // Each end may lie up to 2 units sideways and 4 units up or down from the mesh.
    const float e[3] = {2.0f, 4.0f, 2.0f};
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(d.Query->findNearestPoly(a, e, &d.Filter, &startRef, start)) ||
        dtStatusFailed(d.Query->findNearestPoly(b, e, &d.Filter, &endRef, end)) || !startRef ||
        !endRef)
        return std::nullopt;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    const dtStatus st = d.Query->findPath(startRef, endRef, start, end, &d.Filter, polys.data(),
                                          &npolys, kMaxPathPolys);
    // An unreachable end still counts as success in Detour, with a path to the nearest polygon it
    // got to. The partial flag and the last polygon show this; the latter also catches a path cut
    // short by kMaxPathPolys.
    if (dtStatusFailed(st) || npolys == 0 || (st & DT_PARTIAL_RESULT) ||
        polys[npolys - 1] != endRef)
        return std::nullopt;
    std::vector<float> pts(kMaxPathPolys * 3);
    int npts = 0;
    // Pulls the path tight inside the chain of polygons, leaving just the corners. Their flags and
    // polygons are not needed, hence the null pointers.
    if (dtStatusFailed(d.Query->findStraightPath(start, end, polys.data(), npolys, pts.data(),
                                                 nullptr, nullptr, &npts, kMaxPathPolys)))
        return std::nullopt;
    float length = 0.0f;
    // Corners (0,0,0), (3,0,4) and (3,0,10) add up to 5 + 6 = 11. A single corner gives 0.
    for (int i = 1; i < npts; ++i)
        length += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
    return length;
}

} // namespace hh
