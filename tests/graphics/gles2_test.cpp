// The OpenGL ES 2.0 backend (the browser's WebGL 1 path) against the OpenGL 1.1 one, both on Mesa: the
// same scenes drawn through the device into a desktop OpenGL window and into an OpenGL ES 2.0 window,
// then every pixel of the two compared; and moments of the game replayed through OpenGL ES against the
// saved frames of tests/replay/frames, which the OpenGL 1.1 backend draws exactly.
#define GLFW_INCLUDE_NONE
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gl11/GL11Backend.h"
#include "graphics/gles2/GLES2Backend.h"
#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"
#include "host/ImageData.h"
#include "host/InputScript.h"
#include "runs/Replay.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Both windows and the size callback share these numbers. The scenes also write 640 and 480 out by
// hand (random positions, the full scissor), so a change here has to be carried into them.
constexpr int kWidth = 640, kHeight = 480;
// The largest difference in any channel of any pixel allowed between the two backends' pictures.
constexpr int kTolerance = 0;

void WindowSize(int* width, int* height) {
    *width = kWidth;
    *height = kHeight;
}

// A hidden window whose context is desktop OpenGL (as the game's) or OpenGL ES 2.0 (as a browser's WebGL).
GLFWwindow* OpenWindow(bool es) {
    // GLFW keeps its window hints from one window to the next, so they are reset before and after.
    // Otherwise the OpenGL ES hints would leak into the next window made.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    if (es) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    }
    // A failure comes back as null and is not reported here. The fixture's SetUp turns it into a
    // failed test.
    GLFWwindow* w = glfwCreateWindow(kWidth, kHeight, es ? "gles2 test" : "gl11 test", nullptr, nullptr);
    glfwDefaultWindowHints();
    return w;
}

// A surface of w x h texels of bytesPerPixel whose texel (x, y) has the bytes f(x, y, k), k = 0..bpp-1.
std::unique_ptr<gxtkSurface> Pattern(int w, int h, int bytesPerPixel,
                                     const std::function<int(int x, int y, int k)>& f) {
    // Pattern never frees this buffer; the pointer goes to the surface through SetData.
    auto* p = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * h * bytesPerPixel));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < bytesPerPixel; ++k)
                p[(y * w + x) * bytesPerPixel + k] = static_cast<unsigned char>(f(x, y, k));
    auto s = std::make_unique<gxtkSurface>();
    s->SetData(p, w, h, bytesPerPixel);
    return s;
}

// The surfaces a scene draws with, made in the context of the backend that draws them.
struct Surfaces {
    // Translucent RGBA with holes, an opaque RGBA tile, a small star, grey, grey + alpha and RGB.
    std::unique_ptr<gxtkSurface> sprite, tile, star, grey, greyAlpha, rgb;
    // The constructor uploads nothing by itself that another context could use: build a new set
    // inside Draw for each window, after its context is current.
    Surfaces() {
        sprite = Pattern(24, 24, 4, [](int x, int y, int k) {
            // Alpha is 0 where x * 37 + y * 11 divides by 4, which is where x - y is a multiple of
            // 4, so the holes run in diagonals. Elsewhere it lies in 90..255: texel (1, 0) has 37
            // % 4 = 1 and so gets 90 + 13 = 103.
            if (k == 3) return (x * 37 + y * 11) % 4 == 0 ? 0 : 90 + (x * 13 + y * 7) % 166;
            return k == 0 ? x * 10 : k == 1 ? y * 9 : 255 - x * 5;
        });
        tile = Pattern(40, 36, 4, [](int x, int y, int k) { return k == 3 ? 255 : k == 0 ? x * 6 : y * 7; });
        // Only the middle texel is opaque; the eight around it have alpha 120. At three texels
        // across, a sampling position that is slightly off changes a large part of the picture.
        star = Pattern(3, 3, 4, [](int x, int y, int k) {
            return k < 3 ? 255 - k * 30 : x == 1 && y == 1 ? 255 : 120;
        });
        // A row here is 7 bytes, and a row of the RGB pattern below is 15. Neither is a multiple
        // of 4, so an upload that left GL's default unpack alignment of 4 in force would read the
        // rows skewed.
        grey = Pattern(7, 5, 1, [](int x, int y, int) { return (x * 40 + y * 23) % 256; });
        greyAlpha = Pattern(6, 6, 2, [](int x, int y, int k) { return k == 0 ? 255 - x * 30 : 60 + y * 35; });
        rgb = Pattern(5, 9, 3, [](int x, int y, int k) { return (x * 50 + y * 20 + k * 85) % 256; });
    }
};

