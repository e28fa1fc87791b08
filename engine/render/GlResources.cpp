// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's GPU objects: its programs, the textures, meshes and terrains it uploads (freed
// when their owners go), its render targets and the fence that keeps one frame in flight.
#include "engine/core/Log.h"
#include "engine/render/CloudNoise.h"
#include "engine/render/GlShaders.h"
#include "engine/render/MipChain.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RendererGl.h"

#include <algorithm>
#include <chrono>
#include <glm/gtc/type_ptr.hpp>

namespace hh {
namespace gl {

// Creates, refreshes and frees the OpenGL objects the renderer draws with. Init builds the fixed
// programs, vertex arrays and white texture; Release undoes that and whatever was uploaded since.
// In between, TextureName, UploadMesh and UploadTerrain upload on demand and skip the work while
// the version they stored matches the owner's. Cached entries hold only weak references to their
// owners, so Sweep can delete the GPU objects of those that have expired. The GL calls need the
// context current on the calling thread, and several functions leave their last binding in place.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// A failed compile is logged and the shader name is still returned, so the link that follows fails
// as well and logs its own message.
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
    // Takes over both shaders: deleting them while they are attached only marks them, and GL frees
    // them once the program itself is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

} // namespace

GLuint Link(const char* vs, const char* fs) {
    return Link(Compile(GL_VERTEX_SHADER, vs), Compile(GL_FRAGMENT_SHADER, fs));
}

namespace {

// Each feature is written out as 0 or 1, since the shader bodies test them with #if and GLSL ES
// rejects a name there that was never defined.
std::string SurfaceDefines(unsigned key) {
    auto flag = [&](const char* name, unsigned bit) {
        return std::string("#define ") + name + ((key & bit) ? " 1\n" : " 0\n");
    };
    // The version line has to come first in the source. VERTEXLIT is on when either of its two
    // bits is set, so terrain is lit per vertex without asking for it. PCF and FOG are two-bit
    // numbers: bits 10 at kFogShift give FOG 2, the exponential branch of FogKept.
    return "#version 300 es\n" + flag("TERRAIN", kTerrainFeature) + flag("UNLIT", kUnlitFeature) +
           flag("SHADOWS", kShadowsFeature) + flag("MOVING", kMovingFeature) +
           flag("LOCALS", kLocalsFeature) + flag("VERTEXLIT", kVertexLitFeature | kTerrainFeature) +
           flag("LAYER0", 1u << kLayerShift) + flag("LAYER1", 2u << kLayerShift) +
           flag("LAYER2", 4u << kLayerShift) + flag("LAYER3", 8u << kLayerShift) + "#define PCF " +
           std::to_string((key >> kPcfShift) & 3u) + "\n#define FOG " +
           std::to_string((key >> kFogShift) & 3u) + "\n";
}

} // namespace

GLuint LinkSurface(unsigned key) {
    const std::string defines = SurfaceDefines(key);
    auto stage = [&](GLenum type, const char* body) {
        // GL joins the strings in this order. The defines lead because the common code already
        // tests FOG, and both stages get the same ones so that the outputs of the vertex stage
        // match the inputs of the fragment stage.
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

// Records into the bound vertex array and captures the buffer bound to GL_ARRAY_BUFFER at the
// moment of the call, so both must be bound beforehand. Offset counts bytes into that buffer; it
// is cast to a pointer only because the GL signature wants one.
void SetVertexLayout(GLsizei stride, std::initializer_list<VertexAttribute> attributes) {
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(a.Location);
        glVertexAttribPointer(a.Location, a.Components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(a.Offset));
    }
}

// The buffer must be bound to target, and room is the caller's record of its size in bytes, 0 for
// a new buffer. Growing doubles the request: 100 bytes into an empty buffer allocate 200, so a
// later 150 fits without allocating again. Data lands at the start, over what was there before.
void StreamInto(GLenum target, size_t& room, const void* data, size_t bytes) {
    if (bytes > room) {
        room = bytes * 2;
        glBufferData(target, static_cast<GLsizeiptr>(room), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Acts on whichever texture is bound to GL_TEXTURE_2D.
void SetLinearClamp(GLenum minFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Locations 0 to 2 are aPos, aNormal and aUv of the surface vertex shader; 3, the layer weights,
// is left to the caller.
void SetMeshVertexLayout() {
    SetVertexLayout(sizeof(MeshVertex), {{0, 3, offsetof(MeshVertex, Position)},
                                         {1, 3, offsetof(MeshVertex, Normal)},
                                         {2, 2, offsetof(MeshVertex, Uv)}});
}

// No transpose: glm stores columns first, as GL expects. The value goes to the program in use, so
// that must be set before.
void SetMat4(GLint loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLint loc, Vec3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

// True means the storage was made anew and holds no usable depth, so the map has to be drawn
// again; false means the old contents are still there. On true, the texture and the framebuffer
// are left bound.
bool DepthMap::Ensure(int size) {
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
    // The shaders read the map through sampler2DShadow, which needs compare mode. With LEQUAL a
    // tap passes where the reference depth is no further than the stored one, which is what
    // ShadowIn takes as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Tex, 0);
    // Depth only: there is no colour attachment to write or read.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    Size = size;
    return true;
}
// GL ignores the name 0 in both deletes, so freeing a map that was never made does nothing. The
// zeroed names make the next Ensure generate new ones.
void DepthMap::Free() {
    glDeleteTextures(1, &Tex);
    glDeleteFramebuffers(1, &Fbo);
    Tex = Fbo = 0;
    Size = 0;
}

void TerrainGpu::Free() {
    // The vertex array stands for all four names, as UploadTerrain generates them together.
    if (Vao == 0)
        return;
    glDeleteVertexArrays(1, &Vao);
    const GLuint bufs[3] = {Vbo, Weights, Ibo};
    glDeleteBuffers(3, bufs);
    Vao = Vbo = Weights = Ibo = 0;
}

} // namespace gl

using namespace gl;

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

    // Multiplying by white leaves a colour as it was; TextureName also returns this texture for
    // images without any area.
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
        // A divisor of 1 steps the centre, axes and colour once per particle, while the corners of
        // its quad come from gl_VertexID in the shader.
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &UiVao);
    glGenBuffers(1, &UiVbo);
    glGenBuffers(1, &UiIbo);
    glBindVertexArray(UiVao);
    glBindBuffer(GL_ARRAY_BUFFER, UiVbo);
    // The index buffer binding is stored in the vertex array, so UiVao must already be bound here
    // and must be unbound before another index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, UiIbo);
    SetVertexLayout(sizeof(UiVertex), {{0, 2, offsetof(UiVertex, Position)},
                                       {1, 2, offsetof(UiVertex, Uv)},
                                       {2, 4, offsetof(UiVertex, Color)}});
    glBindVertexArray(0);

    // A sampler's unit is kept in the program, so setting it once is enough, but glUniform1i
    // writes only to the program in use.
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
        // TextureName takes a non-zero handle with a matching version as live, so a handle left in
        // a surviving texture would name a deleted object.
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
    for (auto& [key, t] : Terrains)
        t.Free();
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
    for (TopViewPicture& p : TopViews)
        p.Free();
    TopViews.clear();
    glDeleteFramebuffers(1, &SceneFbo);
    glDeleteRenderbuffers(1, &SceneColor);
    glDeleteRenderbuffers(1, &SceneDepth);
    if (FrameFence) {
        glDeleteSync(FrameFence);
        FrameFence = nullptr;
    }
    Ready = false;
    SceneryKey = MovingKey = 0;
    Still.Clear();
    SceneFbo = SceneColor = SceneDepth = 0;
    SceneW = SceneH = 0;
    // Recorded sizes go back to zero with the buffers they describe; otherwise new buffers would
    // be taken to have storage already.
    ParticleCapacity = ParticleCursor = 0;
    UiVboBytes = UiIboBytes = 0;
}

void Renderer::Gl::Sweep() {
    // Textures and meshes made and dropped by scenes (or swapped out) give their GPU copies back.
    Textures.erase(std::remove_if(Textures.begin(), Textures.end(),
                                  [](const TextureEntry& e) {
                                      // One shared pointer to the owner is enough to keep the
                                      // copy. Deleting inside the test works because remove_if
                                      // applies it exactly once to each entry.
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
            it->second.Free();
            // Erasing returns the next iterator, so only the branch that keeps an entry steps
            // forward.
            it = Terrains.erase(it);
        } else {
            ++it;
        }
    }
}

// Gives the name to bind, uploading first when the texture is new or its version has moved on. A
// changed texture keeps its name, so it is registered in Textures just once. An upload leaves the
// texture bound on the active unit.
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
        // The result is dropped on purpose: asking for the pixels here lets the wait for them be
        // timed apart from the upload.
        const double start = Now();
        t->Pixels();
        Cost.PaintWaitSeconds += Now() - start;
    }
    glBindTexture(GL_TEXTURE_2D, t->GpuHandle);
    // Rows are tightly packed. A coverage image 5 wide has rows of 5 bytes, where the default
    // alignment of 4 would make GL step 8 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage is one red byte, read back as white with that alpha.
    const bool coverage = t->IsCoverage();
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, t->Width(), t->Height(), 0,
                 coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
    // A coverage byte of 255 reads back as (1, 1, 1, 1) and 0 as (1, 1, 1, 0). Other textures get
    // the plain order.
    const GLint swizzle[4] = {coverage ? GL_ONE : GL_RED, coverage ? GL_ONE : GL_GREEN,
                              coverage ? GL_ONE : GL_BLUE, coverage ? GL_RED : GL_ALPHA};
    // The four swizzle parameters have consecutive values, red to alpha.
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
        // Tells GL where the chain ends, so the texture counts as complete even if the last level
        // is larger than 1 x 1. With two levels below the base, level ends at 2.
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
    // Dividing and multiplying drops an unfinished triangle: 8 indices give 8 / 3 * 3 = 6. An
    // unusable mesh gets 0 but is still uploaded and its version stored, which keeps the check
    // from running again until the mesh changes.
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
    // Meshes have no weights array, so each vertex reads the constant (1, 0, 0, 0), all weight on
    // the first layer. The disabled array is recorded in the vertex array, but the constant
    // belongs to the context.
    glDisableVertexAttribArray(3);
    glVertexAttrib4f(3, 1.0f, 0.0f, 0.0f, 0.0f);
    glBindVertexArray(0);
    m->GpuVersion = m->Version();
}

TerrainGpu& Renderer::Gl::UploadTerrain(const std::shared_ptr<TerrainData>& d) {
    // The first lookup creates an empty entry whose owner locks to null, so it differs from d and
    // takes the branch below. The reference returned lasts only while the entry does: Sweep and
    // Release can remove it.
    TerrainGpu& t = Terrains[d.get()];
    if (t.Owner.lock() != d) {
        // A new terrain, or a new one at a dead one's address: free what the dead one had.
        t.Free();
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
    // The mesh layout above has already captured Vbo, so binding another buffer now affects only
    // the attribute set next.
    glBindBuffer(GL_ARRAY_BUFFER, t.Weights);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(w.size() * sizeof(Vec4)), w.data(),
                 GL_STATIC_DRAW);
    SetVertexLayout(sizeof(Vec4), {{3, 4, 0}}); // the terrain's layer weights
    std::vector<uint32_t> indices;
    // The indices drawn are those written here, not the mesh's own, and the chunks are rebuilt
    // with them so that the two stay in step.
    BuildTerrainChunks(*d, indices, t.Chunks);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    t.IndexCount = static_cast<GLsizei>(indices.size());
    t.Version = d->Version();
    return t;
}

// Flushing along with the wait sends the fence itself to the GPU; left unsent, it might never
// signal and the wait would run its full 1,000,000,000 nanoseconds. The fence is then dropped, so
// a second call returns at once.
void Renderer::Gl::WaitForLastFrame() {
    if (!FrameFence)
        return;
    // At most one frame in flight: this frame's CPU work overlapped the last one's drawing.
    // A driver that never signals is given a second, then left alone.
    glClientWaitSync(FrameFence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
    glDeleteSync(FrameFence);
    FrameFence = nullptr;
}

// A new size replaces the storage under the same names, and the old picture is lost. The
// framebuffer is left bound only when something was rebuilt, so a caller has to bind it itself.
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

} // namespace hh
