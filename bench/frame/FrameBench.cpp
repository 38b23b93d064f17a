// bench_frame: the real game on the real renderer (OpenGL through Mesa in a window on the current X
// display) through scripted sessions - the menu, busy play on a station full of aliens, the pause menu -
// at 640 x 480, 1280 x 720 and 1920 x 1080, each beside a bare clear-and-swap run in the same window
// size, measured in the same run. Every run is a child process of its own, so that memory figures are
// its own. Frames are paced at 60 per second as the game's loop paces them.
//
// Reported per size and phase: process CPU per frame (all threads, the rasteriser's included), the
// game's own main-thread CPU per frame (update and render calls, without the buffer swap) and how much of
// it is the update and how much the driver's draw calls (on llvmpipe, vertex work and binning), the longest
// frame (wall time of update, render and swap), resident memory (VmRSS) and its peak (VmHWM), and
// start-to-menu time; beside each, its ratio to the bare run. BENCH_RUNS=n repeats everything n times;
// BENCH_SIZE=WxH measures that size alone. BENCH_BACKEND=gles2 draws the game through the OpenGL ES 2.0
// backend (the browser's WebGL path) in an OpenGL ES 2.0 window instead of the OpenGL 1.1 backend; the
// bare and fill runs stay on desktop OpenGL, so that both backends are measured against the same floors.
//
// A third run per size, the fill floor, draws only pixels: the kind and amount play fills (two thirds of the
// window of an opaque texture drawn without blending and minified as the station floor is, a third of a
// window of translucent sprites), with no game at all. Its CPU per frame is what the renderer needs for
// the picture alone: the game's play figure can come near it, not below it.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../InChild.h"
#include "core/Error.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/Graphics.h"
#include "graphics/gl11/GL11Backend.h"
#include "graphics/gles2/GLES2Backend.h"
#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"
#include "host/InputScript.h"
#include "runs/ReplayHost.h"

namespace {

double Clock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}
double Wall() {
    return Clock(CLOCK_MONOTONIC);
}
double ProcessCpu() {
    return Clock(CLOCK_PROCESS_CPUTIME_ID);
}
double ThreadCpu() {
    return Clock(CLOCK_THREAD_CPUTIME_ID);
}

// A line of /proc/self/status in MiB.
double StatusMiB(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) std::sscanf(line + n, "%ld", &kb);
    std::fclose(f);
    return kb / 1024.0;
}

// Window pixels the device has covered since the last call (-1 for a device that does not count).
template <class Device>
auto TakePixels(Device* d, int) -> decltype(d->pixelsCovered) {
    const double p = d->pixelsCovered;
    d->pixelsCovered = 0;
    return p;
}
template <class Device>
double TakePixels(Device*, long) {
    return -1;
}

// Figures of one phase of one run.
struct Phase {
    int frames = 0;
    double pixels = 0;     // pixels covered per frame, as the device counts them
    double cpuMs = 0;      // process CPU per frame
    double gameMs = 0;     // main-thread CPU in update and render, per frame
    double updateMs = 0;   // of which the update
    double drawMs = 0;     // of which inside the driver's draw calls
    double longestMs = 0;  // longest frame, wall
    double rssMiB = 0, hwmMiB = 0;
};
constexpr int kPhases = 3;
const char* const kPhaseNames[kPhases] = {"menu", "play", "pause"};
struct Result {
    bool ok = false;  // the run got its window and finished
    Phase phase[kPhases];
    double startToMenuS = 0;
    double longestAfterMenuMs = 0;  // the station's start included
};

// Main-thread CPU spent inside the driver's draw calls since the last take: the device's GL table is
// wrapped (see TimeDrawCalls).
double g_drawCpu = 0;
double TakeDrawCpu() {
    const double t = g_drawCpu;
    g_drawCpu = 0;
    return t;
}

struct Accumulator {
    double cpu0 = 0, game = 0, update = 0, draw = 0, longest = 0, pixels = 0;
    int frames = 0;
    void Begin() { cpu0 = ProcessCpu(), game = 0, update = 0, draw = 0, longest = 0, frames = 0, pixels = 0; }
    void Frame(double gameCpu, double wall, double covered = 0, double updateCpu = 0, double drawCpu = 0) {
        game += gameCpu;
        update += updateCpu;
        draw += drawCpu;
        pixels += covered;
        longest = std::max(longest, wall);
        ++frames;
    }
    Phase End() const {
        Phase p;
        p.frames = frames;
        if (frames) {
            p.cpuMs = (ProcessCpu() - cpu0) * 1000 / frames;
            p.gameMs = game * 1000 / frames;
            p.updateMs = update * 1000 / frames;
            p.drawMs = draw * 1000 / frames;
            p.pixels = pixels / frames;
        }
        p.longestMs = longest * 1000;
        p.rssMiB = StatusMiB("VmRSS:");
        p.hwmMiB = StatusMiB("VmHWM:");
        return p;
    }
};

