// gxtkGL11Backend: batches, textures, blending and scissor carried out with OpenGL 1.1 calls.
#include "graphics/gl11/GL11Backend.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "host/BBGame.h"

namespace {

const GLenum kFormats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};

GLenum FormatOf(int bytesPerPixel) {
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? kFormats[bytesPerPixel - 1] : 0;
}

}  // namespace

void gxtkGL11Backend::DrawableSize(int* width, int* height) {
    if (size_) {
        size_(width, height);
    } else {
        BBGame::HostContextSize(width, height);
        // A host without a window of its own (a test drawing into a window it made) reports nothing:
        // the drawable of the current context is then the size.
        if (*width == 0 && *height == 0) {
            if (GLFWwindow* window = glfwGetCurrentContext()) glfwGetFramebufferSize(window, width, height);
        }
    }
}

void gxtkGL11Backend::BeginFrame(int width, int height) {
    height_ = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    arrays_ = nullptr;
    glEnable(GL_BLEND);
    blendOn_ = true;
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blendFunc_ = kBlendAlpha;
    glDisable(GL_TEXTURE_2D);
    textureOn_ = false;
    glDisable(GL_SCISSOR_TEST);
}

void gxtkGL11Backend::EndFrame() {
    // The frame ends with texturing off, as it began, for whoever draws into the context next.
    SetTexturing(false);
}

void gxtkGL11Backend::SetTexturing(bool on) {
    if (on == textureOn_) return;
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    textureOn_ = on;
}

bool gxtkGL11Backend::AllocateTexture(int width, int height, unsigned format) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
    return glGetError() == GL_NO_ERROR;
}

unsigned gxtkGL11Backend::CreateTexture(int width, int height, int bytesPerPixel, int* allocWidth,
                                        int* allocHeight) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // An error left over from earlier calls must not be taken for a refused texture size.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    const GLenum format = FormatOf(bytesPerPixel);
    int w = width, h = height;
    if (!AllocateTexture(w, h, format)) {
        // Drivers without non-power-of-two textures: a larger texture, of which only the image part is used.
        w = RenderPowerOfTwoAtLeast(width);
        h = RenderPowerOfTwoAtLeast(height);
        AllocateTexture(w, h, format);
    }
    *allocWidth = w;
    *allocHeight = h;
    return name;
}

void gxtkGL11Backend::UploadTexture(unsigned texture, int x, int y, int w, int h, int bytesPerPixel,
                                    const unsigned char* texels) {
    const GLenum format = FormatOf(bytesPerPixel);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, texels);
}

void gxtkGL11Backend::DeleteTexture(unsigned texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

void gxtkGL11Backend::SetBlend(Blend blend) {
    if (blend == kBlendNone) {
        if (blendOn_) glDisable(GL_BLEND);
        blendOn_ = false;
        return;
    }
    if (!blendOn_) glEnable(GL_BLEND);
    blendOn_ = true;
    if (blend != blendFunc_) glBlendFunc(GL_ONE, blend == kBlendAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    blendFunc_ = blend;
}

void gxtkGL11Backend::SetScissor(bool on, int x, int y, int w, int h) {
    if (!on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts scissor rows from the bottom of the window.
    glScissor(x, height_ - y - h, w, h);
}

void gxtkGL11Backend::Draw(const RenderBatch& b) {
    if (b.vertexCount <= 0) return;
    // Texturing stays on from one textured batch to the next; only an untextured batch turns it off.
    SetTexturing(b.texture != 0);
    if (b.texture) glBindTexture(GL_TEXTURE_2D, b.texture);
    if (b.vertices != arrays_) {
        glVertexPointer(2, GL_FLOAT, sizeof(gxtkVertex), &b.vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(gxtkVertex), &b.vertices[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gxtkVertex), &b.vertices[0].color);
        arrays_ = b.vertices;
    }
    switch (b.kind) {
        case 1:
            glDrawArrays(GL_POINTS, 0, b.vertexCount);
            break;
        case 2:
            glDrawArrays(GL_LINES, 0, b.vertexCount);
            break;
        case 3:
            glDrawArrays(GL_TRIANGLES, 0, b.vertexCount);
            break;
        case 4:
            glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, b.indices);
            break;
        default:
            if (b.kind < 5) break;
            for (int k = 0; k < b.vertexCount; k += b.kind) glDrawArrays(GL_TRIANGLE_FAN, k, b.kind);
            break;
    }
}

void gxtkGL11Backend::Clear(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void gxtkGL11Backend::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    if (w <= 0 || h <= 0) return;
    std::vector<uint32_t> buffer(static_cast<size_t>(w) * static_cast<size_t>(h));
    glReadPixels(x, height_ - y - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE, buffer.data());
    // OpenGL hands the rows over bottom first.
    for (int i = 0; i < h; ++i)
        std::memcpy(&out[static_cast<size_t>(i) * w], &buffer[static_cast<size_t>(h - 1 - i) * w],
                    static_cast<size_t>(w) * 4);
}

gxtkGL11Backend& gxtkGL11() {
    static gxtkGL11Backend backend;
    return backend;
}
