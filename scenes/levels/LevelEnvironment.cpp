// SPDX-License-Identifier: GPL-3.0-or-later
// Builders of the four environments. The terrains are sums of broad hills, seeded fractal noise
// and (off the roads) fine roughness; roads are levelled into the ground along a smoothed profile
// so their grade stays drivable with a trailer.
#include "scenes/levels/LevelEnvironment.h"

#include "engine/core/Bands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <mutex>
#include <vector>

namespace {

// Makes the ground, roads and solids of a level environment, then answers height, bounds and road
// distance queries on it. A terrain build runs in a fixed order: roads are split into short steps,
// given heights from the ground beneath, then cut into the sampled heightfield. Noise comes from
// hashed integer coordinates, so a seed gives the same map on each build. SharedEnvironment keeps
// one instance per kind behind a once-flag, and BuildEnvironmentsAhead fills the same slots from
// other threads. In the Vec2 bounds and origins, y holds world z.
constexpr float kPi = 3.14159265358979f;

// Unsigned arithmetic wraps by definition, so negative coordinates and large products are well
// defined here. City building heights and the terrain noise both come from this function: changing
// any constant or shift changes those maps.
uint32_t Hash(int32_t x, int32_t z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(z) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps the low 24 bits, at most 16777215, which divided by 8388607.5 gives 0 to 2 and, less 1, a
// value from -1 to 1.
float Lattice(int32_t x, int32_t z, uint32_t seed) {
    return static_cast<float>(Hash(x, z, seed) & 0xFFFFFF) / 8388607.5f - 1.0f;
}

// Expects t from 0 to 1. The slope is zero at both ends, so noise cells and road shoulders join
// their neighbours without a crease.
float SmoothStep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// A bell-shaped rise. At a distance of Sigma from the centre it keeps about 61% of Height: 38 m
// with a Sigma of 150 is about 23 m high 150 m out. Sigma must not be zero, as HillsAt divides by
// its square.
struct Hill {
    float X, Z, Height, Sigma;
};

float HillsAt(const std::vector<Hill>& hills, float x, float z) {
    float h = 0.0f;
    for (const Hill& hill : hills) {
        const float dx = x - hill.X, dz = z - hill.Z;
        h += hill.Height * std::exp(-(dx * dx + dz * dz) / (2.0f * hill.Sigma * hill.Sigma));
    }
    return h;
}

// Splits a centreline into steps of at most `step` metres.
std::vector<hh::Vec3> Densify(const std::vector<hh::Vec3>& points, bool closed, float step) {
    // An open line needs at least one point, because n - 1 would wrap round on an empty list. A
    // closed line has one more segment, from the last point back to the first, and its first point
    // is not repeated at the end.
    std::vector<hh::Vec3> dense;
    const size_t n = points.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const hh::Vec3 a = points[i], b = points[(i + 1) % n];
        // At least one piece, so that two coincident points still yield their starting point. The
        // 680 m SummitRoad at 4 m steps gives 170 pieces and, with the end point added below, 171
        // points.
        const int pieces = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / step)));
        for (int k = 0; k < pieces; ++k)
            dense.push_back(glm::mix(a, b, static_cast<float>(k) / pieces));
    }
    // Each segment adds its start but not its end, so an open line would otherwise stop one step
    // short.
    if (!closed)
        dense.push_back(points.back());
    return dense;
}

// Gives every centreline point the ground height averaged over a square of `radius` metres about
// it. Being a function of position alone, crossing roads agree on their height at the junction.
template <typename GroundFn> void ProfileRoad(LevelRoad& road, GroundFn ground, float radius) {
    constexpr int kTaps = 4;
    for (hh::Vec3& p : road.Points) {
        float sum = 0.0f, weight = 0.0f;
        for (int i = -kTaps; i <= kTaps; ++i) {
            for (int k = -kTaps; k <= kTaps; ++k) {
                // Weights fall off linearly from 25 at the centre tap to 1 at the corners. With a
                // radius of 40 the 81 taps stand 10 m apart, which smooths out bumps narrower than
                // the square while the road still follows broad hills.
                const float w = (kTaps + 1.0f - std::abs(i)) * (kTaps + 1.0f - std::abs(k));
                sum += w * ground(p.x + radius * i / kTaps, p.z + radius * k / kTaps);
                weight += w;
            }
        }
        p.y = sum / weight;
    }
}

