// The replay runner's host: data paths and the image and sound decoders of the desktop host.
#include "runs/ReplayHost.h"

#include <cstdlib>
#include <initializer_list>

#include "app/App.h"
#include "audio/gxtkAudio.h"
#include "game/MyApp.h"
#include "host/AudioReaders.h"
#include "host/ImageData.h"
#include "host/InputRecorder.h"

// Serves a replayed game's requests: virtual paths resolve into the data directory, pixels may
// come back blank, pad polls are copied to the recorders, and the saved state may live in memory
// instead of a file. Members set beforehand select these branches at each call, so a host is
// configured first and then handed to StartReplayGame, which creates the game object, starts it
// and draws once.
String ReplayHost::PathToFilePath(const String& path) {
    static const String kData("tarvek://data/");
    if (path.StartsWith(kData)) return String(dataDir_ + "/") + path.Slice(kData.Length());
    // This test has to follow the data one, whose prefix also begins with "tarvek:".
    if (path.StartsWith(String("tarvek:"))) return String();
    return path;
}

unsigned char* ReplayHost::LoadImageData(const String& path, int* width, int* height, int* depth) {
    if (!sizesOnly_) return gxtkLoadImageFile(*this, path, width, height, depth);
    // The probe fills width, height and depth, which size the blank buffer: 640 x 480 at depth 4
    // is 1228800 bytes.
    if (!gxtkImageFileInfo(*this, path, width, height, depth)) return nullptr;
    // Zeroed memory of this size costs the allocator a mapping, not a decode.
    return static_cast<unsigned char*>(
        std::calloc(static_cast<size_t>(*width) * static_cast<size_t>(*height), static_cast<size_t>(*depth)));
}

gxtkAudio* ReplayHost::CreateAudioDevice() {
    if (makeAudio_) return makeAudio_();
    return new gxtkNullAudio(!sizesOnly_);
}

unsigned char* ReplayHost::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz) {
    return LoadAudioFile(*this, path, length, channels, format, hertz);
}

bool ReplayHost::PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                              Array<bool>& buttons) {
    const bool connected = HeadlessGame::PollJoystick(port, joyx, joyy, joyz, buttons);
    // Either recorder may be null. Both get the values the base class has just filled in, which
    // are the ones the game receives.
    for (InputRecorder* r : {recorder_, runRecorder_})
        if (r) r->RecordPad(port, connected, joyx, joyy, joyz, buttons);
    return connected;
}

int ReplayHost::SaveState(const String& text) {
    if (!stateInMemory_) return HeadlessGame::SaveState(text);
    memoryState_ = text;
    return 0;
}

String ReplayHost::LoadState() {
    return stateInMemory_ ? memoryState_ : HeadlessGame::LoadState();
}

c_MyApp* StartReplayGame(ReplayHost& host) {
    bbInstallSignalHandlers();
    bbInit();
    bbMain();
    auto* app = dynamic_cast<c_MyApp*>(bb_app__app);
    if (!app) return nullptr;
    // The clock is zeroed before StartGame, so start-up begins at the same time in each replay.
    host.timeMs = 0;
    host.StartGame();
    host.RenderGame();
    return app;
}
