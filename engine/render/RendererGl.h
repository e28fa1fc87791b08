// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's GL side, shared by the files of its passes (ShadowPass, ScenePass, SkyPass,
// ParticlePass, UiPass) and of its GPU objects (GlResources, TerrainGpu). Only those include
// it: nothing outside engine/render sees GL. Each pass reads the frame's packet (FramePacket.h)
// and the camera's context below, never the scene.
#pragma once

#include "engine/render/FrameKeys.h"
#include "engine/render/FramePacket.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hh {

struct Particle;

namespace gl {

double Now();

// Adds the time from its making to its end to one figure of the set-up cost.
class CostTimer {
public:
    CostTimer(int& count, double& seconds) : count_(count), seconds_(seconds), start_(Now()) {}
    ~CostTimer() {
        ++count_;
        seconds_ += Now() - start_;
    }
    CostTimer(const CostTimer&) = delete;
    CostTimer& operator=(const CostTimer&) = delete;

private:
    int& count_;
    double& seconds_;
    double start_;
};

GLuint Link(const char* vs, const char* fs);
GLuint LinkSurface(unsigned key);

// A program with its uniform locations looked up once, by name (the literal's address, so a
// lookup allocates nothing).
struct Program {
    GLuint Id = 0;
    std::unordered_map<const char*, GLint> Locations;
    GLint operator[](const char* name) {
        auto it = Locations.find(name);
        if (it != Locations.end())
            return it->second;
        const GLint loc = glGetUniformLocation(Id, name);
        Locations.emplace(name, loc);
        return loc;
    }
};

// The features of a surface program, one variant per combination in use (see the shader).
enum SurfaceFeature : unsigned {
    kTerrainFeature = 1u << 0,
    kUnlitFeature = 1u << 1,
    kShadowsFeature = 1u << 2,
    kMovingFeature = 1u << 3,
    kLocalsFeature = 1u << 4,
};
constexpr unsigned kPcfShift = 5;   // 2 bits: taps 1..3
constexpr unsigned kFogShift = 7;   // 2 bits: FogMode
constexpr unsigned kLayerShift = 9; // 4 bits: the terrain layers a chunk shows
constexpr unsigned kAllLayers = 0xFu << kLayerShift;
constexpr unsigned kVertexLitFeature = 1u << 13; // meshes lit per vertex (the terrain always is)
constexpr unsigned kSurfaceVariants = 1u << 14;

// One particle as the particle shader draws it: a quad of two triangles round Centre, spanning
// Centre - AxisX - AxisY to Centre + AxisX + AxisY, made by the vertex shader.
struct ParticleInstance {
    Vec3 Centre;
    Vec3 AxisX;
    Vec3 AxisY;
    Vec4 Color;
};

// One emitter's share of the frame's particle instances.
struct ParticleRun {
    const ParticleSystem* System = nullptr;
    size_t First = 0, Count = 0;
};

// A square of the terrain's grid with its own bounds, so that what is out of view is not drawn.
struct TerrainChunk {
    Vec3 Lo, Hi;                  // local to the terrain
    GLsizei First = 0, Count = 0; // a range of the index buffer
    // The layers with any weight in the chunk (surface key bits): a chunk all grass samples
    // one texture, not four.
    unsigned Layers = kAllLayers;
    // The same ground at every other vertex (its border kept whole, so it meets any
    // neighbour without a crack), for far away; 0 when the chunk has none.
    GLsizei CoarseFirst = 0, CoarseCount = 0;
};

struct TerrainGpu {
    std::weak_ptr<TerrainData> Owner;
    GLuint Vao = 0, Vbo = 0, Weights = 0, Ibo = 0;
    uint64_t Version = 0;
    GLsizei IndexCount = 0;
    std::vector<TerrainChunk> Chunks; // row by row, each chunk's indices after the last one's
    void Free();
};

// The grid's quads regrouped by chunk (each chunk one range of `indices`), then each chunk's
// coarse version after all the whole ones; a mesh that is not the grid is one chunk.
void BuildTerrainChunks(TerrainData& d, std::vector<uint32_t>& indices,
                        std::vector<TerrainChunk>& chunks);

// A depth texture with its framebuffer, read with depth compares: a shadow map.
struct DepthMap {
    GLuint Tex = 0, Fbo = 0;
    int Size = 0;
    bool Ensure(int size); // true when it was (re)made: whatever it held is gone
    void Free();
};

// One float attribute of an interleaved vertex in the bound array buffer.
struct VertexAttribute {
    GLuint Location;
    GLint Components;
    size_t Offset;
};
// Enables and points the bound vertex array's attributes at the bound array buffer.
void SetVertexLayout(GLsizei stride, std::initializer_list<VertexAttribute> attributes);
// Meshes and terrain share one vertex: position, normal, uv at locations 0-2.
void SetMeshVertexLayout();
// Writes `bytes` into the bound buffer at `target`, which holds room for `room` bytes: grown (to
// twice what is asked, so a list that grows a little each frame does not grow it each time) only
// when they do not fit, else written over in place. The last frame's draws are done with it
// (WaitForLastFrame), so nothing waits.
void StreamInto(GLenum target, size_t& room, const void* data, size_t bytes);
// Sets the bound 2-D texture to be minified with `minFilter`, magnified linearly and clamped
// at its edges, as every texture the renderer makes for itself is.
void SetLinearClamp(GLenum minFilter = GL_LINEAR);
void SetMat4(GLint loc, const Mat4& m);
void SetVec3(GLint loc, Vec3 v);

// What every pass of a frame reads besides the packet: the target, the light, and the camera
// being drawn.
struct FrameContext {
    const FramePacket* Packet = nullptr;
    RenderStats* Stats = nullptr;
    int Width = 0, Height = 0;
    const QualityProfile* Quality = nullptr;
    Vec3 LightDir{0.0f, -1.0f, 0.0f};
    Vec3 LightColor{0.0f};
    bool Shadows = false;
    float ViewDistance = 0.0f; // the quality's limit on a perspective camera's far plane, or 0
    bool VertexLit = false;    // meshes lit per vertex
    bool Scaled = false;       // the 3D scene goes into a smaller target, then is stretched up
    int SceneW = 0, SceneH = 0;
    GLuint SceneFbo = 0;
    // The camera being drawn.
    const CameraItem* Cam = nullptr;
    bool OverView = false; // over part of another camera that fills the window (a minimap)
    int Vx = 0, Vy = 0, Vw = 0, Vh = 0;
    Mat4 View{1.0f}, Proj{1.0f}, ViewProj{1.0f};
    float Far = 0.0f; // the far plane it is drawn with
    Frustum Planes{};
    Vec3 CamPos{0.0f};
    SceneLook::Resolved Look;
    Mat4 ShadowMat{1.0f};
    Frustum ShadowPlanes{}, MovingPlanes{}; // where each map can cast
    float ShadowTexel = 0.0f, NormalBias = 0.0f, ShadowDistance = 0.0f;
    bool MovingShadows = false; // something that moves casts into the small map this frame
    Mat4 MovingShadowMat{1.0f};
    float MovingTexel = 0.0f, MovingBias = 0.0f;
    // The surface pass's lights near the camera and its shadow filter.
    int LocalCount = 0;
    Vec4 LocalPos[Light::kMaxLocalLights], LocalDir[Light::kMaxLocalLights];
    Vec3 LocalColor[Light::kMaxLocalLights];
    int DrawLocal[Light::kMaxLocalLights] = {}; // of those, the ones reaching the draw
    int DrawLocalCount = 0;
    int Taps = 1;
    float CoarseTerrainDistance = 150.0f; // terrain chunks further away draw every other vertex
};

} // namespace gl

