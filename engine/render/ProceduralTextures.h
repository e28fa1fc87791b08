// SPDX-License-Identifier: GPL-3.0-or-later
// Textures made in code at start-up (the game ships no image files): tileable, noise-based
// surfaces for terrain, roads and props, and the soft puff particles use.
#pragma once

#include "engine/render/Texture.h"

#include <cstdint>

namespace hh {

class ProceduralTextures {
public:
    // Off (the default), a surface is painted when its pixels are first read: a headless run
    // paints none. On (a window), each is painted on a thread of its own as soon as it is
    // asked for, so the first frame finds most of them made. The pixels are the same either way.
    static void SetPaintAhead(bool ahead);

    // Tileable surfaces, size x size (a power of two works best), repeat wrap, mipmaps.
    static TexturePtr Grass(int size = 256, uint32_t seed = 1);
    static TexturePtr Snow(int size = 256, uint32_t seed = 2);
    static TexturePtr Rock(int size = 256, uint32_t seed = 3);
    static TexturePtr SnowRock(int size = 256, uint32_t seed = 4); // rock under a snow cover
    static TexturePtr Dirt(int size = 256, uint32_t seed = 5);
    static TexturePtr Sand(int size = 256, uint32_t seed = 6);
    static TexturePtr Asphalt(int size = 256, uint32_t seed = 7);
    static TexturePtr Concrete(int size = 256, uint32_t seed = 8);
    static TexturePtr Bark(int size = 256, uint32_t seed = 9);
    static TexturePtr Leaves(int size = 256, uint32_t seed = 10);
    static TexturePtr SnowLeaves(int size = 256, uint32_t seed = 11);
    // Road surface running along V: asphalt, white edge lines and a dashed centre line.
    static TexturePtr Road(int size = 256, uint32_t seed = 12);
    static TexturePtr SnowRoad(int size = 256, uint32_t seed = 13);
    // The strip beside a road: gravel shoulder fading into a red-and-white kerb.
    static TexturePtr RoadSide(int size = 256, uint32_t seed = 14);
    static TexturePtr SnowRoadSide(int size = 256, uint32_t seed = 15);
    static TexturePtr Water(int size = 256, uint32_t seed = 16);
    static TexturePtr Wood(int size = 256, uint32_t seed = 17);
    // A round puff, white, alpha falling off to the edge: smoke and dust particles. Clamped.
    static TexturePtr SmokePuff(int size = 64, uint32_t seed = 18);
    // Straw running along U with darker twine or net bands: the skin of a bale.
    static TexturePtr Hay(int size = 128, uint32_t seed = 19);
    // A sawn log's end: rings round the centre of the texture, bark dark at the rim. Clamped.
    static TexturePtr EndGrain(int size = 64, uint32_t seed = 20);
    // A storey-high, window-wide tile of a town facade: wall, a lit-able window with frame and
    // sill; tile it `storeys` times up and `bays` times along.
    static TexturePtr Facade(int size = 128, uint32_t seed = 21);
    // Wet, churned mud with puddle sheen and tyre ruts running along V.
    static TexturePtr Mud(int size = 256, uint32_t seed = 22);
    // Red and white hazard stripes at 45 degrees: barriers and boards.
    static TexturePtr HazardStripes(int size = 64, uint32_t seed = 23);
};

} // namespace hh
