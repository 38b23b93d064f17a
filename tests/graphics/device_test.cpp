// The render device through the recording backend: batching, colour packing, transforms, ovals,
// polygons, blend, scissor, frame set-up and read-back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"
#include "png_files.h"
#include "recording_backend.h"

namespace {

using Draws = std::vector<std::string>;

// The recorded arguments of a backend call are doubles, so a pointer has to become a double before
// it can be compared with one. A double holds whole numbers exactly up to 2 to the 53rd, which
// covers the 48-bit user addresses of common 64-bit platforms.
double Address(const void* p) {
    return static_cast<double>(reinterpret_cast<uintptr_t>(p));
}

// A 100 x 60 RGBA surface with a texture in the current (recorded) context.
std::unique_ptr<gxtkSurface> MakeSurface(int w = 100, int h = 60) {
    // The texels start as zeros, so their alpha is 0. A test that needs an opaque surface sets the
    // opaque flag by hand afterwards.
    auto s = std::make_unique<gxtkSurface>();
    // The caller does not free this buffer after handing it over, so it must come from the malloc
    // family.
    s->SetData(static_cast<unsigned char*>(std::calloc(static_cast<size_t>(w) * h, 4)), w, h, 4);
    s->Bind();
    return s;
}

// Gives each test a device with a frame already begun, white colour, alpha 1 and an empty call
// record. The recorder holds what reached the backend; vertexBuffer and batchVertexCount show what
// is still pending in the device.
struct Device : RecordingBackend {
    std::unique_ptr<gxtkGraphics> dev;
    void SetUp() override {
        // The base set-up runs first because the device constructor and BeginRender below already
        // work against the recording backend.
        RecordingBackend::SetUp();
        dev = std::make_unique<gxtkGraphics>();
        dev->BeginRender();
        dev->SetColor(255, 255, 255);
        dev->SetAlpha(1);
        // Set-up itself makes backend calls. Without this clear, tests that read the first
        // recorded call of a name, or count calls, would see those too.
        rec::S().calls.clear();
    }
    // A frame drawn with the savings on and one with them off, each with what `draw` draws after an
    // identity matrix and alpha 1; the draw calls of each are compared with what the case expects.
    struct SavingsCase {
        const char* name;
        std::function<void()> draw;
        std::vector<std::string> saved;  // draw calls with the savings
        std::vector<std::string> plain;  // and without them
    };
    // Runs the whole list once per setting. Colour is not set back between cases, so a case that
    // changes it affects those after it; the matrix and alpha are.
    void ExpectDraws(const std::vector<SavingsCase>& cases) {
        for (const bool savings : {true, false}) {
            // The switch is a global outside the device, so it outlives this loop and the test
            // unless it is put back.
            gxtkFillSavings = savings;
            for (const SavingsCase& k : cases) {
                dev->BeginRender();
                dev->SetMatrix(1, 0, 0, 1, 0, 0);
                dev->SetAlpha(1);
                // Cleared after the frame set-up, so only what the case draws, and what EndRender
                // sends out, is compared.
                rec::S().calls.clear();
                k.draw();
                // The last batch stays pending until the frame ends, so the comparison has to come
                // after this call.
                dev->EndRender();
                EXPECT_EQ(rec::Draws(), savings ? k.saved : k.plain)
                    << k.name << (savings ? "" : ", savings off");
            }
        }
        // Later tests in the same process expect the savings on. The loop uses EXPECT and not
        // ASSERT, so a failing comparison does not return early and skip this line.
        gxtkFillSavings = true;
    }
    // Bytes R, G, B, A of a vertex colour as OpenGL reads them.
    static std::array<int, 4> Bytes(uint32_t color) {
        // Copying the memory keeps the byte order OpenGL sees, where shifting the integer would
        // give an order that depends on the machine.
        unsigned char b[4];
        std::memcpy(b, &color, 4);
        return {b[0], b[1], b[2], b[3]};
    }
};

TEST_F(Device, ThreeHundredRectanglesMakeTwoDrawCalls) {
    // Each quad takes 4 vertices and 6 indices. 256 quads make 1024 vertices and 1536 indices; the
    // other 44 make 264 indices and wait for the end of the frame.
    for (int i = 0; i < 300; ++i) dev->DrawRect(float(i), 0, 1, 1);
    EXPECT_EQ(rec::Draws(), Draws({"indexed triangles 1536"})) << "256 quads fill the buffer";
    dev->EndRender();
    EXPECT_EQ(rec::Draws(), Draws({"indexed triangles 1536", "indexed triangles 264"}));
    auto e = rec::Named("Draw");
    // Argument 4 of a recorded draw is the vertex pointer and argument 5 the index pointer.
    // Nothing is set aside here, so the batch is drawn from the very start of the vertex buffer.
    EXPECT_EQ(e[0].args[4], Address(dev->vertexBuffer));
    EXPECT_EQ(e[0].args[5], Address(dev->quadIndexBuffer));
    // The last quad begins at index 6 * 255 = 1530 and uses vertices 1020 to 1023. Its second
    // triangle must end on 1022 and 1023, which shows that the index table reaches the end of a
    // full batch.
    EXPECT_EQ(dev->quadIndexBuffer[6 * 255 + 4], 4 * 255 + 2);
    EXPECT_EQ(dev->quadIndexBuffer[6 * 255 + 5], 4 * 255 + 3);
}

// What ends a batch and what does not: each case draws, then ends the frame; the draw calls are compared.
TEST_F(Device, WhatSplitsABatch) {
    auto a = MakeSurface(), b = MakeSurface();
    gxtkGraphics& d = *dev;
    struct Case {
        const char* name;
        std::function<void()> draw;
        Draws expected;
    };
    // The recorded text gives the kind of draw and its size: an index count for quads, first
    // vertex plus vertex count for the others. Two quads in one batch read as 12 indices, two
    // batches as 6 and 6.
    const Case cases[] = {
        {"colour, alpha and matrix keep the batch",
         [&] {
             // Colour, alpha and matrix are worked into each vertex when it is added, so changing
             // them needs no new draw call.
             d.DrawRect(0, 0, 1, 1);
             d.SetColor(1, 2, 3);
             d.SetAlpha(0.5f);
             d.SetMatrix(2, 0, 0, 2, 5, 5);
             d.DrawRect(0, 0, 1, 1);
         },
         {"indexed triangles 12"}},
        {"rectangle then surface",
         [&] { d.DrawRect(0, 0, 1, 1), d.DrawSurface(a.get(), 0, 0); },
         {"indexed triangles 6", "indexed triangles 6"}},
        {"two regions of one surface",
         [&] { d.DrawSurface2(a.get(), 0, 0, 0, 0, 8, 8), d.DrawSurface2(a.get(), 9, 0, 8, 0, 8, 8); },
         {"indexed triangles 12"}},
        {"two surfaces",
         [&] { d.DrawSurface2(a.get(), 0, 0, 0, 0, 8, 8), d.DrawSurface2(b.get(), 9, 0, 8, 0, 8, 8); },
         {"indexed triangles 6", "indexed triangles 6"}},
        {"a real blend change",
         [&] { d.DrawRect(0, 0, 1, 1), d.SetBlend(1), d.DrawRect(0, 0, 1, 1); },
         {"indexed triangles 6", "indexed triangles 6"}},
        {"the same blend again",
         [&] { d.DrawRect(0, 0, 1, 1), d.SetBlend(0), d.SetBlend(5), d.DrawRect(0, 0, 1, 1); },
         {"indexed triangles 12"}},
        {"scissor",
         [&] { d.DrawRect(0, 0, 1, 1), d.SetScissor(0, 0, 640, 480), d.DrawRect(0, 0, 1, 1); },
         {"indexed triangles 6", "indexed triangles 6"}},
        {"primitive kinds",
         [&] { d.DrawPoint(0, 0), d.DrawPoint(1, 1), d.DrawLine(0, 0, 1, 1), d.DrawRect(0, 0, 1, 1); },
         {"points 0+2", "lines 0+2", "indexed triangles 6"}},
        {"ovals of one segment count share a batch, another count ends it",
         [&] { d.DrawOval(0, 0, 30, 30), d.DrawOval(50, 0, 30, 31), d.DrawOval(0, 0, 4, 4); },
         {"fan 0+28", "fan 28+28", "fan 0+12"}},
        {"a triangle polygon joins triangles, a four-sided one joins quads",
         [&] {
             // Both triangles go out as one plain list of 6 vertices. The four-sided polygon uses
             // the same quad indices as a rectangle, so the rectangle after it joins its batch.
             d.DrawPoly({0, 0, 1, 0, 1, 1}), d.DrawPoly({0, 0, 2, 0, 2, 2});
             d.DrawPoly({0, 0, 1, 0, 1, 1, 0, 1}), d.DrawRect(0, 0, 1, 1);
         },
         {"triangles 0+6", "indexed triangles 12"}},
        {"polygon sizes: 5 floats make a line, 0 floats and 1025 vertices nothing",
         [&] {
             // Five floats hold two whole points and a spare value, which is ignored, leaving a
             // line. 2050 floats are 1025 vertices, one more than the 1024 a batch can hold, so
             // that polygon is refused whole.
             d.DrawPoly({0, 0, 9, 9, 7}), d.DrawPoly({}), d.DrawPoly(Array<float>(2050, 1.0f));
         },
         {"lines 0+2"}},
        {"cls drops what was drawn", [&] { d.DrawRect(0, 0, 1, 1), d.Cls(0, 0, 0); }, {}},
    };
    for (const Case& c : cases) {
        // This loop itself puts back only the matrix. A new case that depends on a certain colour
        // or alpha has to set it, since an earlier case may have changed it.
        dev->BeginRender();
        dev->SetMatrix(1, 0, 0, 1, 0, 0);
        rec::S().calls.clear();
        c.draw();
        dev->EndRender();
        EXPECT_EQ(rec::Draws(), c.expected) << c.name;
    }
}

TEST_F(Device, EachVertexKeepsTheColourAndMatrixOfItsDraw) {
    // The colour is multiplied by alpha and cut to whole bytes: 255 * 0.5 = 127.5 gives 127, 128 *
    // 0.5 gives 64, and alpha itself becomes 127.
    dev->SetColor(255, 128, 0);
    dev->SetAlpha(0.5f);
    dev->DrawRect(1, 2, 3, 4);
    dev->SetColor(10, 20, 30);
    dev->SetAlpha(1);
    // The second quad is scaled and moved: its corner (1, 2) lands on (102, 206) and the opposite
    // corner (4, 6) on (108, 218). The first quad, already in the buffer, must not move with it.
    dev->SetMatrix(2, 0, 0, 3, 100, 200);
    dev->DrawRect(1, 2, 3, 4);
    ASSERT_EQ(dev->batchVertexCount, 8);
    // Corners run top left, top right, bottom right, bottom left. The size is added to the
    // position, so x ends at 1 + 3 = 4 and y at 2 + 4 = 6.
    const float first[4][2] = {{1, 2}, {4, 2}, {4, 6}, {1, 6}};
    for (int i = 0; i < 4; ++i) {
        const gxtkVertex& v = dev->vertexBuffer[i];
        const gxtkVertex& w = dev->vertexBuffer[4 + i];
        EXPECT_EQ(v.x, first[i][0]);
        EXPECT_EQ(v.y, first[i][1]);
        EXPECT_EQ(Bytes(v.color), (std::array<int, 4>{127, 64, 0, 127}));
        EXPECT_EQ(w.x, first[i][0] * 2 + 100);
        EXPECT_EQ(w.y, first[i][1] * 3 + 200);
        EXPECT_EQ(Bytes(w.color), (std::array<int, 4>{10, 20, 30, 255}));
    }
}

TEST_F(Device, ColourChannelsSaturateInsteadOfSpillingOver) {
    dev->SetAlpha(1);
    // A channel is clamped to 0 to 255 and then cut to a byte. Without the clamp, 300 would carry
    // into the neighbouring channel of the packed word.
    dev->SetColor(300, -5, 255.9f);
    EXPECT_EQ(Bytes(dev->packedColor), (std::array<int, 4>{255, 0, 255, 255}));
    // Only SetAlpha is called here, yet the packed colour changes: either setter must renew it,
    // not the next draw.
    dev->SetAlpha(2);
    EXPECT_EQ(Bytes(dev->packedColor)[3], 255);
    dev->SetAlpha(0);
    // With the channels multiplied by alpha, alpha 0 clears the colour bytes as well, so the whole
    // word is zero.
    EXPECT_EQ(dev->packedColor, 0u);
}

TEST_F(Device, PointsAndLinesSitOnPixelCentresAfterTheTransform) {
    dev->SetMatrix(2, 0, 0, 2, 10, 20);
    // The half pixel is added after the matrix: 1 * 2 + 10 + 0.5 = 12.5. Added before it, the
    // offset would be scaled too and give 13.
    dev->DrawPoint(1, 1);
    EXPECT_EQ(dev->vertexBuffer[0].x, 12.5f);
    EXPECT_EQ(dev->vertexBuffer[0].y, 22.5f);
    // A line cannot join a batch of points, so the points are drawn and the line starts again at
    // vertex 0. Its far end is 3 * 2 + 10 + 0.5 = 16.5.
    dev->DrawLine(0, 0, 3, 0);
    EXPECT_EQ(dev->vertexBuffer[0].x, 10.5f);
    EXPECT_EQ(dev->vertexBuffer[1].x, 16.5f);
    EXPECT_EQ(dev->vertexBuffer[1].y, 20.5f);
    dev->DrawRect(0, 0, 1, 1);
    EXPECT_EQ(dev->vertexBuffer[0].x, 10.0f) << "rectangles get no offset";
}

TEST_F(Device, OvalSegmentCounts) {
    // The expected counts fit the sum of both half sizes after the matrix, rounded down to a
    // multiple of 4 and kept within 12 to 1024. A 30 x 30 oval gives 15 + 15 = 30, so 28; doubled
    // by the matrix it gives 60. Negative sizes count by their magnitude, a quarter turn changes
    // nothing, and NaN falls to the minimum.
    struct Case {
        float w, h;
        float matrix[6];
        int segments;
    } cases[] = {
        {4, 4, {1, 0, 0, 1, 0, 0}, 12},         {30, 30, {1, 0, 0, 1, 0, 0}, 28},
        {3000, 3000, {1, 0, 0, 1, 0, 0}, 1024}, {-30, -30, {1, 0, 0, 1, 0, 0}, 28},
        {25, 25, {1, 0, 0, 1, 0, 0}, 24},       {30, 30, {2, 0, 0, 2, 0, 0}, 60},
        {30, 30, {0, 1, -1, 0, 0, 0}, 28},      {NAN, 10, {1, 0, 0, 1, 0, 0}, 12},
    };
    for (const Case& c : cases) {
        dev->SetMatrix(c.matrix[0], c.matrix[1], c.matrix[2], c.matrix[3], c.matrix[4], c.matrix[5]);
        // The matrix set just above survives BeginRender, as the scaled case shows, while the
        // pending vertices do not. That is why the count below is that of a single oval.
        dev->BeginRender();
        dev->DrawOval(0, 0, c.w, c.h);
        EXPECT_EQ(dev->batchVertexCount, c.segments) << c.w << " x " << c.h;
        EXPECT_EQ(dev->batchPrimitive, c.segments);
    }
}

TEST_F(Device, OvalStartsAtTheRightAndRunsCounterClockwiseOnScreen) {
    dev->DrawOval(10, 20, 40, 20);  // centre (30, 30), half sizes 20 and 10: 28 segments
    ASSERT_EQ(dev->batchVertexCount, 28);
    EXPECT_FLOAT_EQ(dev->vertexBuffer[0].x, 50);
    EXPECT_FLOAT_EQ(dev->vertexBuffer[0].y, 30);
    // Window y grows downwards, so a smaller y is higher on the screen.
    EXPECT_LT(dev->vertexBuffer[1].y, 30) << "the second vertex lies above the first";
    EXPECT_NEAR(dev->vertexBuffer[7].x, 30, 1e-4);  // a quarter turn: the top
    EXPECT_NEAR(dev->vertexBuffer[7].y, 20, 1e-4);
}

TEST_F(Device, FullWindowScissorIsOff) {
    // A recorded scissor call is an on flag followed by x, y, width and height. A rectangle equal
    // to the 640 x 480 window turns the test off, but its size is still passed on.
    dev->SetScissor(0, 0, 640, 480);
    dev->SetScissor(10, 20, 30, 40);
    const auto s = rec::Named("SetScissor");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].args, (std::vector<double>{0, 0, 0, 640, 480}));
    EXPECT_EQ(s[1].args, (std::vector<double>{1, 10, 20, 30, 40})) << "window pixels, from the top";
}