// Numbers from a fixed sequence, so that both backends see the very same scene.
struct Sequence {
    uint32_t seed;
    int Next(int n) {
        // Unsigned arithmetic wraps at 2^32 by definition, so the sequence is the same on each
        // run.
        seed = seed * 1664525u + 1013904223u;
        // The low eight bits are dropped because they repeat with short periods in a generator of
        // this kind. From seed 12345 the first Next(620) makes the seed 87628868, shifts it to
        // 342300 and returns 342300 % 620 = 60. n must be positive; the result is in 0..n-1.
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    }
    // Steps of a thousandth from 0 to 0.999, never 1, so adding it to a whole position stays
    // within the same pixel.
    float Fraction() { return static_cast<float>(Next(1000)) / 1000.0f; }
};

using Scene = std::function<void(gxtkGraphics&, Surfaces&)>;

// Holds one window of each kind for the whole suite. Draw renders a scene in one window and reads
// it back; Compare does so through both backends and checks the two pictures. The windows are
// static and a test may replace one, so later tests use whatever pointer is there.
class GLES2AgainstGL11 : public ::testing::Test {
  protected:
    static GLFWwindow* desktop;
    static GLFWwindow* es;

    static void SetUpTestSuite() {
        // If GLFW does not start, both pointers stay null and SetUp fails each test with a
        // message.
        if (!glfwInit()) return;
        desktop = OpenWindow(false);
        es = OpenWindow(true);
    }
    static void TearDownTestSuite() {
        if (desktop) glfwDestroyWindow(desktop);
        if (es) glfwDestroyWindow(es);
        desktop = es = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use both
        // windows without checking them.
        ASSERT_NE(desktop, nullptr) << "no desktop OpenGL window on the display";
        ASSERT_NE(es, nullptr) << "no OpenGL ES 2.0 window on the display";
    }
    // The backends are locals of the tests and of Compare. Clearing the pointer here means none is
    // left set after a test that ended early.
    void TearDown() override { gxtkSetBackend(nullptr); }

    // The window's pixels (0xRRGGBB, top row first) after the scene is drawn through backend in window.
    static std::vector<uint32_t> Draw(GLFWwindow* window, RenderBackend& backend, const Scene& scene) {
        // The context has to be current before anything below touches GL: the surfaces, the device
        // and the read back all act on the current one.
        glfwMakeContextCurrent(window);
        ++BBGame::graphicsSeq;  // textures of the other window's context are not this one's
        gxtkSetBackend(&backend);
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        {
            // The inner block makes the device and then the surfaces go away while the backend is
            // still set and its context still current, in case their release reaches GL.
            Surfaces surfaces;
            auto dev = std::make_unique<gxtkGraphics>();
            dev->BeginRender();
            // Each scene starts from the same state: black ground, blend 0, no transform, full
            // alpha and white. Black also matters to Compare, which counts any non-zero pixel as
            // drawn.
            dev->Cls(0, 0, 0);
            dev->SetBlend(0);
            dev->SetMatrix(1, 0, 0, 1, 0, 0);
            dev->SetAlpha(1);
            dev->SetColor(255, 255, 255);
            scene(*dev, surfaces);
            dev->EndRender();
            Array<int> read(kWidth * kHeight);
            dev->ReadPixels(read, 0, 0, kWidth, kHeight, 0, kWidth);
            // The mask drops the top byte, so the alpha kept in the window takes no part in the
            // comparison.
            for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = static_cast<uint32_t>(read[i]) & 0xffffff;
        }
        gxtkSetBackend(nullptr);
        return pixels;
    }

