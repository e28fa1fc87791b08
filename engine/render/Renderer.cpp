// The GL side of the renderer. Every GL call of the 3D and UI passes lives in this file.
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CloudNoise.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MipChain.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <initializer_list>
#include <limits>
#include <string>
#include <unordered_map>

namespace hh {
namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

GLuint Compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("shader compile failed: ") + log);
    }
    return s;
}

GLuint Link(GLuint v, GLuint f) {
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("shader link failed: ") + log);
    }
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

GLuint Link(const char* vs, const char* fs) {
    return Link(Compile(GL_VERTEX_SHADER, vs), Compile(GL_FRAGMENT_SHADER, fs));
}

} // namespace

bool IsSoftwareRenderer(const char* name) {
    if (!name)
        return false;
    const std::string n(name);
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (n.find(cpu) != std::string::npos)
            return true;
    return false;
}

namespace {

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

std::string SurfaceDefines(unsigned key) {
    auto flag = [&](const char* name, unsigned bit) {
        return std::string("#define ") + name + ((key & bit) ? " 1\n" : " 0\n");
    };
    return "#version 300 es\n" + flag("TERRAIN", kTerrainFeature) + flag("UNLIT", kUnlitFeature) +
           flag("SHADOWS", kShadowsFeature) + flag("MOVING", kMovingFeature) +
           flag("LOCALS", kLocalsFeature) + flag("VERTEXLIT", kVertexLitFeature | kTerrainFeature) +
           flag("LAYER0", 1u << kLayerShift) + flag("LAYER1", 2u << kLayerShift) +
           flag("LAYER2", 4u << kLayerShift) + flag("LAYER3", 8u << kLayerShift) + "#define PCF " +
           std::to_string((key >> kPcfShift) & 3u) + "\n#define FOG " +
           std::to_string((key >> kFogShift) & 3u) + "\n";
}

GLuint LinkSurface(unsigned key) {
    const std::string defines = SurfaceDefines(key);
    auto stage = [&](GLenum type, const char* body) {
        const char* sources[3] = {defines.c_str(), gl_shaders::kSurfaceCommon, body};
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 3, sources, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            Log::Error("surface shader " + std::to_string(key) + " compile failed: " + log);
        }
        return shader;
    };
    return Link(stage(GL_VERTEX_SHADER, gl_shaders::kSurfaceVertexBody),
                stage(GL_FRAGMENT_SHADER, gl_shaders::kSurfaceFragmentBody));
}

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

struct Plane {
    Vec3 N;
    float D;
};

std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
    // Rows of the matrix combined (Gribb and Hartmann); glm is column-major.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out{};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(p[i]));
        out[i] = {Vec3(p[i]) / len, p[i].w / len};
    }
    return out;
}

// World bounds of a local box under a matrix.
void WorldBounds(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& outLo, Vec3& outHi) {
    const Vec3 c = Vec3(model * Vec4((lo + hi) * 0.5f, 1.0f));
    const Vec3 e = (hi - lo) * 0.5f;
    Vec3 ext(0.0f);
    for (int i = 0; i < 3; ++i)
        ext[i] =
            std::abs(model[0][i]) * e.x + std::abs(model[1][i]) * e.y + std::abs(model[2][i]) * e.z;
    outLo = c - ext;
    outHi = c + ext;
}

bool Visible(const std::array<Plane, 6>& planes, Vec3 lo, Vec3 hi) {
    for (const Plane& p : planes) {
        const Vec3 v(p.N.x >= 0 ? hi.x : lo.x, p.N.y >= 0 ? hi.y : lo.y, p.N.z >= 0 ? hi.z : lo.z);
        if (glm::dot(p.N, v) + p.D < 0.0f)
            return false;
    }
    return true;
}

struct Stillness;

struct DrawItem {
    Mat4 Model;
    Mesh* MeshPtr = nullptr;
    MeshRenderer* Renderer = nullptr;
    Terrain* TerrainPtr = nullptr;
    Vec3 Lo, Hi;
    bool Cast = true;
    bool Receive = true;
    float Distance = 0.0f;  // from the camera being drawn: to the bounds (opaque), centre (blended)
    int Band = 0;           // opaque: the distance band drawn together, nearest first
    bool Settled = false;   // in the kept layer of shadows (see MarkSettled)
    bool MaySettle = false; // still long enough to join that layer when it is drawn anyway
    Stillness* Still = nullptr;
    Mat4 Place{1.0f}; // where it last moved to (see MarkSettled): what the shadow keys hold
};

// How long an object has stood still, to tell scenery from what moves.
struct Stillness {
    Mat4 Model{1.0f};
    int StillFrames = 0;
    uint64_t SeenFrame = 0; // 0: not seen yet
    bool Kept = false;      // drawn into the kept layer of shadows
};
constexpr int kSettledFrames = 30;
// A caster that has come to rest waits in the small map (which costs nothing while it keeps
// still) until the kept layer is drawn anyway, so that stopping costs no frame of its own; only
// after this long at rest does it move over by itself, before the small map grows too coarse
// for it (a parked rig and a walker walking away from it).
constexpr int kKeptAfterFrames = 600;

// The opaque pass's distance band: 0 within 4 m, then bands twice as deep each (12, 28, 60, 124
// m...); the terrain, at the largest distance, last.
int DistanceBand(float distance) {
    if (distance >= std::numeric_limits<float>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::log2(1.0f + std::max(distance, 0.0f) / 4.0f));
}

// Distance from a point to a box, 0 inside it.
float DistanceToBox(Vec3 p, Vec3 lo, Vec3 hi) {
    return glm::length(glm::max(glm::max(lo - p, p - hi), Vec3(0.0f)));
}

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
    ParticleSystem* System = nullptr;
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

// Appends the coarse triangles of the chunk of quads [cx, cx + n) x [cz, cz + m) of a grid
// `row` vertices wide (n and m even): 2 x 2 quads become two triangles, and those along the
// chunk's border a fan round their centre through every border vertex. Winding as the grid's.
void AppendCoarseChunk(std::vector<uint32_t>& out, uint32_t row, int cx, int cz, int n, int m) {
    auto tri = [&](glm::ivec2 a, glm::ivec2 b, glm::ivec2 c) {
        // The grid's triangles turn clockwise in (i, j); keep to that.
        const glm::ivec2 u = b - a, v = c - a;
        if (u.x * v.y - u.y * v.x > 0)
            std::swap(b, c);
        for (glm::ivec2 p : {a, b, c})
            out.push_back(static_cast<uint32_t>(p.y) * row + static_cast<uint32_t>(p.x));
    };
    for (int j = cz; j < cz + m; j += 2) {
        for (int i = cx; i < cx + n; i += 2) {
            const glm::ivec2 corner[4] = {{i, j}, {i + 2, j}, {i + 2, j + 2}, {i, j + 2}};
            const bool border[4] = {j == cz, i + 2 == cx + n, j + 2 == cz + m, i == cx};
            if (!border[0] && !border[1] && !border[2] && !border[3]) {
                tri(corner[0], corner[3], corner[2]);
                tri(corner[0], corner[2], corner[1]);
                continue;
            }
            const glm::ivec2 centre(i + 1, j + 1);
            for (int side = 0; side < 4; ++side) {
                const glm::ivec2 a = corner[side], b = corner[(side + 1) % 4];
                if (border[side]) {
                    const glm::ivec2 mid = (a + b) / 2;
                    tri(centre, a, mid);
                    tri(centre, mid, b);
                } else {
                    tri(centre, a, b);
                }
            }
        }
    }
}

struct TerrainGpu {
    std::weak_ptr<TerrainData> Owner;
    GLuint Vao = 0, Vbo = 0, Weights = 0, Ibo = 0;
    uint64_t Version = 0;
    uint64_t Serial = 0; // as Mesh::GpuSerial
    GLsizei IndexCount = 0;
    std::vector<TerrainChunk> Chunks; // row by row, each chunk's indices after the last one's
};

constexpr int kTerrainChunkQuads = 32; // quads per chunk side

// FNV-1a over raw bytes: the shadow map is kept while what it shows hashes the same.
struct Hasher {
    uint64_t Value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            Value = (Value ^ b[i]) * 1099511628211ull;
    }
    template <typename T> void Add(const T& v) { Add(&v, sizeof v); }
};

// One float attribute of an interleaved vertex in the bound array buffer.
struct VertexAttribute {
    GLuint Location;
    GLint Components;
    size_t Offset;
};

// Enables and points the bound vertex array's attributes at the bound array buffer.
void SetVertexLayout(GLsizei stride, std::initializer_list<VertexAttribute> attributes) {
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(a.Location);
        glVertexAttribPointer(a.Location, a.Components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(a.Offset));
    }
}