TEST_F(Device, BlendModes) {
    // Half alpha: an opaque batch would be drawn without blending.
    dev->SetAlpha(0.5f);
    // Mode 5 is unknown and falls back to alpha, so each step here is a real change: additive,
    // alpha, additive. Every change ends a batch, giving three draws with a blend call for each.
    for (int mode : {1, 5, 1}) {
        dev->SetBlend(mode);
        dev->DrawRect(0, 0, 1, 1);
    }
    dev->EndRender();
    const std::vector<double> additive{RenderBackend::kBlendAdditive}, alpha{RenderBackend::kBlendAlpha};
    auto blends = rec::Named("SetBlend");
    ASSERT_EQ(blends.size(), 3u);
    EXPECT_EQ(blends[0].args, additive);
    EXPECT_EQ(blends[1].args, alpha) << "unknown modes blend as alpha";
    EXPECT_EQ(blends[2].args, additive);
    EXPECT_EQ(rec::Count("Draw"), 3);
    // The last mode of the previous frame was additive, so alpha blending below can only come from
    // BeginRender setting it back.
    dev->BeginRender();
    rec::S().calls.clear();
    dev->SetAlpha(0.5f);
    dev->DrawRect(0, 0, 1, 1);
    dev->EndRender();
    EXPECT_EQ(rec::Named("SetBlend").at(0).args, alpha) << "a new frame starts from alpha blending";
}

