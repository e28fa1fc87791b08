// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/ProceduralTextures.h"

#include "engine/core/Bands.h"
#include "engine/core/Math.h"
#include "engine/render/Noise.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

namespace hh {
namespace {

// The pixels of a size x size texture from colour(u, v) with u, v in 0..size (noise units:
// `cells` noise cells across the texture, so it tiles when the noise period is `cells`).
Texture::SharedPixels Paint(int size, const std::function<Vec4(float, float)>& colour) {
    // Four bytes per pixel, row by row. The coordinates passed to colour run from 0 up to but not
    // including 1: at size 256 the last is 255/256, so the next tile's first column follows on
    // without a doubled one.
    auto px = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size) * size * 4);
    // Handles rows first up to but not including last and writes only to those, so bands can fill
    // the same vector without a lock.
    auto rows = [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            for (int x = 0; x < size; ++x) {
                const Vec4 c =
                    glm::clamp(colour(static_cast<float>(x) / size, static_cast<float>(y) / size),
                               Vec4(0.0f), Vec4(1.0f));
                // The index is widened to size_t before multiplying, so large sizes do not
                // overflow int.
                uint8_t* p = &(*px)[(static_cast<size_t>(y) * size + x) * 4];
                for (int k = 0; k < 4; ++k)
                    p[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
            }
        }
    };
    // Every pixel depends on its coordinates alone (the colour functions are pure), so bands of
    // rows can be made side by side: the first frame that draws a surface waits on it.
    InBands(size, std::min(8, std::max(size / 64, 1)), rows);
    return px;
}

// Make reads this for each surface it is asked for, possibly while another thread changes it,
// hence the atomic.
std::atomic<bool> g_paintAhead{false};

// Paints queued surfaces on one thread of its own, in the order they were asked for. A texture
// read before its turn paints itself at once (or waits for the painting under way).
class PaintAhead {
public:
    // The painter is built on first use and destroyed at program exit, where its destructor joins
    // the thread.
    static PaintAhead& Get() {
        static PaintAhead painter;
        return painter;
    }
    void Queue(std::function<void()> job) {
        {
            // The lock also covers starting the thread, so two callers queueing at once cannot
            // both start one. A new thread waits in Run until this lock is released.
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
            if (!thread_.joinable())
                thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }
    // Jobs still waiting are dropped, but one already being painted runs to its end, since join
    // waits for it. A std::thread destroyed while joinable would end the program.
    ~PaintAhead() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // The condition is checked before sleeping and after each wake, so a job queued before
            // the thread got here is not missed and a spurious wake does no harm.
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_)
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            // The job runs with the lock released, so Queue never has to wait for a painting to
            // finish. It has been moved out of the queue first, so clearing the queue cannot
            // destroy it while it runs.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    // Guards jobs_, stop_ and the starting of thread_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    bool stop_ = false;
};

// A generated surface: its size at once, its pixels when first read. Every level asks for the
// same few surfaces again, so the pixels are painted once per run and shared by every texture
// of that surface (a caller that repaints its own replaces them for itself alone).
TexturePtr Make(const std::string& name, int size, uint32_t seed,
                std::function<Vec4(float, float)> colour) {
    // One per distinct surface. It is held by shared_ptr because the cache, textures and queued
    // jobs can all refer to it, and a once_flag can be neither copied nor moved.
    struct Painting {
        std::once_flag Once;
        Texture::SharedPixels Pixels;
    };
    // This lock covers the map lookup alone. Painting happens outside it, so a slow surface does
    // not hold up requests for others.
    static std::mutex cacheMutex;
    static std::map<std::tuple<std::string, int, uint32_t>, std::shared_ptr<Painting>> cache;
    std::shared_ptr<Painting> painting;
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        // The colour function is not part of the key: whichever request paints first decides the
        // pixels for all with the same name, size and seed. Each generator therefore needs its own
        // name, and anything else that changes its picture must go into the key.
        auto& entry = cache[std::make_tuple(name, size, seed)];
        if (!entry)
            entry = std::make_shared<Painting>();
        painting = entry;
    }
    // The closure is copied for the queue, so the colour function sits behind a shared_ptr and the
    // copies share it. With call_once, a reader arriving during the painting blocks until the
    // pixels are ready, and later calls return them at once.
    auto paint =
        [painting, size,
         colour = std::make_shared<const std::function<Vec4(float, float)>>(std::move(colour))] {
            std::call_once(painting->Once, [&] { painting->Pixels = Paint(size, *colour); });
            return painting->Pixels;
        };
    // The queue takes a copy here, before paint is moved into the texture below. For a surface
    // already painted the job finds the once_flag set and does nothing.
    if (g_paintAhead)
        PaintAhead::Get().Queue([paint] { paint(); });
    return Texture::Painted(size, size, std::move(paint), name);
}