// Writes `bytes` into the bound buffer at `target`, which holds room for `room` bytes: grown (to
// twice what is asked, so a list that grows a little each frame does not grow it each time) only
// when they do not fit, else written over in place. The last frame's draws are done with it
// (WaitForLastFrame), so nothing waits.
void StreamInto(GLenum target, size_t& room, const void* data, size_t bytes) {
    if (bytes > room) {
        room = bytes * 2;
        glBufferData(target, static_cast<GLsizeiptr>(room), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Sets the bound 2-D texture to be minified with `minFilter`, magnified linearly and clamped
// at its edges, as every texture the renderer makes for itself is.
void SetLinearClamp(GLenum minFilter = GL_LINEAR) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Meshes and terrain share one vertex: position, normal, uv at locations 0-2.
void SetMeshVertexLayout() {
    SetVertexLayout(sizeof(MeshVertex), {{0, 3, offsetof(MeshVertex, Position)},
                                         {1, 3, offsetof(MeshVertex, Normal)},
                                         {2, 2, offsetof(MeshVertex, Uv)}});
}

} // namespace

struct FrameContext;

// A depth texture with its framebuffer, read with depth compares: a shadow map.
struct DepthMap {
    GLuint Tex = 0, Fbo = 0;
    int Size = 0;
    // True when it was (re)made: whatever it held is gone.
    bool Ensure(int size) {
        if (Tex != 0 && Size == size)
            return false;
        if (Tex == 0) {
            glGenTextures(1, &Tex);
            glGenFramebuffers(1, &Fbo);
        }
        glBindTexture(GL_TEXTURE_2D, Tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        SetLinearClamp();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Tex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        Size = size;
        return true;
    }
    void Free() {
        glDeleteTextures(1, &Tex);
        glDeleteFramebuffers(1, &Fbo);
        Tex = Fbo = 0;
        Size = 0;
    }
};

struct Renderer::Gl {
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
    std::array<std::unique_ptr<SurfaceVariant>, kSurfaceVariants> Surfaces;
    SurfaceVariant* CurrentSurface = nullptr;
    const Material* BoundMaterial = nullptr; // whose texture unit 0 holds, in this surface pass
    uint64_t SurfacePass = 0;
    Program& UseSurface(FrameContext& f, unsigned key);
    void SetSharedSurfaceUniforms(FrameContext& f, Program& s);
    GLuint EmptyVao = 0;
    GLuint White = 0;
    TexturePtr Puff;
    // Shadow map.
    // Shadows in two maps: one of the settled casters (scenery, terrain) round the view, kept
    // between frames, and a small one fitted round what moves (the rig), drawn each frame.
    DepthMap SceneryShadow, MovingShadow;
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
    std::vector<ParticleInstance> ParticleScratch;
    std::vector<ParticleRun> ParticleRuns;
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
    std::unordered_map<const TerrainData*, TerrainGpu> Terrains;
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
    TerrainGpu& UploadTerrain(const std::shared_ptr<TerrainData>& d);
    void EnsureSceneTarget(int w, int h);

    // Scratch of the frame, kept between frames so that drawing one allocates nothing new.
    std::vector<DrawItem> Items;
    std::vector<ParticleSystem*> Emitters;
    std::vector<GameObject*> Roots;
    std::vector<Transform*> Stack;
    std::vector<Camera*> Cameras;
    std::vector<Light*> Locals;
    std::vector<DrawItem*> Opaque, Blended;
    std::vector<std::pair<float, const Particle*>> Order;
    uint64_t SceneryKey = 0; // what each map holds (a hash); 0 = nothing yet
    uint64_t MovingKey = 0;
    std::unordered_map<const void*, Stillness> Still; // by renderer or terrain component
    uint64_t FrameNumber = 0;
    void MarkSettled(DrawItem& d, const void* id, bool fixed);
    // Counts every upload of geometry, numbering each (Mesh::GpuSerial): a mesh made anew at a
    // freed one's address, with the same version, must still redraw the shadow map.
    uint64_t GeometryGeneration = 0;

    // The passes of a frame, in the order Render runs them.
    void Gather();
    // SceneKey gathered the items in this engine frame (what they point to lives until the
    // frame ends): Render reuses them then, and only then.
    bool Gathered = false;
    uint64_t GatheredFrame = 0;
    std::vector<float> Places, SeenPlaces; // SceneKey's places of this frame and the last moved
    uint64_t PlaceGeneration = 0;
    uint64_t RenderedFrames = 0;
    bool BeginCamera(FrameContext& f, Camera* cam);
    void ShadowPass(FrameContext& f);
    void ClearCamera(FrameContext& f);
    void OpaquePass(FrameContext& f);
    void SkyPass(FrameContext& f);
    void TransparentPass(FrameContext& f);
    void ParticlePass(FrameContext& f);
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
    void DrawTerrain(const DrawItem& d, const std::array<Plane, 6>& planes, RenderStats& stats,
                     bool countTriangles);
};

void Renderer::Gl::Init() {
    using namespace gl_shaders;
    {
        CostTimer timer(Cost.Programs, Cost.ProgramSeconds);
        Depth.Id = Link(kDepthVertex, kDepthFragment);
        Particles.Id = Link(kParticleVertex, kParticleFragment);
        Ui.Id = Link(kUiVertex, kUiFragment);
        Cost.Programs += 2;
    }
    PaintCloudNoiseAhead(); // the first cloudy sky uploads it
    glGenVertexArrays(1, &EmptyVao);
    Software = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &White);
    glBindTexture(GL_TEXTURE_2D, White);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    Puff = ProceduralTextures::SmokePuff();

    glGenVertexArrays(1, &ParticleVao);
    glGenBuffers(1, &ParticleVbo);
    glBindVertexArray(ParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, ParticleVbo);
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &UiVao);
    glGenBuffers(1, &UiVbo);
    glGenBuffers(1, &UiIbo);
    glBindVertexArray(UiVao);
    glBindBuffer(GL_ARRAY_BUFFER, UiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UiIbo);
    SetVertexLayout(sizeof(UiVertex), {{0, 2, offsetof(UiVertex, Position)},
                                       {1, 2, offsetof(UiVertex, Uv)},
                                       {2, 4, offsetof(UiVertex, Color)}});
    glBindVertexArray(0);

    glUseProgram(Particles.Id);
    glUniform1i(Particles["uTex"], 0);
    glUseProgram(Ui.Id);
    glUniform1i(Ui["uTex"], 0);
    glUseProgram(0);
    Ready = true;
}

void Renderer::Gl::Release() {
    if (!Ready)
        return;
    // Live owners forget their GPU copies, so a later renderer uploads them afresh.
    for (auto& e : Textures) {
        if (auto t = e.Owner.lock()) {
            t->GpuHandle = 0;
            t->GpuVersion = 0;
        }
        glDeleteTextures(1, &e.Name);
    }
    Textures.clear();
    for (auto& e : Meshes) {
        if (auto m = e.Owner.lock()) {
            m->GpuVao = m->GpuVbo = m->GpuIbo = 0;
            m->GpuVersion = 0;
        }
        glDeleteVertexArrays(1, &e.Vao);
        GLuint bufs[2] = {e.Vbo, e.Ibo};
        glDeleteBuffers(2, bufs);
    }
    Meshes.clear();
    for (auto& [key, t] : Terrains) {
        glDeleteVertexArrays(1, &t.Vao);
        GLuint bufs[3] = {t.Vbo, t.Weights, t.Ibo};
        glDeleteBuffers(3, bufs);
    }
    Terrains.clear();
    for (Program* p : {&Depth, &Particles, &Ui})
        glDeleteProgram(p->Id);
    for (Program& p : Skies) {
        glDeleteProgram(p.Id);
        p = Program{};
    }
    glDeleteTextures(1, &CloudNoise);
    CloudNoise = 0;
    glDeleteTextures(1, &SkyMap);
    SkyMap = 0;
    SkyMapKey = 0;
    for (auto& v : Surfaces) {
        if (v)
            glDeleteProgram(v->Prog.Id);
        v.reset();
    }
    CurrentSurface = nullptr;
    glDeleteVertexArrays(1, &EmptyVao);
    glDeleteVertexArrays(1, &ParticleVao);
    glDeleteVertexArrays(1, &UiVao);
    GLuint bufs[3] = {ParticleVbo, UiVbo, UiIbo};
    glDeleteBuffers(3, bufs);
    glDeleteTextures(1, &White);
    SceneryShadow.Free();
    MovingShadow.Free();
    glDeleteFramebuffers(1, &SceneFbo);
    glDeleteRenderbuffers(1, &SceneColor);
    glDeleteRenderbuffers(1, &SceneDepth);
    if (FrameFence) {
        glDeleteSync(FrameFence);
        FrameFence = nullptr;
    }
    Ready = false;
    SceneryKey = MovingKey = 0;
    Still.clear();
    SceneFbo = SceneColor = SceneDepth = 0;
    SceneW = SceneH = 0;
    ParticleCapacity = ParticleCursor = 0;
    UiVboBytes = UiIboBytes = 0;
}

void Renderer::Gl::Sweep() {
    // Textures and meshes made and dropped by scenes (or swapped out) give their GPU copies back.
    Textures.erase(std::remove_if(Textures.begin(), Textures.end(),
                                  [](const TextureEntry& e) {
                                      if (!e.Owner.expired())
                                          return false;
                                      glDeleteTextures(1, &e.Name);
                                      return true;
                                  }),
                   Textures.end());
    Meshes.erase(std::remove_if(Meshes.begin(), Meshes.end(),
                                [](const MeshEntry& e) {
                                    if (!e.Owner.expired())
                                        return false;
                                    glDeleteVertexArrays(1, &e.Vao);
                                    const GLuint bufs[2] = {e.Vbo, e.Ibo};
                                    glDeleteBuffers(2, bufs);
                                    return true;
                                }),
                 Meshes.end());
    for (auto it = Terrains.begin(); it != Terrains.end();) {
        if (it->second.Owner.expired()) {
            glDeleteVertexArrays(1, &it->second.Vao);
            GLuint bufs[3] = {it->second.Vbo, it->second.Weights, it->second.Ibo};
            glDeleteBuffers(3, bufs);
            it = Terrains.erase(it);
        } else {
            ++it;
        }
    }
}

GLuint Renderer::Gl::TextureName(const TexturePtr& t) {
    if (t->GpuHandle != 0 && t->GpuVersion == t->Version())
        return t->GpuHandle;
    if (t->Width() <= 0 || t->Height() <= 0)
        return White;
    CostTimer timer(Cost.Textures, Cost.TextureSeconds);
    if (t->GpuHandle == 0) {
        glGenTextures(1, &t->GpuHandle);
        Textures.push_back({t, t->GpuHandle});
    }
    if (!t->HasPixels()) {
        const double start = Now();
        t->Pixels();
        Cost.PaintWaitSeconds += Now() - start;
    }
    glBindTexture(GL_TEXTURE_2D, t->GpuHandle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage is one red byte, read back as white with that alpha.
    const bool coverage = t->IsCoverage();
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, t->Width(), t->Height(), 0,
                 coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
    const GLint swizzle[4] = {coverage ? GL_ONE : GL_RED, coverage ? GL_ONE : GL_GREEN,
                              coverage ? GL_ONE : GL_BLUE, coverage ? GL_RED : GL_ALPHA};
    for (int i = 0; i < 4; ++i)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
    const GLint wrap = t->Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (t->Mipmaps) {
        int level = 0;
        for (const MipLevel& m : MipLevelsBelow(t->Pixels().data(), t->Width(), t->Height()))
            glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, m.Width, m.Height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, m.Pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    t->GpuVersion = t->Version();
    return t->GpuHandle;
}

void Renderer::Gl::UploadMesh(const MeshPtr& m) {
    if (m->GpuVao != 0 && m->GpuVersion == m->Version())
        return;
    CostTimer timer(Cost.Meshes, Cost.MeshSeconds);
    // An index past the vertices would make the GPU read outside the buffer: such a mesh is
    // not drawn at all, and says so once per change.
    const size_t vertexCount = m->Vertices.size();
    const bool usable = std::all_of(m->Indices.begin(), m->Indices.end(),
                                    [vertexCount](uint32_t i) { return i < vertexCount; });
    if (!usable)
        Log::Error("mesh '" + m->Name + "' has indices past its " + std::to_string(vertexCount) +
                   " vertices; not drawn");
    m->GpuIndexCount = usable ? static_cast<uint32_t>(m->Indices.size() / 3 * 3) : 0;
    if (m->GpuVao == 0) {
        glGenVertexArrays(1, &m->GpuVao);
        glGenBuffers(1, &m->GpuVbo);
        glGenBuffers(1, &m->GpuIbo);
        Meshes.push_back({m, m->GpuVao, m->GpuVbo, m->GpuIbo});
    }
    glBindVertexArray(m->GpuVao);
    glBindBuffer(GL_ARRAY_BUFFER, m->GpuVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->Vertices.size() * sizeof(MeshVertex)),
                 m->Vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->GpuIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m->Indices.size() * sizeof(uint32_t)), m->Indices.data(),
                 GL_STATIC_DRAW);
    SetMeshVertexLayout();
    glDisableVertexAttribArray(3);
    glVertexAttrib4f(3, 1.0f, 0.0f, 0.0f, 0.0f);
    glBindVertexArray(0);
    m->GpuVersion = m->Version();
    m->GpuSerial = ++GeometryGeneration;
}

TerrainGpu& Renderer::Gl::UploadTerrain(const std::shared_ptr<TerrainData>& d) {
    TerrainGpu& t = Terrains[d.get()];
    if (t.Owner.lock() != d) {
        // A new terrain, or a new one at a dead one's address: free what the dead one had.
        if (t.Vao != 0) {
            glDeleteVertexArrays(1, &t.Vao);
            const GLuint bufs[3] = {t.Vbo, t.Weights, t.Ibo};
            glDeleteBuffers(3, bufs);
        }
        t = TerrainGpu{};
        t.Owner = d;
    }
    if (t.Vao != 0 && t.Version == d->Version())
        return t;
    CostTimer timer(Cost.Meshes, Cost.MeshSeconds);
    const MeshPtr& m = d->GetMesh();
    const std::vector<Vec4>& w = d->GetVertexWeights();
    if (t.Vao == 0) {
        glGenVertexArrays(1, &t.Vao);
        glGenBuffers(1, &t.Vbo);
        glGenBuffers(1, &t.Weights);
        glGenBuffers(1, &t.Ibo);
    }
    glBindVertexArray(t.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, t.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->Vertices.size() * sizeof(MeshVertex)),
                 m->Vertices.data(), GL_STATIC_DRAW);
    SetMeshVertexLayout();
    glBindBuffer(GL_ARRAY_BUFFER, t.Weights);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(w.size() * sizeof(Vec4)), w.data(),
                 GL_STATIC_DRAW);
    SetVertexLayout(sizeof(Vec4), {{3, 4, 0}}); // the terrain's layer weights
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    // The grid's quads regrouped by chunk, so a chunk is one range of the index buffer.
    const int quads = d->Resolution - 1;
    const size_t expected = static_cast<size_t>(quads) * quads * 6;
    std::vector<uint32_t> indices;
    t.Chunks.clear();
    if (quads > 0 && m->Indices.size() == expected &&
        m->Vertices.size() >= static_cast<size_t>(d->Resolution) * d->Resolution) {
        indices.reserve(expected + expected / 3);
        for (int cz = 0; cz < quads; cz += kTerrainChunkQuads) {
            for (int cx = 0; cx < quads; cx += kTerrainChunkQuads) {
                TerrainChunk c;
                c.First = static_cast<GLsizei>(indices.size());
                c.Lo = Vec3(std::numeric_limits<float>::max());
                c.Hi = Vec3(std::numeric_limits<float>::lowest());
                Vec4 most(0.0f);
                for (int j = cz; j < std::min(cz + kTerrainChunkQuads, quads); ++j) {
                    for (int i = cx; i < std::min(cx + kTerrainChunkQuads, quads); ++i) {
                        const size_t q = (static_cast<size_t>(j) * quads + i) * 6;
                        for (size_t k = 0; k < 6; ++k) {
                            const uint32_t v = m->Indices[q + k];
                            indices.push_back(v);
                            c.Lo = glm::min(c.Lo, m->Vertices[v].Position);
                            c.Hi = glm::max(c.Hi, m->Vertices[v].Position);
                            if (v < w.size())
                                most = glm::max(most, w[v]);
                        }
                    }
                }
                c.Count = static_cast<GLsizei>(indices.size()) - c.First;
                // Under half a step of an 8-bit colour a layer shows nowhere in the chunk.
                c.Layers = 0;
                for (int l = 0; l < 4; ++l)
                    if (most[l] > 0.5f / 255.0f)
                        c.Layers |= (1u << l) << kLayerShift;
                if (c.Layers == 0)
                    c.Layers = kAllLayers;
                t.Chunks.push_back(c);
            }
        }
        // The coarse versions after all the whole ones, in the same order, so that a run of
        // neighbouring coarse chunks is one range too.
        size_t k = 0;
        for (int cz = 0; cz < quads; cz += kTerrainChunkQuads) {
            for (int cx = 0; cx < quads; cx += kTerrainChunkQuads, ++k) {
                const int n = std::min(kTerrainChunkQuads, quads - cx);
                const int mz = std::min(kTerrainChunkQuads, quads - cz);
                if (n % 2 != 0 || mz % 2 != 0 || n < 4 || mz < 4)
                    continue;
                TerrainChunk& c = t.Chunks[k];
                c.CoarseFirst = static_cast<GLsizei>(indices.size());
                AppendCoarseChunk(indices, static_cast<uint32_t>(d->Resolution), cx, cz, n, mz);
                c.CoarseCount = static_cast<GLsizei>(indices.size()) - c.CoarseFirst;
            }
        }
    } else {
        // Not the grid we know: one chunk of everything.
        indices = m->Indices;
        t.Chunks.push_back(
            {m->BoundsMin(), m->BoundsMax(), 0, static_cast<GLsizei>(indices.size())});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    t.IndexCount = static_cast<GLsizei>(indices.size());
    t.Version = d->Version();
    t.Serial = ++GeometryGeneration;
    return t;
}