struct Renderer::Gl {
    using Program = gl::Program;
    using FrameContext = gl::FrameContext;

    GpuPrepCost Cost;
    bool Ready = false;
    bool Failed = false;
    bool Software = false; // the context shades on the CPU (see QualityProfile)
    Program Depth, Particles, Ui;
    // Sky programs by the features a sky shows (panorama, stars, sun, clouds) and whether they
    // bake its map, made when needed.
    std::array<Program, 32> Skies;
    Program& UseSky(unsigned features);
    // The sky's cloud noise, uploaded the first time a cloudy sky shows.
    GLuint CloudNoise = 0;
    void EnsureCloudNoise();
    // The sky's gradient, panorama and clouds by direction (see the shader), drawn again only
    // when they change (SkyMapKey hashes what they are drawn from).
    GLuint SkyMap = 0;
    uint64_t SkyMapKey = 0;
    void EnsureSkyMap(FrameContext& f, const SkyMaterial& sky, float clouds);
    // Surface programs by feature key, made the first time a draw needs one. Pass is the
    // surface pass whose shared uniforms (camera, light, fog, shadows) the program holds.
    struct SurfaceVariant {
        Program Prog;
        uint64_t Pass = 0;
        const Material* LastMaterial = nullptr; // its uniforms are set in Prog already
    };
    std::array<std::unique_ptr<SurfaceVariant>, gl::kSurfaceVariants> Surfaces;
    SurfaceVariant* CurrentSurface = nullptr;
    const Material* BoundMaterial = nullptr; // whose texture unit 0 holds, in this surface pass
    uint64_t SurfacePass = 0;
    Program& UseSurface(FrameContext& f, unsigned key);
    void SetSharedSurfaceUniforms(FrameContext& f, Program& s);
    GLuint EmptyVao = 0;
    GLuint White = 0;
    TexturePtr Puff;
    // Shadows in two maps: one of the settled casters (scenery, terrain) round the view, kept
    // between frames, and a small one fitted round what moves (the rig), drawn each frame.
    gl::DepthMap SceneryShadow, MovingShadow;
    // Scene target for render scales below 1.
    GLuint SceneFbo = 0, SceneColor = 0, SceneDepth = 0;
    int SceneW = 0, SceneH = 0;
    // Streaming buffers.
    GLuint ParticleVao = 0, ParticleVbo = 0;
    GLuint UiVao = 0, UiVbo = 0, UiIbo = 0;
    size_t UiVboBytes = 0, UiIboBytes = 0; // what the UI buffers hold room for
    // The particle instances of a frame go into one buffer, each camera's after the last one's,
    // so that no draw of the frame waits for a buffer another one still reads. It grows when a
    // frame needs more, and is otherwise only written into.
    std::vector<gl::ParticleInstance> ParticleScratch;
    std::vector<gl::ParticleRun> ParticleRuns;
    size_t ParticleCapacity = 0, ParticleCursor = 0; // in instances
    // What we uploaded, to free it when its owner is gone.
    struct TextureEntry {
        std::weak_ptr<Texture> Owner;
        GLuint Name = 0;
    };
    struct MeshEntry {
        std::weak_ptr<Mesh> Owner;
        GLuint Vao = 0, Vbo = 0, Ibo = 0;
    };
    std::vector<TextureEntry> Textures;
    std::vector<MeshEntry> Meshes;
    std::unordered_map<const TerrainData*, gl::TerrainGpu> Terrains;
    GLint TargetFbo = 0;
    // The end of the last frame's commands. A driver whose swap does not wait (the offscreen
    // one) would otherwise let frames pile up in its queue, each holding its own copies of the
    // streamed buffers: gigabytes within seconds and frames of several seconds when it drains.
    GLsync FrameFence = nullptr;
    void WaitForLastFrame();