TEST_F(Device, FrameSetUpFollowsTheWindowSize) {
    rec::S().windowWidth = 800;
    rec::S().windowHeight = 600;
    // Left pending on purpose: BeginRender has to forget this rectangle without sending it to the
    // backend.
    dev->DrawRect(0, 0, 1, 1);
    dev->BeginRender();
    EXPECT_EQ(dev->Width(), 800);
    EXPECT_EQ(dev->Height(), 600);
    EXPECT_EQ(dev->batchVertexCount, 0);
    EXPECT_EQ(rec::Named("BeginFrame")[0].args, (std::vector<double>{800, 600}));
    EXPECT_TRUE(rec::Draws().empty()) << "a new frame drops what was pending";
}

TEST_F(Device, EachBatchNamesItsTextureAndTheFrameEndsAtEndRender) {
    auto s = MakeSurface();
    auto t = MakeSurface();
    // Binding the two surfaces makes backend calls of its own, which are removed before the frame
    // under test.
    rec::S().calls.clear();
    dev->DrawSurface(s.get(), 0, 0);
    dev->DrawSurface(t.get(), 0, 0);
    dev->DrawRect(1, 1, 2, 2);
    // This quad lies over the rectangle at (1, 1), so it may not move ahead to the earlier batch
    // of the same surface and needs a fourth draw.
    dev->DrawSurface(t.get(), 0, 0);
    dev->EndRender();
    std::vector<double> textures;
    // Argument 3 of a recorded draw is the texture name, and 0 stands for an untextured batch such
    // as the rectangle.
    for (const auto& c : rec::Named("Draw")) textures.push_back(c.args[3]);
    EXPECT_EQ(textures,
              (std::vector<double>{double(s->textureId), double(t->textureId), 0, double(t->textureId)}));
    EXPECT_EQ(rec::S().calls.back().name, "EndFrame");
}