void Renderer::Gl::WaitForLastFrame() {
    if (!FrameFence)
        return;
    // At most one frame in flight: this frame's CPU work overlapped the last one's drawing.
    // A driver that never signals is given a second, then left alone.
    glClientWaitSync(FrameFence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
    glDeleteSync(FrameFence);
    FrameFence = nullptr;
}

void Renderer::Gl::EnsureSceneTarget(int w, int h) {
    if (SceneFbo != 0 && SceneW == w && SceneH == h)
        return;
    if (SceneFbo == 0) {
        glGenFramebuffers(1, &SceneFbo);
        glGenRenderbuffers(1, &SceneColor);
        glGenRenderbuffers(1, &SceneDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, SceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, SceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, SceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, SceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, SceneDepth);
    SceneW = w;
    SceneH = h;
}

Renderer::Renderer() : gl_(std::make_unique<Gl>()) {}

Renderer::~Renderer() {
    gl_->Release();
}

void Renderer::ReleaseGpu() {
    gl_->Release();
}

bool Renderer::SetQualityLevel(int level) {
    return RenderQuality::SetLevel(level);
}

int Renderer::QualityLevel() const {
    return RenderQuality::Level();
}

namespace {

void SetMat4(GLint loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLint loc, Vec3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

} // namespace

// What every pass of a frame reads: the target, the light, and the camera being drawn.
struct FrameContext {
    RenderStats* Stats = nullptr;
    int Width = 0, Height = 0;
    const QualityProfile* Quality = nullptr;
    const RenderSettings* Settings = nullptr;
    Light* MainLight = nullptr;
    Vec3 LightDir{0.0f, -1.0f, 0.0f};
    Vec3 LightColor{0.0f};
    bool Shadows = false;
    float ViewDistance = 0.0f; // the quality's limit on a perspective camera's far plane, or 0
    bool VertexLit = false;    // meshes lit per vertex
    bool Scaled = false;       // the 3D scene goes into a smaller target, then is stretched up
    int SceneW = 0, SceneH = 0;
    GLuint SceneFbo = 0;
    // The camera being drawn.
    Camera* Cam = nullptr;
    int Vx = 0, Vy = 0, Vw = 0, Vh = 0;
    Mat4 View{1.0f}, Proj{1.0f}, ViewProj{1.0f};
    float Far = 0.0f; // the far plane it is drawn with
    std::array<Plane, 6> Planes{};
    Vec3 CamPos{0.0f};
    RenderSettings::Resolved Look;
    Mat4 ShadowMat{1.0f};
    std::array<Plane, 6> ShadowPlanes{}, MovingPlanes{}; // where each map can cast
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

void Renderer::Gl::MarkSettled(DrawItem& d, const void* id, bool fixed) {
    // A body at rest in the physics trembles by far less than a millimetre, which no shadow
    // texel shows: it counts as still until it strays a millimetre (axes a thousandth) from
    // where it last moved to, so that a parked rig settles and neither map is drawn for it.
    // What never moves (merged scenery, the ground) is kept from the first frame it is seen
    // (again): the level's first frame draws it once, and nothing later has to move it over.
    Stillness& s = Still[id];
    if (fixed && (s.SeenFrame == 0 || s.SeenFrame + 1 != FrameNumber)) {
        s.Model = d.Model;
        s.StillFrames = kSettledFrames;
        s.Kept = true;
    } else {
        bool near = s.SeenFrame != 0 && s.SeenFrame + 1 == FrameNumber;
        for (int c = 0; c < 4 && near; ++c)
            for (int r = 0; r < 4 && near; ++r)
                near = std::abs(s.Model[c][r] - d.Model[c][r]) <= 1e-3f;
        s.StillFrames = near ? std::min(s.StillFrames + 1, kKeptAfterFrames) : 0;
        if (!near) {
            s.Model = d.Model;
            s.Kept = false;
        }
        if (s.StillFrames >= kKeptAfterFrames)
            s.Kept = true;
    }
    s.SeenFrame = FrameNumber;
    d.Settled = s.Kept;
    d.MaySettle = !s.Kept && s.StillFrames >= kSettledFrames;
    d.Still = &s;
    d.Place = s.Model;
}

void Renderer::Gl::Gather() {
    ++FrameNumber;
    // Components gone (or out of sight of the gather) for a while are forgotten, so that a new
    // one at a freed address starts as moving.
    if (FrameNumber % 120 == 0)
        std::erase_if(Still, [&](const auto& e) { return e.second.SeenFrame + 1 < FrameNumber; });
    Items.clear();
    Emitters.clear();
    Engine::Current().RootObjects(Roots);
    for (GameObject* root : Roots) {
        Stack.clear();
        Stack.push_back(&root->GetTransform());
        while (!Stack.empty()) {
            Transform* t = Stack.back();
            Stack.pop_back();
            GameObject& o = t->Owner();
            if (!o.ActiveInHierarchy())
                continue;
            for (const auto& c : o.Components()) {
                Component* comp = c.get();
                if (!comp->Enabled() || o.IsPendingDestroy())
                    continue;
                if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                    if (!mr->Mesh || mr->Mesh->Indices.empty())
                        continue;
                    DrawItem d;
                    d.Model = t->LocalToWorld();
                    d.MeshPtr = mr->Mesh.get();
                    d.Renderer = mr;
                    d.Cast = mr->CastShadows;
                    d.Receive = mr->ReceiveShadows;
                    WorldBounds(d.Model, mr->Mesh->BoundsMin(), mr->Mesh->BoundsMax(), d.Lo, d.Hi);
                    MarkSettled(d, mr, mr->Fixed);
                    Items.push_back(d);
                } else if (auto* tr = dynamic_cast<Terrain*>(comp)) {
                    if (!tr->Data || tr->Data->Resolution < 2)
                        continue;
                    DrawItem d;
                    const Vec3 p = t->Position();
                    const Vec3 sc = t->LossyScale();
                    d.Model = glm::scale(glm::translate(Mat4(1.0f), p), sc);
                    d.TerrainPtr = tr;
                    d.Cast = tr->CastShadows;
                    d.Receive = tr->ReceiveShadows;
                    const MeshPtr& m = tr->Data->GetMesh();
                    WorldBounds(d.Model, m->BoundsMin(), m->BoundsMax(), d.Lo, d.Hi);
                    MarkSettled(d, tr, true);
                    Items.push_back(d);
                } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                    if (ps->ParticleCount() > 0)
                        Emitters.push_back(ps);
                }
            }
            for (Transform* child : t->Children())
                Stack.push_back(child);
        }
    }
}

bool Renderer::Gl::BeginCamera(FrameContext& f, Camera* cam) {
    const Vec4 vp = glm::clamp(cam->Viewport, Vec4(0.0f), Vec4(1.0f));
    f.Vx = static_cast<int>(std::lround(vp.x * f.SceneW));
    f.Vy = static_cast<int>(std::lround(vp.y * f.SceneH));
    f.Vw = static_cast<int>(std::lround(std::min(vp.z, 1.0f - vp.x) * f.SceneW));
    f.Vh = static_cast<int>(std::lround(std::min(vp.w, 1.0f - vp.y) * f.SceneH));
    if (f.Vw <= 0 || f.Vh <= 0)
        return false;
    ++f.Stats->Cameras;
    f.Cam = cam;
    f.View = cam->ViewMatrix();
    // An orthographic camera (a map from above) keeps its depth: the limit is for views across
    // the ground.
    const float farLimit = cam->Orthographic ? 0.0f : f.ViewDistance;
    f.Proj = cam->ProjectionMatrix(static_cast<float>(f.Vw) / f.Vh, farLimit);
    f.Far = cam->FarPlane(farLimit);
    f.ViewProj = f.Proj * f.View;
    f.Planes = FrustumPlanes(f.ViewProj);
    f.CamPos = cam->GetTransform().Position();
    f.Look = f.Settings->Resolve(f.Far);
    if (!cam->ApplyFog || cam->Orthographic)
        f.Look.Fog = FogMode::Off;
    f.ShadowMat = Mat4(1.0f);
    f.ShadowTexel = f.NormalBias = 0.0f;
    f.MovingShadows = false;
    f.ShadowDistance = std::min(f.Quality->ShadowDistance, f.Far);
    // Beyond the shadows, so a coarse chunk never shows its whole self's shadow.
    f.CoarseTerrainDistance = std::max(f.Quality->CoarseTerrainDistance, f.ShadowDistance);
    return true;
}

void Renderer::Gl::DrawTerrain(const DrawItem& d, const std::array<Plane, 6>& planes,
                               RenderStats& stats, bool countDraws) {
    TerrainGpu& t = UploadTerrain(d.TerrainPtr->Data);
    glBindVertexArray(t.Vao);
    // Runs of neighbouring visible chunks in a row are one range, so one draw.
    GLsizei first = 0, count = 0;
    auto flush = [&] {
        if (count == 0)
            return;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        stats.Triangles += countDraws ? count / 3 : 0;
        stats.DrawCalls += 1;
        count = 0;
    };
    for (const TerrainChunk& c : t.Chunks) {
        Vec3 lo, hi;
        WorldBounds(d.Model, c.Lo, c.Hi, lo, hi);
        if (!Visible(planes, lo, hi)) {
            flush();
            continue;
        }
        if (count > 0 && first + count != c.First)
            flush();
        if (count == 0)
            first = c.First;
        count += c.Count;
    }
    flush();
}

void Renderer::Gl::ShadowPass(FrameContext& f) {
    if (!f.Shadows)
        return;
    const QualityProfile& quality = *f.Quality;
    if (SceneryShadow.Ensure(quality.ShadowMapSize))
        SceneryKey = 0;
    const Mat4 invViewProj = glm::inverse(f.ViewProj);
    // Centre and radius of the slice [near, shadowDistance] of the view frustum.
    const float farNdc = [&] {
        const Vec4 p = f.Proj * Vec4(0.0f, 0.0f, -f.ShadowDistance, 1.0f);
        return p.z / p.w;
    }();
    Vec3 corners[8];
    int k = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, farNdc}) {
                const Vec4 w = invViewProj * Vec4(x, y, z, 1.0f);
                corners[k++] = Vec3(w) / w.w;
            }
    Vec3 centre(0.0f);
    for (const Vec3& c : corners)
        centre += c / 8.0f;
    float radius = 0.0f;
    for (const Vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    const Vec3 lightDir = f.LightDir;
    const Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : kUp;
    const Mat4 rotView = glm::lookAt(Vec3(0.0f), lightDir, up);
    // The map moves in steps of an eighth of its size (whole texels, so shadows do not shimmer),
    // not with every step of the camera: the kept layer of scenery then stays valid while the
    // rig drives on. It is made larger by a step so that the slice stays inside it.
    radius += std::ceil(radius / 8.0f);
    const float texelWorld = 2.0f * radius / quality.ShadowMapSize;
    const float step = std::max(texelWorld, std::round(radius / 8.0f / texelWorld) * texelWorld);
    Vec3 lc = Vec3(rotView * Vec4(centre, 1.0f));
    lc = glm::floor(lc / step) * step;
    centre = Vec3(glm::inverse(rotView) * Vec4(lc, 1.0f));
    const float back = radius + 150.0f; // casters behind the slice (hills, tall trees)
    const Mat4 lightView = glm::lookAt(centre - lightDir * back, centre, up);
    const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    f.ShadowMat = lightProj * lightView;
    f.ShadowTexel = 1.0f / quality.ShadowMapSize;
    f.NormalBias = texelWorld * 1.5f;

    // Each map is redrawn only when what it holds would change: the light's matrix, or a
    // caster's place, mesh or shadow flag. A menu, a paused level or a rig at rest reuse both.
    const auto lightPlanes = FrustumPlanes(f.ShadowMat);
    f.ShadowPlanes = lightPlanes;
    Hasher settled, moving;
    Vec3 movingLo, movingHi;
    bool maySettle = false;
    auto keys = [&] {
        settled = Hasher();
        moving = Hasher();
        movingLo = Vec3(std::numeric_limits<float>::max());
        movingHi = Vec3(std::numeric_limits<float>::lowest());
        for (const DrawItem& d : Items) {
            if (!d.Cast || !Visible(lightPlanes, d.Lo, d.Hi))
                continue;
            maySettle = maySettle || d.MaySettle;
            Hasher& key = d.Settled ? settled : moving;
            key.Add(d.Place);
            // The upload's number, not the address alone: a new mesh where a freed one was, or
            // new vertices, make a new key; an upload of something outside the map does not.
            if (d.TerrainPtr) {
                key.Add(d.TerrainPtr->Data.get());
                key.Add(UploadTerrain(d.TerrainPtr->Data).Serial);
            } else {
                UploadMesh(d.Renderer->Mesh);
                key.Add(d.MeshPtr);
                key.Add(d.MeshPtr->GpuSerial);
            }
            if (!d.Settled) {
                // The moving casters' bounds in the light's view.
                for (int c = 0; c < 8; ++c) {
                    const Vec3 corner(c & 1 ? d.Hi.x : d.Lo.x, c & 2 ? d.Hi.y : d.Lo.y,
                                      c & 4 ? d.Hi.z : d.Lo.z);
                    const Vec3 l = Vec3(lightView * Vec4(corner, 1.0f));
                    movingLo = glm::min(movingLo, l);
                    movingHi = glm::max(movingHi, l);
                }
            }
        }
        for (Hasher* key : {&settled, &moving}) {
            key->Add(f.ShadowMat);
            key->Add(SceneryShadow.Size);
        }
    };
    keys();
    // The kept layer is drawn again anyway: what has come to rest joins it now, for free.
    if (maySettle && settled.Value != SceneryKey) {
        for (DrawItem& d : Items)
            if (d.MaySettle) {
                d.Settled = true;
                d.MaySettle = false;
                d.Still->Kept = true;
            }
        keys();
    }

    auto drawCasters = [&](bool settledOnes, const Mat4& viewProj,
                           const std::array<Plane, 6>& planes) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(Depth.Id);
        SetMat4(Depth["uViewProj"], viewProj);
        for (const DrawItem& d : Items) {
            if (!d.Cast || d.Settled != settledOnes || !Visible(planes, d.Lo, d.Hi))
                continue;
            SetMat4(Depth["uModel"], d.Model);
            if (d.TerrainPtr) {
                DrawTerrain(d, planes, *f.Stats, false);
            } else {
                glBindVertexArray(d.MeshPtr->GpuVao);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.MeshPtr->GpuIndexCount),
                               GL_UNSIGNED_INT, nullptr);
                ++f.Stats->DrawCalls;
            }
            ++f.Stats->ShadowCasters;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    };
    if (settled.Value != SceneryKey) {
        SceneryKey = settled.Value;
        glBindFramebuffer(GL_FRAMEBUFFER, SceneryShadow.Fbo);
        glViewport(0, 0, SceneryShadow.Size, SceneryShadow.Size);
        drawCasters(true, f.ShadowMat, lightPlanes);
    }
    if (movingLo.x > movingHi.x)
        return; // nothing moves in the light's view
    // The small map: the moving casters' extent across the light (kept inside the scenery
    // map's), from just before them to far behind, where their shadows may land.
    // Its edges on a grid of a quarter metre, so that a caster trembling on the spot does not
    // move the map (and redraw it) with every frame.
    const float margin = 0.5f;
    auto snapDown = [](float v) { return std::floor(v * 4.0f) / 4.0f; };
    auto snapUp = [](float v) { return std::ceil(v * 4.0f) / 4.0f; };
    const float x0 = std::max(snapDown(movingLo.x - margin), -radius),
                x1 = std::min(snapUp(movingHi.x + margin), radius);
    const float y0 = std::max(snapDown(movingLo.y - margin), -radius),
                y1 = std::min(snapUp(movingHi.y + margin), radius);
    if (x0 >= x1 || y0 >= y1)
        return;
    const float half = std::max(x1 - x0, y1 - y0) * 0.5f;
    const Vec2 mid((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    // lookAt looks down -Z: nearer the light is larger z.
    const float zNear = -snapUp(movingHi.z + margin),
                zFar = -snapDown(movingLo.z) + 2.0f * radius + 150.0f;
    const int movingSize = std::max(256, quality.ShadowMapSize / 4);
    if (MovingShadow.Ensure(movingSize))
        MovingKey = 0;
    const Mat4 movingProj =
        glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half, zNear, zFar);
    f.MovingShadows = true;
    f.MovingShadowMat = movingProj * lightView;
    f.MovingPlanes = FrustumPlanes(f.MovingShadowMat);
    f.MovingTexel = 1.0f / movingSize;
    f.MovingBias = 2.0f * half / movingSize * 1.5f;
    moving.Add(f.MovingShadowMat);
    if (moving.Value == MovingKey)
        return;
    MovingKey = moving.Value;
    glBindFramebuffer(GL_FRAMEBUFFER, MovingShadow.Fbo);
    glViewport(0, 0, movingSize, movingSize);
    drawCasters(false, f.MovingShadowMat, FrustumPlanes(f.MovingShadowMat));
}