// Nearest point of a road network to (x, z): plane distance and centreline height there.
float NearestRoad(const std::vector<LevelRoad>& roads, float x, float z, float maxDistance,
                  float* height) {
    // Stays at the largest float, with `height` unwritten, when there are no roads or the box test
    // skips each segment. Callers that pass `height` should set it beforehand.
    float best = std::numeric_limits<float>::max();
    for (const LevelRoad& road : roads) {
        const size_t n = road.Points.size();
        const size_t segments = road.Closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const hh::Vec3 a = road.Points[i], b = road.Points[(i + 1) % n];
            // A cheap box test before the exact distance. It can let through a segment near a box
            // corner that is farther than maxDistance, so the result is not capped at maxDistance.
            if (x < std::min(a.x, b.x) - maxDistance || x > std::max(a.x, b.x) + maxDistance ||
                z < std::min(a.z, b.z) - maxDistance || z > std::max(a.z, b.z) + maxDistance)
                continue;
            const hh::Vec2 ab{b.x - a.x, b.z - a.z}, ap{x - a.x, z - a.z};
            const float len2 = glm::dot(ab, ab);
            // t is the place along the segment, held to 0..1 so that points beyond an end measure
            // to that end. The len2 test avoids dividing by zero on coincident points.
            const float t = len2 > 0.0f ? hh::Clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(ap - ab * t);
            if (d < best) {
                best = d;
                if (height)
                    *height = a.y + (b.y - a.y) * t;
            }
        }
    }
    return best;
}

// Filled by position in the builders below, so the order of the members matters. A zero rough or
// bump amplitude switches that layer off in DetailHeight.
struct TerrainRecipe {
    hh::Vec2 Min, Max;
    float CellSize;
    std::vector<Hill> Hills;
    unsigned Seed;
    float BroadAmplitude, BroadWavelength;
    // Fine roughness, its amplitude itself varying over the map.
    float RoughAmplitude, RoughWavelength;
    // Bumps: a field of rounded humps, amplitude varying over the map.
    float BumpAmplitude = 0.0f, BumpPeriodX = 10.0f, BumpPeriodZ = 12.0f;
};

// The broad shape without the fine detail. Road profiles are taken from this alone, so roughness
// does not reach the road surface.
float BaseHeight(const TerrainRecipe& r, float x, float z) {
    return HillsAt(r.Hills, x, z) +
           r.BroadAmplitude * FractalNoise(x, z, r.Seed, 4, r.BroadWavelength);
}

float DetailHeight(const TerrainRecipe& r, float x, float z) {
    float h = 0.0f;
    if (r.RoughAmplitude > 0.0f) {
        // Scales the roughness between 0.1 and 1, changing over about 160 m, so some stretches are
        // nearly smooth. The seed offsets keep these fields from repeating the broad noise.
        const float amount = 0.55f + 0.45f * ValueNoise(x / 160.0f, z / 160.0f, r.Seed + 7);
        h += r.RoughAmplitude * amount * FractalNoise(x, z, r.Seed + 11, 3, r.RoughWavelength);
    }
    if (r.BumpAmplitude > 0.0f) {
        const float amount = 0.6f + 0.4f * ValueNoise(x / 90.0f, z / 90.0f, r.Seed + 13);
        // Squaring the sines keeps the humps above the ground and halves their spacing: a period
        // of 11 m puts a crest every 5.5 m.
        const float sx = std::sin(2.0f * kPi * x / r.BumpPeriodX);
        const float sz = std::sin(2.0f * kPi * z / r.BumpPeriodZ);
        h += r.BumpAmplitude * amount * (sx * sx) * (sz * sz);
    }
    return h;
}

