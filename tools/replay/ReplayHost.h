// The replay runner's host: the headless host reading images and sounds from the game's data directory.
#pragma once

#include <string>

#include "host/HeadlessGame.h"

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

  private:
    std::string dataDir_;
};
