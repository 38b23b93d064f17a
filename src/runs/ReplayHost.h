// The replay runner's host: the headless host reading images and sounds from the game's data directory.
#pragma once

#include <string>

#include "host/headless/HeadlessGame.h"

class c_MyApp;

class ReplayHost : public HeadlessGame {
  public:
    // dataDir: the directory that "tarvek://data/" names, without trailing slash.
    explicit ReplayHost(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // "tarvek://data/..." inside the data directory; the other virtual roots name nothing here; plain
    // paths (the saved state's "./.tarvekstate") stay as they are.
    String PathToFilePath(const String& path) override;
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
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
    String memoryState_;
};

// The game's own start-up on a replay host: signal handlers, globals, the game object, the devices
// (StartGame) and the first render, as the desktop loop does it. Null when no game object was made.
c_MyApp* StartReplayGame(ReplayHost& host);