    // Draws the scene through both backends and compares: returns the largest channel difference.
    static int Compare(const Scene& scene, const char* what) {
        // New backends for each scene, so no cached state is carried from one scene to the next.
        // The OpenGL 1.1 picture is the one taken as right.
        gxtkGL11Backend gl11(WindowSize);
        gxtkGLES2Backend gles2(WindowSize);
        const std::vector<uint32_t> want = Draw(desktop, gl11, scene);
        const std::vector<uint32_t> got = Draw(es, gles2, scene);
        // Asked after drawing, and not fatal: the pixel comparison still runs and shows how the
        // picture came out.
        EXPECT_TRUE(gles2.Ready()) << gles2.LastError();
        int worst = 0, differing = 0, first = -1, lit = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            // Two black pictures would agree perfectly, so the lit count makes sure the scene drew
            // something at all.
            if (want[i] != 0) ++lit;
            if (want[i] == got[i]) continue;
            if (first < 0) first = static_cast<int>(i);
            ++differing;
            // Channels are compared one by one, since the difference of whole numbers would say
            // nothing: 0x102030 against 0x102230 differs by 2, in green.
            for (int shift : {16, 8, 0}) {
                const int d = std::abs(static_cast<int>((want[i] >> shift) & 0xff) -
                                       static_cast<int>((got[i] >> shift) & 0xff));
                worst = std::max(worst, d);
            }
        }
        EXPECT_GT(lit, 0) << what << ": the scene drew nothing";
        // The message is put together only when the check fails, and then first is a real index:
        // 1285 gives x = 5, y = 2. The coordinates come before std::hex, which stays in force for
        // the numbers after it.
        EXPECT_LE(worst, kTolerance) << what << ": " << differing << " pixels differ, the first at ("
                                     << first % kWidth << ", " << first / kWidth << "): 0x" << std::hex
                                     << want[first] << " through OpenGL 1.1, 0x" << got[first]
                                     << " through OpenGL ES";
        std::printf("%s: %d of %d pixels differ, by at most %d\n", what, differing, kWidth * kHeight, worst);
        return worst;
    }
};

GLFWwindow* GLES2AgainstGL11::desktop = nullptr;
GLFWwindow* GLES2AgainstGL11::es = nullptr;

