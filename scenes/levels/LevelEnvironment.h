// SPDX-License-Identifier: GPL-3.0-or-later
// The four places the levels are played in, as data the scene builder turns into objects: the
// ground's height (a heightfield for the terrains, flat for the city and the lot), the Hill road
// network, and the fixed solids (buildings, kerbs, cones). Everything is built from fixed seeds,
// so the same program always builds the same ground.
#pragma once

#include "engine/core/Math.h"
#include "scenes/levels/LevelData.h"
#include "state/Weather.h"

#include <memory>
#include <string>
#include <vector>

// LevelEnvironmentKind and EnvironmentFor: state/Weather.h, beside the weather they dress for.

// Heights on a regular grid, row-major from the minimum corner: sample (col, row) lies at
// Origin + (col, row) * CellSize on the ground plane.
struct Heightfield {
    int Columns = 0;
    int Rows = 0;
    float CellSize = 1.0f;
    hh::Vec2 Origin{0.0f}; // x, z of sample (0, 0)
    std::vector<float> Heights;

    float Sample(int col, int row) const;   // clamped to the grid
    float HeightAt(float x, float z) const; // bilinear, clamped at the edges
    float MinHeight() const;
    float MaxHeight() const;
};

// A road's centreline; heights follow the smoothed ground, and the ground is levelled across it.
struct LevelRoad {
    std::string Name;
    std::vector<hh::Vec3> Points;
    float Width = 8.0f;
    bool Closed = false;
};

// A fixed solid of the environment, resting on the ground.
struct EnvironmentSolid {
    enum class Kind { Building, Kerb, Cone, Wall };
    Kind Type = Kind::Building;
    hh::Vec3 Center{0.0f}; // world centre of the box
    hh::Vec3 Size{1.0f};
    float YawDegrees = 0.0f;
};

struct LevelEnvironment {
    LevelEnvironmentKind Kind = LevelEnvironmentKind::HillAndOffroad;
    std::string Name;              // "HillAndOffroadEnvironment", "CityEnvironment", ...
    hh::Vec2 Min{0.0f}, Max{0.0f}; // the playable ground, x and z
    Heightfield Terrain;           // empty (no samples) for the flat environments
    std::vector<LevelRoad> Roads;
    std::vector<EnvironmentSolid> Solids;
    std::vector<float> StreetLines; // City: x (and z) of every street's centreline

    bool HasTerrain() const { return !Terrain.Heights.empty(); }
    float GroundHeight(float x, float z) const;
    // Inside the playable ground, `margin` metres from its edge.
    bool Contains(float x, float z, float margin = 0.0f) const;
    // World position of a level point: its own height, or the ground's.
    hh::Vec3 Resolve(const LevelPoint& p) const;
    // World centre of a level box: its own centre height, or resting on the ground.
    hh::Vec3 BoxCenter(const LevelBox& box) const;
    // Distance on the ground plane from (x, z) to the nearest road centreline, and that point's
    // road height; a huge distance without roads.
    float DistanceToRoad(float x, float z, float* roadHeight = nullptr) const;
};

// The playable ground of an environment on the ground plane, known without building it, so a
// level file can be checked against it cheaply.
struct GroundArea {
    hh::Vec2 Min{0.0f}, Max{0.0f};
};
GroundArea EnvironmentArea(LevelEnvironmentKind kind);

std::unique_ptr<LevelEnvironment> BuildEnvironment(LevelEnvironmentKind kind);
// Built once per run and shared: the environments never change after building.
const LevelEnvironment& SharedEnvironment(LevelEnvironmentKind kind);
// Starts building every shared environment on threads of their own and returns at once (the
// first scene asks, so that a level finds its grounds made); SharedEnvironment waits for a
// build under way.
void BuildEnvironmentsAhead();

// Seeded value noise in -1..1 with smooth interpolation, and its fractal sum.
float ValueNoise(float x, float z, unsigned seed);
float FractalNoise(float x, float z, unsigned seed, int octaves, float wavelength);