// The window the run draws into, at the size asked for; the device is told the same size. es: an OpenGL
// ES 2.0 context rather than desktop OpenGL.
GLFWwindow* OpenWindow(int w, int h, bool es = false) {
    if (!glfwInit()) return nullptr;
    if (es) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    }
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(w, h, "bench_frame", nullptr, nullptr);
    if (!window) return nullptr;
    // A window manager may shrink a window larger than the screen; the figures would then be for less.
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(window, &fw, &fh);
    if (fw != w || fh != h) {
        std::fprintf(stderr, "bench_frame: asked for a %dx%d window, got %dx%d (the screen is too small)\n",
                     w, h, fw, fh);
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    ++BBGame::graphicsSeq;
    return window;
}

// Sleeps until the frame's deadline, as the game's loop does between updates.
void Pace(double start, int frame) {
    const double due = start + frame / 60.0;
    const double now = Wall();
    if (due > now) usleep(static_cast<useconds_t>((due - now) * 1e6));
}

// Frames of the scripted session and where its phases are measured.
constexpr int kShift = 100;  // the menu stays for this many frames more than in the golden script
constexpr int kMenuFrom = 40, kMenuTo = 80 + kShift - 2;
constexpr int kPlayFrom = 420 + kShift, kPlayTo = 1020 + kShift;
constexpr int kPauseAt = 1030 + kShift, kPauseFrom = 1060 + kShift, kPauseTo = 1180 + kShift;

// Station 1: right to the dial, enter; left, up, left through the door into the room of spawners, where
// the aliens come (the golden "lost to aliens" game); later escape pauses.
std::vector<InputEvent> Session() {
    struct Key {
        int update, code;
        bool down;
    };
    const Key keys[] = {{80, 39, true},
                        {84, 39, false},
                        {100, 13, true},
                        {104, 13, false},
                        {150, 37, true},
                        {180, 37, false},
                        {180, 38, true},
                        {230, 38, false},
                        {230, 37, true},
                        {380, 37, false},
                        {kPauseAt - kShift, 27, true},
                        {kPauseAt - kShift + 4, 27, false}};
    std::vector<InputEvent> events;
    for (const Key& k : keys) {
        InputEvent e;
        e.update = k.update + kShift;
        e.kind = k.down ? InputEvent::KeyDown : InputEvent::KeyUp;
        e.a = k.code;
        events.push_back(e);
    }
    return events;
}

ReplayHost* g_host = nullptr;
void DeviceSize(int* w, int* h) {
    *w = g_host ? g_host->deviceWidth : 0;
    *h = g_host ? g_host->deviceHeight : 0;
}

// A backend with its batches' draw calls timed on the calling thread.
template <class Backend>
class Timed : public Backend {
  public:
    Timed() : Backend(DeviceSize) {}
    void Draw(const RenderBatch& batch) override {
        const double t0 = ThreadCpu();
        Backend::Draw(batch);
        g_drawCpu += ThreadCpu() - t0;
    }
};

bool UseGLES2() {
    const char* backend = std::getenv("BENCH_BACKEND");
    return backend && std::strcmp(backend, "gles2") == 0;
}

Result RunGame(int w, int h, const std::string& dataDir, double t0) {
    Result r;
    GLFWwindow* window = OpenWindow(w, h, UseGLES2());
    if (!window) return r;
    static Timed<gxtkGL11Backend> gl11;
    static Timed<gxtkGLES2Backend> gles2;
    if (UseGLES2()) {
        gxtkSetBackend(&gles2);
    } else {
        gxtkSetBackend(&gl11);
    }
    auto* host = new ReplayHost(dataDir);
    g_host = host;
    host->deviceWidth = w;
    host->deviceHeight = h;
    bbInstallSignalHandlers();
    bbInit();
    bbMain();
    auto* app = dynamic_cast<c_MyApp*>(bb_app__app);
    if (!app) return r;
    host->timeMs = 0;
    host->StartGame();
    host->RenderGame();
    glfwSwapBuffers(window);

    const std::vector<InputEvent> events = Session();
    size_t next = 0;
    const double start = Wall();
    bool menuShown = false;
    Accumulator acc;
    for (int frame = 1; frame <= kPauseTo; ++frame) {
        Pace(start, frame);
        if (frame == kMenuFrom || frame == kPlayFrom || frame == kPauseFrom) acc.Begin();
        const double wall0 = Wall();
        const double cpu0 = ThreadCpu();
        host->timeMs = ScriptClockAt(0, 0, frame);
        while (next < events.size() && events[next].update == frame) host->Apply(events[next++]);
        host->UpdateGame();
        const double update = ThreadCpu() - cpu0;
        TakePixels(bb_graphics_device, 0);
        TakeDrawCpu();
        host->RenderGame();
        const double game = ThreadCpu() - cpu0;
        const double draw = TakeDrawCpu();
        const double covered = TakePixels(bb_graphics_device, 0);
        glfwSwapBuffers(window);
        glfwPollEvents();
        const double wall = Wall() - wall0;
        if (!menuShown && app->flow.mode == kModeMenu && app->assets.loadStep == 0) {
            menuShown = true;
            r.startToMenuS = Wall() - t0;
        } else if (menuShown) {
            r.longestAfterMenuMs = std::max(r.longestAfterMenuMs, wall * 1000);
        }
        acc.Frame(game, wall, covered, update, draw);
        if (frame == kMenuTo) r.phase[0] = acc.End();
        if (frame == kPlayTo) r.phase[1] = acc.End();
        if (frame == kPauseTo) r.phase[2] = acc.End();
    }
    r.ok = true;
    return r;
}