// Road points must already carry their final heights, since the ground is cut to them. With no
// roads each distance stays at the largest float and the natural height is kept throughout.
Heightfield BuildTerrain(const TerrainRecipe& r, const std::vector<LevelRoad>& roads) {
    Heightfield field;
    field.CellSize = r.CellSize;
    field.Origin = r.Min;
    // The extra one puts samples on both edges: 1024 m in 4 m cells makes 257 columns. Rounding
    // absorbs a division that lands just under a whole number.
    field.Columns = static_cast<int>(std::round((r.Max.x - r.Min.x) / r.CellSize)) + 1;
    field.Rows = static_cast<int>(std::round((r.Max.y - r.Min.y) / r.CellSize)) + 1;
    const size_t count = static_cast<size_t>(field.Columns) * field.Rows;
    field.Heights.resize(count);

    // Nearest road centreline per sample, found by visiting only the samples near each segment.
    constexpr float kShoulder = 10.0f;
    float widest = 0.0f;
    for (const LevelRoad& road : roads)
        widest = std::max(widest, road.Width);
    // The widest road sets the flat strip for all roads, with 1 m to spare on each side. Beyond it
    // the shoulder blends back to natural ground.
    const float flat = widest * 0.5f + 1.0f;
    const float reach = flat + kShoulder;
    std::vector<float> roadDistance(count, std::numeric_limits<float>::max());
    std::vector<float> roadHeight(count, 0.0f);
    for (const LevelRoad& road : roads) {
        const size_t n = road.Points.size();
        const size_t segments = road.Closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const hh::Vec3 a = road.Points[i], b = road.Points[(i + 1) % n];
            // The sample range covers the segment's box grown by `reach`, then is cut to the
            // field. A segment wholly off the map gives an empty range, so no index leaves the
            // arrays.
            const int c0 =
                std::max(0, static_cast<int>((std::min(a.x, b.x) - reach - r.Min.x) / r.CellSize));
            const int c1 =
                std::min(field.Columns - 1,
                         static_cast<int>((std::max(a.x, b.x) + reach - r.Min.x) / r.CellSize) + 1);
            const int r0 =
                std::max(0, static_cast<int>((std::min(a.z, b.z) - reach - r.Min.y) / r.CellSize));
            const int r1 =
                std::min(field.Rows - 1,
                         static_cast<int>((std::max(a.z, b.z) + reach - r.Min.y) / r.CellSize) + 1);
            const hh::Vec2 ab{b.x - a.x, b.z - a.z};
            const float len2 = glm::dot(ab, ab);
            for (int row = r0; row <= r1; ++row) {
                for (int col = c0; col <= c1; ++col) {
                    const hh::Vec2 ap{r.Min.x + col * r.CellSize - a.x,
                                      r.Min.y + row * r.CellSize - a.z};
                    const float t =
                        len2 > 0.0f ? hh::Clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
                    const float d = glm::length(ap - ab * t);
                    const size_t k = static_cast<size_t>(row) * field.Columns + col;
                    // The nearest centreline wins where roads meet. A tie keeps the earlier one,
                    // which matters little as crossing roads share a profile height there.
                    if (d < roadDistance[k]) {
                        roadDistance[k] = d;
                        roadHeight[k] = a.y + (b.y - a.y) * t;
                    }
                }
            }
        }
    }

    // Each sample depends on its place alone, so bands of rows are made side by side: the
    // heights are the same as made one by one, and the first level waits on the hills.
    auto rows = [&](int first, int last) {
        for (int row = first; row < last; ++row) {
            for (int col = 0; col < field.Columns; ++col) {
                const float x = r.Min.x + col * r.CellSize, z = r.Min.y + row * r.CellSize;
                const size_t k = static_cast<size_t>(row) * field.Columns + col;
                float h = BaseHeight(r, x, z) + DetailHeight(r, x, z);
                // The road height holds up to `flat`, then eases to natural ground at `reach`. A
                // quarter of the way across the shoulder the natural height has a weight of about
                // 0.16, and halfway 0.5.
                const float d = roadDistance[k];
                if (d < flat)
                    h = roadHeight[k];
                else if (d < reach)
                    h = glm::mix(roadHeight[k], h, SmoothStep((d - flat) / kShoulder));
                field.Heights[k] = h;
            }
        }
    };
    // Works out as 8 bands for 257 rows and as one for fields under 64 rows. The bands read shared
    // data but write only their own rows, so they need no lock.
    hh::InBands(field.Rows, std::min(8, std::max(field.Rows / 32, 1)), rows);
    return field;
}