// Each scene is a function that Compare runs once per backend, so it must draw the same both
// times: its random numbers come from a Sequence that it makes itself. The checks are not fatal,
// so one differing scene does not hide the results of the later ones.
TEST_F(GLES2AgainstGL11, SameScenesSamePixels) {
    const struct {
        const char* what;
        Scene scene;
    } cases[] = {
        {"every texel level times every colour level (the precision of the multiply)",
         [](gxtkGraphics& dev, Surfaces&) {
             auto ramp = Pattern(256, 1, 4, [](int x, int, int k) { return k == 3 ? 255 : x; });
             // Row c draws the ramp in colour level c, so pixel (x, c) is the product of texel
             // level x and colour level c: x = 128, c = 64 gives about 128 * 64 / 255 = 32.1. The
             // 256 rows cover all 65536 products, where a rounding difference between the two
             // pipelines would show.
             for (int c = 0; c < 256; ++c) {
                 const float level = static_cast<float>(c);
                 dev.SetColor(level, level, level);
                 dev.DrawSurface(ramp.get(), 0, level);
             }
             // The ramp is destroyed when this function returns, so drawing that is still queued
             // has to go out first.
             dev.Flush();
         }},
        {"translucent and opaque sprites, turned and scaled, some added",
         [](gxtkGraphics& dev, Surfaces& s) {
             // The order in which calls inside one argument list run is the compiler's choice.
             // Both backends run the same compiled scene, so they still get the same numbers.
             Sequence r{12345};
             dev.Cls(20, 30, 40);
             for (int i = 0; i < 250; ++i) {
                 dev.SetMatrix(1, 0, 0, 1, static_cast<float>(r.Next(620)) + r.Fraction(),
                               static_cast<float>(r.Next(460)) + r.Fraction());
                 dev.DrawSurface(s.star.get(), 0, 0);
             }
             // The null entry stands for a plain rectangle, so textured and untextured drawing
             // alternate at random and the backend has to switch between them.
             gxtkSurface* const kinds[] = {s.sprite.get(), s.tile.get(), nullptr};
             for (int i = 0; i < 700; ++i) {
                 dev.SetBlend(r.Next(6) == 0 ? 1 : 0);
                 float x = static_cast<float>(4 * r.Next(150)), y = static_cast<float>(4 * r.Next(110));
                 // Placing 0 keeps whole pixels, 1 moves by half a pixel and 2 by any thousandth.
                 // At half positions the edges of an unscaled sprite run through pixel centres,
                 // where the rule for ties decides which pixels are filled.
                 const int placing = r.Next(3);
                 if (placing == 1) x += 0.5f, y += 0.5f;
                 if (placing == 2) x += r.Fraction(), y += r.Fraction();
                 switch (r.Next(3)) {
                     case 0:
                         // A pure turn of about 37 degrees: 0.8 * 0.8 + 0.6 * 0.6 = 1, so the size
                         // does not change.
                         dev.SetMatrix(0.8f, 0.6f, -0.6f, 0.8f, x, y);
                         break;
                     case 1:
                         dev.SetMatrix(0.533f, 0, 0, 0.533f, x, y);
                         break;
                     default:
                         dev.SetMatrix(1, 0, 0, 1, x, y);
                 }
                 dev.SetAlpha(r.Next(4) == 0 ? 0.6f : 1.0f);
                 dev.SetColor(255, static_cast<float>(r.Next(256)), 255);
                 gxtkSurface* surface = kinds[r.Next(3)];
                 if (surface) {
                     // The source rectangle starts at 0 to 3 and is 20 texels wide and high, so it
                     // ends at 23 at most and stays inside the 24 x 24 sprite.
                     dev.DrawSurface2(surface, 0, 0, r.Next(4), r.Next(4), 20, 20);
                 } else {
                     dev.DrawRect(0, 0, 12.25f, 7.5f);
                 }
             }
         }},
        {"grey, grey and alpha, and RGB textures, magnified and turned",
         [](gxtkGraphics& dev, Surfaces& s) {
             gxtkSurface* const kinds[] = {s.grey.get(), s.greyAlpha.get(), s.rgb.get()};
             dev.Cls(40, 0, 60);
             for (int i = 0; i < 3; ++i) {
                 // The three textures stand 200 pixels apart; the widest, 7 texels, covers 7 * 9.5
                 // = 66.5 pixels, so they do not overlap.
                 dev.SetMatrix(9.5f, 0, 0, 9.5f, 20.0f + i * 200.0f, 20.25f);
                 dev.DrawSurface(kinds[i], 0, 0);
                 // The same texture again, 6 times as large and turned by 30 degrees (cosine
                 // 0.866, sine 0.5), now tinted and translucent.
                 dev.SetMatrix(6.0f * 0.866f, 6.0f * 0.5f, -6.0f * 0.5f, 6.0f * 0.866f, 80.0f + i * 200.0f,
                               250.5f);
                 dev.SetColor(255, 200, 100);
                 dev.SetAlpha(0.75f);
                 dev.DrawSurface(kinds[i], 0, 0);
                 // Back to white and full alpha, or the next texture's upright copy would be
                 // tinted too.
                 dev.SetColor(255, 255, 255);
                 dev.SetAlpha(1);
             }
         }},
        {"lines and points at whole, half and odd positions",
         [](gxtkGraphics& dev, Surfaces&) {
             Sequence r{99};
             for (int i = 0; i < 400; ++i) {
                 dev.SetColor(static_cast<float>(r.Next(256)), static_cast<float>(r.Next(256)), 255);
                 dev.SetAlpha(r.Next(3) == 0 ? 0.5f : 1.0f);
                 dev.SetBlend(r.Next(5) == 0 ? 1 : 0);
                 const float x = static_cast<float>(r.Next(640)), y = static_cast<float>(r.Next(480));
                 const int kind = r.Next(4);
                 // These numbers are taken before the switch whether or not the chosen kind uses
                 // them, so changing how one kind draws leaves the rest of the sequence as it was.
                 const float a = r.Fraction(), b = r.Fraction(), c = static_cast<float>(r.Next(640));
                 const float d = static_cast<float>(r.Next(480)) + r.Fraction(),
                             length = static_cast<float>(r.Next(200));
                 switch (kind) {
                     case 0:
                         dev.DrawPoint(x + a, y + b);
                         break;
                     case 1:
                         // The line runs from 100 pixels to the left up to 99 to the right, and
                         // has no length at all when length is 100. The vertical case below covers
                         // the same range, through pixel centres.
                         dev.DrawLine(x, y, x + length - 100, y);
                         break;
                     case 2:
                         dev.DrawLine(x + 0.5f, y + 0.5f, x + 0.5f, y + length - 99.5f);
                         break;
                     default:
                         dev.DrawLine(x + a, y + b, c, d);
                 }
             }
             // Points a hair's breadth from the edges of their pixels.
             for (int i = 0; i < 40; ++i) {
                 const float e = i % 2 ? 0.001f : -0.001f;
                 dev.DrawPoint(20.5f + static_cast<float>(i) * 3 + e, 400.5f + e);
                 // The offset goes from 0 to 0.006 either way, and is exactly 0 when i is a
                 // multiple of 7.
                 dev.DrawPoint(20.0f + static_cast<float>(i) * 3, 410.5f + e * static_cast<float>(i % 7));
             }
         }},
        {"ovals, triangles and convex polygons",
         [](gxtkGraphics& dev, Surfaces& s) {
             Sequence r{4242};
             for (int i = 0; i < 120; ++i) {
                 dev.SetColor(255, static_cast<float>(r.Next(256)), static_cast<float>(r.Next(256)));
                 dev.SetAlpha(r.Next(2) == 0 ? 0.4f : 1.0f);
                 const float x = static_cast<float>(r.Next(600)) + r.Fraction();
                 const float y = static_cast<float>(r.Next(440)) + r.Fraction();
                 switch (r.Next(4)) {
                     case 0:
                         dev.DrawOval(x, y, 2.0f + static_cast<float>(r.Next(60)),
                                      2.0f + static_cast<float>(r.Next(40)));
                         break;
                     case 1: {
                         Array<float> tri(6);
                         const float v[] = {x, y, x + 30, y + 5.5f, x + 8.25f, y + 27};
                         for (int k = 0; k < 6; ++k) tri[k] = v[k];
                         dev.DrawPoly(tri);
                         break;
                     }
                     case 2: {
                         // Five to ten corners on an ellipse, which keeps the polygon convex. The
                         // array holds x, y pairs and the first corner is not repeated at the end.
                         const int n = 5 + r.Next(6);
                         Array<float> poly(2 * n);
                         for (int k = 0; k < n; ++k) {
                             const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
                             poly[2 * k] = x + 18.0f * std::cos(a);
                             poly[2 * k + 1] = y + 14.0f * std::sin(a);
                         }
                         dev.DrawPoly(poly);
                         break;
                     }
                     default: {
                         // A textured polygon: texels of the sprite over a hexagon.
                         Array<float> poly(24);
                         for (int k = 0; k < 6; ++k) {
                             const float a = 6.2831853f * static_cast<float>(k) / 6.0f;
                             poly[4 * k] = x + 20.0f * std::cos(a);
                             poly[4 * k + 1] = y + 20.0f * std::sin(a);
                             poly[4 * k + 2] = 12.0f + 11.0f * std::cos(a);
                             poly[4 * k + 3] = 12.0f + 11.0f * std::sin(a);
                         }
                         dev.DrawPoly2(poly, s.sprite.get(), 0, 0);
                     }
                 }
             }
         }},
        {"scissor and clears inside it",
         [](gxtkGraphics& dev, Surfaces& s) {
             dev.Cls(10, 10, 10);
             // The box is deliberately uneven about the window's middle. GL counts scissor rows
             // from the bottom, so 27 from the top with height 150 becomes 480 - 27 - 150 = 303,
             // and a mistake in that turn moves the box.
             dev.SetScissor(13, 27, 200, 150);
             dev.Cls(200, 40, 40);
             dev.SetColor(40, 220, 90);
             dev.DrawRect(0, 0, 640, 100);
             dev.SetScissor(300, 200, 55, 211);
             dev.SetAlpha(0.5f);
             dev.DrawOval(250, 150, 200, 300);
             dev.SetMatrix(5, 0, 0, 5, 280, 190);
             dev.DrawSurface(s.sprite.get(), 0, 0);
             // The last rectangle lies outside both earlier boxes, so it appears only if the
             // scissor really opened up again.
             dev.SetScissor(0, 0, 640, 480);
             dev.SetMatrix(1, 0, 0, 1, 0, 0);
             dev.DrawRect(500, 400, 100, 50);
         }},
        {"a texture name given out again after its texture was deleted",
         [](gxtkGraphics& dev, Surfaces& s) {
             dev.SetMatrix(4, 0, 0, 4, 10, 10);
             dev.DrawSurface(s.rgb.get(), 0, 0);
             // The queued draw has to reach GL while its texture still exists; the next line
             // discards it.
             dev.Flush();
             s.rgb->Discard();
             // GL may hand the deleted name to this new texture. A backend that remembers the last
             // bound name and skips equal binds would then draw without binding it. The colours
             // wrap: at (7, 7), k = 2 gives 320, stored as 64.
             auto again =
                 Pattern(8, 8, 4, [](int x, int y, int k) { return k == 3 ? 255 : (x + y + k) * 20; });
             dev.DrawSurface(again.get(), 40, 0);
             dev.Flush();
         }},
    };
    for (const auto& c : cases) Compare(c.scene, c.what);
}