void Renderer::Gl::ClearCamera(FrameContext& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, f.SceneFbo);
    glViewport(f.Vx, f.Vy, f.Vw, f.Vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(f.Vx, f.Vy, f.Vw, f.Vh);
    glDepthMask(GL_TRUE);
    if (f.Cam->Clear == CameraClear::SolidColor) {
        const Vec4 bg = f.Cam->BackgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view matrix mirrors Z (our +Z forward becomes GL's -Z), which flips winding.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
}

void Renderer::Gl::BeginSurfaces(FrameContext& f) {
    Light* light = f.MainLight;
    f.Taps = light && light->Shadows == LightShadows::Hard ? 1 : f.Quality->ShadowFilterTaps;
    Light::LocalLightsNear(f.CamPos, f.Far, Locals);
    const std::vector<Light*>& locals = Locals;
    f.LocalCount = std::min(static_cast<int>(locals.size()), Light::kMaxLocalLights);
    for (int i = 0; i < f.LocalCount; ++i) {
        const Light* l = locals[i];
        f.LocalPos[i] = Vec4(l->GetTransform().Position(), l->Range);
        f.LocalColor[i] = l->Color * l->Intensity;
        const float cosHalf =
            l->Type == LightType::Spot
                ? std::cos(glm::radians(std::clamp(l->SpotAngle, 1.0f, 179.0f) * 0.5f))
                : -2.0f;
        f.LocalDir[i] = Vec4(glm::normalize(l->Direction()), cosHalf);
    }
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, f.Shadows ? SceneryShadow.Tex : 0);
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, f.MovingShadows ? MovingShadow.Tex : 0);
    // Every program sets the shared uniforms again when first used in this pass.
    ++SurfacePass;
    CurrentSurface = nullptr;
    BoundMaterial = nullptr;
}

