// Images and the graphics context: frame layouts and flags, handles, the matrix and its stack, what
// reaches the device and when, fonts, loading from files, and the two fatal errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "graphics/Graphics.h"
#include "host/glfw/BBGlfwGame.h"
#include "png_files.h"
#include "recording_backend.h"

namespace {

// A device that notes the operations the context sends it, then does them.
struct SpyDevice : gxtkGraphics {
    // Arguments are kept in call order, with whole numbers turned into floats, so a single vector
    // comparison checks an entire call. The surface stays null for operations that do not draw
    // one.
    struct Op {
        std::string name;
        std::vector<float> args;
        gxtkSurface* surface = nullptr;
    };
    std::vector<Op> ops;

    int SetColor(float r, float g, float b) override {
        // Logged before the real call is made, as in the other overrides, so the order of the log
        // is the order in which the context issued its calls.
        ops.push_back({"SetColor", {r, g, b}});
        return gxtkGraphics::SetColor(r, g, b);
    }
    int SetAlpha(float a) override {
        ops.push_back({"SetAlpha", {a}});
        return gxtkGraphics::SetAlpha(a);
    }
    int SetBlend(int mode) override {
        ops.push_back({"SetBlend", {float(mode)}});
        return gxtkGraphics::SetBlend(mode);
    }
    int SetScissor(int x, int y, int w, int h) override {
        ops.push_back({"SetScissor", {float(x), float(y), float(w), float(h)}});
        return gxtkGraphics::SetScissor(x, y, w, h);
    }
    int SetMatrix(float a, float b, float c, float d, float tx, float ty) override {
        ops.push_back({"SetMatrix", {a, b, c, d, tx, ty}});
        return gxtkGraphics::SetMatrix(a, b, c, d, tx, ty);
    }
    int DrawRect(float x, float y, float w, float h) override {
        ops.push_back({"DrawRect", {x, y, w, h}});
        return gxtkGraphics::DrawRect(x, y, w, h);
    }
    int DrawLine(float x0, float y0, float x1, float y1) override {
        ops.push_back({"DrawLine", {x0, y0, x1, y1}});
        return gxtkGraphics::DrawLine(x0, y0, x1, y1);
    }
    int DrawOval(float x, float y, float w, float h) override {
        ops.push_back({"DrawOval", {x, y, w, h}});
        return gxtkGraphics::DrawOval(x, y, w, h);
    }
    int DrawSurface(gxtkSurface* s, float x, float y) override {
        ops.push_back({"DrawSurface", {x, y}, s});
        return gxtkGraphics::DrawSurface(s, x, y);
    }
    int DrawSurface2(gxtkSurface* s, float x, float y, int sx, int sy, int sw, int sh) override {
        // Position first, then the source rectangle, as the draw tests expect them.
        ops.push_back({"DrawSurface2", {x, y, float(sx), float(sy), float(sw), float(sh)}, s});
        return gxtkGraphics::DrawSurface2(s, x, y, sx, sy, sw, sh);
    }

    // Drops the arguments, for tests that care about which calls were made and in what order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Op& op : ops) out.push_back(op.name);
        return out;
    }
};

using Names = std::vector<std::string>;

gxtkSurface* NewSurface(int w, int h) {
    auto* s = new gxtkSurface();
    // Blank pixels at four bytes each. The width becomes size_t first, so the product is not
    // worked out in int.
    s->SetData(static_cast<unsigned char*>(std::calloc(static_cast<size_t>(w) * h, 4)), w, h, 4);
    return s;
}

// Turns the frames into plain pairs, so a whole layout is compared at once and a failure prints
// all positions.
std::vector<std::pair<int, int>> FramePositions(const c_Image& image) {
    std::vector<std::pair<int, int>> out;
    for (const c_Frame* f : image.frames) out.emplace_back(f->x, f->y);
    return out;
}

struct Context : RecordingBackend {
    std::unique_ptr<SpyDevice> dev;
    c_GraphicsContext* ctx = nullptr;

    void SetUp() override {
        RecordingBackend::SetUp();
        // The globals have to be set up before the context is read from them and before the device
        // is attached to it.
        bb_graphics_InitGlobals();
        ctx = bb_graphics_context;
        dev = std::make_unique<SpyDevice>();
        bb_graphics_SetGraphicsDevice(dev.get());
    }
    void TearDown() override {
        // Resets the globals while the spy device still exists; the dev member is destroyed only
        // after TearDown.
        bb_graphics_InitGlobals();
        RecordingBackend::TearDown();
    }
    // A frame under way with the device's log emptied.
    void Begin() {
        // Beginning a frame sends four state calls of its own (see
        // BeginRenderResetsTheStateAndTheDevice), which would otherwise stand first in the log.
        bb_graphics_BeginRender(640, 480);
        dev->ops.clear();
    }
};