// Must come before ProfileRoad: splitting first lets each 4 m step take its own height, where a
// long straight would otherwise get heights only at its two ends.
LevelRoad MakeRoad(std::string name, std::vector<hh::Vec3> points, bool closed) {
    LevelRoad road;
    road.Name = std::move(name);
    road.Closed = closed;
    road.Points = Densify(points, closed, 4.0f);
    return road;
}

// The ring road: a circle of 24 corners of radius 340 around the centre.
std::vector<hh::Vec3> RingCorners() {
    std::vector<hh::Vec3> corners;
    for (int i = 0; i < 24; ++i) {
        const float a = glm::radians(15.0f * i);
        corners.push_back({340.0f * std::sin(a), 0.0f, 340.0f * std::cos(a)});
    }
    return corners;
}

std::unique_ptr<LevelEnvironment> BuildHillAndOffroad() {
    auto env = std::make_unique<LevelEnvironment>();
    env->Kind = LevelEnvironmentKind::HillAndOffroad;
    env->Name = "HillAndOffroadEnvironment";
    const GroundArea area = EnvironmentArea(LevelEnvironmentKind::HillAndOffroad);
    env->Min = area.Min;
    env->Max = area.Max;
    TerrainRecipe recipe{env->Min,
                         env->Max,
                         4.0f,
                         {{0.0f, 60.0f, 38.0f, 150.0f},
                          {-280.0f, -240.0f, 30.0f, 120.0f},
                          {300.0f, -260.0f, 34.0f, 130.0f},
                          {-300.0f, 300.0f, 26.0f, 110.0f},
                          {320.0f, 300.0f, 30.0f, 120.0f}},
                         20261u,
                         4.0f,
                         220.0f,
                         1.4f,
                         16.0f};
    // The roads are laid at height 0 here; the loop below gives them their heights before
    // BuildTerrain reads them. SummitRoad and CrossRoad end on the ring's radius of 340, so they
    // meet it.
    env->Roads.push_back(MakeRoad("RingRoad", RingCorners(), true));
    env->Roads.push_back(MakeRoad("SummitRoad", {{0, 0, -340}, {0, 0, 340}}, false));
    env->Roads.push_back(MakeRoad("CrossRoad", {{-340, 0, 0}, {340, 0, 0}}, false));
    for (LevelRoad& road : env->Roads)
        ProfileRoad(
            road, [&](float x, float z) { return BaseHeight(recipe, x, z); }, 40.0f);
    env->Terrain = BuildTerrain(recipe, env->Roads);
    return env;
}

std::unique_ptr<LevelEnvironment> BuildBumpy() {
    auto env = std::make_unique<LevelEnvironment>();
    env->Kind = LevelEnvironmentKind::Bumpy;
    env->Name = "BumpyEnvironment";
    const GroundArea area = EnvironmentArea(LevelEnvironmentKind::Bumpy);
    env->Min = area.Min;
    env->Max = area.Max;
    TerrainRecipe recipe{env->Min, env->Max,
                         2.0f,     {{-120.0f, 130.0f, 9.0f, 60.0f}, {140.0f, -110.0f, 8.0f, 55.0f}},
                         7741u,    2.5f,
                         180.0f,   0.0f,
                         10.0f,    0.45f,
                         11.0f,    13.0f};
    env->Terrain = BuildTerrain(recipe, {});
    return env;
}

