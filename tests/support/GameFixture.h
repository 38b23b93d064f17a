// Test fixture for the game object, shared by the test programs: the headless host with a data directory
// of the test's own, a hidden window for a real OpenGL context, OpenAL's null backend, and a private
// working directory for the save.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Private to each test program that includes this header.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/gl11/GL11Backend.h"
#include "graphics/gxtkGraphics.h"
#include "host/AudioReaders.h"
#include "host/ImageData.h"
#include "host/headless/HeadlessGame.h"

// The headless host reading assets from a directory of the test and recording every sound file asked for.
class GameTestHost : public HeadlessGame {
  public:
    std::string dataDir;
    std::vector<std::string> audioRequests;
    std::vector<std::string> imageRequests;

    String PathToFilePath(const String& path) override;
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                 int* hertz) override;
    // Tunes are streamed from a file the audio device opens itself: recorded as asked for, not opened.
    FILE* OpenFile(const String& path, const String& mode) override;
};

class GameTest : public ::testing::Test {
  protected:
    GameTestHost* host = nullptr;
    c_MyApp* app = nullptr;
    std::string workDir;

    void SetUp() override;
    void TearDown() override;

    // Opens the game's window at the device size, starts the devices and runs p_OnCreate.
    void Start(int width = 640, int height = 480);
    // Runs updates (each followed by a render) until the asset loader is idle; returns the count.
    int FinishLoading();
    // One update and one render, the clock moved by one update period.
    void Step() { host->Step(); }

    // Test assets in the data directory: a PNG of w x h filled with one colour (0xRRGGBB), a short
    // 16-bit mono WAV, and the whole set the loader asks for at a resolution factor.
    void WritePng(const std::string& name, int w, int h, unsigned rgb = 0xffffff);
    void WriteWav(const std::string& name);
    void WriteAllAssets(int hdFactor);

    // The draw-list entries queued so far; an entry's Floats are indexed by DrawEntry (game/Names.h).
    int Entries() const { return app->draw.drawListLength / kDrawEntrySize; }
    const float* Entry(int i) const { return &app->draw.drawList[static_cast<size_t>(kDrawEntrySize * i)]; }
    // Frames of the entries of one image slot, in order.
    std::vector<int> FramesOfSlot(int slot) const;
    // The saved-state file's text ("" when there is none).
    std::string SavedText() const;
    void WriteSavedText(const std::string& text) const;
    // One pixel of the window as 0xRRGGBB (origin top-left).
    unsigned Pixel(int x, int y) const;

  private:
    GLFWwindow* window_ = nullptr;
    std::string oldDir_;
};

// ---- definitions (inline: each test program that includes this compiles its own) ----

inline constexpr char kGameTestDataPrefix[] = "tarvek://data/";

inline String GameTestHost::PathToFilePath(const String& path) {
    const String prefix(kGameTestDataPrefix);
    if (path.StartsWith(prefix)) return String(dataDir + "/") + path.Slice(prefix.Length());
    if (path.StartsWith(String("tarvek://"))) return String();
    return path;
}

inline unsigned char* GameTestHost::LoadImageData(const String& path, int* width, int* height, int* depth) {
    imageRequests.push_back(path.ToUtf8());
    return gxtkLoadImageFile(*this, path, width, height, depth);
}

inline unsigned char* GameTestHost::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                                  int* hertz) {
    audioRequests.push_back(path.ToUtf8());
    // Tunes are not decoded here: the tests ask only whether the game requested them.
    if (path.ToLower().EndsWith(String(".ogg"))) return nullptr;
    return LoadAudioFile(*this, path, length, channels, format, hertz);
}

inline FILE* GameTestHost::OpenFile(const String& path, const String& mode) {
    if (path.ToLower().EndsWith(String(".ogg"))) {
        audioRequests.push_back(path.ToUtf8());
        return nullptr;
    }
    return HeadlessGame::OpenFile(path, mode);
}

inline void GameTest::SetUp() {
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

inline void GameTest::TearDown() {
    if (window_) glfwDestroyWindow(window_);
    if (chdir(oldDir_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldDir_;
    std::error_code ec;
    std::filesystem::remove_all(workDir, ec);
}

inline void GameTest::Start(int width, int height) {
    static const bool glfwReady = glfwInit() == GLFW_TRUE;
    ASSERT_TRUE(glfwReady) << "the game tests need a display";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(width, height, "game test", nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    glfwMakeContextCurrent(window_);
    // The game tests draw into the real OpenGL of their own window, with the headless host as the host.
    // A new OpenGL context: surfaces make their textures in it when next drawn.
    BBGame::graphicsSeq += 1;
    gxtkSetBackend(&gxtkGL11());
    host->deviceWidth = width;
    host->deviceHeight = height;
    host->StartGame();
}

inline int GameTest::FinishLoading() {
    int updates = 0;
    while (app->assets.loadStep != 0 && updates < 100) {
        Step();
        ++updates;
    }
    return updates;
}

inline void GameTest::WritePng(const std::string& name, int w, int h, unsigned rgb) {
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

inline void GameTest::WriteWav(const std::string& name) {
    const int samples = 64;
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string w = "RIFF";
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
    for (int i = 0; i < samples; ++i) u16(w, static_cast<uint16_t>((i % 8) * 1000));
    std::ofstream(workDir + "/data/" + name, std::ios::binary) << w;
}

inline void GameTest::WriteAllAssets(int f) {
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
    const char* suffix = f == 4 ? "-hd2" : f == 2 ? "-hd" : "";
    for (const Picture& p : pictures)
        WritePng(std::string(p.name) + suffix + ".png", p.fw * f * p.across, p.fh * f * p.down);
    for (int n = 1; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "sfx/%03d.wav", n);
        WriteWav(name);
    }
}

inline std::vector<int> GameTest::FramesOfSlot(int slot) const {
    std::vector<int> frames;
    for (int i = 0; i < Entries(); ++i)
        if (Entry(i)[0] == static_cast<float>(slot)) frames.push_back(static_cast<int>(Entry(i)[6]));
    return frames;
}

inline std::string GameTest::SavedText() const {
    std::ifstream in(workDir + "/.tarvekstate", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void GameTest::WriteSavedText(const std::string& text) const {
    std::ofstream(workDir + "/.tarvekstate", std::ios::binary) << text;
}

inline unsigned GameTest::Pixel(int x, int y) const {
    int w = 0, h = 0;
    glfwGetWindowSize(window_, &w, &h);
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (static_cast<unsigned>(rgba[0]) << 16) | (static_cast<unsigned>(rgba[1]) << 8) | rgba[2];
}
