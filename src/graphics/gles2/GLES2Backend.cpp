// gxtkGLES2Backend: batches, textures, blending and scissor carried out with OpenGL ES 2.0 calls, which
// WebGL 1 offers as they are: no client arrays, no matrix stack, no fixed-function texturing.
#include "graphics/gles2/GLES2Backend.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/Error.h"
#include "host/BBGame.h"

namespace {

// Attribute locations, the same in both programs, so that one set of vertex pointers serves both.
enum : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

// The fixed-function pipeline's work as the OpenGL 1.1 backend sets it up: the position through the
// projection matrix (z 0, w 1), the colour bytes normalised, texels times colour (GL_MODULATE).
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec4 v_color;
#ifdef TEXTURED
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
#endif
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    gl_PointSize = 1.0;
    v_color = a_color;
#ifdef TEXTURED
    v_texcoord = a_texcoord;
#endif
}
)";

// The texel, the colour and their product in full floats where the hardware has them: texture coordinates
// address atlases of up to 4096 texels, and a texel at the sampler's default low precision (which Mesa
// computes in half floats) times the colour rounds to the level below about one time in fifty.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
precision mediump sampler2D;
#endif
varying vec4 v_color;
#ifdef TEXTURED
uniform sampler2D u_texture;
varying vec2 v_texcoord;
#endif
void main() {
#ifdef TEXTURED
    gl_FragColor = texture2D(u_texture, v_texcoord) * v_color;
#else
    gl_FragColor = v_color;
#endif
}
)";

const GLenum kFormats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};

GLenum FormatOf(int bytesPerPixel) {
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? kFormats[bytesPerPixel - 1] : 0;
}

// The pixel a point at coordinate c falls in, c first snapped to 1/256 pixel as rasterisers do.
float PixelOf(float c) {
    return std::floor(std::floor(c * 256.0f + 0.5f) / 256.0f);
}

// Forgets errors left over from earlier calls, so that the next glGetError speaks of the next call only.
void DrainErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// A compiled shader, or 0 with the compiler's words in log.
GLuint Compile(GLenum kind, bool textured, const char* source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {"#version 100\n", textured ? "#define TEXTURED 1\n" : "\n", source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    log = text;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

void gxtkGLES2Backend::DrawableSize(int* width, int* height) {
    if (size_) {
        size_(width, height);
    } else {
        BBGame::HostContextSize(width, height);
    }
}

bool gxtkGLES2Backend::BuildProgram(Program& program, bool textured) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, textured, kVertexShader, error_);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, textured, kFragmentShader, error_) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glBindAttribLocation(id, kPosition, "a_position");
    glBindAttribLocation(id, kColor, "a_color");
    if (textured) glBindAttribLocation(id, kTexCoord, "a_texcoord");
    glLinkProgram(id);
    // The program keeps what it needs; the shaders go when it goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[1024] = {};
        glGetProgramInfoLog(id, sizeof text, nullptr, text);
        error_ = text;
        glDeleteProgram(id);
        return false;
    }
    program.id = id;
    program.projection = glGetUniformLocation(id, "u_projection");
    program.projectedWidth = program.projectedHeight = 0;
    if (textured) {
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "u_texture"), 0);
    }
    return true;
}

bool gxtkGLES2Backend::EnsureContext() {
    if (contextSeq_ == BBGame::graphicsSeq) return !broken_;
    // A new context: whatever was made in the one before went with it.
    contextSeq_ = BBGame::graphicsSeq;
    programs_[0] = programs_[1] = Program();
    current_ = -1;
    boundTexture_ = 0;
    uploadedIndices_.clear();
    error_.clear();
    broken_ = !BuildProgram(programs_[0], false) || !BuildProgram(programs_[1], true);
    if (broken_) {
        bbPrint(String("render: the OpenGL ES shaders cannot be used: ") + String(error_));
        return false;
    }
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    SetUpArrays();
    return true;
}

void gxtkGLES2Backend::SetUpArrays() {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto* base = static_cast<const char*>(nullptr);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(gxtkVertex),
                          base + offsetof(gxtkVertex, x));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(gxtkVertex),
                          base + offsetof(gxtkVertex, u));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(gxtkVertex),
                          base + offsetof(gxtkVertex, color));
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(programs_[0].id);
    current_ = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture_ = 0;
    // What the index buffer held is unknown after another user; it is sent again at the next need.
    uploadedIndices_.clear();
}

bool gxtkGLES2Backend::Ready() {
    return EnsureContext();
}

void gxtkGLES2Backend::BeginFrame(int width, int height) {
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    // Everything a batch relies on is set again, in case another user of the context changed it.
    if (EnsureContext()) SetUpArrays();
    glEnable(GL_BLEND);
    blendOn_ = true;
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blendFunc_ = kBlendAlpha;
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
}

void gxtkGLES2Backend::UseProgram(bool textured) {
    const int index = textured ? 1 : 0;
    Program& p = programs_[index];
    if (current_ != index) {
        glUseProgram(p.id);
        current_ = index;
    }
    if (p.projectedWidth == width_ && p.projectedHeight == height_) return;
    // glOrtho(0, width, height, 0, -1, 1), worked out in floats as OpenGL works it out, column by column.
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const GLfloat m[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / (0.0f - h), 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, m);
    p.projectedWidth = width_;
    p.projectedHeight = height_;
}

void gxtkGLES2Backend::BindTexture(unsigned texture) {
    if (texture == boundTexture_) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
}

