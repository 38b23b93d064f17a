// Test fixture for the game object: the headless host with a data directory of the test's own, a hidden
// window for a real OpenGL context, OpenAL's null backend, and a private working directory for the save.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/MyApp.h"
#include "host/HeadlessGame.h"

struct GLFWwindow;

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

    // The draw-list entries queued so far, as 15-Float records.
    int Entries() const { return app->drawListLength / 15; }
    const float* Entry(int i) const { return &app->drawList[static_cast<size_t>(15 * i)]; }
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
