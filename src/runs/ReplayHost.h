// The replay runner's host: the headless host reading images and sounds from the game's data directory.
#pragma once

#include <string>

#include "host/headless/HeadlessGame.h"

class c_MyApp;
class gxtkAudio;

class ReplayHost : public HeadlessGame {
  public:
    // dataDir: the directory that "tarvek://data/" names, without trailing slash.
    explicit ReplayHost(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // A verifier's mode: pictures are read for their sizes only (their headers; the pixels handed to the
    // device are blank) and sounds are not decoded. The game reads nothing else of either, so a replay
    // in this mode reaches the same state as a full one. Set before the game starts.
    void SetSizesOnly(bool sizesOnly) { sizesOnly_ = sizesOnly; }
    // Makes the game's audio device with `make` instead of the null device (a watcher that is heard).
    void SetAudioMaker(gxtkAudio* (*make)()) { makeAudio_ = make; }

    // "tarvek://data/..." inside the data directory; the other virtual roots name nothing here; plain
    // paths (the saved state's "./.tarvekstate") stay as they are.
    String PathToFilePath(const String& path) override;
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
    bool ImagePixelsBlank() override { return sizesOnly_; }
    // The device the size of the device window, as though a window of that size held the context.
    void CurrentContextSize(int* width, int* height) override {
        *width = deviceWidth;
        *height = deviceHeight;
    }
    // No sound unless an audio maker was set: the null device (decoding nothing in the verifier's mode).
    gxtkAudio* CreateAudioDevice() override;
    // WAV and Ogg Vorbis files by extension, as the desktop host reads them.
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                 int* hertz) override;
    // The scripted pads, recorded as the desktop host records the real ones.
    bool PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                      Array<bool>& buttons) override;

    // Keeps the saved state in memory, starting from `text`, instead of the current directory's file: a
    // replayed run must neither read nor change the player's own saved state.
    void KeepStateInMemory(const String& text) {
        stateInMemory_ = true;
        memoryState_ = text;
    }
    int SaveState(const String& text) override;
    String LoadState() override;

  private:
    std::string dataDir_;
    bool stateInMemory_ = false;
    bool sizesOnly_ = false;
    gxtkAudio* (*makeAudio_)() = nullptr;
    String memoryState_;
};

// The game's own start-up on a replay host: signal handlers, globals, the game object, the devices
// (StartGame) and the first render, as the desktop loop does it. Null when no game object was made.
c_MyApp* StartReplayGame(ReplayHost& host);