TEST_F(Context, FramesOfAStripWithBorders) {
    c_Image image;
    // 960 / 96 gives cells 10 wide. The side border takes one pixel from each edge, leaving frames
    // 8 wide that start at 1, 11, 21 and so on.
    image.p_Init(NewSurface(960, 10), 96, ImagePadX);
    ASSERT_EQ(image.p_Frames(), 96);
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 10);
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(image.frames[i]->x, 1 + 10 * i);
        EXPECT_EQ(image.frames[i]->y, 0);
    }
    EXPECT_EQ(image.flags, ImagePadX);
}

TEST_F(Context, FramesReadLikeTextFromAGrid) {
    c_Image image;
    // The start offset and frame size come first, then count, flags and handle owner, and last the
    // region's corner and size. Here the region is the whole surface, two frames across and three
    // down.
    image.p_Init2(NewSurface(64, 96), 0, 0, 32, 32, 6, 0, nullptr, 0, 0, 64, 96);
    EXPECT_EQ(FramePositions(image),
              (std::vector<std::pair<int, int>>{{0, 0}, {32, 0}, {0, 32}, {32, 32}, {0, 64}, {32, 64}}));
    c_Image region;
    // The region starts at (8, 4) and is 40 wide, so the first frame lies at 8 + 16 = 24. The next
    // would end at 56, past the right edge at 48, so the layout goes on at x 8, one row down at 4
    // + 16 = 20.
    region.p_Init2(NewSurface(64, 96), 16, 0, 16, 16, 3, 0, nullptr, 8, 4, 40, 40);
    EXPECT_EQ(FramePositions(region), (std::vector<std::pair<int, int>>{{24, 4}, {8, 20}, {24, 20}}))
        << "offsets inside a region, wrapping to the region's left edge";
}

TEST_F(Context, FlagsBordersHandleAndWholeSurface) {
    struct Case {
        const char* name;
        int surfaceW, surfaceH, frames, flags;
        int width, height, firstX, firstY;
        float handleX, handleY;
        // What is left of the flags after the set-up. The request for a centred handle (1) is gone
        // once the handle is worked out, and ImageWholeSurface is added only for a single frame
        // without borders that fills its surface.
        int resultFlags;
    } cases[] = {
        {"mid handle with both borders", 34, 34, 1, 1 + 6, 32, 32, 1, 1, 16, 16, 6},
        {"one unpadded frame the size of its surface", 40, 20, 1, 0, 40, 20, 0, 0, 0, 0, ImageWholeSurface},
        {"mid handle on a whole surface", 40, 20, 1, 1, 40, 20, 0, 0, 20, 10, ImageWholeSurface},
        {"two frames", 40, 20, 2, 0, 20, 20, 0, 0, 0, 0, 0},
        {"no frames count as one", 40, 20, 0, 0, 40, 20, 0, 0, 0, 0, ImageWholeSurface},
    };
    for (const Case& c : cases) {
        c_Image image;
        // With both borders, 34 - 2 = 32 pixels remain, the frame starts at (1, 1) and the centred
        // handle is 16.
        image.p_Init(NewSurface(c.surfaceW, c.surfaceH), c.frames, c.flags);
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
        EXPECT_EQ(image.frames[0]->x, c.firstX) << c.name;
        EXPECT_EQ(image.frames[0]->y, c.firstY) << c.name;
        EXPECT_EQ(image.handleX, c.handleX) << c.name;
        EXPECT_EQ(image.handleY, c.handleY) << c.name;
        EXPECT_EQ(image.flags, c.resultFlags) << c.name;
    }
    c_Image image;
    image.p_Init(NewSurface(8, 8), 1, 0);
    // Put back by hand to show that an explicit handle clears the centring flag and leaves the
    // other flag alone.
    image.flags |= ImageMidHandle;
    image.p_SetHandle(3, 4);
    EXPECT_EQ(image.flags, ImageWholeSurface);
    EXPECT_EQ(image.p_HandleX(), 3);
    EXPECT_EQ(image.p_HandleY(), 4);
}