// Tileable fractal noise at texture coordinates u, v (0..1) with `cells` base cells.
float Fbm(float u, float v, int cells, uint32_t seed, int octaves = 5, float gain = 0.5f) {
    // Using cells both as scale and as period makes the edges meet: u = 1 falls on lattice column
    // `cells`, which wraps to column 0. Octaves step the seed by 101, so the small seed offsets
    // used below (up to 9) do not bring back another layer's octaves.
    return FractalNoise(u * cells, v * cells, octaves, cells, seed, gain);
}

Vec4 Rgb(Vec3 c) {
    return Vec4(c, 1.0f);
}

Vec3 SnowColour(float u, float v, uint32_t seed) {
    const float n = Fbm(u, v, 8, seed, 5);
    // Wind-packed ripples and a coarse grain: snow a shade below white, so the sun's shading of
    // the ground's relief still reads on it instead of washing out.
    const float ripple =
        0.5f + 0.5f * std::sin((u * 12.0f + Fbm(u, v, 4, seed + 3, 3) * 3.0f) * 6.2831853f);
    const float grain = Hash01(static_cast<int>(u * 256), static_cast<int>(v * 256), seed + 1);
    // About 1.5 percent of the cells in a 512 x 512 grid pass the threshold and glint.
    const float sparkle =
        Hash01(static_cast<int>(u * 512), static_cast<int>(v * 512), seed) > 0.985f ? 0.08f : 0.0f;
    const Vec3 base = glm::mix(Vec3(0.66f, 0.71f, 0.80f), Vec3(0.88f, 0.90f, 0.95f), n);
    // The brightest case is 0.95 * 1.0 * 1.02 + 0.08, about 1.05 in blue, which Paint clamps to 1.
    return base * (0.92f + 0.08f * ripple) * (0.93f + 0.09f * grain) + sparkle;
}

Vec3 AsphaltColour(float u, float v, uint32_t seed) {
    const float n = Fbm(u, v, 16, seed, 4);
    const float grain = Hash01(static_cast<int>(u * 1024), static_cast<int>(v * 1024), seed);
    const float patch = Fbm(u, v, 3, seed + 7, 3);
    // The two factors span 0.75 to 1.25 and 0.9 to 1.1, so the base grey is scaled by 0.675 to
    // 1.375. The patch noise has only 3 cells across and gives the broad light and dark areas.
    return Vec3(0.17f, 0.17f, 0.18f) * (0.75f + 0.35f * n + 0.15f * grain) * (0.9f + 0.2f * patch);
}

Vec3 RoadColour(float u, float v, uint32_t seed) {
    Vec3 c = AsphaltColour(u, v, seed);
    const Vec3 paint(0.92f, 0.92f, 0.88f);
    // Wear is the share of paint in the mix: at its lowest, 0.75, a quarter of the asphalt shows
    // through the lines.
    const float wear = 0.75f + 0.25f * Fbm(u, v, 8, seed + 3, 3);
    // Edge lines near both sides, a dashed line in the middle (dash every half repeat).
    const bool edge = (u > 0.06f && u < 0.09f) || (u > 0.91f && u < 0.94f);
    // The line is 0.03 of the width. Each half of v starts with a dash, so they cover v 0 to 0.275
    // and 0.5 to 0.775.
    const bool centre = std::abs(u - 0.5f) < 0.015f && std::fmod(v * 2.0f, 1.0f) < 0.55f;
    if (edge || centre)
        c = glm::mix(c, paint, wear);
    return c;
}

