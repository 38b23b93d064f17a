// gxtkGLES2Backend: the render backend over OpenGL ES 2.0 (and so WebGL 1): two small shader programs and
// vertex buffers streamed per batch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/RenderBackend.h"

// Draws into the current OpenGL ES 2.0 context what the OpenGL 1.1 backend draws with the fixed-function
// pipeline: texels times the vertex colour (the vertex colour alone without a texture), premultiplied or
// additive blending, window pixels with the origin at the top left. The programs and buffers are made in
// the context current at the first use and made again when the host counts a new context
// (BBGame::graphicsSeq). State (program, texture, blending, scissor, uniforms) is tracked so that a batch
// changes only what differs from the one before.
class gxtkGLES2Backend : public RenderBackend {
  public:
    // Sized by the host's context (BBGame::HostContextSize), or by the function given.
    explicit gxtkGLES2Backend(void (*size)(int* width, int* height) = nullptr) : size_(size) {}

    void DrawableSize(int* width, int* height) override;
    void BeginFrame(int width, int height) override;
    unsigned CreateTexture(int width, int height, int bytesPerPixel, int* allocWidth,
                           int* allocHeight) override;
    void UploadTexture(unsigned texture, int x, int y, int w, int h, int bytesPerPixel,
                       const unsigned char* texels) override;
    void DeleteTexture(unsigned texture) override;
    void SetBlend(Blend blend) override;
    void SetScissor(bool on, int x, int y, int w, int h) override;
    void Draw(const RenderBatch& batch) override;
    void Clear(float r, float g, float b) override;
    void ReadPixels(int x, int y, int w, int h, uint32_t* out) override;

    // False when the shaders did not compile or link in the current context (nothing is drawn then); the
    // driver's words are in LastError().
    bool Ready();
    const char* LastError() const { return error_.c_str(); }

  protected:
    // Gives the bound texture level 0 at width x height; false when the driver refuses the size.
    virtual bool AllocateTexture(int width, int height, unsigned format);

  private:
    struct Program {
        unsigned id = 0;
        int projection = -1;  // uniform location
        int projectedWidth = 0, projectedHeight = 0;
    };

    // Makes the programs and buffers when the context is new; false when they cannot be made.
    bool EnsureContext();
    bool BuildProgram(Program& program, bool textured);
    // Binds the buffers and points the attributes into the vertex buffer; the untextured program in use.
    void SetUpArrays();
    void UseProgram(bool textured);
    void BindTexture(unsigned texture);
    void UploadIndices(const uint16_t* indices, int count);

    void (*size_)(int* width, int* height);
    int contextSeq_ = -1;  // the host's context count when the objects below were made
    bool broken_ = false;  // the programs could not be made in this context
    std::string error_;

    Program programs_[2];  // untextured, textured
    int current_ = -1;     // index of the program in use
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
    int width_ = 0, height_ = 0;
    bool blendOn_ = true;
    Blend blendFunc_ = kBlendAlpha;
    bool scissorOn_ = false;
    unsigned boundTexture_ = 0;
    // What the index buffer holds, so that the same indices (the device's quads) are not sent again.
    std::vector<uint16_t> uploadedIndices_;
    // The last batch of points, moved to the centres of their pixels.
    std::vector<gxtkVertex> points_;
    // Triangles of the polygons of the last batch of convex polygons, drawn as fans.
    std::vector<uint16_t> fanIndices_;
};

// The one OpenGL ES 2.0 backend of the process, sized by the host's context.
gxtkGLES2Backend& gxtkGLES2();
