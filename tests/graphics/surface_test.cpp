// Surfaces through the recording backend: premultiplication, texture creation per context, the
// power-of-two retry, sub-rectangle updates, discarding, and loading through the device.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/gxtkGraphics.h"
#include "host/ImageAhead.h"
#include "host/glfw/BBGlfwGame.h"
#include "png_files.h"
#include "recording_backend.h"

namespace {

unsigned char* Copy(const Bytes& b) {
    auto* p = static_cast<unsigned char*>(std::malloc(b.size()));
    std::memcpy(p, b.data(), b.size());
    return p;
}

Bytes PixelsOf(const gxtkSurface& s) {
    return Bytes(s.pixels, s.pixels + static_cast<size_t>(s.width) * s.height * s.bytesPerPixel);
}

using Surface = RecordingBackend;

TEST_F(Surface, SetDataPremultipliesGreyAlphaAndRgbaOnly) {
    struct Case {
        int depth;
        Bytes in, out;
    } cases[] = {
        {4, {200, 100, 50, 128, 255, 255, 255, 0}, {100, 50, 25, 128, 0, 0, 0, 0}},
        {2, {200, 128, 7, 255}, {100, 128, 7, 255}},
        {3, {200, 100, 50, 1, 2, 3}, {200, 100, 50, 1, 2, 3}},
        {1, {200, 100}, {200, 100}},
    };
    for (const Case& c : cases) {
        gxtkSurface s;
        s.SetData(Copy(c.in), 2, 1, c.depth);
        EXPECT_EQ(PixelsOf(s), c.out) << "depth " << c.depth;
        EXPECT_EQ(s.bytesPerPixel, c.depth);
        EXPECT_EQ(s.textureId, 0u) << "SetData makes no texture";
    }
}

TEST_F(Surface, TextureSizeWithAndWithoutNonPowerOfTwoSupport) {
    for (bool refuse : {false, true}) {
        rec::S().refuseNonPowerOfTwo = refuse;
        rec::S().calls.clear();
        gxtkSurface s;
        s.SetData(static_cast<unsigned char*>(std::calloc(100 * 60, 4)), 100, 60, 4);
        s.Bind();
        auto images = rec::Named("CreateTexture");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].args, (std::vector<double>{100, 60, 4, refuse ? 128.0 : 100.0,
                                                       refuse ? 64.0 : 60.0, double(s.textureId)}));
        EXPECT_FLOAT_EQ(s.uScale, refuse ? 1 / 128.0f : 1 / 100.0f);
        EXPECT_FLOAT_EQ(s.vScale, refuse ? 1 / 64.0f : 1 / 60.0f);
        EXPECT_EQ(s.Width(), 100);
        EXPECT_EQ(s.Height(), 60);
        auto uploads = rec::Named("UploadTexture");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].args, (std::vector<double>{double(s.textureId), 0, 0, 100, 60, 4}))
            << "only the image itself is uploaded";
    }
}

TEST_F(Surface, TextureFollowsTheContextSequence) {
    BBGame::graphicsSeq = 0;
    gxtkSurface s;
    s.SetData(static_cast<unsigned char*>(std::calloc(4 * 4, 4)), 4, 4, 4);
    s.Bind();
    EXPECT_EQ(rec::Count("CreateTexture"), 0) << "no window yet, no texture";
    EXPECT_EQ(s.contextSeq, -1);

    BBGame::graphicsSeq = 1;
    s.Bind();
    s.Bind();
    EXPECT_EQ(rec::Count("CreateTexture"), 1);
    EXPECT_EQ(rec::Count("UploadTexture"), 1);
    const unsigned first = s.textureId;

    BBGame::graphicsSeq = 2;  // the host opened a new window
    s.Bind();
    EXPECT_EQ(rec::Count("CreateTexture"), 2);
    EXPECT_NE(s.textureId, first);
    EXPECT_EQ(s.contextSeq, 2);
    EXPECT_EQ(rec::Count("UploadTexture"), 2) << "the kept pixels go up again";
    EXPECT_EQ(rec::Count("DeleteTexture"), 0) << "the old context took its textures with it";

    s.Discard();
    EXPECT_EQ(rec::Named("DeleteTexture").at(0).args[0], s.textureId);
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(s.contextSeq, -1);
}