// A square texture of n x n pixels, filtered and clamped as the device's are; `alpha` 255 gives an opaque
// one. The colours vary, so that filtering has work to do.
GLuint MakeTexture(int n, int alpha) {
    std::vector<unsigned char> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            // Premultiplied, as the device keeps its pictures.
            p[0] = static_cast<unsigned char>((x * 7 + y * 3) % 256 * alpha / 255);
            p[1] = static_cast<unsigned char>((x * y) % 256 * alpha / 255);
            p[2] = static_cast<unsigned char>((x + y * 5) % 256 * alpha / 255);
            p[3] = static_cast<unsigned char>(alpha);
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return id;
}

// Opens the window and runs 300 paced frames, each cleared, drawn by the function makeDraw() returns
// (called once the window and its context exist) and swapped. The figures go in every phase.
template <class MakeDraw>
Result RunFrames(int w, int h, double t0, MakeDraw makeDraw) {
    Result r;
    GLFWwindow* window = OpenWindow(w, h);
    if (!window) return r;
    r.startToMenuS = Wall() - t0;  // to the first frame
    auto draw = makeDraw();
    const double start = Wall();
    Accumulator acc;
    acc.Begin();
    for (int frame = 1; frame <= 300; ++frame) {
        Pace(start, frame);
        const double wall0 = Wall();
        glClearColor(0, 0, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        draw(frame);
        glfwSwapBuffers(window);
        glfwPollEvents();
        acc.Frame(0, Wall() - wall0, w * h);
    }
    const Phase p = acc.End();
    for (Phase& each : r.phase) each = p;
    r.longestAfterMenuMs = p.longestMs;
    r.ok = true;
    return r;
}

// The floor: the same window cleared and swapped, nothing else.
Result RunBare(int w, int h, double t0) {
    return RunFrames(w, h, t0, [] { return [](int) {}; });
}

// The fill floor: only the pixels of play, drawn as the device draws (client arrays of quads, white
// vertex colours, premultiplied blending), with the floor's tiles drifting by fractions of a pixel as the
// camera does.
Result RunFill(int w, int h, double t0) {
    return RunFrames(w, h, t0, [w, h] {
        const GLuint floorTexture = MakeTexture(256, 255), spriteTexture = MakeTexture(128, 160);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, w, h, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        return [w, h, floorTexture, spriteTexture](int frame) {
            struct Vertex {
                float x, y, u, v;
                unsigned color;
            };
            std::vector<Vertex> vertices;
            std::vector<GLushort> indices;
            const auto quad = [&](float x, float y, float size) {
                const auto first = static_cast<GLushort>(vertices.size());
                vertices.push_back({x, y, 0, 0, 0xffffffffu});
                vertices.push_back({x + size, y, 1, 0, 0xffffffffu});
                vertices.push_back({x + size, y + size, 1, 1, 0xffffffffu});
                vertices.push_back({x, y + size, 0, 1, 0xffffffffu});
                for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<GLushort>(first + k));
            };
            const auto draw = [&](GLuint texture) {
                glBindTexture(GL_TEXTURE_2D, texture);
                glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
                glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
                glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].color);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                               indices.data());
                vertices.clear();
                indices.clear();
            };
            const float scale = 0.533f;  // the game's scale of its pictures in a window of these sizes
            const float tile = 256 * scale, sprite = 128 * scale;
            // Two thirds of the window: opaque floor, without blending.
            const float dx = std::fmod(frame * 0.37f, tile), dy = std::fmod(frame * 0.21f, tile);
            const float floorBottom = h * 2.0f / 3;
            glScissor(0, h - static_cast<int>(floorBottom), w, static_cast<int>(floorBottom));
            glEnable(GL_SCISSOR_TEST);
            glDisable(GL_BLEND);
            for (float y = -dy; y < floorBottom; y += tile)
                for (float x = -dx; x < w; x += tile) quad(x, y, tile);
            draw(floorTexture);
            glDisable(GL_SCISSOR_TEST);
            // A third of a window: translucent sprites, blended, on fractional positions.
            glEnable(GL_BLEND);
            const int sprites = static_cast<int>(w * h / 3.0f / (sprite * sprite));
            for (int i = 0; i < sprites; ++i)
                quad(std::fmod(i * 97.3f + frame * 0.5f, w - sprite), std::fmod(i * 61.7f, h - sprite),
                     sprite);
            draw(spriteTexture);
        };
    });
}