Vec3 RoadSideColour(float u, float v, uint32_t seed) {
    // u 0..0.7 gravel shoulder, 0.7..1 kerb stones in red and white blocks along v.
    const float g = Hash01(static_cast<int>(u * 96), static_cast<int>(v * 96), seed);
    const float n = Fbm(u, v, 8, seed, 4);
    Vec3 gravel =
        glm::mix(Vec3(0.36f, 0.34f, 0.30f), Vec3(0.55f, 0.52f, 0.47f), 0.5f * g + 0.5f * n);
    if (u < 0.7f)
        return gravel;
    // Four red and white pairs fit along v, so each block is 1/8 of the texture long.
    const bool red = std::fmod(v * 4.0f, 1.0f) < 0.5f;
    const Vec3 kerb = red ? Vec3(0.72f, 0.16f, 0.13f) : Vec3(0.90f, 0.90f, 0.88f);
    // Seams come at twice the rate of the colour pairs, so one falls at the start of each block.
    // It darkens 0.04 / 8 = 0.005 of v, about 2.5 pixels at size 512.
    const float seam = std::fmod(v * 8.0f, 1.0f) < 0.04f ? 0.6f : 1.0f;
    return kerb * (0.85f + 0.15f * n) * seam;
}

} // namespace

// Affects only surfaces asked for afterwards. Turning it off does not withdraw jobs already
// queued.
void ProceduralTextures::SetPaintAhead(bool ahead) {
    g_paintAhead = ahead;
}

TexturePtr ProceduralTextures::Grass(int size, uint32_t seed) {
    return Make("Grass", size, seed, [seed, size](float u, float v) {
        const float broad = Fbm(u, v, 4, seed, 4);
        const float fine = Fbm(u, v, 32, seed + 1, 3);
        // The hash grid is as fine as the texture, about one value per pixel, which is why size is
        // captured too.
        const float blades =
            Hash01(static_cast<int>(u * size * 1.0f), static_cast<int>(v * size), seed);
        Vec3 c = glm::mix(Vec3(0.16f, 0.30f, 0.08f), Vec3(0.36f, 0.52f, 0.16f), broad);
        c *= 0.8f + 0.25f * fine + 0.1f * blades;
        // Dry patches.
        const float dry = std::clamp((Fbm(u, v, 6, seed + 2, 3) - 0.6f) * 4.0f, 0.0f, 1.0f);
        // Dryness is 0 up to noise 0.6 and full from 0.85, as (0.85 - 0.6) * 4 = 1. Halving it
        // leaves at least half of the green.
        return Rgb(glm::mix(c, Vec3(0.45f, 0.44f, 0.20f), dry * 0.5f));
    });
}

TexturePtr ProceduralTextures::Snow(int size, uint32_t seed) {
    return Make("Snow", size, seed,
                [seed](float u, float v) { return Rgb(SnowColour(u, v, seed)); });
}

TexturePtr ProceduralTextures::Rock(int size, uint32_t seed) {
    return Make("Rock", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 6, seed, 6, 0.55f);
        // Noise within 0.02 of its middle value traces thin winding contours, and darkening those
        // gives cracks rather than blotches.
        const float cracks = std::abs(Fbm(u, v, 10, seed + 5, 3) - 0.5f) < 0.02f ? 0.55f : 1.0f;
        const Vec3 c = glm::mix(Vec3(0.30f, 0.29f, 0.27f), Vec3(0.58f, 0.56f, 0.52f), n);
        return Rgb(c * cracks);
    });
}

TexturePtr ProceduralTextures::SnowRock(int size, uint32_t seed) {
    return Make("SnowRock", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 6, seed, 6, 0.55f);
        const Vec3 rock = glm::mix(Vec3(0.30f, 0.30f, 0.31f), Vec3(0.52f, 0.52f, 0.54f), n);
        // Rock is bare below noise 0.35 and fully covered from 0.6, with a steep blend between, so
        // the snow lies in patches.
        const float cover = std::clamp((Fbm(u, v, 5, seed + 9, 4) - 0.35f) * 4.0f, 0.0f, 1.0f);
        return Rgb(glm::mix(rock, SnowColour(u, v, seed), cover));
    });
}

TexturePtr ProceduralTextures::Dirt(int size, uint32_t seed) {
    return Make("Dirt", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 6, seed, 5);
        // About 7 percent of the cells in a 64 x 64 grid are pebbles, a fifth lighter than the
        // soil.
        const float pebble =
            Hash01(static_cast<int>(u * 64), static_cast<int>(v * 64), seed) > 0.93f ? 1.2f : 1.0f;
        return Rgb(glm::mix(Vec3(0.28f, 0.20f, 0.12f), Vec3(0.48f, 0.36f, 0.23f), n) * pebble);
    });
}

