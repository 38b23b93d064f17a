// gxtkGraphics: the batching render device over a RenderBackend.
#include "graphics/gxtkGraphics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Trig.h"
#include "host/BBGame.h"
#include "host/ImageAhead.h"
#include "host/ImageData.h"

namespace {

// One colour byte: truncated toward zero and held to 0..255, so that a value out of range saturates
// instead of spilling into the neighbouring channel.
uint32_t ColorByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

// True when the rows offset + i * pitch (i < h), each w long, all lie inside an array of length size.
bool RowsFit(long long size, int w, int h, int offset, int pitch) {
    if (w <= 0 || h <= 0 || offset < 0 || pitch < 0) return false;
    return offset + static_cast<long long>(h - 1) * pitch + w <= size;
}

// Vertex positions reach the rasteriser rounded to a fraction of a pixel; pixel boxes allow this much for
// it. Coordinates beyond kFar are treated as out of range.
constexpr float kRoundingMargin = 1.0f / 64.0f, kFar = 16777216.0f;

bool FillSavingsFromEnvironment() {
    const char* v = std::getenv("VEXMOOR_FILL_SAVINGS");
    return !(v && std::strcmp(v, "0") == 0);
}

}  // namespace

bool gxtkFillSavings = FillSavingsFromEnvironment();

gxtkGraphics::gxtkGraphics() {
    gxtkBackend().DrawableSize(&width, &height);
    std::memset(vertexBuffer, 0, sizeof vertexBuffer);
    for (int q = 0; q < kMaxQuads; ++q) {
        uint16_t* i = &quadIndexBuffer[q * 6];
        const uint16_t base = static_cast<uint16_t>(q * 4);
        i[0] = base;
        i[1] = static_cast<uint16_t>(base + 1);
        i[2] = static_cast<uint16_t>(base + 2);
        i[3] = base;
        i[4] = static_cast<uint16_t>(base + 2);
        i[5] = static_cast<uint16_t>(base + 3);
    }
}

gxtkGraphics::~gxtkGraphics() {
    DropReleased();
}

bool gxtkGraphics::KeptByContext(const gxtkSurface& surface) {
    return surface.sourcePath.Length() > 0 &&
           (surface.contextSeq == BBGame::graphicsSeq || surface.deferredSeq == BBGame::graphicsSeq);
}

void gxtkGraphics::ReleaseSurface(gxtkSurface* surface) {
    if (!surface) return;
    // A batch still to be drawn may show it: that batch goes out while the surface is still there.
    bool pending = batchVertexCount > 0 && batchSurface == surface;
    for (int h = 0; h < heldCount_; ++h) pending = pending || held_[h].surface == surface;
    if (pending) Flush();
    if (KeptByContext(*surface)) {
        released_.push_back(surface);
    } else {
        delete surface;
    }
}

void gxtkGraphics::DropReleased() {
    for (gxtkSurface* s : released_) delete s;
    released_.clear();
}

int gxtkGraphics::BeginRender() {
    DropReleased();
    RenderBackend& backend = gxtkBackend();
    backend.DrawableSize(&width, &height);
    backend.BeginFrame(width, height);
    blendMode_ = BlendAlpha;
    scissorOn_ = false;
    DropPending();
    return 1;
}

int gxtkGraphics::EndRender() {
    Flush();
    gxtkBackend().EndFrame();
    return 0;
}

void gxtkGraphics::DrawBatch(int kind, const gxtkVertex* vertices, int count, gxtkSurface* surface,
                             bool opaque) {
    RenderBackend& backend = gxtkBackend();
    // Blending with an opaque source (premultiplied alpha 255) writes the source unchanged, so such a
    // batch skips the read of every covered pixel. Additive blending always needs the pixels below.
    if (gxtkFillSavings && opaque && blendMode_ == BlendAlpha) {
        backend.SetBlend(RenderBackend::kBlendNone);
    } else {
        backend.SetBlend(blendMode_ == BlendAdditive ? RenderBackend::kBlendAdditive
                                                     : RenderBackend::kBlendAlpha);
    }
    if (surface) surface->Bind();
    RenderBatch batch;
    batch.kind = kind;
    batch.vertices = vertices;
    batch.vertexCount = count;
    if (kind == kQuads) {
        batch.indices = quadIndexBuffer;
        batch.indexCount = count / 4 * 6;
    }
    batch.texture = surface ? surface->textureId : 0;
    backend.Draw(batch);
}

