// The render device gxtkGraphics and texture surfaces gxtkSurface, drawing through a RenderBackend.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Array.h"
#include "core/String.h"
#include "graphics/RenderBackend.h"

// Whether the device saves work where the picture stays the same: a full-window opaque fill becomes a
// clear, batches whose every texel and vertex is opaque are drawn without blending, draws that are wholly
// transparent or wholly outside the window are left out, a quad joins an earlier batch of its surface
// when it shares no pixel with anything drawn after that batch, and an opaque quad drops the pending
// quads it hides wholly. On by default; the environment variable VEXMOOR_FILL_SAVINGS=0 turns it off, so
// that frames can be compared with and without.
extern bool gxtkFillSavings;

// One image as a texture of the backend, re-made whenever the graphics context has been replaced since
// (BBGame::graphicsSeq tells). A surface loaded from a file gives its pixels up once they are in the texture
// and decodes the file again when a new context needs them; a surface made or written in memory keeps
// its pixels, since nothing else holds them.
class gxtkSurface {
  public:
    unsigned char* pixels = nullptr;  // owned (std::malloc), rows back to back, bytesPerPixel per pixel
    String sourcePath;                // the file the pixels came from, empty for a surface made in memory
    bool opaque = false;              // every texel is known to have alpha 255
    int width = 0, height = 0;
    int bytesPerPixel = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    int contextSeq = -1;    // BBGame::graphicsSeq when textureId was made, -1 for none
    int deferredSeq = -1;   // BBGame::graphicsSeq when loaded without decoding (LoadSurfaceUndecoded)
    bool unreadableReported = false;  // its file could not give its pixels again, and that was told
    unsigned textureId = 0;           // the backend's name for the texture
    float uScale = 0, vScale = 0;     // reciprocal allocated texture size, 0 until the texture exists

    gxtkSurface() = default;
    gxtkSurface(const gxtkSurface&) = delete;
    gxtkSurface& operator=(const gxtkSurface&) = delete;
    virtual ~gxtkSurface();

    // Deletes the texture when it belongs to the current context and frees the pixels.
    virtual int Discard();
    virtual int Width() { return width; }
    virtual int Height() { return height; }
    // Loading is synchronous, so a surface is always loaded.
    virtual int Loaded() { return 1; }
    virtual void OnUnsafeLoadComplete() { Bind(); }

    // Takes ownership of data (std::malloc'd), records the size and premultiplies the colour by alpha.
    // `blank`: the data is known to be all zero (see BBGame::ImagePixelsBlank), which premultiplied is
    // itself, so it is not gone through.
    void SetData(unsigned char* data, int width, int height, int bytesPerPixel, bool blank = false);
    // Writes a w x h block of 0xAARRGGBB values (rows pitch apart) at (x, y), premultiplied, and uploads
    // it when the texture exists. RGBA surfaces only; a block that does not lie inside the surface is
    // ignored.
    void SetSubData(int x, int y, int w, int h, const int* argb, int pitch);
    // Makes sure this context has the texture, creating and filling it first when it has none.
    void Bind();

  private:
    // Pixels of a file-backed surface that gave them up: decoded again from sourcePath.
    bool ReloadPixels();
    // Tells on standard error, once per surface, that its file no longer gives its picture.
    void ReportUnreadable();
    // Frees the pixels of a file-backed surface once its texture holds them.
    void ReleaseUploadedPixels();
};

// The render device: collects primitives of one kind, texture, blend and scissor into one batch of up
// to 1024 vertices, transformed and coloured on the CPU, and hands the batch to the backend
// (gxtkBackend()) in one piece when it has to end.
// With the savings on, a quad batch whose surface changes is set aside instead of drawn (up to kMaxHeld
// of them), so that a later quad of its surface can still join it; they are all drawn, in order, when
// the batching has to end.
class gxtkGraphics {
  public:
    static constexpr int kMaxVertices = 1024;
    static constexpr int kMaxQuads = kMaxVertices / 4;
    static constexpr int kMaxHeld = 3;

    // Primitive kinds of a batch; polygons of n >= 5 vertices use n as their kind.
    enum { kPoints = 1, kLines = 2, kTriangles = 3, kQuads = 4 };
    enum { BlendAlpha = 0, BlendAdditive = 1 };