// A browser may take the context away and give a new one (the host then counts a new context): the
// same backend makes its programs and buffers again there and draws as before.
TEST_F(GLES2AgainstGL11, OneBackendDrawsOnInANewContext) {
    // One backend for both drawings, unlike in Compare, since what it keeps from the first context
    // is the point here.
    gxtkGLES2Backend gles2(WindowSize);
    const Scene scene = [](gxtkGraphics& dev, Surfaces& s) {
        dev.SetMatrix(3, 0, 0, 3, 30.5f, 20.25f);
        dev.DrawSurface(s.sprite.get(), 0, 0);
        dev.SetMatrix(1, 0, 0, 1, 0, 0);
        dev.SetColor(0, 200, 100);
        dev.DrawOval(200, 100, 50, 30);
        dev.DrawLine(10, 300, 600, 310);
    };
    const std::vector<uint32_t> before = Draw(es, gles2, scene);
    // Destroying the window destroys its context and the GL objects in it, so the names the
    // backend holds mean nothing in the next one.
    glfwDestroyWindow(es);
    // The new window goes into the shared pointer, so the suite's teardown destroys it and later
    // tests draw in it.
    es = OpenWindow(true);
    ASSERT_NE(es, nullptr);
    // Draw raises BBGame::graphicsSeq again, as a host does for a new context.
    const std::vector<uint32_t> after = Draw(es, gles2, scene);
    EXPECT_TRUE(gles2.Ready()) << gles2.LastError();
    // Not all pixels may be black, or two empty pictures would pass as equal.
    EXPECT_NE(std::count(before.begin(), before.end(), 0u), static_cast<long>(before.size()));
    EXPECT_TRUE(before == after) << "the new context shows the scene as the old one did";
}