void Renderer::Gl::SetSharedSurfaceUniforms(FrameContext& f, Program& s) {
    Light* light = f.MainLight;
    SetMat4(s["uViewProj"], f.ViewProj);
    SetVec3(s["uLightDir"], f.LightDir);
    SetVec3(s["uLightColor"], f.LightColor);
    SetVec3(s["uAmbSky"], f.Look.AmbientSky);
    SetVec3(s["uAmbGround"], f.Look.AmbientGround);
    SetVec3(s["uCamPos"], f.CamPos);
    glUniform4f(s["uFog"], static_cast<float>(f.Look.Fog), f.Look.FogStart, f.Look.FogEnd,
                f.Look.FogDensity);
    SetVec3(s["uFogColor"], f.Look.FogColor);
    SetMat4(s["uShadowMat"], f.ShadowMat);
    glUniform1f(s["uShadowStrength"], light ? std::clamp(light->ShadowStrength, 0.0f, 1.0f) : 0.0f);
    glUniform1f(s["uShadowTexel"], f.ShadowTexel);
    glUniform1f(s["uNormalBias"], f.NormalBias);
    glUniform1f(s["uShadowDistance"], std::max(f.ShadowDistance, 1.0f));
    SetMat4(s["uMovingShadowMat"], f.MovingShadowMat);
    glUniform1f(s["uMovingTexel"], f.MovingTexel);
    glUniform1f(s["uMovingBias"], f.MovingBias);
}

Program& Renderer::Gl::UseSurface(FrameContext& f, unsigned key) {
    std::unique_ptr<SurfaceVariant>& v = Surfaces[key % kSurfaceVariants];
    if (!v) {
        CostTimer timer(Cost.Programs, Cost.ProgramSeconds);
        v = std::make_unique<SurfaceVariant>();
        v->Prog.Id = LinkSurface(key);
        glUseProgram(v->Prog.Id);
        // Texture units: 0-3 surface layers, 4 and 5 the shadow maps.
        Program& s = v->Prog;
        glUniform1i(s["uTex0"], 0);
        glUniform1i(s["uTex1"], 1);
        glUniform1i(s["uTex2"], 2);
        glUniform1i(s["uTex3"], 3);
        glUniform1i(s["uShadowMap"], 4);
        glUniform1i(s["uMovingShadowMap"], 5);
        CurrentSurface = nullptr;
    }
    if (CurrentSurface != v.get()) {
        glUseProgram(v->Prog.Id);
        CurrentSurface = v.get();
    }
    if (v->Pass != SurfacePass) {
        SetSharedSurfaceUniforms(f, v->Prog);
        v->Pass = SurfacePass;
        v->LastMaterial = nullptr;
    }
    return v->Prog;
}

unsigned Renderer::Gl::ReceiverFeatures(FrameContext& f, bool receive, Vec3 lo, Vec3 hi) {
    // Only what can reach the box is shaded: a shadow map that cannot cover it, or a local
    // light out of range, would add its taps to every pixel for nothing. The picture is the
    // same as with every feature on.
    unsigned key = 0;
    if (receive && f.Shadows && DistanceToBox(f.CamPos, lo, hi) < f.ShadowDistance &&
        Visible(f.ShadowPlanes, lo, hi)) {
        key |= kShadowsFeature | (static_cast<unsigned>(std::clamp(f.Taps, 1, 3)) << kPcfShift);
        if (f.MovingShadows && Visible(f.MovingPlanes, lo, hi))
            key |= kMovingFeature;
    }
    f.DrawLocalCount = 0;
    for (int i = 0; i < f.LocalCount; ++i)
        if (DistanceToBox(Vec3(f.LocalPos[i]), lo, hi) < f.LocalPos[i].w)
            f.DrawLocal[f.DrawLocalCount++] = i;
    if (f.DrawLocalCount > 0)
        key |= kLocalsFeature;
    return key;
}

