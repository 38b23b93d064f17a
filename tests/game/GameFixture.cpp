// The game test fixture: host, data directory, real OpenGL context, saved-state directory, test assets.
#include "game/GameFixture.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "audio/AudioReaders.h"
#include "graphics/ImageData.h"

namespace {
const char kDataPrefix[] = "tarvek://data/";
}

String GameTestHost::PathToFilePath(const String& path) {
    const String prefix(kDataPrefix);
    if (path.StartsWith(prefix)) return String(dataDir + "/") + path.Slice(prefix.Length());
    if (path.StartsWith(String("tarvek://"))) return String();
    return path;
}

unsigned char* GameTestHost::LoadImageData(const String& path, int* width, int* height, int* depth) {
    // Recorded before the file is opened, so a request for a missing picture is listed too, in the
    // order the game asked.
    imageRequests.push_back(path.ToUtf8());
    FILE* f = OpenFile(path, String("rb"));
    if (!f) return nullptr;
    unsigned char* pixels = gxtkDecodeImageFile(f, width, height, depth);
    std::fclose(f);
    return pixels;
}

unsigned char* GameTestHost::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                           int* hertz) {
    audioRequests.push_back(path.ToUtf8());
    FILE* f = OpenFile(path, String("rb"));
    if (!f) return nullptr;
    // Only names ending in ".wav", in either case, are decoded. Another sound, such as an Ogg
    // tune, is still recorded above but yields null and leaves the output parameters alone.
    unsigned char* pcm =
        path.ToLower().EndsWith(String(".wav")) ? ReadWavFile(f, length, channels, format, hertz) : nullptr;
    std::fclose(f);
    return pcm;
}

// Gives each test its own temporary directory, host and app. No window is opened here, so a test
// that never calls Start needs no display.
void GameTest::SetUp() {
    char buf[4096];
    oldDir_ = getcwd(buf, sizeof buf) ? buf : ".";
    char tmpl[] = "/tmp/vexgame-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    workDir = tmpl;
    std::filesystem::create_directories(workDir + "/data/sfx");
    std::filesystem::create_directories(workDir + "/data/common");
    std::filesystem::create_directories(workDir + "/data/fonts");
    // The saved state goes to the current directory.
    ASSERT_EQ(chdir(workDir.c_str()), 0);
    host = new GameTestHost();
    host->dataDir = workDir + "/data";
    bbInit();
    app = new c_MyApp();
}

void GameTest::TearDown() {
    if (window_) glfwDestroyWindow(window_);
    // The process must leave workDir before it is deleted, or the next test would start in a
    // directory that no longer exists.
    if (chdir(oldDir_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldDir_;
    std::error_code ec;
    std::filesystem::remove_all(workDir, ec);
}

void GameTest::Start(int width, int height) {
    // The static runs glfwInit once per process, and later tests reuse its result.
    static const bool glfwReady = glfwInit() == GLFW_TRUE;
    ASSERT_TRUE(glfwReady) << "the game tests need a display";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(width, height, "game test", nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    glfwMakeContextCurrent(window_);
    // StartGame already loads the first pictures and picks their resolution by device size, so
    // both the size and the current OpenGL context must be in place before it.
    host->deviceWidth = width;
    host->deviceHeight = height;
    host->StartGame();
}

// Returns the number of steps taken, 0 if nothing was loading. The limit of 100 keeps a loader
// that never finishes from hanging the test.
int GameTest::FinishLoading() {
    int updates = 0;
    while (app->loadStep != 0 && updates < 100) {
        Step();
        ++updates;
    }
    return updates;
}

// Fills the picture with one opaque colour given as 0xRRGGBB: 0xFF8000 gives the bytes 255, 128,
// 0, 255. The folder must exist already; SetUp makes those the assets use.
void GameTest::WritePng(const std::string& name, int w, int h, unsigned rgb) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<unsigned char>(rgb >> 16);
        px[i + 1] = static_cast<unsigned char>(rgb >> 8);
        px[i + 2] = static_cast<unsigned char>(rgb);
        px[i + 3] = 255;
    }
    const std::string path = workDir + "/data/" + name;
    ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4), 0) << path;
}