TEST_F(Surface, DiscardAfterTheContextWasReplacedOnlyFreesPixels) {
    gxtkSurface s;
    s.SetData(static_cast<unsigned char*>(std::calloc(4 * 4, 4)), 4, 4, 4);
    s.Bind();
    BBGame::graphicsSeq = 7;
    s.Discard();
    EXPECT_EQ(rec::Count("DeleteTexture"), 0);
    EXPECT_EQ(s.pixels, nullptr);
}

TEST_F(Surface, FirstDrawBeforeAnyTextureMakesItFirst) {
    BBGame::graphicsSeq = 0;
    gxtkGraphics dev;
    dev.BeginRender();
    gxtkSurface s;
    s.SetData(static_cast<unsigned char*>(std::calloc(100 * 60, 4)), 100, 60, 4);
    BBGame::graphicsSeq = 1;
    // A visible colour: a fully transparent draw is left out.
    dev.SetColor(255, 255, 255);
    dev.SetAlpha(1);
    dev.DrawSurface(&s, 0, 0);
    EXPECT_EQ(s.contextSeq, 1);
    EXPECT_FLOAT_EQ(dev.vertexBuffer[2].u, 1.0f) << "coordinates come from the texture just made";
    EXPECT_FLOAT_EQ(dev.vertexBuffer[2].v, 1.0f);
}

TEST_F(Surface, SetSubDataWritesPremultipliedArgbAndUploadsTheChangedArea) {
    gxtkGraphics dev;
    std::unique_ptr<gxtkSurface> s(dev.CreateSurface(8, 4));
    EXPECT_EQ(s->pixels, nullptr);
    EXPECT_EQ(s->bytesPerPixel, 4);
    EXPECT_EQ(rec::Count("CreateTexture"), 0) << "no texture before the surface is used";
    s->Bind();
    EXPECT_EQ(rec::Count("CreateTexture"), 1);
    EXPECT_EQ(rec::Count("UploadTexture"), 0) << "nothing to upload yet";

    const Array<int> argb = {0, static_cast<int>(0x80C86432u), static_cast<int>(0xff010203u), 0x7f000000, 9,
                             9};
    rec::S().calls.clear();
    dev.WritePixels2(s.get(), argb, 2, 1, 2, 2, 1, 2);  // rows {argb[1], argb[2]} and {argb[3], argb[4]}
    ASSERT_NE(s->pixels, nullptr);
    const unsigned char* row1 = s->pixels + (1 * 8 + 2) * 4;
    EXPECT_EQ(Bytes(row1, row1 + 8), (Bytes{100, 50, 25, 128, 1, 2, 3, 255}));
    const unsigned char* row2 = s->pixels + (2 * 8 + 2) * 4;
    EXPECT_EQ(Bytes(row2, row2 + 8), (Bytes{0, 0, 0, 127, 0, 0, 0, 0}));
    auto rows = rec::Named("UploadTexture");
    ASSERT_EQ(rows.size(), 2u) << "a narrower block goes up row by row";
    EXPECT_EQ(rows[1].args, (std::vector<double>{double(s->textureId), 2, 2, 2, 1, 4}));
    EXPECT_EQ(rec::S().uploads[1], Bytes(row2, row2 + 8));

    rec::S().calls.clear();
    const Array<int> full(8 * 2, static_cast<int>(0xffffffffu));
    dev.WritePixels2(s.get(), full, 0, 2, 8, 2, 0, 8);
    rows = rec::Named("UploadTexture");
    ASSERT_EQ(rows.size(), 1u) << "whole rows go up in one call";
    EXPECT_EQ(rows[0].args[2], 2);
    EXPECT_EQ(rows[0].args[4], 2);

    rec::S().calls.clear();
    BBGame::graphicsSeq = 3;
    dev.WritePixels2(s.get(), full, 0, 0, 8, 1, 0, 8);
    EXPECT_EQ(rec::Count("UploadTexture"), 0) << "no texture in this context: the next Bind uploads";
    EXPECT_EQ(s->pixels[3], 255);
}

