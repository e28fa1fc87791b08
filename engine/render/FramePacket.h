// SPDX-License-Identifier: GPL-3.0-or-later
// What one frame draws, gathered from the scene before any pass runs: plain arrays of draw
// items, emitters, cameras and lights, with the sky and weather look and the UI list. The passes
// read only this, and the rest key and the shadow keys are hashes of it (FrameKeys.h): an input
// that reaches the picture is an input the keys see. No GL here.
#pragma once

#include "engine/core/Math.h"
#include "engine/draw2d/UiDrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hh {

class ParticleSystem;
class TerrainData;

// How long something has stood still, to tell scenery from what moves (see StillnessTracker).
struct Stillness {
    Mat4 Model{1.0f};
    int StillFrames = 0;
    uint64_t SeenFrame = 0; // 0: not seen yet
    bool Kept = false;      // drawn into the kept layer of shadows
};

// A mesh with its material, or a terrain, where it stands this frame.
struct DrawItem {
    Mat4 Model{1.0f};
    const MeshPtr* MeshRef = nullptr;                         // null for a terrain
    const Material* Mat = nullptr;                            // null: the default look
    const std::shared_ptr<TerrainData>* TerrainRef = nullptr; // null for a mesh
    Vec3 Lo{0.0f}, Hi{0.0f};                                  // world bounds
    bool Cast = true;
    bool Receive = true;
    // Stillness, from the gathering (StillnessTracker::Mark).
    bool Settled = false;   // in the kept layer of shadows
    bool MaySettle = false; // still long enough to join that layer when it is drawn anyway
    Stillness* Still = nullptr;
    Mat4 Place{1.0f}; // where it last moved to: what the shadow keys hold
    // Scratch of the camera being drawn.
    float Distance = 0.0f; // to the bounds (opaque), to the centre (blended)
    int Band = 0;          // opaque: the distance band drawn together, nearest first

    Mesh* GetMesh() const { return MeshRef ? MeshRef->get() : nullptr; }
    TerrainData* Terrain() const { return TerrainRef ? TerrainRef->get() : nullptr; }
    bool Transparent() const { return Mat && Mat->Transparent; }
};

// A particle system with live particles (its particles are read where they are).
struct EmitterItem {
    const ParticleSystem* System = nullptr;
    Vec3 Position{0.0f};
};

// A camera as it draws this frame: its lens and where it stands.
struct CameraItem : CameraLens {
    const void* Id = nullptr; // the component, for the keys only
    Mat4 World{1.0f};
    Mat4 View{1.0f};
    Vec3 Position{0.0f};
};

// The main directional light (Present false: none).
struct SunItem {
    bool Present = false;
    Vec3 Direction{0.0f, -1.0f, 0.0f};
    Vec3 Color{1.0f};
    float Intensity = 0.0f;
    LightShadows Shadows = LightShadows::None;
    float ShadowStrength = 0.0f;
};

struct LocalLightItem {
    Vec3 Position{0.0f};
    Vec3 Direction{0.0f, 0.0f, 1.0f};
    Vec3 Color{1.0f};
    float Intensity = 0.0f;
    float Range = 0.0f;
    float SpotAngle = 0.0f;
    LightType Type = LightType::Point;
};

struct FramePacket {
    int Width = 0, Height = 0;
    int QualityLevel = 0;
    std::vector<DrawItem> Items;
    std::vector<EmitterItem> Emitters;
    std::vector<CameraItem> Cameras; // lowest Depth first
    SunItem Sun;
    std::vector<LocalLightItem> Locals; // every one that shines, in the scene's order
    bool HasLook = false;               // the scene has its RenderSettings (else the defaults)
    SceneLook Look;
    const UiDrawList* Ui = nullptr;

    // The local lights that reach within `radius` of `point`, nearest first, at most
    // Light::kMaxLocalLights, into `out` (indices into Locals): as Light::LocalLightsNear.
    void LocalsNear(Vec3 point, float radius, std::vector<int>& out) const;
};

// Remembers how long each drawn component has stood still, from frame to frame.
class StillnessTracker {
public:
    // Starts a frame: forgets, now and then, what has not been seen for a while (a new
    // component at a freed address then starts as moving).
    void BeginFrame();
    // Fills the item's stillness fields; `fixed` marks what never moves (merged scenery, the
    // ground), kept from the first frame it is seen.
    void Mark(DrawItem& d, const void* id, bool fixed);
    void Clear() { still_.clear(); }

private:
    std::unordered_map<const void*, Stillness> still_;
    uint64_t frame_ = 0;
};

// Fills `packet` from the current engine's scene (its arrays are kept, so a frame allocates
// nothing once they have room). Width, Height and Ui are the caller's.
void GatherFramePacket(FramePacket& packet, StillnessTracker& still);

} // namespace hh