    void Init();
    void Release();
    void Sweep();
    GLuint TextureName(const TexturePtr& t);
    void BindTexture(int unit, const TexturePtr& t) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, t ? TextureName(t) : White);
    }
    void UploadMesh(const MeshPtr& m);
    gl::TerrainGpu& UploadTerrain(const std::shared_ptr<TerrainData>& d);
    void EnsureSceneTarget(int w, int h);

    // Pictures of the cameras over part of the window (the minimap, a top view) that clear
    // what they show: drawn every few frames into their own target, shown every frame.
    struct TopViewPicture {
        const void* Camera = nullptr;
        GLuint Fbo = 0, Color = 0, Depth = 0;
        int W = 0, H = 0;
        uint64_t DrawnFrame = 0;
        uint64_t SeenFrame = 0;
        void Free();
    };
    std::vector<TopViewPicture> TopViews;
    uint64_t TopViewFrame = 0; // frames drawn, for the top views' pace
    // Draws the camera's passes into its picture when due, then shows the picture in its
    // viewport; false when the camera is drawn straight into the scene instead.
    bool TopViewPass(FrameContext& f, const std::function<void()>& passes);
    void SweepTopViews();

    // The frame's packet, its stillness and its keys, kept between frames so that drawing one
    // allocates nothing new.
    FramePacket Packet;
    StillnessTracker Still;
    RestKeyer Rest;
    // SceneKey gathered the packet in this engine frame (what it points to lives until the
    // frame ends): Render reuses it then, and only then.
    bool Gathered = false;
    uint64_t GatheredFrame = 0;
    uint64_t RenderedFrames = 0;
    // Scratch of the passes.
    std::vector<DrawItem*> Opaque, Blended;
    std::vector<EmitterItem> Emitters;
    std::vector<int> NearLocals;
    std::vector<std::pair<float, const Particle*>> Order;
    uint64_t SceneryKey = 0; // what each map holds (a hash); 0 = nothing yet
    uint64_t MovingKey = 0;

    // The passes of a frame, in the order Render runs them.
    FrameContext BeginFrame(int width, int height, float renderScale, RenderStats& stats);
    bool BeginCamera(FrameContext& f, const CameraItem& cam);
    void ShadowPass(FrameContext& f);
    void ClearCamera(FrameContext& f);
    void OpaquePass(FrameContext& f);
    void SkyPass(FrameContext& f);
    void TransparentPass(FrameContext& f);
    void ParticlePass(FrameContext& f);
    void UpscalePass(FrameContext& f);
    void UiPass(FrameContext& f, const UiDrawList& list);
    // What the passes share.
    void BeginSurfaces(FrameContext& f);
    void DrawSurface(FrameContext& f, const DrawItem& d);
    void DrawTerrainSurface(FrameContext& f, const DrawItem& d, unsigned fog,
                            const glm::mat3& normalMat);
    // The shadow and light features a receiver within these world bounds needs; fills the
    // frame's per-draw light list for SetLocalLights.
    unsigned ReceiverFeatures(FrameContext& f, bool receive, Vec3 lo, Vec3 hi);
    void SetLocalLights(FrameContext& f, Program& s);
    void DrawTerrain(const DrawItem& d, const Frustum& planes, RenderStats& stats,
                     bool countTriangles);
    // The shadow pass's stages.
    struct ShadowFit {
        Mat4 LightView{1.0f};
        Vec3 Up{0.0f, 1.0f, 0.0f};
        float Radius = 0.0f;
    };
    ShadowFit FitSceneryShadow(FrameContext& f);
    void DrawCasters(FrameContext& f, bool settled, const Mat4& viewProj, const Frustum& planes);
    void MovingShadowPass(FrameContext& f, const ShadowFit& fit, CasterKeys& keys);
    // The particle pass's stages: this camera's instances, then their draws.
    void FillParticles(FrameContext& f);
    void DrawParticles(FrameContext& f);
};

} // namespace hh