    int width = 0, height = 0;
    uint32_t packedColor = 0;  // premultiplied; bytes in memory R, G, B, A
    float colorR = 0, colorG = 0, colorB = 0;
    float alpha = 0;
    float xAxisX = 1, xAxisY = 0, yAxisX = 0, yAxisY = 1, originX = 0, originY = 0;
    bool hasTransform = false;
    // The pending batch in the first kMaxVertices, the batches set aside after it, one slot each.
    gxtkVertex vertexBuffer[kMaxVertices * (kMaxHeld + 1)];
    // Two triangles per quad, counted from the first vertex of a slot.
    uint16_t quadIndexBuffer[kMaxQuads * 6];
    int batchPrimitive = 0;
    int batchVertexCount = 0;
    gxtkSurface* batchSurface = nullptr;
    // Window pixels the rectangles, surfaces and clears sent to the backend have covered, counting overlaps
    // (the rasteriser's fill work); a measure for benchmarks, reset by whoever reads it. Rotated quads
    // count their bounding box inside the window, and quads dropped later as hidden stay counted, so this
    // is an upper bound; lines, points, ovals and polygons are not counted.
    double pixelsCovered = 0;

    gxtkGraphics();
    gxtkGraphics(const gxtkGraphics&) = delete;
    gxtkGraphics& operator=(const gxtkGraphics&) = delete;
    virtual ~gxtkGraphics();

    virtual int Width() { return width; }
    virtual int Height() { return height; }
    // Starts a frame drawn in window pixels (origin top-left), sized by the backend; always 1.
    virtual int BeginRender();
    // Draws what is still pending and ends the backend's frame.
    virtual int EndRender();
    virtual int DiscardGraphics() { return 0; }
    // A surface loaded from a data path with its texture made at once, or null. A surface of the same path
    // released since the last BeginRender is taken back as it is, texture and all, without reading the file.
    virtual gxtkSurface* LoadSurface(const String& path);
    // A surface of the picture in a data path's file, decoded only at its first draw or Bind: for now just
    // the file's header is read (gxtkImageFileInfo), for pictures that are loaded but may never be drawn.
    // Null when the file cannot be opened or holds no picture within the limits; a damaged picture is
    // found at the first draw, which then shows nothing of it. Taken back from the released surfaces as
    // LoadSurface does.
    gxtkSurface* LoadSurfaceUndecoded(const String& path);
    // Ends a surface's use. One loaded from a file keeps its texture (or, loaded undecoded, its want of
    // one) until the next BeginRender, so that loading the same picture again in between (the loader's
    // reload after a size change that keeps the picture set) costs nothing; any other surface goes at once.
    void ReleaseSurface(gxtkSurface* surface);
    // A blank RGBA surface of the given size: no pixels until written, no texture until it is first drawn
    // or bound.
    virtual gxtkSurface* CreateSurface(int width, int height);
    // Fills surface from the image file at path; false when nothing could be decoded. Makes no texture.
    virtual bool LoadSurface__UNSAFE__(gxtkSurface* surface, const String& path);
    // Drops the pending batch and clears the window to (r, g, b) / 255.
    virtual int Cls(float r, float g, float b);
    virtual int SetAlpha(float alpha);
    virtual int SetColor(float r, float g, float b);
    // 1 additive, anything else premultiplied alpha blending; a real change ends the batch.
    virtual int SetBlend(int mode);
    // Ends the batch; the whole window switches scissor testing off.
    virtual int SetScissor(int x, int y, int w, int h);
    virtual int SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
    virtual int DrawPoint(float x, float y);
    virtual int DrawRect(float x, float y, float w, float h);
    virtual int DrawLine(float x0, float y0, float x1, float y1);
    virtual int DrawOval(float x, float y, float w, float h);
    // A convex polygon of x, y pairs (1..1024 vertices, otherwise nothing).
    virtual int DrawPoly(const Array<float>& verts);
    // A textured convex polygon of x, y, u, v quadruples, u and v in pixels from (srcX, srcY).
    virtual int DrawPoly2(const Array<float>& verts, gxtkSurface* surface, int srcX, int srcY);
    virtual int DrawSurface(gxtkSurface* surface, float x, float y);
    virtual int DrawSurface2(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW, int srcH);
    // Reads a w x h block of the window at (x, y) into pixels as 0xAARRGGBB, row i at offset + i * pitch.
    // A block that does not fit the array reads nothing.
    virtual int ReadPixels(Array<int>& pixels, int x, int y, int w, int h, int offset, int pitch);
    // Writes pixels from index offset on into the surface (see gxtkSurface::SetSubData); rows that do
    // not fit the array write nothing.
    virtual int WritePixels2(gxtkSurface* surface, const Array<int>& pixels, int x, int y, int w, int h,
                             int offset, int pitch);

    // Draws and empties the batches set aside, then the pending batch.
    int Flush();

    // The segment count DrawOval uses for half sizes rx, ry under the current matrix.
    int OvalSegments(float rx, float ry) const;