void Renderer::Gl::SetLocalLights(FrameContext& f, Program& s) {
    Vec4 pos[Light::kMaxLocalLights], dir[Light::kMaxLocalLights];
    Vec3 colour[Light::kMaxLocalLights];
    for (int i = 0; i < f.DrawLocalCount; ++i) {
        pos[i] = f.LocalPos[f.DrawLocal[i]];
        dir[i] = f.LocalDir[f.DrawLocal[i]];
        colour[i] = f.LocalColor[f.DrawLocal[i]];
    }
    glUniform1i(s["uLocalCount"], f.DrawLocalCount);
    if (f.DrawLocalCount > 0) {
        glUniform4fv(s["uLocalPos"], f.DrawLocalCount, glm::value_ptr(pos[0]));
        glUniform3fv(s["uLocalColor"], f.DrawLocalCount, glm::value_ptr(colour[0]));
        glUniform4fv(s["uLocalDir"], f.DrawLocalCount, glm::value_ptr(dir[0]));
    }
}

void Renderer::Gl::DrawSurface(FrameContext& f, const DrawItem& d) {
    RenderStats& stats = *f.Stats;
    const unsigned fog = (static_cast<unsigned>(f.Look.Fog) & 3u) << kFogShift;
    const glm::mat3 normalMat = glm::mat3(glm::transpose(glm::inverse(d.Model)));
    if (d.TerrainPtr) {
        DrawTerrainSurface(f, d, fog, normalMat);
        return;
    }
    static const Material kDefault;
    const Material* m = d.Renderer->Material ? d.Renderer->Material.get() : &kDefault;
    const bool unlit = m->Unlit;
    const unsigned key = fog | (unlit ? kUnlitFeature
                                      : ReceiverFeatures(f, d.Receive, d.Lo, d.Hi) |
                                            (f.VertexLit ? kVertexLitFeature : 0u));
    Program& s = UseSurface(f, key);
    SetMat4(s["uModel"], d.Model);
    if (!unlit) {
        glUniformMatrix3fv(s["uNormalMat"], 1, GL_FALSE, glm::value_ptr(normalMat));
        if (key & kLocalsFeature)
            SetLocalLights(f, s);
    }
    // Draws of one material follow each other (see OpaquePass): its texture and uniforms are
    // set once for the run. Unit 0 is only ever rebound by another material or the terrain,
    // which forget the last material.
    if (CurrentSurface->LastMaterial != m || BoundMaterial != m) {
        BindTexture(0, m->MainTexture);
        glUniform2f(s["uUvScale"], m->Tiling.x, m->Tiling.y);
        glUniform4f(s["uColor"], m->Color.r, m->Color.g, m->Color.b, m->Color.a);
        SetVec3(s["uEmission"], m->Emission);
        glUniform1f(s["uSmooth"], std::clamp(m->Smoothness, 0.0f, 1.0f));
        CurrentSurface->LastMaterial = m;
        BoundMaterial = m;
        ++stats.MaterialChanges;
    }
    UploadMesh(d.Renderer->Mesh);
    glBindVertexArray(d.MeshPtr->GpuVao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.MeshPtr->GpuIndexCount), GL_UNSIGNED_INT,
                   nullptr);
    stats.Triangles += static_cast<int>(d.MeshPtr->GpuIndexCount / 3);
    ++stats.DrawCalls;
}

void Renderer::Gl::DrawTerrainSurface(FrameContext& f, const DrawItem& d, unsigned fog,
                                      const glm::mat3& normalMat) {
    TerrainData& data = *d.TerrainPtr->Data;
    TerrainGpu& t = UploadTerrain(d.TerrainPtr->Data);
    BoundMaterial = nullptr; // the layers take unit 0 from the last material
    Vec4 tileInv(0.0f);
    for (int l = 0; l < TerrainData::kMaxLayers; ++l) {
        const TerrainLayer* layer =
            l < static_cast<int>(data.Layers.size()) ? &data.Layers[l] : nullptr;
        BindTexture(l, layer ? layer->Diffuse : nullptr);
        tileInv[l] = layer && layer->TileSize > 0.0f ? 1.0f / layer->TileSize : 1.0f;
    }
    glBindVertexArray(t.Vao);
    // Each chunk is shaded with what reaches it (its layers, shadows, lights); neighbouring
    // chunks that need the same program are one range, so one draw.
    unsigned current = ~0u;
    GLsizei first = 0, count = 0;
    auto flush = [&] {
        if (count == 0)
            return;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        f.Stats->Triangles += count / 3;
        ++f.Stats->DrawCalls;
        count = 0;
    };
    for (const TerrainChunk& c : t.Chunks) {
        Vec3 lo, hi;
        WorldBounds(d.Model, c.Lo, c.Hi, lo, hi);
        if (!Visible(f.Planes, lo, hi)) {
            flush();
            continue;
        }
        const unsigned key =
            kTerrainFeature | fog | c.Layers | ReceiverFeatures(f, d.Receive, lo, hi);
        // Far off, where a vertex is a few pixels apart, every other one draws the same ground.
        const bool coarse =
            c.CoarseCount > 0 && DistanceToBox(f.CamPos, lo, hi) > f.CoarseTerrainDistance;
        const GLsizei chunkFirst = coarse ? c.CoarseFirst : c.First;
        const GLsizei chunkCount = coarse ? c.CoarseCount : c.Count;
        // Local lights are set per program use, so a chunk lit by others starts a new run.
        const bool sameLights = !(key & kLocalsFeature);
        if (key != current || !sameLights || first + count != chunkFirst)
            flush();
        if (key != current || !sameLights) {
            Program& s = UseSurface(f, key);
            SetMat4(s["uModel"], d.Model);
            glUniformMatrix3fv(s["uNormalMat"], 1, GL_FALSE, glm::value_ptr(normalMat));
            glUniform4f(s["uTileInv"], tileInv.x, tileInv.y, tileInv.z, tileInv.w);
            glUniform4f(s["uColor"], 1.0f, 1.0f, 1.0f, 1.0f);
            SetVec3(s["uEmission"], Vec3(0.0f));
            glUniform1f(s["uSmooth"], 0.05f);
            if (key & kLocalsFeature)
                SetLocalLights(f, s);
            current = key;
        }
        if (count == 0)
            first = chunkFirst;
        count += chunkCount;
    }
    flush();
}

void Renderer::Gl::OpaquePass(FrameContext& f) {
    // Near to far, so that what is hidden fails the depth test before it is shaded (the cost
    // that dominates a software renderer); the terrain, under everything, last of all.
    Opaque.clear();
    Blended.clear();
    for (DrawItem& d : Items) {
        if (!Visible(f.Planes, d.Lo, d.Hi)) {
            ++f.Stats->CulledObjects;
            continue;
        }
        if (d.Renderer && d.Renderer->Material && d.Renderer->Material->Transparent) {
            d.Distance = glm::distance((d.Lo + d.Hi) * 0.5f, f.CamPos);
            Blended.push_back(&d);
            continue;
        }
        d.Distance =
            d.TerrainPtr ? std::numeric_limits<float>::max() : DistanceToBox(f.CamPos, d.Lo, d.Hi);
        d.Band = DistanceBand(d.Distance);
        Opaque.push_back(&d);
    }
    // Near to far by bands that widen with distance, and by material within a band: what is
    // near still hides what is behind it, and a material's draws follow each other, so its
    // texture and uniforms are set once for the run.
    std::sort(Opaque.begin(), Opaque.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->Band != b->Band)
            return a->Band < b->Band;
        const Material* ma = a->Renderer ? a->Renderer->Material.get() : nullptr;
        const Material* mb = b->Renderer ? b->Renderer->Material.get() : nullptr;
        if (ma != mb)
            return std::less<const Material*>()(ma, mb);
        return a->Distance < b->Distance;
    });
    BeginSurfaces(f);
    for (const DrawItem* d : Opaque)
        DrawSurface(f, *d);
}

void Renderer::Gl::EnsureCloudNoise() {
    if (CloudNoise != 0)
        return;
    // Painted on the CPU since Init (see CloudNoise.h); mipmaps keep it from sparkling towards
    // the horizon.
    const std::vector<MipLevel>& levels = CloudNoiseLevels();
    glGenTextures(1, &CloudNoise);
    glBindTexture(GL_TEXTURE_2D, CloudNoise);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_R8, levels[i].Width, levels[i].Height,
                     0, GL_RED, GL_UNSIGNED_BYTE, levels[i].Pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
    SetLinearClamp(GL_LINEAR_MIPMAP_LINEAR);
}

// Sky program features (see the shader): the baking ones take the first two and the last, the
// drawing ones the middle two.
enum SkyFeature : unsigned {
    kSkyPanorama = 1u << 0,
    kSkyStars = 1u << 1,
    kSkySun = 1u << 2,
    kSkyClouds = 1u << 3,
    kSkyBake = 1u << 4,
};
// Texels per side of the sky's map: about 8 a degree round the horizon, as fine as the clouds
// on a 1280 x 720 screen.
constexpr int kSkyMapSize = 1024;

Program& Renderer::Gl::UseSky(unsigned features) {
    Program& p = Skies[features & 31u];
    if (p.Id == 0) {
        auto flag = [&](const char* name, unsigned bit) {
            return std::string("#define ") + name + ((features & bit) ? " 1\n" : " 0\n");
        };
        const std::string defines = "#version 300 es\n" + flag("PANORAMA", kSkyPanorama) +
                                    flag("STARS", kSkyStars) + flag("SUN", kSkySun) +
                                    flag("CLOUDS", kSkyClouds) + flag("BAKE", kSkyBake);
        const std::string vs = defines + gl_shaders::kSkyVertexBody;
        const std::string fs = defines + gl_shaders::kSkyFragmentBody;
        CostTimer timer(Cost.Programs, Cost.ProgramSeconds);
        p.Id = Link(vs.c_str(), fs.c_str());
        glUseProgram(p.Id);
        glUniform1i(p["uPanoramaTex"], 0);
        glUniform1i(p["uCloudNoise"], 1);
        glUniform1i(p["uSkyMap"], 2);
    }
    glUseProgram(p.Id);
    return p;
}