TEST_F(Device, ATexturedBatchIsOneDrawOfItsSurface) {
    auto s = MakeSurface();
    rec::S().calls.clear();
    // Places the 30 x 40 region that starts at texel (10, 20) at window position (5, 6). The far
    // corner is then (35, 46), and its texture coordinates are 40 / 100 and 60 / 60.
    dev->DrawSurface2(s.get(), 5, 6, 10, 20, 30, 40);
    dev->EndRender();
    std::vector<std::string> order;
    for (const auto& c : rec::S().calls) order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"SetBlend", "Draw", "EndFrame"}));
    EXPECT_EQ(rec::Named("Draw")[0].args[3], s->textureId);

    const gxtkVertex* v = dev->vertexBuffer;
    EXPECT_EQ(v[0].x, 5);
    EXPECT_EQ(v[2].x, 35);
    EXPECT_EQ(v[2].y, 46);
    EXPECT_FLOAT_EQ(v[0].u, 10 / 100.0f);
    EXPECT_FLOAT_EQ(v[0].v, 20 / 60.0f);
    EXPECT_FLOAT_EQ(v[2].u, 40 / 100.0f);
    EXPECT_FLOAT_EQ(v[2].v, 60 / 60.0f);
}

TEST_F(Device, TexturedPolygonAddressesPixelsOfItsRegion) {
    auto s = MakeSurface();
    // Each vertex is four floats: x, y, u, v, with u and v in pixels counted from the region's
    // corner. The third vertex has u 5 and v 6, so with the region at (20, 30) it reads texel (25,
    // 36) of the 100 x 60 surface.
    dev->DrawPoly2({0, 0, 0, 0, 10, 0, 5, 0, 10, 10, 5, 6, 0, 10, 0, 6, 0, 0, 0, 3}, s.get(), 20, 30);
    EXPECT_EQ(dev->batchPrimitive, 5);
    EXPECT_EQ(dev->batchSurface, s.get());
    EXPECT_FLOAT_EQ(dev->vertexBuffer[2].u, 25 / 100.0f);
    EXPECT_FLOAT_EQ(dev->vertexBuffer[2].v, 36 / 60.0f);
    // The call returns without touching the pending batch, so the five vertices of the polygon
    // before it are still there.
    dev->DrawPoly2({0, 0, 0, 0}, nullptr, 0, 0);
    EXPECT_EQ(dev->batchVertexCount, 5) << "no surface, no polygon";
}