TexturePtr ProceduralTextures::Sand(int size, uint32_t seed) {
    return Make("Sand", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 8, seed, 4);
        // Twelve whole waves fit along v, so the ripples join at the edge. The noise shifts v by
        // up to 0.08, nearly one wave, which bends them.
        const float ripple =
            0.5f + 0.5f * std::sin((v + 0.08f * Fbm(u, v, 4, seed + 1, 3)) * 6.2831853f * 12.0f);
        return Rgb(glm::mix(Vec3(0.70f, 0.60f, 0.40f), Vec3(0.86f, 0.77f, 0.56f),
                            0.7f * n + 0.3f * ripple));
    });
}

TexturePtr ProceduralTextures::Asphalt(int size, uint32_t seed) {
    return Make("Asphalt", size, seed,
                [seed](float u, float v) { return Rgb(AsphaltColour(u, v, seed)); });
}

TexturePtr ProceduralTextures::Concrete(int size, uint32_t seed) {
    return Make("Concrete", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 8, seed, 5);
        // Joints start at 0 and 0.5 on both axes, making four slabs. Each is 0.005 of the side
        // wide, which is 3 pixels at size 512.
        const bool joint = std::fmod(u * 2.0f, 1.0f) < 0.01f || std::fmod(v * 2.0f, 1.0f) < 0.01f;
        const Vec3 c = glm::mix(Vec3(0.52f, 0.52f, 0.50f), Vec3(0.70f, 0.69f, 0.66f), n);
        return Rgb(joint ? c * 0.6f : c);
    });
}

TexturePtr ProceduralTextures::Bark(int size, uint32_t seed) {
    return Make("Bark", size, seed, [seed](float u, float v) {
        // Furrows run along v (up the trunk): stretch the noise.
        const float n = FractalNoise(u * 16.0f, v * 2.0f, 4, 16, seed);
        // The absolute value gives 12 furrows across u and keeps the base of pow from being
        // negative, which with a fractional exponent would give NaN. The exponent 0.6 lifts middle
        // values (0.5 becomes about 0.66), so the dark grooves stay narrow.
        const float furrow = std::pow(std::abs(std::sin((u * 12.0f + n * 0.8f) * 3.14159f)), 0.6f);
        return Rgb(glm::mix(Vec3(0.14f, 0.09f, 0.05f), Vec3(0.36f, 0.25f, 0.15f),
                            furrow * (0.6f + 0.4f * n)));
    });
}

TexturePtr ProceduralTextures::Leaves(int size, uint32_t seed) {
    return Make("Leaves", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 12, seed, 4);
        const float clump = Fbm(u, v, 4, seed + 1, 3);
        // The weights add up to 1, so the mix stays between the two greens.
        return Rgb(glm::mix(Vec3(0.06f, 0.20f, 0.05f), Vec3(0.22f, 0.45f, 0.12f),
                            0.6f * n + 0.4f * clump));
    });
}

TexturePtr ProceduralTextures::SnowLeaves(int size, uint32_t seed) {
    return Make("SnowLeaves", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 12, seed, 4);
        const Vec3 leaf = glm::mix(Vec3(0.05f, 0.15f, 0.07f), Vec3(0.15f, 0.30f, 0.14f), n);
        // Leaves are bare below noise 0.45 and fully covered from 0.65.
        const float cover = std::clamp((Fbm(u, v, 6, seed + 3, 4) - 0.45f) * 5.0f, 0.0f, 1.0f);
        return Rgb(glm::mix(leaf, SnowColour(u, v, seed), cover));
    });
}

TexturePtr ProceduralTextures::Road(int size, uint32_t seed) {
    return Make("Road", size, seed,
                [seed](float u, float v) { return Rgb(RoadColour(u, v, seed)); });
}

TexturePtr ProceduralTextures::SnowRoad(int size, uint32_t seed) {
    return Make("SnowRoad", size, seed, [seed](float u, float v) {
        const Vec3 road = RoadColour(u, v, seed);
        // Packed snow with two cleared wheel tracks per lane.
        const float track = std::min({std::abs(u - 0.25f), std::abs(u - 0.75f)});
        // The track is clearest at its centre line and fades out 0.08 to either side: 0.04 away
        // the first factor is 0.5. The noise then takes off up to 0.4 of that.
        const float cleared = std::clamp(1.0f - track / 0.08f, 0.0f, 1.0f) *
                              (0.6f + 0.4f * Fbm(u, v, 8, seed + 4, 3));
        const Vec3 snow = SnowColour(u, v, seed) * 0.95f;
        // Even in the middle of a track at least a fifth of the snow colour remains.
        return Rgb(glm::mix(snow, road, cleared * 0.8f));
    });
}

