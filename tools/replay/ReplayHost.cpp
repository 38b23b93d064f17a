// The replay runner's host: data paths and the image and sound decoders of the desktop host.
#include "ReplayHost.h"

#include <cstdio>

#include "audio/AudioReaders.h"
#include "graphics/ImageData.h"
#include "host/InputRecorder.h"

String ReplayHost::PathToFilePath(const String& path) {
    static const String kData("tarvek://data/");
    if (path.StartsWith(kData)) return String(dataDir_ + "/") + path.Slice(kData.Length());
    if (path.StartsWith(String("tarvek:"))) return String();
    return path;
}

unsigned char* ReplayHost::LoadImageData(const String& path, int* width, int* height, int* depth) {
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    unsigned char* pixels = gxtkDecodeImageFile(file, width, height, depth);
    std::fclose(file);
    return pixels;
}

unsigned char* ReplayHost::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz) {
    const String lower = path.ToLower();
    unsigned char* (*reader)(FILE*, int*, int*, int*, int*) = nullptr;
    if (lower.EndsWith(String(".wav"))) {
        reader = ReadWavFile;
    } else if (lower.EndsWith(String(".ogg"))) {
        reader = ReadOggFile;
    } else {
        return nullptr;
    }
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    unsigned char* pcm = reader(file, length, channels, format, hertz);
    std::fclose(file);
    return pcm;
}

bool ReplayHost::PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                              Array<bool>& buttons) {
    const bool connected = HeadlessGame::PollJoystick(port, joyx, joyy, joyz, buttons);
    if (recorder_) recorder_->RecordPad(port, connected, joyx, joyy, joyz, buttons);
    return connected;
}