TEST_F(Surface, SetSubDataIgnoresOtherFormatsAndBlocksOutsideTheSurface) {
    gxtkSurface rgb;
    rgb.SetData(static_cast<unsigned char*>(std::calloc(4 * 4, 3)), 4, 4, 3);
    const int white[4] = {-1, -1, -1, -1};
    rgb.SetSubData(0, 0, 2, 2, white, 2);
    EXPECT_EQ(rgb.pixels[0], 0);

    gxtkSurface rgba;
    rgba.SetData(static_cast<unsigned char*>(std::calloc(4 * 4, 4)), 4, 4, 4);
    for (auto [x, y, w, h] : {std::array<int, 4>{3, 0, 2, 1}, {0, 3, 1, 2}, {-1, 0, 1, 1}, {0, 0, 0, 1}}) {
        rgba.SetSubData(x, y, w, h, white, 2);
    }
    EXPECT_EQ(PixelsOf(rgba), Bytes(4 * 4 * 4, 0));
}

// Loading through the device and the GLFW host's decoder, from real files.
struct SurfaceFiles : RecordingBackend {
    BBGlfwGame host;
    TempDir dir;
    gxtkGraphics dev;
};

TEST_F(SurfaceFiles, LoadSurfaceDecodesPremultipliesAndUploads) {
    const Bytes premultiplied{100, 50, 25, 128, 10, 20, 30, 255};
    const std::string path = dir.Write("a.png", EncodePng(2, 1, 4, {200, 100, 50, 128, 10, 20, 30, 255}));
    std::unique_ptr<gxtkSurface> s(dev.LoadSurface(String(path)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contextSeq, 1) << "loading makes the texture at once";
    ASSERT_EQ(rec::S().uploads.size(), 1u);
    EXPECT_EQ(rec::S().uploads[0], premultiplied);
    EXPECT_EQ(s->pixels, nullptr) << "the texture holds the picture; the file can give it again";
    EXPECT_FALSE(s->opaque);

    BBGame::graphicsSeq = 2;  // a new window: the picture is decoded from the file again
    s->Bind();
    ASSERT_EQ(rec::S().uploads.size(), 2u);
    EXPECT_EQ(rec::S().uploads[1], premultiplied);
    EXPECT_EQ(s->pixels, nullptr);

    // Writing into a file-backed surface takes the picture back; from then on the surface keeps it.
    const int white = static_cast<int>(0xffffffffu);
    s->SetSubData(0, 0, 1, 1, &white, 1);
    ASSERT_NE(s->pixels, nullptr);
    EXPECT_EQ(PixelsOf(*s), (Bytes{255, 255, 255, 255, 10, 20, 30, 255}));
    BBGame::graphicsSeq = 3;
    s->Bind();
    EXPECT_EQ(rec::S().uploads.back(), (Bytes{255, 255, 255, 255, 10, 20, 30, 255}));
    EXPECT_NE(s->pixels, nullptr);

    EXPECT_EQ(dev.LoadSurface(String(dir.Path() + "/missing.png")), nullptr);
    EXPECT_EQ(dev.LoadSurface(String(dir.Write("bad.png", {1, 2, 3}))), nullptr);
}

// A picture loaded undecoded has its size from the file's header and no texture; a reload before the next
// frame takes it back as it is, and its first Bind decodes the file and uploads what loading at once would.
TEST_F(SurfaceFiles, APictureLoadedUndecodedIsDecodedAtItsFirstBind) {
    const Bytes premultiplied{100, 50, 25, 128, 10, 20, 30, 255};
    const std::string path = dir.Write("a.png", EncodePng(2, 1, 4, {200, 100, 50, 128, 10, 20, 30, 255}));
    gxtkSurface* s = dev.LoadSurfaceUndecoded(String(path));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rec::Count("CreateTexture"), 0);
    EXPECT_EQ(s->contextSeq, -1);
    EXPECT_EQ(s->pixels, nullptr);
    EXPECT_EQ(s->Width(), 2);
    EXPECT_EQ(s->Height(), 1);
    EXPECT_EQ(s->bytesPerPixel, 4);

    dev.ReleaseSurface(s);
    gxtkSurface* again = dev.LoadSurfaceUndecoded(String(path));
    EXPECT_EQ(again, s) << "a reload before the next frame takes it back";
    EXPECT_EQ(rec::Count("CreateTexture"), 0);

    again->Bind();
    EXPECT_EQ(rec::Count("CreateTexture"), 1);
    ASSERT_EQ(rec::S().uploads.size(), 1u);
    EXPECT_EQ(rec::S().uploads[0], premultiplied);
    EXPECT_EQ(again->contextSeq, BBGame::graphicsSeq);
    EXPECT_EQ(again->pixels, nullptr) << "the texture holds the picture; the file can give it again";
    delete again;

    EXPECT_EQ(dev.LoadSurfaceUndecoded(String(dir.Path() + "/missing.png")), nullptr);
    EXPECT_EQ(dev.LoadSurfaceUndecoded(String(dir.Write("bad.png", {1, 2, 3}))), nullptr);
    // Damaged picture data passes the header; the first Bind makes a texture it can put nothing into.
    std::unique_ptr<gxtkSurface> damaged(dev.LoadSurfaceUndecoded(
        String(dir.Write("damaged.png", HandMadePng(2, 2, 8, 6, {0x78, 0x01, 0xff})))));
    ASSERT_NE(damaged, nullptr);
    rec::S().uploads.clear();
    damaged->Bind();
    EXPECT_EQ(damaged->contextSeq, BBGame::graphicsSeq);
    EXPECT_TRUE(rec::S().uploads.empty());
}