// Pictures of a replay through OpenGL ES 2.0: a hidden window as large as the largest device size, drawn
// into at its lower left corner, written as PNG (as the desktop's pictures are through OpenGL 1.1).
class GLES2Pictures : public ReplayPictures {
  public:
    bool Open(int width, int height) override {
        if (!glfwInit()) return false;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        GLFWwindow* window = glfwCreateWindow(width, height, "gles2 pictures", nullptr, nullptr);
        if (!window) return false;
        glfwMakeContextCurrent(window);
        ++BBGame::graphicsSeq;
        // Static, because gxtkSetBackend is given its address and the drawing happens long after
        // Open has returned.
        static gxtkGLES2Backend backend(BBGame::HostContextSize);
        gxtkSetBackend(&backend);
        return true;
    }
    bool Write(const std::string& path, int width, int height) override {
        // RGBA with unsigned bytes is the one format OpenGL ES 2.0 promises for glReadPixels, so
        // alpha is read too and dropped below. Rows of 4-byte pixels also fit the default pack
        // alignment.
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    rgb[(static_cast<size_t>(y) * width + x) * 3 + k] =
                        rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4 + k];
        return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
    }
};

// depth counts bytes per pixel. A file that cannot be opened leaves the sizes at 0 and pixels
// empty.
struct Picture {
    int width = 0, height = 0, depth = 0;
    std::vector<unsigned char> pixels;
};