int gxtkGraphics::Flush() {
    // The batches set aside come first: everything in the pending batch was drawn after them.
    for (int h = 0; h < heldCount_; ++h) {
        const HeldBatch& b = held_[h];
        if (b.vertexCount == 0) continue;  // every quad of it was hidden
        DrawBatch(kQuads, &vertexBuffer[static_cast<size_t>(h + 1) * kMaxVertices], b.vertexCount, b.surface,
                  b.opaque);
    }
    heldCount_ = 0;
    batchBoxes_.Clear();
    if (batchVertexCount == 0) return 0;
    DrawBatch(batchPrimitive, vertexBuffer, batchVertexCount, batchSurface, batchOpaque_);
    batchVertexCount = 0;
    return 0;
}

void gxtkGraphics::DropPending() {
    batchVertexCount = 0;
    heldCount_ = 0;
    batchBoxes_.Clear();
}

gxtkSurface* gxtkGraphics::TakeReleased(const String& path) {
    for (size_t i = 0; i < released_.size(); ++i) {
        gxtkSurface* kept = released_[i];
        if (!(kept->sourcePath == path) || !KeptByContext(*kept)) continue;
        released_.erase(released_.begin() + static_cast<std::ptrdiff_t>(i));
        // A decoding of the file started ahead is no longer wanted, and must not hold back the others.
        if (BBGame* host = BBGame::_game)
            if (ImageDecodeAhead* ahead = host->ImagesAhead()) ahead->Drop(path);
        return kept;
    }
    return nullptr;
}

gxtkSurface* gxtkGraphics::LoadSurface(const String& path) {
    if (gxtkSurface* kept = TakeReleased(path)) return kept;
    gxtkSurface* surface = new gxtkSurface();
    if (!LoadSurface__UNSAFE__(surface, path)) {
        delete surface;
        return nullptr;
    }
    surface->Bind();
    return surface;
}

gxtkSurface* gxtkGraphics::LoadSurfaceUndecoded(const String& path) {
    if (gxtkSurface* kept = TakeReleased(path)) return kept;
    BBGame* host = BBGame::_game;
    int w = 0, h = 0, depth = 0;
    if (!host || !gxtkImageFileInfo(*host, path, &w, &h, &depth)) return nullptr;
    auto* surface = new gxtkSurface();
    // No pixels: the first Bind decodes them from the file (gxtkSurface::ReloadPixels). Whether they are
    // all opaque is not known, so the surface is drawn with blending, which gives the same pixels.
    surface->SetData(nullptr, w, h, depth);
    surface->sourcePath = path;
    surface->deferredSeq = BBGame::graphicsSeq;
    return surface;
}

gxtkSurface* gxtkGraphics::CreateSurface(int w, int h) {
    gxtkSurface* surface = new gxtkSurface();
    // The texture waits for the first draw or Bind: a picture that is never drawn costs no driver memory.
    surface->SetData(nullptr, w, h, 4);
    return surface;
}

bool gxtkGraphics::LoadSurface__UNSAFE__(gxtkSurface* surface, const String& path) {
    BBGame* host = BBGame::_game;
    if (!host || !surface) return false;
    int w = 0, h = 0, depth = 0;
    unsigned char* data = host->LoadImageData(path, &w, &h, &depth);
    if (!data) return false;
    surface->SetData(data, w, h, depth, host->ImagePixelsBlank());
    // The file can give the pixels again, so the surface need not keep them once they are uploaded.
    surface->sourcePath = path;
    return true;
}

int gxtkGraphics::Cls(float r, float g, float b) {
    DropPending();
    gxtkBackend().Clear(r / 255.0f, g / 255.0f, b / 255.0f);
    return 0;
}

int gxtkGraphics::SetAlpha(float a) {
    alpha = a;
    PackColor();
    return 0;
}

int gxtkGraphics::SetColor(float r, float g, float b) {
    colorR = r;
    colorG = g;
    colorB = b;
    PackColor();
    return 0;
}

void gxtkGraphics::PackColor() {
    packedColor = ColorByte(alpha * 255.0f) << 24 | ColorByte(colorB * alpha) << 16 |
                  ColorByte(colorG * alpha) << 8 | ColorByte(colorR * alpha);
}