TEST_F(SurfaceFiles, APictureReleasedAndLoadedAgainBeforeTheNextFrameKeepsItsTexture) {
    const std::string path = dir.Write("a.png", EncodePng(2, 1, 4, {200, 100, 50, 128, 10, 20, 30, 255}));
    gxtkSurface* s = dev.LoadSurface(String(path));
    ASSERT_NE(s, nullptr);
    const unsigned texture = s->textureId;
    dev.ReleaseSurface(s);
    rec::S().calls.clear();
    host.DecodeImagesAhead({String(path)});
    gxtkSurface* again = dev.LoadSurface(String(path));
    EXPECT_FALSE(host.ImagesAhead()->Listed(String(path))) << "its decoding ahead is dropped";
    EXPECT_EQ(again, s);
    EXPECT_EQ(again->textureId, texture);
    EXPECT_EQ(rec::Count("CreateTexture") + rec::Count("DeleteTexture"), 0) << "nothing read or uploaded";

    // Released and a frame begun: the texture goes, and loading reads the file again.
    dev.ReleaseSurface(again);
    dev.BeginRender();
    EXPECT_EQ(rec::Count("DeleteTexture"), 1);
    gxtkSurface* fresh = dev.LoadSurface(String(path));
    EXPECT_EQ(rec::Count("CreateTexture"), 1);

    // A surface of an older context goes at once, and so does one written in memory.
    BBGame::graphicsSeq += 1;
    dev.ReleaseSurface(fresh);
    gxtkSurface* blank = dev.CreateSurface(4, 4);
    blank->sourcePath = String(path);  // even under a file's name: without a texture it is not kept
    dev.ReleaseSurface(blank);
    rec::S().calls.clear();
    std::unique_ptr<gxtkSurface> reread(dev.LoadSurface(String(path)));
    EXPECT_EQ(rec::Count("CreateTexture"), 1);
    BBGame::graphicsSeq -= 1;
}

}  // namespace