TEST_F(Context, MatrixAndItsIdentityTest) {
    bb_graphics_SetMatrix(1, 0, 0, 1, 0, 0);
    EXPECT_FALSE(ctx->hasTransform);
    // Setting a matrix marks it as changed even when the new one equals the old.
    EXPECT_TRUE(ctx->matrixDirty);
    // 0.5 has an exact float form, so moving there and back gives exactly 0, and the exact
    // identity test can succeed.
    bb_graphics_Translate(0.5f, 0);
    EXPECT_TRUE(ctx->hasTransform);
    bb_graphics_Translate(-0.5f, 0);
    EXPECT_FALSE(ctx->hasTransform) << "back at exactly the identity";

    // A later transform applies to points first: scale, then move.
    bb_graphics_SetMatrix2({1, 0, 0, 1, 10, 20});
    // The point (1, 1) is scaled to (2, 3) and then moved by (10, 20), which gives (12, 23). In
    // the other order the offsets would be scaled too.
    bb_graphics_Scale(2, 3);
    const float x = 1, y = 1;
    EXPECT_EQ(x * ctx->xAxisX + y * ctx->yAxisX + ctx->originX, 12);
    EXPECT_EQ(x * ctx->xAxisY + y * ctx->yAxisY + ctx->originY, 23);

    bb_graphics_SetMatrix(1, 0, 0, 1, 0, 0);
    bb_graphics_Rotate(90);
    // Screen y grows downwards, so a counter-clockwise quarter turn takes (1, 0) to (0, -1).
    EXPECT_NEAR(ctx->xAxisX, 0, 1e-6) << "the point (1, 0) goes up";
    EXPECT_NEAR(ctx->xAxisY, -1, 1e-6);
    // The move by 5 along y happens inside the turned axes, where y points to the right on the
    // screen, so it shows up in originX.
    bb_graphics_Transform2({1, 0, 0, 1, 0, 5});
    EXPECT_NEAR(ctx->originX, 5, 1e-6);
    bb_graphics_Transform2({1, 0});
    EXPECT_NEAR(ctx->originX, 5, 1e-6) << "a short array changes nothing";
}

TEST_F(Context, StackGrowsByDoublingAndRestoresEveryMatrix) {
    // 192 floats are room for 32 matrices of six values each, so the 33rd push is the first that
    // has to grow the stack.
    ASSERT_EQ(ctx->matrixStack.size(), 192u);
    for (int i = 0; i < 33; ++i) {
        // Each saved matrix is different, so a value lost or misplaced while the stack grows would
        // show in the pops.
        bb_graphics_SetMatrix(float(i), 0, 0, 1, float(-i), 0);
        bb_graphics_PushMatrix();
    }
    EXPECT_EQ(ctx->matrixStack.size(), 384u);
    EXPECT_EQ(ctx->matrixTop, 33 * 6);
    // Pops return the matrices in reverse order, the last one saved first.
    for (int i = 32; i >= 0; --i) {
        bb_graphics_PopMatrix();
        ASSERT_EQ(ctx->xAxisX, float(i));
        ASSERT_EQ(ctx->originX, float(-i));
    }
    bb_graphics_PopMatrix();
    EXPECT_EQ(ctx->matrixTop, 0) << "a pop with nothing saved does nothing";
    // The matrix from the last real pop, the one saved with i = 0, stays in force.
    EXPECT_EQ(ctx->xAxisX, 0);
    bb_graphics_BeginRender(640, 480);
    EXPECT_EQ(ctx->matrixStack.size(), 384u) << "the stack never shrinks";
}

TEST_F(Context, BeginRenderResetsTheStateAndTheDevice) {
    c_Image font;
    // The lines up to BeginRender give the font, stack, matrix, colour and blend values other than
    // the defaults, so the checks show what is reset and what survives.
    bb_graphics_SetFont(&font, 40);
    bb_graphics_PushMatrix();
    bb_graphics_SetMatrix(2, 0, 0, 2, 0, 0);
    bb_graphics_SetColor(1, 2, 3);
    bb_graphics_SetBlend(1);
    bb_graphics_BeginRender(640, 480);
    EXPECT_EQ(bb_graphics_renderDevice, dev.get());
    // No SetMatrix here: the matrix is only marked as changed and goes out with the first draw.
    EXPECT_EQ(dev->Names(), (Names{"SetColor", "SetAlpha", "SetBlend", "SetScissor"}));
    EXPECT_EQ(dev->ops[0].args, (std::vector<float>{255, 255, 255}));
    EXPECT_EQ(dev->ops[1].args, (std::vector<float>{1}));
    EXPECT_EQ(dev->ops[2].args, (std::vector<float>{0}));
    EXPECT_EQ(dev->ops[3].args, (std::vector<float>{0, 0, 640, 480}));
    EXPECT_EQ(ctx->matrixTop, 0);
    EXPECT_FALSE(ctx->hasTransform);
    EXPECT_TRUE(ctx->matrixDirty);
    EXPECT_EQ(ctx->font, &font) << "fonts stay";
    EXPECT_EQ(ctx->firstChar, 40);
    bb_graphics_EndRender();
    // With no render device set, later calls change the context alone, as
    // NothingReachesTheDeviceOutsideAFrame checks.
    EXPECT_EQ(bb_graphics_renderDevice, nullptr);
}