int gxtkGraphics::SetBlend(int mode) {
    mode = mode == BlendAdditive ? BlendAdditive : BlendAlpha;
    // The game sets the blend mode before every entry it replays; only a real change ends the batch.
    if (mode == blendMode_) return 0;
    Flush();
    blendMode_ = mode;
    return 0;
}

int gxtkGraphics::SetScissor(int x, int y, int w, int h) {
    Flush();
    scissorOn_ = !(x == 0 && y == 0 && w == Width() && h == Height());
    gxtkBackend().SetScissor(scissorOn_, x, y, w, h);
    return 0;
}

int gxtkGraphics::SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
    xAxisX = ix;
    xAxisY = iy;
    yAxisX = jx;
    yAxisY = jy;
    originX = tx;
    originY = ty;
    hasTransform = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
    return 0;
}

gxtkVertex* gxtkGraphics::Append(int kind, int n, gxtkSurface* surface) {
    if (kind != batchPrimitive || surface != batchSurface || batchVertexCount + n > kMaxVertices) {
        Flush();
        batchPrimitive = kind;
        batchSurface = surface;
    }
    if (batchVertexCount == 0) batchOpaque_ = true;
    batchOpaque_ = batchOpaque_ && packedColor >> 24 == 255 && (!surface || surface->opaque);
    // A four-sided polygon joins a batch of quads without bounds of its own: no later quad may move
    // ahead of it.
    if (kind == kQuads && gxtkFillSavings) batchBoxes_.Add(PixelBox{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    gxtkVertex* v = &vertexBuffer[batchVertexCount];
    batchVertexCount += n;
    return v;
}

gxtkVertex* gxtkGraphics::AppendQuad(gxtkSurface* surface, float minX, float minY, float maxX, float maxY) {
    if (!gxtkFillSavings) return Append(kQuads, 4, surface);
    const bool opaque = packedColor >> 24 == 255 && (!surface || surface->opaque);
    // An opaque quad, alpha-blended and axis-aligned, leaves its own colour in every pixel it certainly
    // lights, whatever was there: pending quads wholly inside those pixels would show nowhere.
    if (opaque && blendMode_ == BlendAlpha && (!hasTransform || (xAxisY == 0 && yAxisX == 0)))
        HideUnder(InnerPixelsOf(minX, minY, maxX, maxY));
    const PixelBox box = PixelsOf(minX, minY, maxX, maxY);
    if (batchPrimitive == kQuads && batchVertexCount > 0 && surface != batchSurface) {
        // Pixels blend in the order their draws reach them, so a quad may be drawn ahead of earlier draws
        // that touch none of its pixels: it can join the latest batch of its surface set aside, as long
        // as it meets nothing drawn after that batch.
        if (!batchBoxes_.Meets(box)) {
            for (int h = heldCount_ - 1; h >= 0; --h) {
                HeldBatch& b = held_[h];
                if (b.surface == surface && b.vertexCount + 4 <= kMaxVertices) {
                    gxtkVertex* v = &vertexBuffer[static_cast<size_t>(h + 1) * kMaxVertices + b.vertexCount];
                    b.vertexCount += 4;
                    b.opaque = b.opaque && opaque;
                    b.boxes.Add(box);
                    return v;
                }
                if (b.boxes.Meets(box)) break;
            }
        }
        // Otherwise the pending batch is set aside for later quads of its surface, or, with no room left,
        // everything is drawn.
        if (heldCount_ < kMaxHeld) {
            HeldBatch& b = held_[heldCount_++];
            std::memcpy(&vertexBuffer[static_cast<size_t>(heldCount_) * kMaxVertices], vertexBuffer,
                        sizeof(gxtkVertex) * static_cast<size_t>(batchVertexCount));
            b.surface = batchSurface;
            b.opaque = batchOpaque_;
            b.vertexCount = batchVertexCount;
            b.boxes.CopyFrom(batchBoxes_);
            batchVertexCount = 0;
            batchBoxes_.Clear();
        } else {
            Flush();
        }
        batchSurface = surface;
    } else if (batchPrimitive != kQuads || surface != batchSurface || batchVertexCount + 4 > kMaxVertices) {
        Flush();
        batchPrimitive = kQuads;
        batchSurface = surface;
    }
    if (batchVertexCount == 0) batchOpaque_ = true;
    batchOpaque_ = batchOpaque_ && opaque;
    batchBoxes_.Add(box);
    gxtkVertex* v = &vertexBuffer[batchVertexCount];
    batchVertexCount += 4;
    return v;
}

gxtkGraphics::PixelBox gxtkGraphics::PixelsOf(float minX, float minY, float maxX, float maxY) {
    // The rasteriser lights the pixels whose centres lie inside a quad; the box reaches the rounding margin
    // further. Coordinates out of range (or NaN) reach every pixel on their side.
    const auto first = [](float lo) {
        const float c = std::ceil(lo - 0.5f - kRoundingMargin);
        if (!(c > -kFar)) return INT_MIN;
        return c < kFar ? static_cast<int>(c) : INT_MAX;
    };
    const auto last = [](float hi) {
        const float c = std::floor(hi - 0.5f + kRoundingMargin);
        if (!(c < kFar)) return INT_MAX;
        return c > -kFar ? static_cast<int>(c) : INT_MIN;
    };
    return PixelBox{first(minX), first(minY), last(maxX), last(maxY)};
}

gxtkGraphics::PixelBox gxtkGraphics::InnerPixelsOf(float minX, float minY, float maxX, float maxY) {
    // Pixels whose centres lie inside the bounds by more than the rounding margin on every side; bounds
    // out of range (or NaN) give none.
    const float x0 = std::ceil(minX - 0.5f + kRoundingMargin), y0 = std::ceil(minY - 0.5f + kRoundingMargin);
    const float x1 = std::floor(maxX - 0.5f - kRoundingMargin),
                y1 = std::floor(maxY - 0.5f - kRoundingMargin);
    if (!(x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar)) return PixelBox{0, 0, -1, -1};
    return PixelBox{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

void gxtkGraphics::HideUnder(const PixelBox& inner) {
    if (inner.Empty()) return;
    for (int h = 0; h < heldCount_; ++h) {
        HeldBatch& b = held_[h];
        b.vertexCount = b.boxes.RemoveInside(inner, &vertexBuffer[static_cast<size_t>(h + 1) * kMaxVertices]);
    }
    if (batchPrimitive == kQuads && batchBoxes_.count * 4 == batchVertexCount)
        batchVertexCount = batchBoxes_.RemoveInside(inner, vertexBuffer);
}

int gxtkGraphics::QuadBoxes::RemoveInside(const PixelBox& inner, gxtkVertex* v) {
    if (!all.Meets(inner)) return count * 4;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (inner.Contains(each[i])) continue;
        if (kept != i) {
            each[kept] = each[i];
            std::memcpy(&v[4 * kept], &v[4 * i], 4 * sizeof(gxtkVertex));
        }
        ++kept;
    }
    count = kept;
    return kept * 4;
}

void gxtkGraphics::QuadBoxes::Add(const PixelBox& b) {
    // Every quad keeps its box, one that lights no pixel too, so that box i stays the box of quad i.
    each[count++] = b;
    if (b.Empty()) return;
    if (all.Empty()) {
        all = b;
    } else {
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
               std::max(all.y1, b.y1)};
    }
}

bool gxtkGraphics::QuadBoxes::Meets(const PixelBox& b) const {
    if (!all.Meets(b)) return false;
    for (int i = 0; i < count; ++i)
        if (each[i].Meets(b)) return true;
    return false;
}

void gxtkGraphics::QuadBoxes::CopyFrom(const QuadBoxes& o) {
    all = o.all;
    count = o.count;
    std::copy(o.each, o.each + o.count, each);
}

void gxtkGraphics::Put(gxtkVertex& v, float x, float y) const {
    if (hasTransform) {
        v.x = x * xAxisX + y * yAxisX + originX;
        v.y = x * xAxisY + y * yAxisY + originY;
    } else {
        v.x = x;
        v.y = y;
    }
    v.color = packedColor;
}

bool gxtkGraphics::Invisible(float minX, float minY, float maxX, float maxY) const {
    if (!gxtkFillSavings) return false;
    // A premultiplied colour of all zeros adds nothing in either blend mode.
    if (packedColor == 0) return true;
    // No pixel centre lies inside bounds that end at or before the window's edge.
    return maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(width) || minY >= static_cast<float>(height);
}

void gxtkGraphics::Bounds(float x, float y, float w, float h, float& minX, float& minY, float& maxX,
                          float& maxY) const {
    gxtkVertex c[4];
    Put(c[0], x, y);
    Put(c[1], x + w, y);
    Put(c[2], x + w, y + h);
    Put(c[3], x, y + h);
    minX = maxX = c[0].x;
    minY = maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
    }
}

int gxtkGraphics::DrawPoint(float x, float y) {
    if (gxtkFillSavings && packedColor == 0) return 0;
    gxtkVertex* v = Append(kPoints, 1, nullptr);
    Put(v[0], x, y);
    // Half a pixel lands the point on the centre of the pixel it names.
    v[0].x += 0.5f;
    v[0].y += 0.5f;
    return 0;
}

int gxtkGraphics::DrawLine(float x0, float y0, float x1, float y1) {
    if (gxtkFillSavings && packedColor == 0) return 0;
    gxtkVertex* v = Append(kLines, 2, nullptr);
    Put(v[0], x0, y0);
    Put(v[1], x1, y1);
    for (int i = 0; i < 2; ++i) {
        v[i].x += 0.5f;
        v[i].y += 0.5f;
    }
    return 0;
}

void gxtkGraphics::Cover(float minX, float minY, float maxX, float maxY) {
    const float w = std::min(maxX, static_cast<float>(width)) - std::max(minX, 0.0f);
    const float h = std::min(maxY, static_cast<float>(height)) - std::max(minY, 0.0f);
    if (w > 0 && h > 0) pixelsCovered += static_cast<double>(w) * h;
}

int gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    float minX, minY, maxX, maxY;
    Bounds(x, y, w, h, minX, minY, maxX, maxY);
    if (gxtkFillSavings) {
        if (Invisible(minX, minY, maxX, maxY)) return 0;
        // An opaque, axis-aligned rectangle over the whole unscissored window, alpha-blended, leaves
        // exactly its colour in every pixel: that is a clear, and whatever is pending lies beneath it.
        const bool axisAligned = !hasTransform || (xAxisY == 0 && yAxisX == 0);
        if (axisAligned && packedColor >> 24 == 255 && blendMode_ == BlendAlpha && !scissorOn_ && minX <= 0 &&
            minY <= 0 && maxX >= static_cast<float>(width) && maxY >= static_cast<float>(height)) {
            DropPending();
            gxtkBackend().Clear(static_cast<float>(packedColor & 0xff) / 255.0f,
                                static_cast<float>(packedColor >> 8 & 0xff) / 255.0f,
                                static_cast<float>(packedColor >> 16 & 0xff) / 255.0f);
            Cover(minX, minY, maxX, maxY);
            return 0;
        }
    }
    Cover(minX, minY, maxX, maxY);
    gxtkVertex* v = AppendQuad(nullptr, minX, minY, maxX, maxY);
    Put(v[0], x, y);
    Put(v[1], x + w, y);
    Put(v[2], x + w, y + h);
    Put(v[3], x, y + h);
    return 0;
}