TexturePtr ProceduralTextures::RoadSide(int size, uint32_t seed) {
    return Make("RoadSide", size, seed,
                [seed](float u, float v) { return Rgb(RoadSideColour(u, v, seed)); });
}

TexturePtr ProceduralTextures::SnowRoadSide(int size, uint32_t seed) {
    return Make("SnowRoadSide", size, seed, [seed](float u, float v) {
        // Snow starts at noise 0.25 and is complete near 0.58, so it covers more here than on
        // SnowRock.
        const float cover = std::clamp((Fbm(u, v, 6, seed + 2, 4) - 0.25f) * 3.0f, 0.0f, 1.0f);
        return Rgb(glm::mix(RoadSideColour(u, v, seed), SnowColour(u, v, seed), cover));
    });
}

TexturePtr ProceduralTextures::Water(int size, uint32_t seed) {
    return Make("Water", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 6, seed, 4);
        // The wave fronts run diagonally. Crossing the texture along either axis raises u + v by
        // 1, which is 8 whole waves, so both pairs of edges match.
        const float waves = 0.5f + 0.5f * std::sin((u + v + 0.1f * n) * 6.2831853f * 8.0f);
        return Rgb(glm::mix(Vec3(0.06f, 0.20f, 0.28f), Vec3(0.18f, 0.38f, 0.46f),
                            0.6f * n + 0.4f * waves));
    });
}

TexturePtr ProceduralTextures::Wood(int size, uint32_t seed) {
    return Make("Wood", size, seed, [seed](float u, float v) {
        // The period of 4 applies to both axes. It still tiles along v because the 24 cells there
        // are a multiple of 4.
        const float n = FractalNoise(u * 4.0f, v * 24.0f, 4, 4, seed);
        const float grain = 0.5f + 0.5f * std::sin((u * 30.0f + n * 4.0f) * 3.14159f);
        // Four planks lie across u, each starting with a dark gap 0.03 / 4 = 0.0075 of the width.
        const bool plank = std::fmod(u * 4.0f, 1.0f) < 0.03f;
        const Vec3 c =
            glm::mix(Vec3(0.35f, 0.22f, 0.11f), Vec3(0.58f, 0.41f, 0.24f), grain * 0.7f + n * 0.3f);
        return Rgb(plank ? c * 0.45f : c);
    });
}

TexturePtr ProceduralTextures::SmokePuff(int size, uint32_t seed) {
    auto t = Make("SmokePuff", size, seed, [seed](float u, float v) {
        const float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float n = FractalNoise(u * 4.0f, v * 4.0f, 4, 4, seed);
        // Opacity reaches 0 at radius 1, where the circle touches the texture's edges, and the
        // clamp keeps the corners (radius up to 1.41) at 0. Squaring softens the rim: halfway out
        // it is 0.25 before the noise.
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return Vec4(1.0f, 1.0f, 1.0f, a * a * (0.6f + 0.4f * n));
    });
    // The puff is a single picture, not a tile.
    t->Repeat = false;
    return t;
}

TexturePtr ProceduralTextures::Hay(int size, uint32_t seed) {
    return Make("Hay", size, seed, [seed](float u, float v) {
        const float straw = FractalNoise(u * 48.0f, v * 4.0f, 3, 0, seed);
        const float clump = Fbm(u, v, 6, seed + 1, 3);
        Vec3 c = glm::mix(Vec3(0.62f, 0.50f, 0.22f), Vec3(0.90f, 0.80f, 0.45f),
                          0.65f * straw + 0.35f * clump);
        // Bands of twine round the bale, four across a repeat.
        const float band = std::fabs(std::fmod(v * 4.0f, 1.0f) - 0.5f);
        // The bands are centred at v 0.125, 0.375, 0.625 and 0.875, each 0.07 / 4 = 0.0175 wide.
        if (band < 0.035f)
            c *= 0.55f;
        return Rgb(c);
    });
}

TexturePtr ProceduralTextures::EndGrain(int size, uint32_t seed) {
    auto t = Make("EndGrain", size, seed, [seed](float u, float v) {
        const float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
        const float n = Fbm(u, v, 4, seed, 3);
        // Adding noise to the radius makes the rings and the bark's edge wobble together.
        const float r = std::sqrt(dx * dx + dy * dy) + 0.08f * n;
        // One ring takes 6.28 / 60, about 0.105 of the radius, so roughly eight fit inside the
        // bark.
        const float rings = 0.5f + 0.5f * std::sin(r * 60.0f);
        Vec3 c = glm::mix(Vec3(0.62f, 0.46f, 0.28f), Vec3(0.82f, 0.68f, 0.45f), rings);
        // The corners lie beyond this radius as well, so they are filled with bark colour.
        if (r > 0.86f)
            c = Vec3(0.24f, 0.16f, 0.10f); // bark at the rim
        return Rgb(c);
    });
    t->Repeat = false;
    return t;
}

