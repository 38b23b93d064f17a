// The host and audio device shared by a test program's tests, sound files loaded through it, a polling wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "audio/openal/gxtkOpenALAudio.h"
#include "host/glfw/BBGlfwGame.h"

namespace audiotest {

// The real desktop host, except that the data directory can be pointed at a test's own folder.
class TestHost : public BBGlfwGame {
  public:
    String dataRoot;

    String PathToFilePath(const String& path) override {
        if (!dataRoot.Empty() && path.StartsWith("tarvek://data/")) return dataRoot + "/" + path.Slice(14);
        return BBGlfwGame::PathToFilePath(path);
    }
};

inline TestHost& Host() {
    static TestHost* host = new TestHost();
    return *host;
}

// One device per process, as in the game (OpenAL reads its configuration once per process); it is
// opened on first use with the backend the environment selects (null under CTest).
// What LoadAudioData gave for one file: the block (freed with this) and the out values, -1 until set.
struct Decoded {
    unsigned char* pcm = nullptr;
    int length = -1, channels = -1, bytesPerSample = -1, hertz = -1;

    Decoded() = default;
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    ~Decoded() { std::free(pcm); }
    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(pcm),
                           static_cast<size_t>(length * channels * bytesPerSample));
    }
    const int16_t* Samples() const { return reinterpret_cast<const int16_t*>(pcm); }
    size_t SampleCount() const { return static_cast<size_t>(length) * static_cast<size_t>(channels); }
};

// Loads the file at path through the host, as the game loads a sound.
inline void Load(const std::string& path, Decoded& out) {
    out.pcm = Host().LoadAudioData(String(path), &out.length, &out.channels, &out.bytesPerSample, &out.hertz);
}

inline gxtkOpenALAudio& Device() {
    Host();
    static gxtkOpenALAudio* device = new gxtkOpenALAudio();
    return *device;
}

// Polls until the condition holds; false if it still does not after the given time. OpenAL Soft mixes
// in real time even with its null backend, so the end of a sound is something to wait for.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline ALint SourceInt(ALuint source, ALenum param) {
    ALint value = -1;
    alGetSourcei(source, param, &value);
    return value;
}

}  // namespace audiotest