namespace {

// The file with a chunk put in right after the header chunk (which ends at byte 33).
Bytes WithChunkAfterHeader(const Bytes& png, const char type[4], const Bytes& data) {
    Bytes out(png.begin(), png.begin() + 33);
    const Bytes chunk = PngChunk(type, data);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

// A grey or RGB picture with a transparency chunk decodes with an alpha channel; loaded undecoded it must
// expect that channel, or its first Bind refuses the pixels and it never shows.
TEST_F(SurfaceFiles, AGreyOrRgbPictureWithATransparencyChunkShowsWhenLoadedUndecoded) {
    struct Case {
        int comp;
        Bytes pixels, key, uploaded;  // the key colour (16-bit samples) becomes transparent
    } cases[] = {
        {1, {10, 20}, {0, 10}, {0, 0, 20, 255}},
        {3, {1, 2, 3, 4, 5, 6}, {0, 1, 0, 2, 0, 3}, {0, 0, 0, 0, 4, 5, 6, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comp);
        const std::string path =
            dir.Write("keyed" + std::to_string(c.comp) + ".png",
                      WithChunkAfterHeader(EncodePng(2, 1, c.comp, c.pixels), "tRNS", c.key));
        std::unique_ptr<gxtkSurface> s(dev.LoadSurfaceUndecoded(String(path)));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->bytesPerPixel, c.comp + 1);
        rec::S().uploads.clear();
        s->Bind();
        ASSERT_EQ(rec::S().uploads.size(), 1u);
        EXPECT_EQ(rec::S().uploads[0], c.uploaded);
        // Loading at once gives the same.
        std::unique_ptr<gxtkSurface> whole(dev.LoadSurface(String(path)));
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->bytesPerPixel, c.comp + 1);
        EXPECT_EQ(rec::S().uploads.back(), c.uploaded);
    }
}

// After a new context a picture whose file has gone or changed is made blank, says so once on standard
// error, and the other pictures are made again as before.
TEST_F(SurfaceFiles, APictureItsFileNoLongerGivesIsToldOnceAndTheOthersDraw) {
    const Bytes picture = EncodePng(2, 1, 4, {200, 100, 50, 128, 10, 20, 30, 255});
    for (const char* change : {"gone", "resized"}) {
        SCOPED_TRACE(change);
        const std::string lost = dir.Write("lost.png", picture), kept = dir.Write("kept.png", picture);
        std::unique_ptr<gxtkSurface> a(dev.LoadSurface(String(lost))), b(dev.LoadSurface(String(kept)));
        ASSERT_TRUE(a && b);
        if (std::string(change) == "gone") {
            std::filesystem::remove(lost);
        } else {
            dir.Write("lost.png", EncodePng(3, 1, 4, Bytes(12, 9)));
        }
        rec::S().uploads.clear();
        testing::internal::CaptureStderr();
        for (int context = 0; context < 2; ++context) {
            BBGame::graphicsSeq += 1;
            a->Bind();
            b->Bind();
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told, "vexmoor: the image " + lost + " could not be read again; it is drawn blank\n");
        ASSERT_EQ(rec::S().uploads.size(), 2u) << "the kept picture, once per context";
        EXPECT_EQ(rec::S().uploads[1], (Bytes{100, 50, 25, 128, 10, 20, 30, 255}));
        EXPECT_EQ(a->contextSeq, BBGame::graphicsSeq) << "a blank texture: drawing it goes on";
        BBGame::graphicsSeq -= 2;
    }
}

}  // namespace