// Runs one measurement in a child process of its own.
enum class Kind { Bare, Fill, Game };
bool InChild(Result& out, int w, int h, Kind kind, const std::string& dataDir) {
    return RunInChild(out, [&] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        const double t0 = Wall();
        // The game's own status lines would mix with the table.
        if (!freopen("/dev/null", "w", stdout)) _exit(1);
        return kind == Kind::Bare   ? RunBare(w, h, t0)
               : kind == Kind::Fill ? RunFill(w, h, t0)
                                    : RunGame(w, h, dataDir, t0);
    });
}

std::string ExeDir() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    const std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

}  // namespace

int main() {
    const char* runsText = std::getenv("BENCH_RUNS");
    const int runs = runsText ? std::max(1, std::atoi(runsText)) : 1;
    const char* only = std::getenv("BENCH_SIZE");  // e.g. 1280x720: that size alone
    const std::string dataDir = ExeDir() + "/data";
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};
    std::printf(
        "bench_frame: the game (through the %s backend) against a bare clear-and-swap run (ratio game/bare) "
        "and a fill floor, %d run(s)\n",
        UseGLES2() ? "OpenGL ES 2.0" : "OpenGL 1.1", runs);
    for (int run = 1; run <= runs; ++run) {
        for (const Size s : sizes) {
            Result bare, fill, game;
            const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
            if (only && size != only) continue;
            if (!InChild(bare, s.w, s.h, Kind::Bare, dataDir) ||
                !InChild(fill, s.w, s.h, Kind::Fill, dataDir) ||
                !InChild(game, s.w, s.h, Kind::Game, dataDir) || !bare.ok || !fill.ok || !game.ok) {
                std::printf("run %d %dx%d: could not run (no X display?)\n", run, s.w, s.h);
                return 1;
            }
            const Phase& b = bare.phase[0];
            std::printf(
                "run %d %4dx%-4d start-to-menu %.3f s (bare first frame %.3f s); longest frame after "
                "the menu %.1f ms (bare %.1f ms, x%.1f)\n",
                run, s.w, s.h, game.startToMenuS, bare.startToMenuS, game.longestAfterMenuMs,
                bare.longestAfterMenuMs, Ratio(game.longestAfterMenuMs, bare.longestAfterMenuMs));
            for (int i = 0; i < kPhases; ++i) {
                const Phase& p = game.phase[i];
                std::printf(
                    "  %-5s %4d frames  cpu/frame %6.2f ms (bare %.2f, x%.1f)  "
                    "game's own %.3f ms (update %.3f, draw calls %.3f)  pixels %.2f screens  "
                    "longest %6.1f ms  VmRSS %6.1f MiB (bare %.1f, x%.2f)  "
                    "VmHWM %6.1f MiB (bare %.1f, x%.2f)\n",
                    kPhaseNames[i], p.frames, p.cpuMs, b.cpuMs, Ratio(p.cpuMs, b.cpuMs), p.gameMs, p.updateMs,
                    p.drawMs, p.pixels < 0 ? -1.0 : Ratio(p.pixels, b.pixels), p.longestMs, p.rssMiB,
                    b.rssMiB, Ratio(p.rssMiB, b.rssMiB), p.hwmMiB, b.hwmMiB, Ratio(p.hwmMiB, b.hwmMiB));
            }
            const Phase& f = fill.phase[0];
            std::printf(
                "  fill floor (2/3 window opaque, 1/3 blended, no game): cpu/frame %6.2f ms (x%.1f bare); "
                "play is x%.2f of it\n",
                f.cpuMs, Ratio(f.cpuMs, b.cpuMs), Ratio(game.phase[1].cpuMs, f.cpuMs));
            std::fflush(stdout);
        }
    }
    return 0;
}