bool gxtkGLES2Backend::AllocateTexture(int width, int height, unsigned format) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
    return glGetError() == GL_NO_ERROR;
}

unsigned gxtkGLES2Backend::CreateTexture(int width, int height, int bytesPerPixel, int* allocWidth,
                                         int* allocHeight) {
    EnsureContext();
    GLuint name = 0;
    glGenTextures(1, &name);
    BindTexture(name);
    // Linear and clamped: what OpenGL ES 2.0 allows for any size (no mipmaps, no repeat off powers of two).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    DrainErrors();
    const GLenum format = FormatOf(bytesPerPixel);
    int w = width, h = height;
    if (!AllocateTexture(w, h, format)) {
        // A driver that refuses the size: a larger texture, of which only the image part is used.
        w = RenderPowerOfTwoAtLeast(width);
        h = RenderPowerOfTwoAtLeast(height);
        AllocateTexture(w, h, format);
    }
    *allocWidth = w;
    *allocHeight = h;
    return name;
}

void gxtkGLES2Backend::UploadTexture(unsigned texture, int x, int y, int w, int h, int bytesPerPixel,
                                     const unsigned char* texels) {
    BindTexture(texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, FormatOf(bytesPerPixel), GL_UNSIGNED_BYTE, texels);
}

void gxtkGLES2Backend::DeleteTexture(unsigned texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
    // A deleted name may be given out again: it must be bound afresh then.
    if (boundTexture_ == texture) boundTexture_ = 0;
}

void gxtkGLES2Backend::SetBlend(Blend blend) {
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

void gxtkGLES2Backend::SetScissor(bool on, int x, int y, int w, int h) {
    if (!on) {
        if (scissorOn_) glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        return;
    }
    if (!scissorOn_) glEnable(GL_SCISSOR_TEST);
    scissorOn_ = true;
    // Scissor rows count from the bottom of the window.
    glScissor(x, height_ - y - h, w, h);
}

void gxtkGLES2Backend::UploadIndices(const uint16_t* indices, int count) {
    const size_t n = static_cast<size_t>(count);
    // The device's quads use one unchanging list of indices: once in the buffer, it stays there.
    if (n <= uploadedIndices_.size() &&
        std::memcmp(indices, uploadedIndices_.data(), n * sizeof *indices) == 0)
        return;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof *indices), indices,
                 GL_STREAM_DRAW);
    uploadedIndices_.assign(indices, indices + n);
}

void gxtkGLES2Backend::Draw(const RenderBatch& b) {
    if (b.vertexCount <= 0 || !EnsureContext()) return;
    UseProgram(b.texture != 0);
    if (b.texture) BindTexture(b.texture);
    const gxtkVertex* vertices = b.vertices;
    if (b.kind == 1) {
        // OpenGL 1.1 lights the pixel a point of size 1 falls in (counted from the bottom left); OpenGL ES
        // draws a square of one pixel around it, which lights a neighbour when the point lies on a
        // pixel's edge. Each point goes to the centre of its pixel, where both agree.
        points_.assign(b.vertices, b.vertices + b.vertexCount);
        const float h = static_cast<float>(height_);
        for (gxtkVertex& v : points_) {
            v.x = PixelOf(v.x) + 0.5f;
            v.y = h - (PixelOf(h - v.y) + 0.5f);
        }
        vertices = points_.data();
    }
    // A fresh store each time (the driver need not wait for draws still reading the old one).
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(static_cast<size_t>(b.vertexCount) * sizeof(gxtkVertex)), vertices,
                 GL_STREAM_DRAW);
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
            if (b.indexCount <= 0 || !b.indices) break;
            UploadIndices(b.indices, b.indexCount);
            glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, nullptr);
            break;
        default: {
            if (b.kind < 5) break;
            // Every polygon a fan around its first vertex, all of them in one draw.
            const int polygons = b.vertexCount / b.kind;
            fanIndices_.clear();
            fanIndices_.reserve(static_cast<size_t>(polygons) * (b.kind - 2) * 3);
            for (int k = 0; k < polygons * b.kind; k += b.kind)
                for (int i = 1; i + 1 < b.kind; ++i) {
                    fanIndices_.push_back(static_cast<uint16_t>(k));
                    fanIndices_.push_back(static_cast<uint16_t>(k + i));
                    fanIndices_.push_back(static_cast<uint16_t>(k + i + 1));
                }
            if (fanIndices_.empty()) break;
            UploadIndices(fanIndices_.data(), static_cast<int>(fanIndices_.size()));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(fanIndices_.size()), GL_UNSIGNED_SHORT,
                           nullptr);
            break;
        }
    }
}

void gxtkGLES2Backend::Clear(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void gxtkGLES2Backend::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    if (w <= 0 || h <= 0) return;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<unsigned char> rgba(count * 4);
    // RGBA bytes are the one format every OpenGL ES implementation reads; rows come bottom first.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, height_ - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int row = 0; row < h; ++row) {
        const unsigned char* src = &rgba[static_cast<size_t>(h - 1 - row) * w * 4];
        uint32_t* dst = &out[static_cast<size_t>(row) * w];
        for (int i = 0; i < w; ++i, src += 4)
            dst[i] = static_cast<uint32_t>(src[3]) << 24 | static_cast<uint32_t>(src[0]) << 16 |
                     static_cast<uint32_t>(src[1]) << 8 | src[2];
    }
}

gxtkGLES2Backend& gxtkGLES2() {
    static gxtkGLES2Backend backend;
    return backend;
}
