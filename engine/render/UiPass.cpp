// SPDX-License-Identifier: GPL-3.0-or-later
// The last passes of a frame: the 3-D scene stretched onto the window when it was drawn
// smaller, then the UI draw list on top in window pixels.
#include "engine/render/RendererGl.h"

#include <algorithm>
#include <cmath>

namespace hh {

using namespace gl;

void Renderer::Gl::UpscalePass(FrameContext& f) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, SceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(TargetFbo));
    glBlitFramebuffer(0, 0, f.SceneW, f.SceneH, 0, 0, f.Width, f.Height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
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

} // namespace hh
