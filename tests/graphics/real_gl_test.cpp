// The render device on real OpenGL (Mesa) in a GLFW window on the test display, checked by reading the
// window's pixels back: colours, blending, scissor, lines, ovals, textures, the power-of-two retry and
// a window reopened under a new context.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/gl11/GL11Backend.h"
#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Opens a window with a fresh OpenGL context and counts it, as the host does.
GLFWwindow* OpenWindow() {
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* w = glfwCreateWindow(kWidth, kHeight, "graphics test", nullptr, nullptr);
    if (!w) return nullptr;
    glfwMakeContextCurrent(w);
    ++BBGame::graphicsSeq;
    return w;
}

// An RGBA surface whose pixel (x, y) holds rgba(x, y).
template <class F>
std::unique_ptr<gxtkSurface> Pattern(int w, int h, F rgba) {
    auto* p = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<int, 4> c = rgba(x, y);
            for (int k = 0; k < 4; ++k) p[(y * w + x) * 4 + k] = static_cast<unsigned char>(c[k]);
        }
    auto s = std::make_unique<gxtkSurface>();
    s->SetData(p, w, h, 4);
    return s;
}

std::array<int, 4> Texel(int x, int y) {
    return {40 + x * 50, 30 + y * 40, 200 - x * 20 - y * 10, 255};
}

class RealGL : public ::testing::Test {
  protected:
    static GLFWwindow* window;

    static void SetUpTestSuite() {
        if (!glfwInit()) return;
        window = OpenWindow();
    }
    static void TearDownTestSuite() {
        if (window) glfwDestroyWindow(window);
        window = nullptr;
    }

    std::unique_ptr<gxtkGraphics> dev;

    void SetUp() override {
        ASSERT_NE(window, nullptr) << "no window on the display "
                                   << (getenv("DISPLAY") ? getenv("DISPLAY") : "(none)");
        gxtkSetBackend(&gxtkGL11());
        glfwMakeContextCurrent(window);
        dev = std::make_unique<gxtkGraphics>();
        StartFrame();
    }

    void StartFrame() {
        dev->BeginRender();
        dev->SetScissor(0, 0, kWidth, kHeight);
        dev->Cls(0, 0, 0);
        dev->SetBlend(0);
        dev->SetMatrix(1, 0, 0, 1, 0, 0);
        dev->SetAlpha(1);
        dev->SetColor(255, 255, 255);
    }

    // The window's pixel as 0xRRGGBB, read through the device after drawing what is pending.
    int Pixel(int x, int y) {
        Array<int> p(1);
        dev->ReadPixels(p, x, y, 1, 1, 0, 1);
        return p[0] & 0xffffff;
    }
    static int Rgb(int r, int g, int b) { return r << 16 | g << 8 | b; }
    static void ExpectNear(int actual, int expected, const char* what) {
        for (int shift : {16, 8, 0}) {
            EXPECT_NEAR((actual >> shift) & 0xff, (expected >> shift) & 0xff, 1)
                << what << std::hex << ": 0x" << actual << " against 0x" << expected;
        }
    }
    // The w x h block at (x, y) of the window shows the block at (sx, sy) of a Texel pattern.
    void ExpectPattern(int x, int y, int sx, int sy, int w, int h) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const std::array<int, 4> t = Texel(sx + c, sy + r);
                ExpectNear(Pixel(x + c, y + r), Rgb(t[0], t[1], t[2]), "texel");
            }
    }
};

GLFWwindow* RealGL::window = nullptr;

TEST_F(RealGL, RectangleHasTheExactPremultipliedColour) {
    dev->SetColor(255, 128, 0);
    dev->SetAlpha(0.5f);
    dev->DrawRect(10, 10, 20, 10);
    EXPECT_EQ(Pixel(10, 10), Rgb(127, 64, 0));
    EXPECT_EQ(Pixel(29, 19), Rgb(127, 64, 0));
    EXPECT_EQ(Pixel(30, 19), 0) << "the right edge is exclusive";
    EXPECT_EQ(Pixel(29, 20), 0);
}