TEST_F(Device, ReadPixelsLaysRowsOutAtTheirPitch) {
    // Each value encodes its column and row, so a swapped axis or flipped row order would show in
    // the comparison.
    rec::S().readValue = [](int x, int y) { return static_cast<unsigned>(0xff000000u | y << 8 | x); };
    dev->DrawRect(0, 0, 1, 1);
    // Offset 2 and three rows of pitch 5 give 17 elements. The last row ends at 2 + 2 * 5 + 4 =
    // 16, so the block fits. The -1 filling marks elements that were never written.
    Array<int> pixels(2 + 3 * 5, -1);
    dev->ReadPixels(pixels, 10, 20, 4, 3, 2, 5);
    EXPECT_EQ(rec::Draws().size(), 1u) << "pending drawing reaches the window first";
    EXPECT_EQ(rec::Named("ReadPixels")[0].args, (std::vector<double>{10, 20, 4, 3}));
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(pixels[2 + i * 5 + c], static_cast<int>(0xff000000u | i << 8 | c));
    EXPECT_EQ(pixels[0], -1);
    EXPECT_EQ(pixels[6], -1) << "the gap between rows stays untouched";

    rec::S().calls.clear();
    // A fourth row would end at 2 + 3 * 5 + 4 = 21, past the 17 elements. The next call has a
    // negative offset. Both are refused before the backend is asked for pixels.
    dev->ReadPixels(pixels, 0, 0, 4, 4, 2, 5);
    dev->ReadPixels(pixels, 0, 0, 4, 3, -1, 5);
    EXPECT_EQ(rec::Count("ReadPixels"), 0) << "a block larger than the array reads nothing";
}

}  // namespace

// The fill savings: each case draws one frame, with the savings on and off; what reaches OpenGL is
// compared. With them off every draw goes through as drawn.
TEST_F(Device, FillSavingsLeaveOutOnlyWhatCannotShow) {
    std::unique_ptr<gxtkSurface> clear = MakeSurface(4, 4);
    gxtkGraphics& d = *dev;
    struct Case {
        const char* name;
        std::function<void()> draw;
        Draws saved;  // draw calls with the savings; without them every draw is made
        Draws plain;
        bool clears = false;  // with the savings, the window is cleared
    };
    // The full fills run from -1 to 641 and from -1 to 481, a pixel beyond the 640 x 480 window on
    // each side. One ending at x 639 leaves the last column bare, so turning it into a clear would
    // paint pixels it never covered.
    const Case cases[] = {
        {"an opaque fill over the whole window is a clear that drops what lies beneath",
         [&] { d.DrawRect(5, 5, 1, 1), d.SetColor(0, 0, 40), d.DrawRect(-1, -1, 642, 482); },
         {},
         {"indexed triangles 12"},
         true},
        {"a fill with alpha below 1 lets what lies beneath show",
         [&] { d.SetAlpha(0.5f), d.DrawRect(-1, -1, 642, 482); },
         {"indexed triangles 6"},
         {"indexed triangles 6"}},
        {"an additive fill adds to what lies beneath",
         [&] { d.SetBlend(1), d.DrawRect(-1, -1, 642, 482); },
         {"indexed triangles 6"},
         {"indexed triangles 6"}},
        {"a fill under a scissor covers only part of the window",
         [&] { d.SetScissor(0, 0, 10, 10), d.DrawRect(-1, -1, 642, 482); },
         {"indexed triangles 6"},
         {"indexed triangles 6"}},
        {"a rotated fill is no clear",
         [&] { d.SetMatrix(0, 1, -1, 0, 640, 0), d.DrawRect(-1, -1, 642, 482); },
         {"indexed triangles 6"},
         {"indexed triangles 6"}},
        {"a fill short of the window's edge is no clear",
         [&] { d.DrawRect(0, 0, 639, 480); },
         {"indexed triangles 6"},
         {"indexed triangles 6"}},
        {"fully transparent draws of every kind are left out",
         [&] {
             // Alpha 0 stays in force for all six draws, one of each kind, so a kind that missed
             // the check would show up in the saved list.
             d.SetAlpha(0);
             d.DrawRect(0, 0, 9, 9), d.DrawPoint(1, 1), d.DrawLine(0, 0, 5, 5), d.DrawOval(0, 0, 20, 20);
             d.DrawPoly({0, 0, 5, 0, 5, 5}), d.DrawSurface(clear.get(), 0, 0);
         },
         {},
         {"indexed triangles 6", "points 0+1", "lines 0+2", "fan 0+20", "triangles 0+3",
          "indexed triangles 6"}},
        {"draws wholly outside the window are left out, one touching it is kept",
         [&] {
             // These four end or begin exactly on a window edge and cover no pixel: the first
             // spans x -10 to 0, the second starts at 640. The last rectangle of the case reaches
             // x 0.5 and has to stay.
             d.DrawRect(-10, 0, 10, 10), d.DrawRect(640, 0, 5, 5), d.DrawSurface(clear.get(), 0, 480);
             d.DrawSurface(clear.get(), 0, -4), d.DrawRect(-10, 0, 10.5f, 10);
         },
         {"indexed triangles 6"},
         {"indexed triangles 12", "indexed triangles 12", "indexed triangles 6"}},
    };
    for (const bool savings : {true, false}) {
        gxtkFillSavings = savings;
        for (const Case& c : cases) {
            // Cases change the scissor, matrix, colour and alpha, and the blend mode is set back
            // by BeginRender. A scissor left over from an earlier case would keep a full fill from
            // becoming a clear.
            dev->BeginRender();
            dev->SetScissor(0, 0, 640, 480);
            dev->SetMatrix(1, 0, 0, 1, 0, 0);
            dev->SetColor(255, 255, 255);
            dev->SetAlpha(1);
            rec::S().calls.clear();
            c.draw();
            dev->EndRender();
            EXPECT_EQ(rec::Draws(), savings ? c.saved : c.plain)
                << c.name << (savings ? "" : ", savings off");
            EXPECT_EQ(rec::Count("Clear"), savings && c.clears ? 1 : 0) << c.name;
        }
    }
    gxtkFillSavings = true;

    // The clear takes the fill's colour bytes.
    dev->BeginRender();
    rec::S().calls.clear();
    // 10.7 must be cut to byte 10 before the division, or the cleared window would differ slightly
    // in shade from the same fill drawn as a quad. The clear is recorded at once, without waiting
    // for EndRender.
    dev->SetColor(10.7f, 20, 255);
    dev->DrawRect(-1, -1, 642, 482);
    ASSERT_EQ(rec::Count("Clear"), 1);
    EXPECT_EQ(rec::Named("Clear")[0].args, (std::vector<double>{10 / 255.0f, 20 / 255.0f, 255 / 255.0f}));
}