void GameTest::WriteWav(const std::string& name) {
    const int samples = 64;
    // RIFF numbers are little-endian, so both helpers append the lowest byte first, whatever the
    // machine's own order.
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string w = "RIFF";
    // The size counts what follows this field: 36 header bytes plus 128 of sound, 164 in all, for
    // a file of 172 bytes.
    u32(w, 36 + 2 * samples);
    w += "WAVEfmt ";
    u32(w, 16);
    u16(w, 1);
    u16(w, 1);
    u32(w, 22050);
    u32(w, 44100);
    u16(w, 2);
    u16(w, 16);
    w += "data";
    u32(w, 2 * samples);
    // A repeating ramp from 0 to 7000 in steps of 1000, so the sound is not silent.
    for (int i = 0; i < samples; ++i) u16(w, static_cast<uint16_t>((i % 8) * 1000));
    std::ofstream(workDir + "/data/" + name, std::ios::binary) << w;
}

void GameTest::WriteAllAssets(int f) {
    // Name, frame size at the base resolution, frames across and down (the file holds them in rows).
    struct Picture {
        const char* name;
        int fw, fh, across, down;
    };
    const Picture pictures[] = {
        {"plr", 32, 32, 8, 8},
        {"aliens", 32, 32, 8, 8},
        {"gfx", 32, 32, 8, 8},
        {"crates", 16, 16, 8, 8},
        {"tile", 64, 64, 4, 4},
        {"walls", 16, 16, 8, 8},
        {"doors", 16, 16, 8, 8},
        {"debris", 4, 4, 16, 16},
        {"plr_shadow", 32, 32, 8, 8},
        {"swirl", 32, 32, 8, 8},
        {"blood", 8, 8, 4, 4},
        {"BadgesA", 64, 64, 8, 8},
        {"common/circle", 256, 256, 2, 2},
        {"common/light", 32, 32, 2, 2},
        {"common/ZUVOLogo", 256, 256, 1, 1},
        {"common/dpad", 32, 32, 4, 4},
        {"common/Buttons", 64, 64, 4, 4},
        {"parts", 8, 8, 16, 16},
        {"common/icons", 32, 32, 4, 4},
        {"logo", 256, 128, 1, 1},
        {"menu", 256, 256, 2, 2},
        {"fonts/shadow_editundo", 16, 16, 16, 8},
    };
    // The suffix keeps the sets apart, so calls with different factors can fill one directory.
    // With f = 2, "plr" becomes plr-hd.png, 32 * 2 * 8 = 512 pixels square. Sounds have no suffix
    // and are simply rewritten.
    const char* suffix = f == 4 ? "-hd2" : f == 2 ? "-hd" : "";
    for (const Picture& p : pictures)
        WritePng(std::string(p.name) + suffix + ".png", p.fw * f * p.across, p.fh * f * p.down);
    for (int n = 1; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "sfx/%03d.wav", n);
        WriteWav(name);
    }
}

// Field 0 of a draw list entry holds the slot and field 6 the frame. Frames come back in list
// order, repeats included.
std::vector<int> GameTest::FramesOfSlot(int slot) const {
    std::vector<int> frames;
    for (int i = 0; i < Entries(); ++i)
        if (Entry(i)[0] == static_cast<float>(slot)) frames.push_back(static_cast<int>(Entry(i)[6]));
    return frames;
}

// Reads the file afresh on each call; a missing file gives an empty string.
std::string GameTest::SavedText() const {
    std::ifstream in(workDir + "/.tarvekstate", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void GameTest::WriteSavedText(const std::string& text) const {
    std::ofstream(workDir + "/.tarvekstate", std::ios::binary) << text;
}

unsigned GameTest::Pixel(int x, int y) const {
    int w = 0, h = 0;
    glfwGetWindowSize(window_, &w, &h);
    unsigned char rgba[4] = {0, 0, 0, 0};
    // OpenGL counts rows from the bottom while y counts from the top: in a window 480 high, y = 0
    // reads row 479. Start must have made the context current.
    glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (static_cast<unsigned>(rgba[0]) << 16) | (static_cast<unsigned>(rgba[1]) << 8) | rgba[2];
}
