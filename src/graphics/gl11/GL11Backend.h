// gxtkGL11Backend: the render backend over fixed-function OpenGL 1.1 (client arrays, matrix stack).
#pragma once

#include "graphics/RenderBackend.h"

// Draws into the current OpenGL context. Its state (blending, texturing, the arrays' base) is tracked so
// that a batch changes only what differs from the one before.
class gxtkGL11Backend : public RenderBackend {
  public:
    // Sized by the window of the current context (BBGame::CurrentContextSize), or by the function given.
    explicit gxtkGL11Backend(void (*size)(int* width, int* height) = nullptr) : size_(size) {}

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
    void EndFrame() override;

  protected:
    // Gives the bound texture level 0 at width x height; false when the driver refuses the size (some
    // refuse sizes that are not powers of two).
    virtual bool AllocateTexture(int width, int height, unsigned format);

  private:
    void SetTexturing(bool on);

    void (*size_)(int* width, int* height);
    int height_ = 0;
    bool blendOn_ = true;
    Blend blendFunc_ = kBlendAlpha;
    bool textureOn_ = false;
    const gxtkVertex* arrays_ = nullptr;  // where the client arrays point
};

// The one OpenGL 1.1 backend of the process, sized by the current context's window.
gxtkGL11Backend& gxtkGL11();
