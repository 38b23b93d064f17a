// Replays full frames of the draw list (2499 sprites from one 64-frame atlas) through the graphics context
// and the render device: time per frame and draw calls per frame, without OpenGL work and on Mesa.
#include "graphics/Graphics.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/gl11/GL11Backend.h"
#include "host/BBGame.h"

namespace {

constexpr int kEntries = 2499;  // the draw list's capacity
constexpr int kFrameSide = 32, kAtlasSide = 256;

// One draw-list entry as the game replays it.
struct Entry {
    float x, y, rotation, scale, alpha, r, g, b;
    int frame;
};

// Batches reach the backend underneath after being counted.
long long drawCalls = 0;

template <class Base>
class Counting : public Base {
  public:
    using Base::Base;
    void Draw(const RenderBatch& batch) override {
        ++drawCalls;
        Base::Draw(batch);
    }
};

// A backend that draws nothing, for the cost of the context and the device alone.
void BenchWindowSize(int* w, int* h) {
    *w = 640;
    *h = 480;
}
Counting<gxtkNullBackend> noGL(BenchWindowSize);
Counting<gxtkGL11Backend> realGL11(BenchWindowSize);

// The window, the device, the atlas and a frame's entries, made once.
struct Scene {
    GLFWwindow* window = nullptr;
    std::unique_ptr<gxtkGraphics> device;
    std::unique_ptr<c_Image> atlas;
    std::vector<Entry> entries;

    Scene() {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        window = glfwCreateWindow(640, 480, "graphics benchmark", nullptr, nullptr);
        if (!window) return;
        glfwMakeContextCurrent(window);
        ++BBGame::graphicsSeq;
        device = std::make_unique<gxtkGraphics>();
        bb_graphics_SetGraphicsDevice(device.get());

        auto* pixels = static_cast<unsigned char*>(std::malloc(kAtlasSide * kAtlasSide * 4));
        for (int i = 0; i < kAtlasSide * kAtlasSide; ++i) {
            const int x = i % kAtlasSide, y = i / kAtlasSide;
            const int inset = std::abs(x % kFrameSide - 16) + std::abs(y % kFrameSide - 16);
            pixels[i * 4 + 0] = static_cast<unsigned char>(x);
            pixels[i * 4 + 1] = static_cast<unsigned char>(y);
            pixels[i * 4 + 2] = static_cast<unsigned char>(x ^ y);
            pixels[i * 4 + 3] = inset < 14 ? 255 : 0;  // diamond-shaped sprites
        }
        auto* surface = new gxtkSurface();
        surface->SetData(pixels, kAtlasSide, kAtlasSide, 4);
        surface->Bind();
        atlas = std::make_unique<c_Image>();
        atlas->p_Init2(surface, 0, 0, kFrameSide, kFrameSide, 64, ImageMidHandle, nullptr, 0, 0, kAtlasSide,
                       kAtlasSide);

        // Spread over the virtual screen like tiles, sprites and particles, drawn at half size.
        for (int i = 0; i < kEntries; ++i) {
            entries.push_back({static_cast<float>((i * 37) % 656 - 8), static_cast<float>((i * 53) % 496 - 8),
                               static_cast<float>((i * 29) % 360), 0.5f,
                               0.5f + static_cast<float>(i % 5) * 0.1f, 255,
                               static_cast<float>(128 + i % 128), static_cast<float>(255 - i % 200), i % 64});
        }
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// One frame: the host's frame set-up, the replay of every entry, the end of the frame.
void ReplayFrame(Scene& s, bool alternateBlend) {
    s.device->BeginRender();
    bb_graphics_BeginRender(640, 480);
    s.device->Cls(0, 0, 0);
    for (int i = 0; i < kEntries; ++i) {
        const Entry& e = s.entries[static_cast<size_t>(i)];
        bb_graphics_SetAlpha(e.alpha);
        bb_graphics_SetColor(e.r, e.g, e.b);
        bb_graphics_SetBlend(alternateBlend ? i & 1 : 0);
        bb_graphics_DrawImage2(s.atlas.get(), e.x, e.y, e.rotation, e.scale, e.scale, e.frame);
    }
    bb_graphics_EndRender();
    s.device->EndRender();
}

void Replay(benchmark::State& state, bool realGL, bool alternateBlend) {
    Scene& s = TheScene();
    if (!s.window) {
        state.SkipWithError("no window: run with an X display (scripts/with-display.sh)");
        return;
    }
    if (realGL) {
        gxtkSetBackend(&realGL11);
    } else {
        gxtkSetBackend(&noGL);
    }
    drawCalls = 0;
    for (auto _ : state) {
        ReplayFrame(s, alternateBlend);
        // The frame is done only when the renderer has drawn it.
        if (realGL) glFinish();
    }
    state.counters["draw_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(drawCalls), benchmark::Counter::kAvgIterations);
    state.counters["entries_per_frame"] = kEntries;
    gxtkSetBackend(nullptr);
}

void BM_ReplayFrame_NoGL(benchmark::State& state) {
    Replay(state, false, false);
}
void BM_ReplayFrame_Mesa(benchmark::State& state) {
    Replay(state, true, false);
}
void BM_ReplayFrameBlendEveryOther_NoGL(benchmark::State& state) {
    Replay(state, false, true);
}
void BM_ReplayFrameBlendEveryOther_Mesa(benchmark::State& state) {
    Replay(state, true, true);
}

}  // namespace

BENCHMARK(BM_ReplayFrame_NoGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayFrame_Mesa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayFrameBlendEveryOther_NoGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayFrameBlendEveryOther_Mesa)->Unit(benchmark::kMicrosecond);