TEST_F(RealGL, AlphaAndAdditiveBlending) {
    dev->Cls(200, 100, 0);
    dev->SetColor(0, 0, 255);
    dev->SetAlpha(0.5f);
    dev->DrawRect(0, 0, 10, 10);
    ExpectNear(Pixel(5, 5), Rgb(100, 50, 127), "alpha");

    dev->SetBlend(1);
    dev->SetAlpha(1);
    dev->SetColor(50, 100, 30);
    dev->DrawRect(20, 0, 10, 10);
    dev->SetColor(100, 200, 255);
    dev->DrawRect(25, 0, 10, 10);
    EXPECT_EQ(Pixel(22, 5), Rgb(250, 200, 30));
    EXPECT_EQ(Pixel(27, 5), Rgb(255, 255, 255)) << "additive light saturates";
}

TEST_F(RealGL, ScissorCountsRowsFromTheTop) {
    dev->SetScissor(10, 20, 30, 40);
    dev->DrawRect(0, 0, kWidth, kHeight);
    dev->SetScissor(0, 0, kWidth, kHeight);
    const int white = 0xffffff;
    EXPECT_EQ(Pixel(10, 20), white);
    EXPECT_EQ(Pixel(39, 59), white);
    EXPECT_EQ(Pixel(9, 20), 0);
    EXPECT_EQ(Pixel(10, 19), 0);
    EXPECT_EQ(Pixel(40, 59), 0);
    EXPECT_EQ(Pixel(39, 60), 0);
    dev->DrawRect(100, 200, 1, 1);
    EXPECT_EQ(Pixel(100, 200), white) << "the whole window again";
}

TEST_F(RealGL, PointsAndLinesLightThePixelsTheyName) {
    dev->DrawPoint(3, 7);
    dev->DrawLine(10, 5, 30, 5);
    dev->DrawLine(50, 10, 50, 30);
    const int white = 0xffffff;
    EXPECT_EQ(Pixel(3, 7), white);
    for (auto [x, y] : {std::pair{2, 7}, {4, 7}, {3, 6}, {3, 8}}) EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
    for (int x = 10; x < 30; ++x) {
        EXPECT_EQ(Pixel(x, 5), white) << x;
        EXPECT_EQ(Pixel(x, 4), 0) << x;
        EXPECT_EQ(Pixel(x, 6), 0) << x;
    }
    for (int y = 11; y < 29; ++y) {
        EXPECT_EQ(Pixel(50, y), white) << y;
        EXPECT_EQ(Pixel(49, y), 0) << y;
        EXPECT_EQ(Pixel(51, y), 0) << y;
    }
}

TEST_F(RealGL, SmallOvalIsATwelveSidedPolygon) {
    // Width 12: half sizes 6 + 6 give 12 segments, vertices every 30 degrees from the right-hand point.
    // Centre (106.328, 105.672). The pixel centres below lie inside the circle of radius 6 (5.90 and
    // 5.95 from the centre) but outside the 12-gon (0.10 to 0.14 pixels beyond an edge); with 16 or more
    // segments the first would be covered.
    dev->DrawOval(100.328f, 99.672f, 12, 12);
    for (auto [x, y] : {std::pair{110, 101}, {100, 104}, {107, 111}})
        EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
    for (auto [x, y] : {std::pair{106, 105}, {108, 103}, {111, 105}, {106, 100}, {101, 105}})
        EXPECT_EQ(Pixel(x, y), 0xffffff) << x << "," << y;
}

TEST_F(RealGL, TexturedSubRectangleShowsExactlyItsTexels) {
    auto s = Pattern(4, 4, Texel);
    s->Bind();
    dev->DrawSurface2(s.get(), 50, 60, 1, 2, 2, 2);
    dev->DrawSurface(s.get(), 100, 60);
    ExpectPattern(50, 60, 1, 2, 2, 2);
    EXPECT_EQ(Pixel(52, 60), 0);
    EXPECT_EQ(Pixel(50, 62), 0);
    ExpectPattern(100, 60, 0, 0, 4, 4);

    auto translucent = Pattern(1, 1, [](int, int) { return std::array<int, 4>{255, 0, 0, 128}; });
    dev->SetColor(255, 255, 255);
    dev->DrawSurface(translucent.get(), 200, 60);
    EXPECT_EQ(Pixel(200, 60), Rgb(128, 0, 0)) << "premultiplied at load, blended with ONE, 1 - alpha";
}

