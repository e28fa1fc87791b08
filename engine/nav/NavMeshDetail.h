// SPDX-License-Identifier: GPL-3.0-or-later
// The Detour objects behind a NavMesh. Private to engine/nav: only its sources include this.
#pragma once

#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

namespace hh {

// Layers are kept uncompressed: the memory is small next to the cost of rebuilding tiles.
struct PassThroughCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

// Every polygon the builder keeps is walkable ground.
struct WalkableFlags : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

inline constexpr unsigned short kWalkableFlag = 1;

struct NavMesh::Detail {
    NavMeshBuildSettings Settings;
    PassThroughCompressor Compressor;
    WalkableFlags Flags;
    dtTileCacheAlloc Alloc;
    dtNavMesh* Mesh = nullptr;
    dtTileCache* Cache = nullptr;
    dtNavMeshQuery* Query = nullptr;
    dtQueryFilter Filter;
    int TilesX = 0;
    int TilesZ = 0;
    int UncommittedChanges = 0;

    ~Detail();
};

} // namespace hh