int gxtkGraphics::OvalSegments(float rx, float ry) const {
    float raw;
    if (!hasTransform) {
        raw = std::fabs(std::trunc(rx)) + std::fabs(std::trunc(ry));
    } else {
        // The half sizes as they come out on screen, so that a scaled oval stays round.
        raw = std::trunc(std::sqrt((rx * xAxisX) * (rx * xAxisX) + (rx * xAxisY) * (rx * xAxisY)) +
                         std::sqrt((ry * yAxisX) * (ry * yAxisX) + (ry * yAxisY) * (ry * yAxisY)));
    }
    if (!(raw >= 12.0f)) return 12;
    if (raw > static_cast<float>(kMaxVertices)) return kMaxVertices;
    return static_cast<int>(raw) & ~3;
}

int gxtkGraphics::DrawOval(float x, float y, float w, float h) {
    if (gxtkFillSavings && packedColor == 0) return 0;
    const float rx = w * 0.5f, ry = h * 0.5f;
    const float cx = x + rx, cy = y + ry;
    const int n = OvalSegments(rx, ry);
    gxtkVertex* v = Append(n, n, nullptr);
    for (int i = 0; i < n; ++i) {
        const float th = static_cast<float>(i) * 6.2831855f / static_cast<float>(n);
        Put(v[i], cx + rx * bbCosF(th), cy - ry * bbSinF(th));
    }
    return 0;
}