// A driver that refuses textures whose sides are not powers of two, over the real OpenGL.
class RefusingGL11 : public gxtkGL11Backend {
  protected:
    bool AllocateTexture(int w, int h, unsigned format) override {
        if ((w & (w - 1)) || (h & (h - 1))) return false;
        return gxtkGL11Backend::AllocateTexture(w, h, format);
    }
};

TEST_F(RealGL, PowerOfTwoRetryStillShowsExactlyTheImage) {
    RefusingGL11 refusing;
    gxtkSetBackend(&refusing);
    StartFrame();
    auto s = Pattern(3, 5, Texel);
    s->Bind();
    EXPECT_EQ(s->uScale, 0.25f) << "a 4 x 8 texture";
    EXPECT_EQ(s->vScale, 0.125f);
    dev->DrawSurface(s.get(), 10, 100);
    dev->DrawSurface2(s.get(), 30, 100, 1, 1, 2, 4);
    ExpectPattern(10, 100, 0, 0, 3, 5);
    EXPECT_EQ(Pixel(13, 100), 0);
    EXPECT_EQ(Pixel(10, 105), 0);
    ExpectPattern(30, 100, 1, 1, 2, 4);
    gxtkSetBackend(&gxtkGL11());
}

TEST_F(RealGL, AnErrorLeftOverFromEarlierIsNotTakenForARefusedSize) {
    glEnable(0xffff);  // not a capability: leaves GL_INVALID_ENUM behind
    auto s = Pattern(3, 5, Texel);
    s->Bind();
    EXPECT_EQ(s->uScale, 1.0f / 3) << "a 3 x 5 texture, not a power of two";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    dev->DrawSurface(s.get(), 10, 100);
    ExpectPattern(10, 100, 0, 0, 3, 5);
}

TEST_F(RealGL, DrawingThenClsShowsNothing) {
    dev->DrawRect(0, 0, 10, 10);
    dev->Cls(0, 0, 255);
    dev->EndRender();
    EXPECT_EQ(Pixel(5, 5), Rgb(0, 0, 255));
}

