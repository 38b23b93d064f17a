// gxtkSurface: pixels kept in memory, premultiplied alpha, textures (re)made per graphics context.
#include <cstdio>
#include <cstdlib>

#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"

namespace {

// Colour channels become channel * alpha / 255 so that blending needs no division per frame.
void Premultiply(unsigned char* p, long long pixelCount, int bytesPerPixel) {
    if (bytesPerPixel == 2) {
        for (long long i = 0; i < pixelCount; ++i, p += 2)
            p[0] = static_cast<unsigned char>(p[0] * p[1] / 255);
    } else if (bytesPerPixel == 4) {
        for (long long i = 0; i < pixelCount; ++i, p += 4) {
            const int a = p[3];
            p[0] = static_cast<unsigned char>(p[0] * a / 255);
            p[1] = static_cast<unsigned char>(p[1] * a / 255);
            p[2] = static_cast<unsigned char>(p[2] * a / 255);
        }
    }
}

// True when every pixel has alpha 255; pictures without an alpha channel always are.
bool AllOpaque(const unsigned char* p, long long pixelCount, int bytesPerPixel) {
    if (bytesPerPixel == 1 || bytesPerPixel == 3) return true;
    if (bytesPerPixel != 2 && bytesPerPixel != 4) return false;
    for (long long i = 0; i < pixelCount; ++i, p += bytesPerPixel)
        if (p[bytesPerPixel - 1] != 255) return false;
    return true;
}

}  // namespace

gxtkSurface::~gxtkSurface() {
    Discard();
}

int gxtkSurface::Discard() {
    if (contextSeq == BBGame::graphicsSeq) {
        gxtkBackend().DeleteTexture(textureId);
        contextSeq = -1;
    }
    std::free(pixels);
    pixels = nullptr;
    return 0;
}

void gxtkSurface::SetData(unsigned char* data, int w, int h, int bpp, bool blank) {
    if (data != pixels) std::free(pixels);
    pixels = data;
    width = w;
    height = h;
    bytesPerPixel = bpp;
    opaque = false;
    if (pixels && w > 0 && h > 0 && blank) {
        // What the scan would find in zeroed pixels: only a picture without alpha is opaque.
        opaque = bpp == 1 || bpp == 3;
    } else if (pixels && w > 0 && h > 0) {
        opaque = AllOpaque(pixels, static_cast<long long>(w) * h, bpp);
        Premultiply(pixels, static_cast<long long>(w) * h, bpp);
    }
}

bool gxtkSurface::ReloadPixels() {
    BBGame* host = BBGame::_game;
    if (sourcePath.Length() == 0 || !host) return false;
    int w = 0, h = 0, bpp = 0;
    unsigned char* data = host->LoadImageData(sourcePath, &w, &h, &bpp);
    // The file must still hold the picture the texture was made from.
    if (data && (w != width || h != height || bpp != bytesPerPixel)) {
        std::free(data);
        data = nullptr;
    }
    if (!data) return false;
    if (!host->ImagePixelsBlank()) Premultiply(data, static_cast<long long>(w) * h, bpp);
    pixels = data;
    return true;
}

void gxtkSurface::ReportUnreadable() {
    // A surface made in memory has nothing to read; one whose file is gone or changed stays blank, and
    // says so once however often its texture is made again.
    if (sourcePath.Length() == 0 || unreadableReported) return;
    unreadableReported = true;
    const String real = BBGame::_game ? BBGame::_game->PathToFilePath(sourcePath) : sourcePath;
    std::fprintf(stderr, "vexmoor: the image %s could not be read again; it is drawn blank\n",
                 real.ToUtf8().c_str());
    std::fflush(stderr);
}

void gxtkSurface::ReleaseUploadedPixels() {
    if (sourcePath.Length() == 0 || contextSeq != BBGame::graphicsSeq || !pixels) return;
    BBGame::NoteFreed(static_cast<size_t>(width) * height * bytesPerPixel);
    std::free(pixels);
    pixels = nullptr;
}

void gxtkSurface::SetSubData(int x, int y, int w, int h, const int* argb, int pitch) {
    if (bytesPerPixel != 4) return;
    // The block must lie inside the surface; anything else would write outside the pixels.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > width - w || y > height - h) return;
    // Pixels written here exist nowhere else, so a file-backed surface takes its picture back first and
    // from now on keeps it.
    if (!pixels && ReloadPixels()) sourcePath = String();
    if (!pixels) {
        pixels = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(width) * height, 4));
        if (!pixels) return;
    }
    sourcePath = String();
    for (int r = 0; r < h; ++r) {
        const int* src = argb + static_cast<long long>(r) * pitch;
        unsigned char* dst = pixels + (static_cast<size_t>(y + r) * width + x) * 4;
        for (int c = 0; c < w; ++c, dst += 4) {
            const uint32_t v = static_cast<uint32_t>(src[c]);
            const uint32_t a = v >> 24;
            dst[0] = static_cast<unsigned char>(((v >> 16) & 0xff) * a / 255);
            dst[1] = static_cast<unsigned char>(((v >> 8) & 0xff) * a / 255);
            dst[2] = static_cast<unsigned char>((v & 0xff) * a / 255);
            dst[3] = static_cast<unsigned char>(a);
            if (a != 255) opaque = false;
        }
    }
    // Without a texture in this context the next Bind makes one from the pixels just written.
    if (contextSeq != BBGame::graphicsSeq) return;
    RenderBackend& backend = gxtkBackend();
    if (w == width) {
        backend.UploadTexture(textureId, x, y, w, h, 4, pixels + static_cast<size_t>(y) * width * 4);
    } else {
        // The changed span of each row lies apart from the next one's.
        for (int r = 0; r < h; ++r)
            backend.UploadTexture(textureId, x, y + r, w, 1, 4,
                                  pixels + (static_cast<size_t>(y + r) * width + x) * 4);
    }
}

void gxtkSurface::Bind() {
    if (BBGame::graphicsSeq == 0 || contextSeq == BBGame::graphicsSeq) return;
    contextSeq = BBGame::graphicsSeq;
    RenderBackend& backend = gxtkBackend();
    int texWidth = width, texHeight = height;
    textureId = backend.CreateTexture(width, height, bytesPerPixel, &texWidth, &texHeight);
    uScale = texWidth > 0 ? 1.0f / static_cast<float>(texWidth) : 0.0f;
    vScale = texHeight > 0 ? 1.0f / static_cast<float>(texHeight) : 0.0f;
    // Linear filtering at the image's edge reaches into the undefined part of an enlarged texture.
    if (texWidth != width || texHeight != height) opaque = false;
    if (!pixels && !ReloadPixels()) ReportUnreadable();
    if (pixels) backend.UploadTexture(textureId, 0, 0, width, height, bytesPerPixel, pixels);
    ReleaseUploadedPixels();
}