// A quad joins the latest batch of its surface set aside only when it touches none of the pixels drawn
// after that batch; each case draws one frame with the savings on, then off (every change of surface
// then ends the batch).
TEST_F(Device, AQuadJoinsAnEarlierBatchOfItsSurfaceOnlyWhenItMeetsNothingDrawnSince) {
    auto a = MakeSurface(), b = MakeSurface(), c = MakeSurface(), e = MakeSurface(), f = MakeSurface();
    gxtkGraphics& d = *dev;
    // Draws an 8 x 8 region, so a quad placed at x 20 covers 20 to 28. The cases below choose
    // positions against that size.
    const auto at = [&](gxtkSurface* s, float x, float y) { d.DrawSurface2(s, x, y, 0, 0, 8, 8); };
    const std::string q1 = "indexed triangles 6", q2 = "indexed triangles 12";
    const Draws one{q1}, three{q1, q1, q1}, ahead{q2, q1};
    // In the overlap case the third quad covers x 24 to 32 and the one between 20 to 28; moved
    // ahead, it would end up underneath. In the cls case without savings, the change of surface
    // has already sent the first batch out, so cls can drop only the second.
    ExpectDraws({
        {"apart: the third quad joins the first",
         [&] { at(a.get(), 0, 0), at(b.get(), 20, 0), at(a.get(), 40, 0); }, ahead, three},
        {"overlapping the quad between: order kept",
         [&] { at(a.get(), 0, 0), at(b.get(), 20, 0), at(a.get(), 24, 0); }, three, three},
        {"sharing an edge on whole pixels shares no pixel",
         [&] { at(a.get(), 0, 0), at(b.get(), 8, 0), at(a.get(), 16, 0); }, ahead, three},
        {"an edge through pixel centres may light the pixel for either: order kept",
         [&] { at(a.get(), 0, 0.5f), at(b.get(), 8.5f, 0), at(a.get(), 16.5f, 0); }, three, three},
        {"a rotated quad counts its bounding box",
         [&] {
             at(a.get(), 0, 0);
             // The turned 8 x 8 quad has a bounding box of about x 34.3 to 45.7 and y 0 to 11.3.
             // The next quad covers x 32 to 40 and y 9 to 17, which meets that box, so it keeps
             // its place.
             d.SetMatrix(0.7071f, 0.7071f, -0.7071f, 0.7071f, 40, 0), at(b.get(), 0, 0);
             d.SetMatrix(1, 0, 0, 1, 0, 0), at(a.get(), 32, 9);
         },
         three, three},
        {"rectangles are a batch of their own kind",
         [&] { d.DrawRect(0, 0, 8, 8), at(a.get(), 20, 0), d.DrawRect(40, 0, 8, 8); }, ahead, three},
        {"it may move ahead of several batches, all apart",
         [&] {
             // When the last quad arrives, three batches are set aside and the fourth is pending.
             // It has to clear the pixels of all the batches after the first before it may join
             // it.
             at(a.get(), 0, 0), at(b.get(), 20, 0), at(c.get(), 40, 0);
             at(e.get(), 60, 0), at(a.get(), 80, 0);
         },
         {q2, q1, q1, q1},
         Draws(5, q1)},
        {"with three batches set aside a fifth surface draws them all",
         [&] {
             // The fifth surface finds no free place to set another batch aside, so the earlier
             // ones go out. The final quad then has no batch of its surface left to join and needs
             // its own draw.
             at(a.get(), 0, 0), at(b.get(), 20, 0), at(c.get(), 40, 0);
             at(e.get(), 60, 0), at(f.get(), 80, 0), at(a.get(), 100, 0);
         },
         Draws(6, q1), Draws(6, q1)},
        {"a blend change draws what was set aside",
         [&] { at(a.get(), 0, 0), at(b.get(), 20, 0), d.SetBlend(1), at(a.get(), 40, 0); }, three, three},
        {"a four-sided polygon has no bounds of its own: nothing moves ahead of it",
         [&] {
             at(a.get(), 0, 0);
             // The polygon is drawn apart from both other quads, but its extent is not tracked. It
             // therefore counts as possibly meeting anything, and the last quad stays behind it.
             d.DrawPoly2({100, 0, 0, 0, 108, 0, 8, 0, 108, 8, 8, 8, 100, 8, 0, 8}, b.get(), 0, 0);
             at(a.get(), 40, 0);
         },
         three, three},
        {"cls drops the batches set aside too",
         [&] { at(a.get(), 0, 0), at(b.get(), 20, 0), d.Cls(0, 0, 0); },
         {},
         one},
    });

    // The batches are drawn in the order they began, each with its own texture, the joined quad last in
    // its batch and with its own vertices.
    dev->BeginRender();
    rec::S().calls.clear();
    at(a.get(), 0, 0), at(b.get(), 20, 0), at(c.get(), 40, 0), at(a.get(), 60, 0);
    dev->EndRender();
    std::vector<double> bound;
    for (const auto& k : rec::Named("Draw")) bound.push_back(k.args[3]);
    EXPECT_EQ(bound, (std::vector<double>{double(a->textureId), double(b->textureId), double(c->textureId)}));
    // The first batch set aside lives one full batch length after the pending batch's slot. Its
    // own quad takes vertices 0 to 3, so the joined quad starts at 4.
    const gxtkVertex* joined = &dev->vertexBuffer[gxtkGraphics::kMaxVertices + 4];
    EXPECT_EQ(joined[0].x, 60);
    EXPECT_EQ(joined[2].x, 68);
    EXPECT_FLOAT_EQ(joined[2].u, 8 / 100.0f);
    const auto draws = rec::Named("Draw");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].args[4], Address(&dev->vertexBuffer[gxtkGraphics::kMaxVertices]))
        << "a batch set aside is drawn from its own slot";
    // Argument 1 is the vertex count: two quads of four vertices.
    EXPECT_EQ(draws[0].args[1], 8);
}