// Walls are 1 m thick and stand just outside the bounds, their inner faces on the edge: for the
// city one spans z from -257 to -256. The extra 2 m of length closes the corners. Their bottoms
// are at height 0, so this suits flat ground only.
void AddWalls(LevelEnvironment& env, float height) {
    const hh::Vec2 c = (env.Min + env.Max) * 0.5f, s = env.Max - env.Min;
    using K = EnvironmentSolid::Kind;
    env.Solids.push_back({K::Wall, {c.x, height / 2, env.Min.y - 0.5f}, {s.x + 2, height, 1}, 0});
    env.Solids.push_back({K::Wall, {c.x, height / 2, env.Max.y + 0.5f}, {s.x + 2, height, 1}, 0});
    env.Solids.push_back({K::Wall, {env.Min.x - 0.5f, height / 2, c.y}, {1, height, s.y + 2}, 0});
    env.Solids.push_back({K::Wall, {env.Max.x + 0.5f, height / 2, c.y}, {1, height, s.y + 2}, 0});
}

std::unique_ptr<LevelEnvironment> BuildCity() {
    auto env = std::make_unique<LevelEnvironment>();
    env->Kind = LevelEnvironmentKind::City;
    env->Name = "CityEnvironment";
    const GroundArea area = EnvironmentArea(LevelEnvironmentKind::City);
    env->Min = area.Min;
    env->Max = area.Max;
    for (int i = -3; i <= 3; ++i)
        env->StreetLines.push_back(80.0f * i);
    // Each block between streets holds four buildings behind a 4 m pavement.
    uint32_t n = 0;
    for (int bx = -3; bx < 3; ++bx) {
        for (int bz = -3; bz < 3; ++bz) {
            for (float ox : {25.0f, 55.0f}) {
                for (float oz : {25.0f, 55.0f}) {
                    // Heights run from 8 to 40 m. The counter changes the seed for each building,
                    // so the loop order is part of the result: reordering the loops changes the
                    // city.
                    const float height = 8.0f + static_cast<float>(Hash(bx, bz, 31u + n++) % 33);
                    // Buildings 26 m wide centred at 25 and 55 fill 12 to 38 and 42 to 68 of an 80
                    // m block. That leaves 12 m to the street line on either side and a 4 m gap
                    // between them.
                    env->Solids.push_back({EnvironmentSolid::Kind::Building,
                                           {80.0f * bx + ox, height / 2, 80.0f * bz + oz},
                                           {26.0f, height, 26.0f},
                                           0.0f});
                }
            }
        }
    }
    AddWalls(*env, 6.0f);
    return env;
}

std::unique_ptr<LevelEnvironment> BuildParking() {
    auto env = std::make_unique<LevelEnvironment>();
    env->Kind = LevelEnvironmentKind::Parking;
    env->Name = "ParkingEnvironment";
    const GroundArea area = EnvironmentArea(LevelEnvironmentKind::Parking);
    env->Min = area.Min;
    env->Max = area.Max;
    using K = EnvironmentSolid::Kind;
    // Two rows of long bays (6 m wide, 17 m deep) either side of a 14 m central aisle, entered
    // from that aisle only: dividers between the bays and a kerb closing each row's back.
    for (float side : {1.0f, -1.0f}) {
        // Nineteen dividers bound 18 bays, from x = -54 to 54. Each is 15 m long about 15.5, so it
        // covers 8 to 23 m from the centre line.
        for (int i = 0; i <= 18; ++i) {
            const float x = -54.0f + 6.0f * i;
            env->Solids.push_back({K::Kerb, {x, 0.1f, side * 15.5f}, {0.3f, 0.2f, 15.0f}, 0.0f});
        }
        // The extra 0.3 m of length makes the back kerb reach the outer faces of the first and
        // last dividers.
        env->Solids.push_back({K::Kerb, {0.0f, 0.1f, side * 24.0f}, {108.3f, 0.2f, 0.3f}, 0.0f});
        // Cones mark the ends of the rows.
        for (float x : {-57.0f, 57.0f})
            env->Solids.push_back({K::Cone, {x, 0.35f, side * 8.0f}, {0.4f, 0.7f, 0.4f}, 0.0f});
    }
    AddWalls(*env, 2.0f);
    return env;
}

} // namespace

