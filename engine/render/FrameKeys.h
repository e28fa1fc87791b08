// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's cache keys, each a hash of what a frame's packet holds: the rest key (the same
// key means the same picture, so a window at rest may keep it) and the two shadow maps' keys
// (a map is kept while what it shows hashes the same). Built from the packet alone, so a new
// input to a pass, gathered into the packet, is one no key can forget. No GL here.
#pragma once

#include "engine/render/FramePacket.h"
#include "engine/render/Frustum.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hh {

// FNV-1a over raw bytes. Add plain values only (floats, ints, vectors of floats, pointers):
// a struct's padding would make the key differ for the same picture.
struct Hasher {
    uint64_t Value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            Value = (Value ^ b[i]) * 1099511628211ull;
    }
    template <typename T> void Add(const T& v) { Add(&v, sizeof v); }
};

// The rest key of a packet. Places (of items, particles, cameras and lights) count as moved
// only past a millimetre (axes a thousandth) from where they were last seen to move: a body at
// rest in the physics still trembles by less, which no pixel shows, and a hash of rounded
// values would still flip whenever it trembles across a step. So it keeps the places it saw.
class RestKeyer {
public:
    uint64_t Key(const FramePacket& packet);

private:
    std::vector<float> places_, seen_;
    uint64_t generation_ = 0;
};

// The shadow keys of a frame: the kept map's (settled casters) and the small map's (what
// moves), with the moving casters' bounds in the light's view.
struct CasterKeys {
    Hasher Settled, Moving;
    Vec3 MovingLo{0.0f}, MovingHi{0.0f}; // empty (Lo > Hi) when nothing moves in the light
    bool MaySettle = false;              // a caster could join the kept map now
};
// Over the items that cast within `lightPlanes`, with the light's matrix and the map's size.
CasterKeys HashCasters(const FramePacket& packet, const Frustum& lightPlanes, const Mat4& lightView,
                       const Mat4& shadowMat, int mapSize);

} // namespace hh