Picture Load(const std::string& path) {
    Picture p;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return p;
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    unsigned char* px = gxtkDecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                        &p.width, &p.height, &p.depth);
    if (!px) return p;
    // The pixels are copied, so the decoder's buffer can be freed at once.
    p.pixels.assign(px, px + static_cast<size_t>(p.width) * p.height * p.depth);
    std::free(px);
    return p;
}

// Replays the script in dir (its saved state starts empty) on the headless host and writes the frame
// rendered through OpenGL ES after the given update as PNG; then ends the process with the replay's code.
// A process of its own: the game object is one per process.
[[noreturn]] void RenderMoment(const std::string& dir, const std::string& scriptText, int update,
                               const std::string& png) {
    InputScript script;
    std::string error;
    // Changing directory affects the whole process and comes before the picture is written, so png
    // has to be an absolute path.
    if (chdir(dir.c_str()) != 0 || !ParseInputScript(scriptText, script, error)) {
        std::fprintf(stderr, "bad moment: %s\n", error.c_str());
        // Any code but 0 makes the waiting test fail, and the message above goes to its error
        // output.
        std::_Exit(2);
    }
    GLES2Pictures pictures;
    ReplayOptions options;
    options.dataDir = VEXMOOR_BINARY_DIR "/data";
    options.pictureMaker = &pictures;
    options.pictures[update] = png;
    // The replay wants somewhere to write its digest; only the picture matters here, so it is
    // thrown away.
    FILE* digest = std::fopen("/dev/null", "w");
    const int rc = RunReplay(script, options, fileno(digest));
    // _Exit does not flush the C streams, so that is done by hand. It also skips static
    // destructors and exit handlers, so nothing of the game or GL is torn down.
    std::fflush(nullptr);
    std::_Exit(rc);
}