TEST_F(Context, TheMatrixReachesTheDeviceOnlyBeforeADrawAfterAChange) {
    Begin();
    // The move and the push and pop only mark the matrix as changed; several changes in a row cost
    // a single SetMatrix before the next draw.
    bb_graphics_Translate(3, 4);
    bb_graphics_PushMatrix();
    bb_graphics_PopMatrix();
    EXPECT_TRUE(dev->ops.empty());
    bb_graphics_DrawRect(1, 2, 3, 4);
    bb_graphics_DrawLine(1, 2, 3, 4);
    // Centre and radii become a box: 100 - 10 = 90, 100 - 5 = 95, and sizes of twice the radii.
    bb_graphics_DrawEllipse(100, 100, 10, 5);
    EXPECT_EQ(dev->Names(), (Names{"SetMatrix", "DrawRect", "DrawLine", "DrawOval"}));
    EXPECT_EQ(dev->ops[0].args, (std::vector<float>{1, 0, 0, 1, 3, 4}));
    EXPECT_EQ(dev->ops[1].args, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(dev->ops[3].args, (std::vector<float>{90, 95, 20, 10}));
}

TEST_F(Context, ScissorIsStoredAndSentTruncated) {
    Begin();
    // The device gets whole pixels cut off towards zero, so 1.9 is sent as 1 and 3.7 as 3, while
    // the context keeps the fractions.
    bb_graphics_SetScissor(1.9f, 2.5f, 3.7f, 4.2f);
    EXPECT_EQ(ctx->scissorX, 1.9f);
    EXPECT_EQ(ctx->scissorHeight, 4.2f);
    EXPECT_EQ(dev->ops.at(0).args, (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(Context, DrawImagePutsTheHandleOnThePosition) {
    c_Image whole, framed;
    whole.p_Init(NewSurface(32, 32), 1, ImageMidHandle);
    framed.p_Init2(NewSurface(64, 64), 0, 0, 32, 32, 4, 0, nullptr, 0, 0, 64, 64);
    framed.p_SetHandle(4, 8);
    Begin();
    // The centred handle (16, 16) is taken off the position: 100 - 16 = 84 and 50 - 16 = 34. An
    // image marked as filling its surface is drawn without a source rectangle.
    bb_graphics_DrawImage(&whole, 100, 50, 0);
    // Frame 3 is the lower right one, so the source starts at (32, 32), and the handle (4, 8)
    // moves the target to (96, 42). The matrix has not changed since the first draw and is not
    // sent again.
    bb_graphics_DrawImage(&framed, 100, 50, 3);
    // The four frames are numbered 0 to 3, so 4 is the first number past the end.
    bb_graphics_DrawImage(&framed, 100, 50, 4);
    bb_graphics_DrawImage(&framed, 100, 50, -1);
    bb_graphics_DrawImage(nullptr, 100, 50, 0);
    EXPECT_EQ(dev->Names(), (Names{"SetMatrix", "DrawSurface", "DrawSurface2"})) << "bad frames draw nothing";
    EXPECT_EQ(dev->ops[1].args, (std::vector<float>{84, 34}));
    EXPECT_EQ(dev->ops[1].surface, whole.surface);
    EXPECT_EQ(dev->ops[2].args, (std::vector<float>{96, 42, 32, 32, 32, 32}));
}

TEST_F(Context, DrawImage2TurnsAndScalesAboutTheHandle) {
    c_Image image;
    image.p_Init2(NewSurface(64, 32), 0, 0, 32, 32, 2, ImageMidHandle, nullptr, 0, 0, 64, 32);
    Begin();
    bb_graphics_Translate(5, 0);
    bb_graphics_DrawImage2(&image, 100, 50, 90, 2, 3, 1);
    ASSERT_EQ(dev->Names(), (Names{"SetMatrix", "DrawSurface2"}));
    const std::vector<float>& m = dev->ops[0].args;
    // Applies the six values sent to the device: the first two are where the x axis goes, the next
    // two the y axis, the last two the origin.
    auto map = [&](float x, float y) {
        return std::make_pair(x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]);
    };
    // The handle of a 32 x 32 frame is (16, 16). It must land on x 100 plus the earlier move of 5.
    auto [hx, hy] = map(16, 16);
    EXPECT_NEAR(hx, 105, 1e-3) << "the handle lands on the position";
    EXPECT_NEAR(hy, 50, 1e-3);
    auto [rx, ry] = map(17, 16);
    EXPECT_NEAR(rx - hx, 0, 1e-3) << "a quarter turn counter-clockwise: the frame's x axis points up";
    // One pixel along the frame's x axis becomes two upwards, from the x scale of 2. The y scale
    // of 3 shows in the next pair of checks.
    EXPECT_NEAR(ry - hy, -2, 1e-3);
    auto [dx, dy] = map(16, 17);
    EXPECT_NEAR(dx - hx, 3, 1e-3);
    EXPECT_NEAR(dy - hy, 0, 1e-3);
    // The matrix carries the handle, turn and scale, so the frame itself is drawn at (0, 0), with
    // frame 1 taken from x 32.
    EXPECT_EQ(dev->ops[1].args, (std::vector<float>{0, 0, 32, 0, 32, 32}));
    EXPECT_EQ(ctx->matrixTop, 0);
    EXPECT_EQ(ctx->originX, 5) << "the matrix in force before is back";
    EXPECT_EQ(ctx->xAxisX, 1);
}

TEST_F(Context, NothingReachesTheDeviceOutsideAFrame) {
    c_Image image;
    image.p_Init(NewSurface(8, 8), 1, 0);
    // No frame has begun here, so there is no render device for any of these calls.
    bb_graphics_SetColor(1, 2, 3);
    bb_graphics_DrawRect(0, 0, 1, 1);
    bb_graphics_DrawImage(&image, 0, 0, 0);
    bb_graphics_DrawImage2(&image, 0, 0, 0, 1, 1, 0);
    EXPECT_TRUE(dev->ops.empty());
    EXPECT_EQ(ctx->colorG, 2) << "the context still keeps the setting";
}

TEST_F(Context, SetFontWithAnImageKeepsItsFirstCharacter) {
    c_Image font;
    // An explicit font keeps the given first character; DefaultFontAlwaysStartsAtCharacter32
    // covers the null font, where it is ignored.
    bb_graphics_SetFont(&font, 65);
    EXPECT_EQ(ctx->font, &font);
    EXPECT_EQ(ctx->firstChar, 65);
}

// A GLFW host whose data directory is a temporary directory.
struct DataDirHost : BBGlfwGame {
    std::string dataDir;
    String PathToFilePath(const String& path) override {
        if (path.StartsWith("tarvek://data/")) return String(dataDir + "/") + path.Slice(14);
        return BBGlfwGame::PathToFilePath(path);
    }
};

// Runs the context tests against real files: plain names such as "strip.png" are found in dir
// through the host's path mapping.
struct ContextFiles : Context {
    DataDirHost host;
    TempDir dir;
    void SetUp() override {
        Context::SetUp();
        host.dataDir = dir.Path();
    }
};

TEST_F(ContextFiles, LoadImageFindsDataFilesAndGivesNullForMissingOnes) {
    dir.Write("strip.png", EncodePng(960, 10, 4, Bytes(960 * 10 * 4, 255)));
    c_Image* image = bb_graphics_LoadImage("strip.png", 96, ImagePadX);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->p_Frames(), 96);
    EXPECT_EQ(image->frames[1]->x, 11);
    EXPECT_EQ(image->width, 8);
    // The caller owns a loaded image and has to delete it.
    delete image;

    dir.Write("grid.png", EncodePng(64, 96, 3, Bytes(64 * 96 * 3, 1)));
    // This loader takes a frame size in place of a strip. With two frames across, frame 5 is in
    // the third row, at y 64.
    image = bb_graphics_LoadImage2(String(dir.Path() + "/grid.png"), 32, 32, 6, 0);
    ASSERT_NE(image, nullptr) << "absolute paths are used as they are";
    EXPECT_EQ(image->frames[5]->y, 64);
    EXPECT_EQ(image->surface->bytesPerPixel, 3);
    delete image;

    EXPECT_EQ(bb_graphics_LoadImage("missing.png", 1, 0), nullptr);
    EXPECT_EQ(bb_graphics_LoadImage2("missing.png", 8, 8, 1, 0), nullptr);
    // Only the first bytes of a PNG signature. A file that cannot be decoded gives null like a
    // missing one and does not end the program.
    dir.Write("broken.png", {0x89, 'P', 'N', 'G'});
    EXPECT_EQ(bb_graphics_LoadImage("broken.png", 1, 0), nullptr);
}

// A picture smaller than its frame layout stops the program with the usual fatal error, and names the
// file on standard error so the player knows which one is damaged.
TEST_F(ContextFiles, APictureTooSmallForItsFramesIsNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir.Write("small.png", EncodePng(32, 32, 4, Bytes(32 * 32 * 4, 255)));
    // The same file loads with one frame, so the exit below comes from asking for two and not from
    // the picture itself.
    c_Image* image = bb_graphics_LoadImage2("small.png", 32, 32, 1, 0);
    ASSERT_NE(image, nullptr) << "one frame fits";
    delete image;
    // The death test runs in a new process with a temporary directory of its own, hence the pattern.
    EXPECT_EXIT(bb_graphics_LoadImage2("small.png", 32, 32, 2, 0), ::testing::ExitedWithCode(255),
                "vexmoor: the image /tmp/vexmoor-gfx-[^/]*/small.png is too small for its frames");
}

TEST_F(ContextFiles, DefaultFontAlwaysStartsAtCharacter32) {
    bb_graphics_SetFont(nullptr, 65);
    EXPECT_EQ(ctx->font, nullptr) << "no font file, no font";
    EXPECT_EQ(ctx->firstChar, 32);

    // Written after the first attempt failed: the default font is looked for again on the next
    // call, so the earlier miss is not remembered.
    dir.Write("dravi_font.png", EncodePng(960, 10, 4, Bytes(960 * 10 * 4, 255)));
    bb_graphics_SetFont(nullptr, 65);
    ASSERT_NE(ctx->font, nullptr);
    // The loaded font is kept in the context as its default font, and the null request selects it.
    EXPECT_EQ(ctx->font, ctx->defaultFont);
    EXPECT_EQ(ctx->firstChar, 32);
    EXPECT_EQ(ctx->font->p_Frames(), 96);
    EXPECT_EQ(ctx->font->width, 8) << "loaded with side borders";
}

TEST_F(ContextFiles, CreateImageMakesABlankSurfaceForAllFrames) {
    c_Image* image = bb_graphics_CreateImage(10, 12, 3, 0);
    ASSERT_NE(image, nullptr);
    // The frames lie side by side in one strip: 3 * 10 = 30 wide and one frame high.
    EXPECT_EQ(image->surface->Width(), 30);
    EXPECT_EQ(image->surface->Height(), 12);
    EXPECT_EQ(image->p_Frames(), 3);
    EXPECT_EQ(image->width, 10);
    delete image;
}

// Fatal errors end the program with their message on standard output.
using ContextDeathTest = Context;

TEST_F(ContextDeathTest, SecondInitIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT matches standard error only, while the message goes to standard output, so dup2
    // points descriptor 1 at descriptor 2 first. The first p_Init must succeed for the second to
    // be the fatal one.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            c_Image image;
            image.p_Init(NewSurface(8, 8), 1, 0);
            image.p_Init(NewSurface(8, 8), 1, 0);
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Image already initialized");
    // The other form of set-up is refused in the same way, even though the first one was used
    // before it.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            c_Image image;
            image.p_Init(NewSurface(8, 8), 1, 0);
            image.p_Init2(NewSurface(8, 8), 0, 0, 8, 8, 1, 0, nullptr, 0, 0, 8, 8);
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Image already initialized");
}

TEST_F(ContextDeathTest, FramesOutsideTheSurfaceAreFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A 64 x 96 surface holds 2 * 3 = 6 frames of 32 x 32; the seventh would start at y 96, below
    // the last row.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            c_Image image;
            image.p_Init2(NewSurface(64, 96), 0, 0, 32, 32, 7, 0, nullptr, 0, 0, 64, 96);
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Image frame outside surface");
    // Here the very first frame fails, being 80 wide on a surface of 64.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            c_Image image;
            image.p_Init2(NewSurface(64, 96), 0, 0, 80, 32, 1, 0, nullptr, 0, 0, 64, 96);
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Image frame outside surface");
}

}  // namespace