// An opaque quad drawn with alpha blending and without a turn leaves its own colour in every pixel it
// certainly lights: pending quads wholly inside those pixels are dropped. Each case draws one frame with
// the savings on, then off (every draw then goes through).
TEST_F(Device, AnOpaqueQuadDropsThePendingQuadsItHidesWholly) {
    auto star = MakeSurface(4, 4), dust = MakeSurface(4, 4), tile = MakeSurface(32, 32),
         clear = MakeSurface(32, 32);
    // The texels are zeros, so the flag is set by hand; the device goes by the flag and not by the
    // texels when it decides what a quad hides.
    tile->opaque = true;
    gxtkGraphics& d = *dev;
    const Draws one{"indexed triangles 6"}, two(2, "indexed triangles 6");
    // The tile covers 0 to 32. A star at 30 reaches 34 and stays visible. With the tile at 0.5,
    // its edge runs through the centres of the first pixels, which may stay unlit, so the star at
    // 0 must still be drawn.
    ExpectDraws({
        {"a quad inside the tile is dropped",
         [&] { d.DrawSurface(star.get(), 10, 10), d.DrawSurface(tile.get(), 0, 0); }, one, two},
        {"quads of batches set aside and of the pending batch alike",
         [&] {
             // The small quads are spread over several batches and one untextured one, and each
             // lies within 0 to 32. All must go, not only those of the batch that was pending
             // last.
             d.DrawSurface(star.get(), 2, 2), d.DrawSurface(dust.get(), 20, 2);
             d.DrawSurface(star.get(), 2, 20), d.DrawRect(20, 20, 4, 4);
             d.DrawSurface(tile.get(), 0, 0);
         },
         one, Draws(5, "indexed triangles 6")},
        {"a quad reaching past the tile's edge stays",
         [&] { d.DrawSurface(star.get(), 30, 10), d.DrawSurface(tile.get(), 0, 0); }, two, two},
        {"an edge through pixel centres may leave its pixels unlit: a quad on them stays",
         [&] { d.DrawSurface(star.get(), 0, 0), d.DrawSurface(tile.get(), 0.5f, 0.5f); }, two, two},
        {"a tile drawn with alpha below 1 hides nothing",
         [&] { d.DrawSurface(star.get(), 10, 10), d.SetAlpha(0.99f), d.DrawSurface(tile.get(), 0, 0); }, two,
         two},
        {"a surface with a translucent texel hides nothing",
         [&] { d.DrawSurface(star.get(), 10, 10), d.DrawSurface(clear.get(), 0, 0); }, two, two},
        {"additive light adds to what lies beneath",
         [&] { d.SetBlend(1), d.DrawSurface(star.get(), 10, 10), d.DrawSurface(tile.get(), 0, 0); }, two,
         two},
        {"a turned tile hides nothing",
         [&] {
             d.DrawSurface(star.get(), 14, 14);
             // A turn of about one degree is enough: the test for hiding works on upright
             // rectangles, and a turned tile does not fill its bounding box.
             d.SetMatrix(0.9998f, 0.0175f, -0.0175f, 0.9998f, 0, 0), d.DrawSurface(tile.get(), 0, 0);
         },
         two, two},
        {"a four-sided polygon has no bounds of its own: it stays",
         [&] {
             d.DrawPoly2({10, 10, 0, 0, 14, 10, 4, 0, 14, 14, 4, 4, 10, 14, 0, 4}, star.get(), 0, 0);
             d.DrawSurface(tile.get(), 0, 0);
         },
         two, two},
        {"what was drawn before a blend change is drawn",
         [&] {
             // The mode ends where it began, but the change in between has already drawn the star,
             // so nothing is left to drop when the tile arrives.
             d.DrawSurface(star.get(), 10, 10), d.SetBlend(1), d.SetBlend(0), d.DrawSurface(tile.get(), 0, 0);
         },
         two, two},
    });
}