// Gives the bounds without building anything. The builders take theirs from here too, so the two
// agree.
GroundArea EnvironmentArea(LevelEnvironmentKind kind) {
    switch (kind) {
    case LevelEnvironmentKind::HillAndOffroad:
        return {{-512.0f, -512.0f}, {512.0f, 512.0f}};
    case LevelEnvironmentKind::City:
    case LevelEnvironmentKind::Bumpy:
        return {{-256.0f, -256.0f}, {256.0f, 256.0f}};
    case LevelEnvironmentKind::Parking:
        return {{-60.0f, -45.0f}, {60.0f, 45.0f}};
    }
    return {};
}

// Indices off the grid take the nearest edge sample. The field must hold samples: the clamp has no
// valid range when Columns or Rows is 0.
float Heightfield::Sample(int col, int row) const {
    col = std::clamp(col, 0, Columns - 1);
    row = std::clamp(row, 0, Rows - 1);
    return Heights[static_cast<size_t>(row) * Columns + col];
}

// Blends the four samples around the point. Positions off the map take the edge height, and a
// field with no samples reads as flat ground at 0, as in the city and parking environments.
float Heightfield::HeightAt(float x, float z) const {
    if (Heights.empty())
        return 0.0f;
    const float fx = hh::Clamp((x - Origin.x) / CellSize, 0.0f, Columns - 1.0f);
    const float fz = hh::Clamp((z - Origin.y) / CellSize, 0.0f, Rows - 1.0f);
    // Stops one cell short of the last sample so that c + 1 exists. At x = 512 on a 4 m grid from
    // -512, fx is 256, c is 255 and tx is 1, which gives the edge sample exactly.
    const int c = std::min(static_cast<int>(fx), Columns - 2 < 0 ? 0 : Columns - 2);
    const int r = std::min(static_cast<int>(fz), Rows - 2 < 0 ? 0 : Rows - 2);
    const float tx = fx - c, tz = fz - r;
    const float h0 = glm::mix(Sample(c, r), Sample(c + 1, r), tx);
    const float h1 = glm::mix(Sample(c, r + 1), Sample(c + 1, r + 1), tx);
    return glm::mix(h0, h1, tz);
}

// HeightAt only blends samples, so it does not go below this value beyond rounding. An empty field
// gives 0, matching HeightAt.
float Heightfield::MinHeight() const {
    return Heights.empty() ? 0.0f : *std::min_element(Heights.begin(), Heights.end());
}

float Heightfield::MaxHeight() const {
    return Heights.empty() ? 0.0f : *std::max_element(Heights.begin(), Heights.end());
}

float LevelEnvironment::GroundHeight(float x, float z) const {
    return Terrain.HeightAt(x, z);
}

// The edges count as inside. A positive margin shrinks the area and a negative one widens it.
bool LevelEnvironment::Contains(float x, float z, float margin) const {
    return x >= Min.x + margin && x <= Max.x - margin && z >= Min.y + margin && z <= Max.y - margin;
}

// A given height is used as it stands, even when it is 0 or below the ground; only an absent one
// takes the ground height.
hh::Vec3 LevelEnvironment::Resolve(const LevelPoint& p) const {
    return {p.X, p.Y ? *p.Y : GroundHeight(p.X, p.Z), p.Z};
}