TexturePtr ProceduralTextures::Facade(int size, uint32_t seed) {
    return Make("Facade", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 8, seed, 4);
        // Brick courses on the wall, a window in the middle of the tile.
        const float course = std::fmod(v * 16.0f, 1.0f);
        // Every second course is shifted by half a brick. With 16 courses, an even number, the
        // alternation carries on across the tile's edge.
        const float offset = std::fmod(std::floor(v * 16.0f), 2.0f) * 0.5f;
        const float joint = std::fmod(u * 8.0f + offset, 1.0f);
        Vec3 wall = glm::mix(Vec3(0.55f, 0.30f, 0.22f), Vec3(0.68f, 0.40f, 0.30f), n);
        if (course < 0.1f || joint < 0.05f)
            wall = Vec3(0.72f, 0.70f, 0.66f);
        const bool frame = u > 0.22f && u < 0.78f && v > 0.25f && v < 0.85f;
        const bool glass = u > 0.26f && u < 0.74f && v > 0.29f && v < 0.81f;
        // These bars are left out of the glass test below, so their pixels fall through to the
        // frame colour.
        const bool mullion = std::fabs(u - 0.5f) < 0.015f || std::fabs(v - 0.6f) < 0.015f;
        const bool sill = u > 0.19f && u < 0.81f && v > 0.21f && v < 0.25f;
        // The order of the tests matters: the glass area lies inside the frame area, so it has to
        // be tried before the frame, and the wall is what remains.
        if (sill)
            return Rgb(Vec3(0.85f, 0.84f, 0.80f));
        if (glass && !mullion) {
            // Runs from 0.5 at v = 0.29 to 1 at v = 0.81, so the glass uses only the lighter half
            // of the blend.
            const float sheen = 0.5f + 0.5f * (v - 0.29f) / 0.52f;
            return Rgb(glm::mix(Vec3(0.12f, 0.16f, 0.22f), Vec3(0.45f, 0.55f, 0.65f), sheen));
        }
        if (frame)
            return Rgb(Vec3(0.92f, 0.92f, 0.90f));
        return Rgb(wall);
    });
}

TexturePtr ProceduralTextures::Mud(int size, uint32_t seed) {
    return Make("Mud", size, seed, [seed](float u, float v) {
        const float n = Fbm(u, v, 8, seed, 5);
        const float lumps = Fbm(u, v, 24, seed + 1, 3);
        Vec3 c =
            glm::mix(Vec3(0.18f, 0.12f, 0.07f), Vec3(0.36f, 0.26f, 0.16f), 0.6f * n + 0.4f * lumps);
        // Two ruts along V, darker and wet.
        const float rut = std::min(std::fabs(u - 0.3f), std::fabs(u - 0.7f));
        // The factor is 0.6 at the middle of the rut, 0.8 at distance 0.03 and 1 at its edge, so
        // the darkening fades out without a visible step.
        if (rut < 0.06f)
            c *= 0.6f + 0.4f * (rut / 0.06f);
        const float puddle = Fbm(u, v, 4, seed + 2, 3);
        // Applied after the ruts, so a puddle crossing one hides most of its darkening.
        if (puddle > 0.62f)
            c = glm::mix(c, Vec3(0.25f, 0.22f, 0.18f), 0.7f);
        return Rgb(c);
    });
}

TexturePtr ProceduralTextures::HazardStripes(int size, uint32_t seed) {
    return Make("HazardStripes", size, seed, [seed](float u, float v) {
        const float n = Hash01(static_cast<int>(u * 64), static_cast<int>(v * 64), seed);
        // One red and white pair spans 0.5 of u + v. Crossing the texture along either axis adds
        // 1, two whole pairs, so the diagonal stripes tile.
        const bool red = std::fmod(u + v, 0.5f) < 0.25f;
        const Vec3 c = red ? Vec3(0.80f, 0.08f, 0.06f) : Vec3(0.95f, 0.95f, 0.92f);
        return Rgb(c * (0.94f + 0.06f * n));
    });
}

} // namespace hh