// A surface let go of while a batch still to be drawn shows it: the batches go out first, so that no
// draw binds a surface that is gone.
TEST_F(Device, ReleasingASurfaceDrawsThePendingBatchesThatShowIt) {
    auto kept = MakeSurface();
    for (const bool held : {false, true}) {
        auto* gone = new gxtkSurface();
        gone->SetData(static_cast<unsigned char*>(std::calloc(16, 4)), 4, 4, 4);
        gone->Bind();
        // Read before the release, because the surface must not be touched once it has been let
        // go. The texture name is enough to recognise its calls in the record.
        const double name = gone->textureId;
        dev->BeginRender();
        rec::S().calls.clear();
        dev->DrawSurface(gone, 0, 0);
        // The quads are apart and of different surfaces, so this one opens a new batch and leaves
        // the first waiting in its own slot.
        if (held) dev->DrawSurface(kept.get(), 20, 0);  // sets the batch of `gone` aside
        dev->ReleaseSurface(gone);
        std::vector<std::string> order;
        for (const auto& c : rec::S().calls) {
            if (c.name == "Draw") order.push_back(c.args[3] == name ? "draw it" : "draw");
            if (c.name == "DeleteTexture" && c.args[0] == name) order.push_back("delete");
        }
        // With a batch set aside, the later one is drawn as well and in its place, so the release
        // does not change the drawing order. The texture is deleted only after the last draw that
        // uses it.
        const std::vector<std::string> expected = held ? std::vector<std::string>{"draw it", "draw", "delete"}
                                                       : std::vector<std::string>{"draw it", "delete"};
        EXPECT_EQ(order, expected) << (held ? "a batch set aside" : "the pending batch");
        dev->EndRender();
    }
}

// Blending is switched off around a batch only while every vertex and texel of it is opaque.
TEST_F(Device, OpaqueBatchesAreDrawnWithoutBlending) {
    std::unique_ptr<gxtkSurface> opaque = MakeSurface(4, 4), clear = MakeSurface(4, 4);
    opaque->opaque = true;
    const auto blendSwitches = [] {
        static const char* const kNames[] = {"none", "alpha", "additive"};
        std::vector<std::string> out;
        for (const auto& c : rec::S().calls) {
            // The recorded blend value is used as an index into the names, so their order has to
            // follow the backend's blend values.
            if (c.name == "SetBlend") out.push_back(kNames[static_cast<int>(c.args[0])]);
            if (c.name == "Draw") out.push_back("draw");
        }
        return out;
    };
    dev->DrawSurface(opaque.get(), 0, 0);
    dev->DrawSurface(opaque.get(), 4, 0);
    dev->DrawSurface(clear.get(), 0, 0);
    dev->DrawRect(0, 0, 2, 2);
    // The translucent rectangle joins the batch of the opaque one. One translucent vertex makes
    // the whole batch blend, since blending is set per draw call.
    dev->SetAlpha(0.5f);
    dev->DrawRect(0, 0, 2, 2);
    dev->SetAlpha(1);
    // This quad covers 1 to 5. It overlaps the rectangles at 0 to 2, so it cannot join the first
    // batch of its surface, and it does not cover any of them fully, so they are not dropped.
    dev->DrawSurface(opaque.get(), 1, 1);  // over the rectangles, hiding none of them wholly
    dev->SetBlend(1);
    dev->DrawSurface(opaque.get(), 0, 0);
    dev->EndRender();
    EXPECT_EQ(blendSwitches(), (std::vector<std::string>{"none", "draw", "alpha", "draw", "alpha", "draw",
                                                         "none", "draw", "additive", "draw"}))
        << "opaque surface, transparent surface, rectangles of alpha 1 and 0.5 in one batch, opaque "
           "surface, the same additive";

    // With the savings off, even a wholly opaque batch is drawn with alpha blending.
    gxtkFillSavings = false;
    dev->BeginRender();
    rec::S().calls.clear();
    dev->DrawSurface(opaque.get(), 0, 0);
    dev->EndRender();
    gxtkFillSavings = true;
    EXPECT_EQ(blendSwitches(), (std::vector<std::string>{"alpha", "draw"}));
}

TEST_F(Device, SurfacesKnowWhetherEveryTexelIsOpaque) {
    // Each case is an image of two texels in one row. Alpha is the last byte of a texel at depths
    // 4 and 2; depths 3 and 1 have none and count as opaque whatever their bytes.
    struct Case {
        int depth;
        ::Bytes pixels;
        bool opaque;
    } cases[] = {
        {4, {1, 2, 3, 255, 4, 5, 6, 255}, true},
        {4, {1, 2, 3, 255, 4, 5, 6, 254}, false},
        {2, {9, 255, 9, 255}, true},
        {2, {9, 0, 9, 255}, false},
        {3, {1, 2, 3, 4, 5, 6}, true},
        {1, {0, 0}, true},
    };
    for (const Case& c : cases) {
        gxtkSurface s;
        // The buffer is given to the surface and not freed here, as in MakeSurface.
        auto* data = static_cast<unsigned char*>(std::malloc(c.pixels.size()));
        std::memcpy(data, c.pixels.data(), c.pixels.size());
        s.SetData(data, 2, 1, c.depth);
        EXPECT_EQ(s.opaque, c.opaque) << "depth " << c.depth;
    }
    gxtkSurface s;
    auto* data = static_cast<unsigned char*>(std::malloc(8));
    std::memset(data, 255, 8);
    s.SetData(data, 2, 1, 4);
    // The top byte is the alpha, 0x80 or 128. One such texel written over an opaque image must be
    // enough to clear the flag.
    const int halfAlpha = static_cast<int>(0x80ffffffu);
    s.SetSubData(1, 0, 1, 1, &halfAlpha, 1);
    EXPECT_FALSE(s.opaque) << "a written texel below alpha 255";
    rec::S().refuseNonPowerOfTwo = true;
    std::unique_ptr<gxtkSurface> padded = MakeSurface(3, 3);
    // MakeSurface has already bound this surface once, so the flag is set again by hand and
    // graphicsSeq changed before a second Bind, which has to clear the flag itself. A 3 x 3 image
    // is not a power of two, so its texture is larger than the image.
    padded->opaque = true;
    BBGame::graphicsSeq = 5;
    padded->Bind();
    EXPECT_FALSE(padded->opaque) << "filtering at the edge of an enlarged texture reaches undefined texels";
}