int gxtkGraphics::DrawPoly(const Array<float>& verts) {
    const int n = Length(verts) / 2;
    if (n < 1 || n > kMaxVertices || (gxtkFillSavings && packedColor == 0)) return 0;
    gxtkVertex* v = Append(n, n, nullptr);
    for (int i = 0; i < n; ++i) Put(v[i], verts[2 * i], verts[2 * i + 1]);
    return 0;
}

int gxtkGraphics::DrawPoly2(const Array<float>& verts, gxtkSurface* surface, int srcX, int srcY) {
    const int n = Length(verts) / 4;
    if (n < 1 || n > kMaxVertices || !surface) return 0;
    // The texture must exist before its scale can turn pixels into texture coordinates.
    if (surface->contextSeq != BBGame::graphicsSeq) surface->Bind();
    gxtkVertex* v = Append(n, n, surface);
    for (int i = 0; i < n; ++i) {
        const float* q = &verts[4 * i];
        Put(v[i], q[0], q[1]);
        v[i].u = (static_cast<float>(srcX) + q[2]) * surface->uScale;
        v[i].v = (static_cast<float>(srcY) + q[3]) * surface->vScale;
    }
    return 0;
}

void gxtkGraphics::Quad(gxtkSurface* surface, float x, float y, float srcX, float srcY, float srcW,
                        float srcH) {
    // The texture must exist before its scale can turn pixels into texture coordinates.
    if (surface->contextSeq != BBGame::graphicsSeq) surface->Bind();
    float minX, minY, maxX, maxY;
    Bounds(x, y, srcW, srcH, minX, minY, maxX, maxY);
    if (Invisible(minX, minY, maxX, maxY)) return;
    Cover(minX, minY, maxX, maxY);
    gxtkVertex* v = AppendQuad(surface, minX, minY, maxX, maxY);
    const float u0 = srcX * surface->uScale, v0 = srcY * surface->vScale;
    const float u1 = (srcX + srcW) * surface->uScale, v1 = (srcY + srcH) * surface->vScale;
    Put(v[0], x, y);
    Put(v[1], x + srcW, y);
    Put(v[2], x + srcW, y + srcH);
    Put(v[3], x, y + srcH);
    v[0].u = u0;
    v[0].v = v0;
    v[1].u = u1;
    v[1].v = v0;
    v[2].u = u1;
    v[2].v = v1;
    v[3].u = u0;
    v[3].v = v1;
}