// A crowd of sprites of three translucent surfaces, an opaque one and plain rectangles, interleaved as a
// game's cells interleave them: on a grid where edges meet, on whole pixels, on half pixels (edges
// through pixel centres) and anywhere, some turned and scaled, partly transparent, a few additive. The
// window must come out the same, pixel for pixel, with quads joining earlier batches of their surface
// and opaque quads dropping the quads they hide, and without.
TEST_F(RealGL, JoiningBatchesAndDroppingHiddenQuadsChangeNoPixel) {
    auto pattern = [](int seed) {
        return [seed](int x, int y) {
            const int a = (x * 37 + y * 11 + seed * 50) % 4 == 0 ? 0 : 90 + (x * 13 + y * 7 + seed) % 166;
            return std::array<int, 4>{(x * 40 + seed * 60) % 256, (y * 30 + seed * 90) % 256, 255, a};
        };
    };
    auto a = Pattern(24, 24, pattern(1)), b = Pattern(16, 32, pattern(2)), c = Pattern(32, 16, pattern(3));
    auto tile = Pattern(40, 36, [](int x, int y) { return std::array<int, 4>{x * 6, y * 7, 128, 255}; });
    ASSERT_TRUE(tile->opaque);
    auto star = Pattern(3, 3, [](int x, int y) {
        return std::array<int, 4>{255, 255, 200, x == 1 && y == 1 ? 255 : 120};
    });
    gxtkSurface* const surfaces[] = {a.get(), b.get(), c.get(), tile.get(), nullptr};
    uint32_t seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    struct Sprite {
        int surface, blend, placing, turn;
        float x, y, alpha;
        int colour;
    };
    std::vector<Sprite> sprites;
    for (int i = 0; i < 900; ++i) {
        Sprite p{next(5), next(60) == 0 ? 1 : 0,      next(3),  next(8), 0,
                 0,       next(4) == 0 ? 0.6f : 1.0f, next(256)};
        // On a grid of 4 pixels, so that edges often meet.
        p.x = static_cast<float>(4 * next(150));
        p.y = static_cast<float>(4 * next(110));
        if (p.placing == 1) p.x += 0.5f, p.y += 0.5f;
        if (p.placing == 2) p.x += next(1000) / 1000.0f, p.y += next(1000) / 1000.0f;
        sprites.push_back(p);
    }
    // The real driver, with its indexed draws counted.
    static int draws;
    struct Counting : gxtkGL11Backend {
        void Draw(const RenderBatch& batch) override {
            ++draws;
            gxtkGL11Backend::Draw(batch);
        }
    } counting;
    gxtkSetBackend(&counting);
    const auto frame = [&](bool savings, int& drawCount) {
        gxtkFillSavings = savings;
        StartFrame();
        draws = 0;
        dev->Cls(20, 30, 40);
        // Stars first (one batch), then opaque tiles over many of them, as the arena draws its floor: at
        // its scale, from a fractional origin, apart so that every edge shows, every third turned.
        seed = 777;
        for (int i = 0; i < 250; ++i) {
            dev->SetMatrix(1, 0, 0, 1, static_cast<float>(next(620)) + next(100) / 100.0f,
                           static_cast<float>(next(460)) + next(100) / 100.0f);
            dev->DrawSurface(star.get(), 0, 0);
        }
        for (int ty = 0; ty < 18; ++ty)
            for (int tx = 0; tx < 24; ++tx) {
                const float x = 7.37f + static_cast<float>(tx) * (40 * 0.533f + 4.25f);
                const float y = 5.81f + static_cast<float>(ty) * (36 * 0.533f + 5.5f);
                if ((tx + ty) % 3 == 0) {
                    dev->SetMatrix(0.5278f, 0.0742f, -0.0742f, 0.5278f, x, y);
                } else {
                    dev->SetMatrix(0.533f, 0, 0, 0.533f, x, y);
                }
                dev->DrawSurface(tile.get(), 0, 0);
            }
        for (const Sprite& p : sprites) {
            dev->SetBlend(p.blend);
            if (p.turn == 0) {
                dev->SetMatrix(0.8f, 0.6f, -0.6f, 0.8f, p.x, p.y);
            } else if (p.turn == 1) {
                dev->SetMatrix(0.533f, 0, 0, 0.533f, p.x, p.y);
            } else {
                dev->SetMatrix(1, 0, 0, 1, p.x, p.y);
            }
            dev->SetAlpha(p.alpha);
            dev->SetColor(255, static_cast<float>(p.colour), 255);
            gxtkSurface* s = surfaces[p.surface];
            if (s) {
                dev->DrawSurface(s, 0, 0);
            } else {
                dev->DrawRect(0, 0, 12.25f, 7.5f);
            }
        }
        dev->EndRender();
        drawCount = draws;
        Array<int> pixels(kWidth * kHeight);
        dev->ReadPixels(pixels, 0, 0, kWidth, kHeight, 0, kWidth);
        gxtkFillSavings = true;
        return pixels;
    };
    int joinedDraws = 0, plainDraws = 0;
    const Array<int> joined = frame(true, joinedDraws), plain = frame(false, plainDraws);
    gxtkSetBackend(&gxtkGL11());
    EXPECT_LT(joinedDraws, plainDraws * 3 / 4) << "quads joined earlier batches";
    int differing = 0, first = -1;
    for (int i = 0; i < kWidth * kHeight; ++i)
        if ((joined[i] & 0xffffff) != (plain[i] & 0xffffff)) {
            if (first < 0) first = i;
            ++differing;
        }
    EXPECT_EQ(differing, 0) << "first at (" << first % kWidth << ", " << first / kWidth << ")";
}

TEST_F(RealGL, SurfaceDrawsAgainFromItsPixelsInANewWindow) {
    auto s = Pattern(4, 4, Texel);
    s->Bind();
    const int oldSeq = BBGame::graphicsSeq;
    dev->DrawSurface(s.get(), 20, 20);
    ExpectPattern(20, 20, 0, 0, 4, 4);

    glfwDestroyWindow(window);
    window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(BBGame::graphicsSeq, oldSeq + 1);
    StartFrame();
    EXPECT_EQ(Pixel(20, 20), 0) << "a new, empty window";
    dev->DrawSurface(s.get(), 30, 40);
    ExpectPattern(30, 40, 0, 0, 4, 4);
    EXPECT_EQ(s->contextSeq, BBGame::graphicsSeq);
}

}  // namespace