// A given height is the box's centre, not its bottom. Without one, a box 2 m tall over ground at
// 10 is centred at 11.
hh::Vec3 LevelEnvironment::BoxCenter(const LevelBox& box) const {
    const LevelPoint& c = box.Center;
    return {c.X, c.Y ? *c.Y : GroundHeight(c.X, c.Z) + box.Size.y * 0.5f, c.Z};
}

// The limit is far larger than the map, so no segment is skipped and each call walks all of them:
// 892 in the hill environment. With no roads it returns the largest float and leaves roadHeight
// alone.
float LevelEnvironment::DistanceToRoad(float x, float z, float* roadHeight) const {
    return NearestRoad(Roads, x, z, std::numeric_limits<float>::max() / 4, roadHeight);
}

// Builds a new environment on each call, owned by the caller. SharedEnvironment is the way to
// reuse one. A value outside the enum falls back to the hills.
std::unique_ptr<LevelEnvironment> BuildEnvironment(LevelEnvironmentKind kind) {
    switch (kind) {
    case LevelEnvironmentKind::HillAndOffroad:
        return BuildHillAndOffroad();
    case LevelEnvironmentKind::City:
        return BuildCity();
    case LevelEnvironmentKind::Bumpy:
        return BuildBumpy();
    case LevelEnvironmentKind::Parking:
        return BuildParking();
    }
    return BuildHillAndOffroad();
}

namespace {

// Indexed by the kind's numeric value, so a fifth kind needs both arrays enlarged.
struct SharedEnvironments {
    std::once_flag Once[4];
    std::unique_ptr<LevelEnvironment> Built[4];
    std::mutex AheadMutex;
    // After Built: the builds under way are waited for before the environments go at exit.
    std::vector<std::future<void>> Ahead;
};

SharedEnvironments& Shared() {
    static SharedEnvironments shared;
    return shared;
}

} // namespace

const LevelEnvironment& SharedEnvironment(LevelEnvironmentKind kind) {
    SharedEnvironments& shared = Shared();
    const auto i = static_cast<size_t>(kind);
    // Callers arriving during a build wait for it, and afterwards the slot can be read without a
    // lock. If a build throws, the flag stays unset and the next caller tries again. The reference
    // lasts until the statics are destroyed at exit.
    std::call_once(shared.Once[i], [&] { shared.Built[i] = BuildEnvironment(kind); });
    return *shared.Built[i];
}

void BuildEnvironmentsAhead() {
    SharedEnvironments& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.AheadMutex);
    // The futures are kept, so later calls start nothing. Dropping one instead would wait for its
    // build, since a future from std::async blocks when destroyed. A level that needs an
    // environment early joins the build under way through the once-flag.
    if (!shared.Ahead.empty())
        return;
    for (LevelEnvironmentKind kind :
         {LevelEnvironmentKind::HillAndOffroad, LevelEnvironmentKind::City,
          LevelEnvironmentKind::Bumpy, LevelEnvironmentKind::Parking})
        shared.Ahead.push_back(std::async(std::launch::async, [kind] { SharedEnvironment(kind); }));
}

float ValueNoise(float x, float z, unsigned seed) {
    // Rounds down rather than towards zero, so cells continue evenly across the axes: x = -0.25
    // lies in cell -1 at 0.75, where a plain cast would give cell 0 and -0.25.
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
    const float tx = SmoothStep(x - fx), tz = SmoothStep(z - fz);
    const float a = glm::mix(Lattice(ix, iz, seed), Lattice(ix + 1, iz, seed), tx);
    const float b = glm::mix(Lattice(ix, iz + 1, seed), Lattice(ix + 1, iz + 1, seed), tx);
    return glm::mix(a, b, tz);
}

float FractalNoise(float x, float z, unsigned seed, int octaves, float wavelength) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    float frequency = 1.0f / wavelength;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * ValueNoise(x * frequency, z * frequency, seed + 101u * o);
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / norm;
}
