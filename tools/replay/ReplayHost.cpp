// The replay runner's host: data paths and the image and sound decoders of the desktop host.
#include "ReplayHost.h"

#include "audio/AudioReaders.h"
#include "graphics/ImageData.h"
#include "host/InputRecorder.h"

// Maps virtual paths to file paths and adds file loading and pad recording to the headless host.
// Both loaders are handed this host along with the path.
String ReplayHost::PathToFilePath(const String& path) {
    static const String kData("tarvek://data/");
    if (path.StartsWith(kData)) return String(dataDir_ + "/") + path.Slice(kData.Length());
    if (path.StartsWith(String("tarvek:"))) return String();
    return path;
}

unsigned char* ReplayHost::LoadImageData(const String& path, int* width, int* height, int* depth) {
    return gxtkLoadImageFile(*this, path, width, height, depth);
}

unsigned char* ReplayHost::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz) {
    return LoadAudioFile(*this, path, length, channels, format, hertz);
}

bool ReplayHost::PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                              Array<bool>& buttons) {
    const bool connected = HeadlessGame::PollJoystick(port, joyx, joyy, joyz, buttons);
    // Comes after the base call, so the recorder gets that poll's result, including for a port
    // that is not connected.
    if (recorder_) recorder_->RecordPad(port, connected, joyx, joyy, joyz, buttons);
    return connected;
}