int gxtkGraphics::DrawSurface(gxtkSurface* surface, float x, float y) {
    if (!surface) return 0;
    Quad(surface, x, y, 0, 0, static_cast<float>(surface->Width()), static_cast<float>(surface->Height()));
    return 0;
}

int gxtkGraphics::DrawSurface2(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW,
                               int srcH) {
    if (!surface) return 0;
    Quad(surface, x, y, static_cast<float>(srcX), static_cast<float>(srcY), static_cast<float>(srcW),
         static_cast<float>(srcH));
    return 0;
}

int gxtkGraphics::ReadPixels(Array<int>& pixels, int x, int y, int w, int h, int offset, int pitch) {
    Flush();
    if (!RowsFit(Length(pixels), w, h, offset, pitch)) return 0;
    std::vector<uint32_t> buffer(static_cast<size_t>(w) * h);
    gxtkBackend().ReadPixels(x, y, w, h, buffer.data());
    for (int i = 0; i < h; ++i) {
        std::memcpy(&pixels[static_cast<size_t>(offset) + static_cast<size_t>(i) * pitch],
                    &buffer[static_cast<size_t>(i) * w], static_cast<size_t>(w) * 4);
    }
    return 0;
}

int gxtkGraphics::WritePixels2(gxtkSurface* surface, const Array<int>& pixels, int x, int y, int w, int h,
                               int offset, int pitch) {
    if (!surface || !RowsFit(Length(pixels), w, h, offset, pitch)) return 0;
    surface->SetSubData(x, y, w, h, &pixels[static_cast<size_t>(offset)], pitch);
    return 0;
}
