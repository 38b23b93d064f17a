// RenderBackend: what the batching render device asks of a graphics API, at the level of whole batches.
#pragma once

#include <cstdint>

// One vertex of the batch as the device writes it: position in window pixels, texture coordinate, colour
// bytes R, G, B, A (premultiplied by alpha).
struct gxtkVertex {
    float x, y;
    float u, v;
    uint32_t color;
};
static_assert(sizeof(gxtkVertex) == 20, "backends read the batch with a stride of 20 bytes");

// A batch the device hands over in one piece. kind is the device's primitive kind: 1 points, 2 lines,
// 3 triangles, 4 quads (drawn as the triangles of `indices`, which count from `vertices`), n >= 5 convex
// polygons of n vertices each (drawn as fans). texture is 0 for an untextured batch.
struct RenderBatch {
    int kind = 0;
    const gxtkVertex* vertices = nullptr;
    int vertexCount = 0;
    const uint16_t* indices = nullptr;
    int indexCount = 0;
    unsigned texture = 0;
};

// The graphics API under the device: a frame drawn in window pixels with the origin at the top left,
// premultiplied colours, textures the device names by the numbers the backend gave out. The device keeps
// every batching decision; a backend only carries them out.
class RenderBackend {
  public:
    // How a batch's pixels meet those below: replaced (an opaque batch), premultiplied alpha, or added.
    enum Blend { kBlendNone = 0, kBlendAlpha = 1, kBlendAdditive = 2 };

    virtual ~RenderBackend() = default;

    // Size in pixels of what the next frame draws into: the device and the game are both sized by it.
    virtual void DrawableSize(int* width, int* height) = 0;
    // Prepares a frame of width x height pixels: alpha blending, no texture, no scissor.
    virtual void BeginFrame(int width, int height) = 0;

    // A new texture of width x height texels of bytesPerPixel (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA)
    // with undefined contents, linear filtering and clamped edges. A size the API refuses gets the
    // smallest powers of two that hold it; *allocWidth, *allocHeight tell the size made. 0 for none.
    virtual unsigned CreateTexture(int width, int height, int bytesPerPixel, int* allocWidth,
                                   int* allocHeight) = 0;
    // Writes a w x h block of tightly packed texels at (x, y) of the texture.
    virtual void UploadTexture(unsigned texture, int x, int y, int w, int h, int bytesPerPixel,
                               const unsigned char* texels) = 0;
    virtual void DeleteTexture(unsigned texture) = 0;

    virtual void SetBlend(Blend blend) = 0;
    // Draws only inside (x, y, w, h) (window pixels, top left) when on; everywhere when off.
    virtual void SetScissor(bool on, int x, int y, int w, int h) = 0;
    virtual void Draw(const RenderBatch& batch) = 0;
    // Fills the window (inside the scissor, if on) with (r, g, b), each 0..1, and alpha 1.
    virtual void Clear(float r, float g, float b) = 0;
    // Reads the w x h block at (x, y) (top left) as 0xAARRGGBB values, top row first.
    virtual void ReadPixels(int x, int y, int w, int h, uint32_t* out) = 0;
    // The frame is complete: whatever the backend keeps for the frame can go.
    virtual void EndFrame() {}
};

// The smallest power of two of at least n (at most 2^30): the texture size for an API that refuses others.
inline int RenderPowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

// A backend that reaches no graphics API: the device batches, transforms and counts as always and
// textures get fresh numbers, but nothing is drawn and reading pixels gives zeros. It is sized by the
// host's device (BBGame::GetDeviceWidth and GetDeviceHeight), or by the function given.
class gxtkNullBackend : public RenderBackend {
  public:
    explicit gxtkNullBackend(void (*size)(int* width, int* height) = nullptr) : size_(size) {}
    void DrawableSize(int* width, int* height) override;
    void BeginFrame(int, int) override {}
    unsigned CreateTexture(int width, int height, int, int* allocWidth, int* allocHeight) override {
        *allocWidth = width;
        *allocHeight = height;
        return ++nextTexture_;
    }
    void UploadTexture(unsigned, int, int, int, int, int, const unsigned char*) override {}
    void DeleteTexture(unsigned) override {}
    void SetBlend(Blend) override {}
    void SetScissor(bool, int, int, int, int) override {}
    void Draw(const RenderBatch&) override {}
    void Clear(float, float, float) override {}
    void ReadPixels(int x, int y, int w, int h, uint32_t* out) override;

  private:
    void (*size_)(int* width, int* height);
    unsigned nextTexture_ = 0;
};

// The backend the device and the surfaces draw through. Until a host or a tool installs another, it is
// a null backend sized by the host's device.
RenderBackend& gxtkBackend();
// Makes backend the one in use (it must outlive its use); null puts the null backend back.
void gxtkSetBackend(RenderBackend* backend);