  private:
    // The blend mode in force, so that setting the same mode again keeps the batch going.
    int blendMode_ = -1;
    // Whether the scissor test is on.
    bool scissorOn_ = false;
    // Every vertex of the pending batch has alpha 255 and its surface, if any, is opaque.
    bool batchOpaque_ = true;
    // The window pixels a quad may touch: columns x0..x1 and rows y0..y1 (none when x0 > x1 or y0 > y1).
    struct PixelBox {
        int x0, y0, x1, y1;
        bool Empty() const { return x0 > x1 || y0 > y1; }
        bool Contains(const PixelBox& o) const {
            return !Empty() && !o.Empty() && x0 <= o.x0 && o.x1 <= x1 && y0 <= o.y0 && o.y1 <= y1;
        }
        bool Meets(const PixelBox& o) const {
            return !Empty() && !o.Empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
        }
    };
    static PixelBox PixelsOf(float minX, float minY, float maxX, float maxY);
    // The pixels an axis-aligned quad with these bounds certainly lights.
    static PixelBox InnerPixelsOf(float minX, float minY, float maxX, float maxY);
    // The quads of a batch of quads, one box per quad in the order of their vertices, and the box around
    // them all, so that a later quad can tell whether it meets any of them.
    struct QuadBoxes {
        PixelBox all{0, 0, -1, -1};
        int count = 0;
        PixelBox each[kMaxQuads];
        void Clear() { all = {0, 0, -1, -1}, count = 0; }
        void Add(const PixelBox& b);
        bool Meets(const PixelBox& b) const;
        void CopyFrom(const QuadBoxes& o);
        // Removes the quads lying wholly inside `inner` from these boxes and from their vertices v;
        // returns the vertex count left.
        int RemoveInside(const PixelBox& inner, gxtkVertex* v);
    };
    // A batch of quads set aside: its surface, whether it is opaque, its vertex count; its vertices are in
    // slot index + 1 of vertexBuffer.
    struct HeldBatch {
        gxtkSurface* surface = nullptr;
        bool opaque = true;
        int vertexCount = 0;
        QuadBoxes boxes;
    };
    HeldBatch held_[kMaxHeld];
    int heldCount_ = 0;
    QuadBoxes batchBoxes_;  // the quads of the pending batch, kept while the savings are on
    // Room for a quad of surface (null: a rectangle) with the given window bounds: in the pending batch,
    // in a batch set aside that it can join without changing a pixel, or in a new batch. An opaque quad
    // first drops the pending quads it hides wholly.
    gxtkVertex* AppendQuad(gxtkSurface* surface, float minX, float minY, float maxX, float maxY);
    // Drops the pending quads that lie wholly inside `inner`, which an opaque quad is about to cover.
    void HideUnder(const PixelBox& inner);
    // Hands a batch of kind to the backend: blending as its opacity allows, its surface's texture made
    // first when this context has none.
    void DrawBatch(int kind, const gxtkVertex* vertices, int count, gxtkSurface* surface, bool opaque);
    // Forgets everything pending without drawing it.
    void DropPending();
    // Surfaces from files released since the last BeginRender, owned here.
    std::vector<gxtkSurface*> released_;
    void DropReleased();
    // True for a surface from a file whose picture this context holds in a texture, or that this context
    // loaded undecoded: loading the file again can take such a surface as it is.
    static bool KeptByContext(const gxtkSurface& surface);
    // The released surface of this path that KeptByContext allows to take back, or null.
    gxtkSurface* TakeReleased(const String& path);

    // True when the pending draw with these window-space bounds can change no pixel: its colour is fully
    // transparent or it lies wholly outside the window.
    bool Invisible(float minX, float minY, float maxX, float maxY) const;
    // Adds the part of the bounds inside the window to pixelsCovered.
    void Cover(float minX, float minY, float maxX, float maxY);
    // Bounds of the transformed rectangle (x, y, w, h).
    void Bounds(float x, float y, float w, float h, float& minX, float& minY, float& maxX, float& maxY) const;

    // packedColor from the colour and alpha: premultiplied, each byte truncated and held to 0..255.
    void PackColor();
    // Room for n more vertices of kind in the batch of surface, flushing first when the batch must end.
    gxtkVertex* Append(int kind, int n, gxtkSurface* surface);
    // Stores the point (x, y) through the matrix with the current colour.
    void Put(gxtkVertex& v, float x, float y) const;
    // A textured quad of the surface region (srcX, srcY, srcW, srcH) drawn at (x, y).
    void Quad(gxtkSurface* surface, float x, float y, float srcX, float srcY, float srcW, float srcH);
};