void Renderer::Gl::EnsureSkyMap(FrameContext& f, const SkyMaterial& sky, float clouds) {
    Hasher key;
    key.Add(&sky);
    key.Add(sky.Zenith);
    key.Add(sky.Horizon);
    key.Add(sky.Ground);
    key.Add(clouds);
    key.Add(sky.Panorama.get());
    key.Add(sky.Panorama ? sky.Panorama->Version() : 0);
    if (SkyMap != 0 && key.Value == SkyMapKey)
        return;
    SkyMapKey = key.Value;
    if (clouds > 0.0f)
        EnsureCloudNoise();
    if (SkyMap == 0) {
        glGenTextures(1, &SkyMap);
        glBindTexture(GL_TEXTURE_2D, SkyMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSkyMapSize, kSkyMapSize, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        // Seen magnified round the horizon: no mipmaps.
        SetLinearClamp();
    }
    Program& k =
        UseSky(kSkyBake | (sky.Panorama ? kSkyPanorama : 0u) | (clouds > 0.0f ? kSkyClouds : 0u));
    SetVec3(k["uZenith"], sky.Zenith);
    SetVec3(k["uHorizon"], sky.Horizon);
    SetVec3(k["uGround"], sky.Ground);
    glUniform1f(k["uClouds"], clouds);
    if (sky.Panorama) {
        BindTexture(0, sky.Panorama);
        // Round the horizon it wraps; over the pole it must not bleed into the bottom row.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (clouds > 0.0f) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, CloudNoise);
    }
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, SkyMap, 0);
    glViewport(0, 0, kSkyMapSize, kSkyMapSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDeleteFramebuffers(1, &fbo);
    // Back to the camera being drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, f.SceneFbo);
    glViewport(f.Vx, f.Vy, f.Vw, f.Vh);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::Gl::SkyPass(FrameContext& f) {
    // After the opaque objects: the sky only fills what they left at the far plane.
    if (f.Cam->Clear != CameraClear::Sky)
        return;
    const SkyMaterial* sky = f.Settings->Skybox.get();
    static const SkyMaterial kPlainSky;
    if (!sky)
        sky = &kPlainSky;
    const float clouds = std::clamp(sky->Clouds, 0.0f, 1.0f);
    const bool sun = sky->Sun && f.MainLight && f.LightColor != Vec3(0.0f);
    EnsureSkyMap(f, *sky, clouds);
    Program& k = UseSky((sky->StarDensity > 0.0f ? kSkyStars : 0u) | (sun ? kSkySun : 0u));
    // Without translation: the sky is infinitely far.
    const Mat4 skyView = Mat4(glm::mat3(f.View));
    SetMat4(k["uInvViewProj"], glm::inverse(f.Proj * skyView));
    glUniform1f(k["uExposure"], sky->Exposure);
    SetVec3(k["uSunDir"], -f.LightDir);
    SetVec3(k["uSunColor"], f.LightColor);
    glUniform1f(k["uStars"], sky->StarDensity);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, SkyMap);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++f.Stats->DrawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void Renderer::Gl::TransparentPass(FrameContext& f) {
    if (Blended.empty())
        return;
    std::sort(Blended.begin(), Blended.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->Distance > b->Distance; });
    BeginSurfaces(f);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem* d : Blended)
        DrawSurface(f, *d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Gl::ParticlePass(FrameContext& f) {
    // Each emitter's particles far to near, one instanced draw per emitter; the quads' corners
    // are made by the shader from each particle's centre and axes, with depth test only.
    if (Emitters.empty())
        return;
    const Vec3 camPos = f.CamPos;
    const Mat4 camWorld = glm::inverse(f.View);
    const Vec3 camRight = glm::normalize(Vec3(camWorld[0]));
    const Vec3 camUp = glm::normalize(Vec3(camWorld[1]));
    std::sort(Emitters.begin(), Emitters.end(), [&](ParticleSystem* a, ParticleSystem* b) {
        return glm::distance(a->GetTransform().Position(), camPos) >
               glm::distance(b->GetTransform().Position(), camPos);
    });
    ParticleScratch.clear();
    ParticleRuns.clear();
    for (ParticleSystem* ps : Emitters) {
        Order.clear();
        // A streak passing just before the lens (rain) would be a blurred bar across much of
        // the screen, blended over every pixel it covers: it is left out.
        const float nearest = ps->RenderMode == ParticleRenderMode::Stretched ? 1.5f : 0.0f;
        for (const Particle& part : ps->Particles()) {
            const Vec3 rel = part.Position - camPos;
            if (!Visible(f.Planes, part.Position - Vec3(ps->EndSize),
                         part.Position + Vec3(ps->EndSize)))
                continue;
            const float d2 = glm::dot(rel, rel);
            if (d2 < nearest * nearest)
                continue;
            Order.emplace_back(d2, &part);
        }
        if (Order.empty())
            continue;
        std::sort(Order.begin(), Order.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        ParticleRuns.push_back({ps, ParticleScratch.size(), Order.size()});
        for (const auto& [dist, part] : Order) {
            const float t = std::clamp(part->Age / part->Lifetime, 0.0f, 1.0f);
            const float size = glm::mix(ps->StartSize, ps->EndSize, t) * part->SizeScale;
            const Vec4 colour = glm::mix(ps->StartColor, ps->EndColor, t);
            Vec3 ax, ay;
            if (ps->RenderMode == ParticleRenderMode::Stretched) {
                const Vec3 v = part->Velocity;
                const float speed = glm::length(v);
                const Vec3 along = speed > 1e-4f ? v / speed : camUp;
                Vec3 side = glm::cross(along, part->Position - camPos);
                const float sl = glm::length(side);
                side = sl > 1e-5f ? side / sl : camRight;
                ax = side * size * 0.5f;
                ay = along * std::max(size, speed * ps->StretchLength) * 0.5f;
            } else {
                const float c = std::cos(part->Spin), sn = std::sin(part->Spin);
                ax = (camRight * c + camUp * sn) * size * 0.5f;
                ay = (camUp * c - camRight * sn) * size * 0.5f;
            }
            ParticleScratch.push_back({part->Position, ax, ay, colour});
        }
    }
    if (ParticleRuns.empty())
        return;

    glBindVertexArray(ParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, ParticleVbo);
    const size_t count = ParticleScratch.size();
    if (ParticleCursor + count > ParticleCapacity) {
        // Room for twice this camera's share: most frames then fit with a camera to spare.
        ParticleCapacity = std::max(ParticleCapacity, count * 2);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(ParticleCapacity * sizeof(ParticleInstance)), nullptr,
                     GL_STREAM_DRAW);
        ParticleCursor = 0;
    }
    glBufferSubData(
        GL_ARRAY_BUFFER, static_cast<GLintptr>(ParticleCursor * sizeof(ParticleInstance)),
        static_cast<GLsizeiptr>(count * sizeof(ParticleInstance)), ParticleScratch.data());

    glUseProgram(Particles.Id);
    Program& p = Particles;
    SetMat4(p["uViewProj"], f.ViewProj);
    SetVec3(p["uCamPos"], camPos);
    glUniform4f(p["uFog"], static_cast<float>(f.Look.Fog), f.Look.FogStart, f.Look.FogEnd,
                f.Look.FogDensity);
    SetVec3(p["uFogColor"], f.Look.FogColor);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const Vec3 ambient = (f.Look.AmbientSky + f.Look.AmbientGround) * 0.5f;
    for (const ParticleRun& run : ParticleRuns) {
        const ParticleSystem* ps = run.System;
        if (ps->Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        const Vec3 tint =
            ps->Lit ? glm::min(ambient + f.LightColor * 0.6f, Vec3(1.2f)) : Vec3(1.0f);
        SetVec3(p["uTint"], tint);
        BindTexture(0, ps->Texture
                           ? ps->Texture
                           : (ps->RenderMode == ParticleRenderMode::Billboard ? Puff : nullptr));
        // ES 3.0 draws have no first instance: the attributes start at the run instead.
        const size_t base = (ParticleCursor + run.First) * sizeof(ParticleInstance);
        SetVertexLayout(sizeof(ParticleInstance),
                        {{0, 3, base + offsetof(ParticleInstance, Centre)},
                         {1, 3, base + offsetof(ParticleInstance, AxisX)},
                         {2, 3, base + offsetof(ParticleInstance, AxisY)},
                         {3, 4, base + offsetof(ParticleInstance, Color)}});
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(run.Count));
        f.Stats->Particles += static_cast<int>(run.Count);
        ++f.Stats->DrawCalls;
    }
    ParticleCursor += count;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Gl::UiPass(FrameContext& f, const UiDrawList& list) {
    // Window pixels, straight alpha, each command with its own texture and clip.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(TargetFbo));
    glViewport(0, 0, f.Width, f.Height);
    if (list.Commands.empty() || list.Vertices.empty())
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(Ui.Id);
    glUniform2f(Ui["uScreen"], static_cast<float>(f.Width), static_cast<float>(f.Height));
    glBindVertexArray(UiVao);
    glBindBuffer(GL_ARRAY_BUFFER, UiVbo);
    StreamInto(GL_ARRAY_BUFFER, UiVboBytes, list.Vertices.data(),
               list.Vertices.size() * sizeof(UiVertex));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UiIbo);
    StreamInto(GL_ELEMENT_ARRAY_BUFFER, UiIboBytes, list.Indices.data(),
               list.Indices.size() * sizeof(uint32_t));
    for (const UiDrawCommand& c : list.Commands) {
        // A malformed command is skipped rather than read past the buffers.
        if (c.IndexCount == 0 ||
            static_cast<size_t>(c.FirstIndex) + c.IndexCount > list.Indices.size())
            continue;
        const auto first = list.Indices.begin() + c.FirstIndex;
        if (std::any_of(first, first + c.IndexCount,
                        [&](uint32_t i) { return i >= list.Vertices.size(); }))
            continue;
        if (c.Clip) {
            const int x = static_cast<int>(std::floor(c.ClipRect.x));
            const int y = static_cast<int>(std::floor(c.ClipRect.y));
            const int w = std::max(0, static_cast<int>(std::ceil(c.ClipRect.z)));
            const int h = std::max(0, static_cast<int>(std::ceil(c.ClipRect.w)));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, f.Height - (y + h), w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        BindTexture(0, c.Texture);
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(c.IndexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(c.FirstIndex) * sizeof(uint32_t)));
        ++f.Stats->DrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

const char* RenderPassName(RenderPass pass) {
    static const char* const kNames[kRenderPassCount] = {"gather",  "shadows", "scene",
                                                         "topview", "upscale", "ui"};
    const int i = static_cast<int>(pass);
    return i >= 0 && i < kRenderPassCount ? kNames[i] : "?";
}

void Renderer::SetRenderScale(float scale) {
    renderScale_ = scale > 0.0f ? std::clamp(scale, 0.25f, 1.0f) : 0.0f;
}

void Renderer::Render(int width, int height, const UiDrawList* uiList) {
    stats_ = RenderStats{};
    if (width <= 0 || height <= 0 || gl_->Failed)
        return;
    Gl& g = *gl_;
    if (!g.Ready)
        g.Init();
    g.WaitForLastFrame();
    // A profile's clock: each part ends when the GPU has done it.
    double passStart = 0.0;
    if (timePasses_) {
        glFinish();
        passStart = Now();
    }
    auto endPass = [&](RenderPass pass) {
        if (!timePasses_)
            return;
        glFinish();
        const double t = Now();
        stats_.PassSeconds[static_cast<int>(pass)] += t - passStart;
        passStart = t;
    };
    g.Sweep();
    g.ParticleCursor = 0; // the last frame's draws are done with the buffer
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &g.TargetFbo);

    static const RenderSettings kDefaults;
    FrameContext f;
    f.Stats = &stats_;
    f.Width = width;
    f.Height = height;
    f.Quality = &RenderQuality::Current();
    f.Settings = RenderSettings::Active() ? RenderSettings::Active() : &kDefaults;
    f.MainLight = Light::Main();
    if (Light* light = f.MainLight) {
        f.LightDir = glm::normalize(light->Direction());
        f.LightColor = light->Color * std::max(light->Intensity, 0.0f);
        f.Shadows = light->Shadows != LightShadows::None && light->Intensity > 0.0f;
    }
    const QualityChoice choice = ChooseQuality(*f.Quality, g.Software, width, height);
    f.Shadows = f.Shadows && choice.Shadows;
    f.ViewDistance = choice.ViewDistance;
    f.VertexLit = choice.VertexLighting;
    const float scale = renderScale_ > 0.0f ? renderScale_ : choice.RenderScale;
    f.Scaled = scale < 0.999f;
    f.SceneW = f.Scaled ? std::max(1, static_cast<int>(width * scale)) : width;
    f.SceneH = f.Scaled ? std::max(1, static_cast<int>(height * scale)) : height;
    if (f.Scaled)
        g.EnsureSceneTarget(f.SceneW, f.SceneH);
    f.SceneFbo = f.Scaled ? g.SceneFbo : static_cast<GLuint>(g.TargetFbo);
    stats_.ScenePixels = f.SceneW * f.SceneH;
    stats_.RenderScale = f.Scaled ? scale : 1.0f;

    if (!g.Gathered || g.GatheredFrame != Engine::Current().FrameCount())
        g.Gather();
    g.Gathered = false;
    ++g.RenderedFrames;
    endPass(RenderPass::Gather);

    glBindFramebuffer(GL_FRAMEBUFFER, f.SceneFbo);
    glViewport(0, 0, f.SceneW, f.SceneH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera::AllActive(g.Cameras);
    for (Camera* cam : g.Cameras) {
        if (!g.BeginCamera(f, cam))
            continue;
        g.ShadowPass(f);
        endPass(RenderPass::Shadows);
        g.ClearCamera(f);
        g.OpaquePass(f);
        g.SkyPass(f);
        g.TransparentPass(f);
        g.ParticlePass(f);
        // A camera over part of the window (the minimap, a top view, an inset) apart.
        const bool whole = cam->Viewport.x <= 0.0f && cam->Viewport.y <= 0.0f &&
                           cam->Viewport.z >= 1.0f && cam->Viewport.w >= 1.0f;
        endPass(whole ? RenderPass::Scene : RenderPass::TopView);
    }

    if (f.Scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.SceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(g.TargetFbo));
        glBlitFramebuffer(0, 0, f.SceneW, f.SceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        endPass(RenderPass::Upscale);
    }
    g.UiPass(f, uiList ? *uiList : ui_);
    endPass(RenderPass::Ui);
    glBindVertexArray(0);
    glUseProgram(0);
    g.FrameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

uint64_t Renderer::SceneKey(int width, int height, const UiDrawList* uiList) {
    Gl& g = *gl_;
    g.Gather();
    g.Gathered = true;
    g.GatheredFrame = Engine::Current().FrameCount();
    Hasher key;
    auto add = [&](const auto& v) { key.Add(v); };
    // Places count as moved only past a millimetre (axes a thousandth) from where they were
    // last seen to move: a body at rest in the physics still trembles by less, which no pixel
    // shows, and a hash of rounded values would still flip whenever it trembles across a step.
    g.Places.clear();
    auto addPlace = [&](const auto& v) {
        for (int i = 0; i < v.length(); ++i)
            if constexpr (requires { v[i].length(); }) {
                for (int j = 0; j < v[i].length(); ++j)
                    g.Places.push_back(v[i][j]);
            } else {
                g.Places.push_back(v[i]);
            }
    };
    add(width);
    add(height);
    add(RenderQuality::Level());
    for (const DrawItem& d : g.Items) {
        addPlace(d.Model);
        add(d.Cast);
        add(d.Receive);
        if (d.TerrainPtr) {
            add(d.TerrainPtr->Data.get());
            add(d.TerrainPtr->Data->Version());
            continue;
        }
        add(d.MeshPtr);
        add(d.MeshPtr->Version());
        if (const Material* m = d.Renderer->Material.get()) {
            add(m);
            add(m->Color);
            add(m->Emission);
            add(m->Tiling);
            add(m->Smoothness);
            add(m->Unlit);
            add(m->Transparent);
            add(m->MainTexture.get());
            add(m->MainTexture ? m->MainTexture->Version() : 0);
        }
    }
    for (const ParticleSystem* ps : g.Emitters)
        for (const Particle& p : ps->Particles()) {
            addPlace(p.Position);
            add(p.Age);
        }
    Camera::AllActive(g.Cameras);
    for (const Camera* cam : g.Cameras) {
        add(cam);
        addPlace(cam->GetTransform().LocalToWorld());
        for (float v : {cam->FieldOfView, cam->NearClip, cam->FarClip, cam->OrthographicSize})
            add(v);
        add(cam->Viewport);
        add(cam->BackgroundColor);
        add(cam->Clear);
        add(cam->Orthographic);
        add(cam->ApplyFog);
    }
    if (const Light* light = Light::Main()) {
        add(light->Direction());
        add(light->Color);
        add(light->Intensity);
        add(light->Shadows);
        add(light->ShadowStrength);
    }
    Light::LocalLightsNear(Vec3(0.0f), std::numeric_limits<float>::max(), g.Locals);
    for (const Light* l : g.Locals) {
        addPlace(l->GetTransform().Position());
        add(l->Direction());
        add(l->Color);
        add(l->Intensity);
        add(l->Range);
        add(l->SpotAngle);
    }
    if (const RenderSettings* rs = RenderSettings::Active()) {
        const RenderSettings::Resolved look = rs->Resolve(1000.0f);
        for (Vec3 v : {look.AmbientSky, look.AmbientGround, look.FogColor})
            add(v);
        add(look.Fog);
        for (float v : {look.FogStart, look.FogEnd, look.FogDensity})
            add(v);
        if (const SkyMaterial* sky = rs->Skybox.get()) {
            add(sky);
            for (Vec3 v : {sky->Zenith, sky->Horizon, sky->Ground})
                add(v);
            for (float v : {sky->Exposure, sky->StarDensity, sky->Clouds})
                add(v);
            add(sky->Sun);
            add(sky->Panorama.get());
        }
    }
    bool moved = g.Places.size() != g.SeenPlaces.size();
    for (size_t i = 0; !moved && i < g.Places.size(); ++i)
        moved = std::abs(g.Places[i] - g.SeenPlaces[i]) > 1e-3f;
    if (moved) {
        g.SeenPlaces.assign(g.Places.begin(), g.Places.end());
        ++g.PlaceGeneration;
    }
    add(g.PlaceGeneration);
    const UiDrawList& list = uiList ? *uiList : ui_;
    key.Add(list.Vertices.data(), list.Vertices.size() * sizeof(UiVertex));
    key.Add(list.Indices.data(), list.Indices.size() * sizeof(uint32_t));
    for (const UiDrawCommand& c : list.Commands) {
        add(c.Texture.get());
        add(c.Texture ? c.Texture->Version() : 0);
        add(c.FirstIndex);
        add(c.IndexCount);
        add(c.Clip);
        add(c.ClipRect);
    }
    return key.Value;
}

const GpuPrepCost& Renderer::PrepCost() const {
    return gl_->Cost;
}

uint64_t Renderer::FramesRendered() const {
    return gl_->RenderedFrames;
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    if (width <= 0 || height <= 0)
        return rows;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(gl_->TargetFbo));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride,
                    &out[static_cast<size_t>(y) * stride]);
    return out;
}

} // namespace hh
