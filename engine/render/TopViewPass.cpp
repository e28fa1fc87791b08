// SPDX-License-Identifier: GPL-3.0-or-later
// The top view pass: a camera over part of the window that clears what it shows (the minimap)
// is drawn into a picture of its own every few frames and shown from it in between. It follows
// the rig at a few pictures a second; drawn each frame, it cost as much again as a third of the
// view while showing a few hundred pixels of it.
#include "engine/render/RendererGl.h"

#include <algorithm>

namespace hh {

using namespace gl;

namespace {

// Frames between two drawings of a top view: 15 a second at 60 frames, 5 on a slow machine.
constexpr uint64_t kTopViewEvery = 4;

} // namespace

void Renderer::Gl::TopViewPicture::Free() {
    glDeleteFramebuffers(1, &Fbo);
    GLuint buffers[2] = {Color, Depth};
    glDeleteRenderbuffers(2, buffers);
    Fbo = Color = Depth = 0;
    W = H = 0;
}

bool Renderer::Gl::TopViewPass(FrameContext& f, const std::function<void()>& passes) {
    // Only a camera over part of a view that fills the window (not one of a split screen, nor
    // one that keeps what the cameras below it drew) is drawn at the slower pace.
    if (!f.OverView || f.Cam->Clear == CameraClear::DepthOnly)
        return false;
    auto it = std::find_if(TopViews.begin(), TopViews.end(),
                           [&](const TopViewPicture& p) { return p.Camera == f.Cam->Id; });
    if (it == TopViews.end()) {
        TopViews.push_back({});
        it = TopViews.end() - 1;
        it->Camera = f.Cam->Id;
    }
    TopViewPicture& p = *it;
    p.SeenFrame = TopViewFrame;
    bool due =
        p.Fbo == 0 || p.W != f.Vw || p.H != f.Vh || TopViewFrame >= p.DrawnFrame + kTopViewEvery;
    if (p.Fbo == 0) {
        glGenFramebuffers(1, &p.Fbo);
        glGenRenderbuffers(1, &p.Color);
        glGenRenderbuffers(1, &p.Depth);
    }
    if (p.W != f.Vw || p.H != f.Vh) {
        glBindRenderbuffer(GL_RENDERBUFFER, p.Color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, f.Vw, f.Vh);
        glBindRenderbuffer(GL_RENDERBUFFER, p.Depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, f.Vw, f.Vh);
        glBindFramebuffer(GL_FRAMEBUFFER, p.Fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.Color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.Depth);
        p.W = f.Vw;
        p.H = f.Vh;
    }
    const int x = f.Vx, y = f.Vy;
    const GLuint scene = f.SceneFbo;
    if (due) {
        // The passes draw into the picture as if it were the whole target.
        f.SceneFbo = p.Fbo;
        f.Vx = f.Vy = 0;
        passes();
        f.SceneFbo = scene;
        f.Vx = x;
        f.Vy = y;
        p.DrawnFrame = TopViewFrame;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, p.Fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene);
    glBlitFramebuffer(0, 0, p.W, p.H, x, y, x + p.W, y + p.H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, scene);
    return true;
}

void Renderer::Gl::SweepTopViews() {
    // A camera not drawn for a while (its level left) gives its picture back.
    ++TopViewFrame;
    std::erase_if(TopViews, [&](TopViewPicture& p) {
        if (p.SeenFrame + 60 >= TopViewFrame)
            return false;
        p.Free();
        return true;
    });
}

} // namespace hh