// An unreadable file gives an empty string, which the test below refuses before it replays
// anything.
std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// The options box over the pause menu at 1280 x 720, as the saved frame options-290.png shows it.
const char* const kOptionsScript =
    "1 resize 1280 720\n"
    "80 key down 39\n84 key up 39\n100 key down 13\n104 key up 13\n"    // station 1 from the menu
    "150 key down 37\n170 key up 37\n"                                  // a few steps in play
    "200 key down 27\n204 key up 27\n"                                  // pause
    "230 key down 40\n234 key up 40\n250 key down 13\n254 key up 13\n"  // the options box
    "300 end\n";

TEST(GLES2Frames, GameMomentsMatchTheSavedFrames) {
    // In this style the child starts the program afresh and runs the test from its beginning up to
    // its own EXPECT_EXIT, so the code ahead of the loop runs in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process for each replay, no window shared
    const struct {
        std::string script;
        int update;
        const char* frame;
    } cases[] = {
        {ReadText(VEXMOOR_SOURCE_DIR "/tools/gallery/stories/3-fight.script"), 545, "fight-545.png"},
        {kOptionsScript, 290, "options-290.png"},
    };
    // The replaying process runs this test again up to the replay: it takes the directory made here.
    const char* const kDirVariable = "VEXMOOR_GLES2_FRAMES_DIR";
    std::string dir;
    // The variable is set only by the parent, below, and inherited by the child. Finding it
    // therefore tells the child which directory to use, and that it is the child.
    const char* const given = std::getenv(kDirVariable);
    if (given) {
        dir = given;
    } else {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char dirTemplate[] = "/tmp/vexmoor-gles2-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
        setenv(kDirVariable, dir.c_str(), 1);
    }
    for (const auto& c : cases) {
        ASSERT_FALSE(c.script.empty()) << c.frame;
        const std::string png = dir + "/" + c.frame;
        const std::string work = dir + "/" + c.frame + ".dir";
        std::filesystem::create_directories(work);
        // The child ends inside RenderMoment and never reaches the cleanup below, while the parent
        // goes on once it has exited with 0. The empty pattern accepts any error output.
        EXPECT_EXIT(RenderMoment(work, c.script, c.update, png), ::testing::ExitedWithCode(0), "") << c.frame;
        // The child for the second moment passes over the first one's EXPECT_EXIT without
        // replaying it, and must skip the comparison as well.
        if (given) continue;  // the replaying process: the picture is for the test to look at
        const Picture seen = Load(png);
        const Picture saved = Load(VEXMOOR_SOURCE_DIR "/tests/replay/frames/" + std::string(c.frame));
        ASSERT_GT(saved.width, 0) << c.frame;
        // Equal sizes and depths are required before the loop, which indexes both pictures with
        // the saved one's length.
        ASSERT_EQ(seen.width, saved.width) << c.frame;
        ASSERT_EQ(seen.height, saved.height) << c.frame;
        ASSERT_EQ(seen.depth, saved.depth) << c.frame;
        size_t differing = 0, first = 0;
        int worst = 0;
        for (size_t i = 0; i < saved.pixels.size(); ++i) {
            const int d = std::abs(static_cast<int>(seen.pixels[i]) - static_cast<int>(saved.pixels[i]));
            // The increment makes this true at the first difference only. i counts channel values,
            // so it is divided by the depth: at depth 3, value 3853 is pixel 1284, which is x = 4,
            // y = 1 in a picture 1280 wide.
            if (d != 0 && differing++ == 0) first = i / saved.depth;
            worst = std::max(worst, d);
        }
        std::printf("%s: %zu channel values of %zu differ, by at most %d\n", c.frame, differing,
                    saved.pixels.size(), worst);
        EXPECT_LE(worst, kTolerance) << c.frame << ": first at x " << first % saved.width << ", y "
                                     << first / saved.width;
    }
    // Removed so that a repeat of this test in the same process makes its own directory and does
    // not take itself for the child.
    unsetenv(kDirVariable);
    std::filesystem::remove_all(dir);
}

}  // namespace
