// The one scratch file through which the audio fuzz targets hand their input to the host's sound loader.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/AudioReaders.h"
#include "host/glfw/BBGlfwGame.h"

namespace fuzzaudio {

inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// What the loader reported about the sound: -1 everywhere until it reports anything.
struct Decoded {
    int length = -1, channels = -1, bytesPerSample = -1, hertz = -1;
    int64_t Bytes() const { return static_cast<int64_t>(length) * channels * bytesPerSample; }
};

// A private folder holding the one input file, removed when the process ends. It lives in memory where
// the system offers that: rewriting a file on a disk file system costs more than the decoding.
struct Scratch {
    std::string dir, path;
    BBGlfwGame host;

    explicit Scratch(const char* fileName) {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vexmoor-fuzz-audio-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        path = dir + "/" + fileName;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes the input to the file and loads it as the game loads a sound. Checks what every reader
    // promises: a refused file (null) reports nothing, an accepted one a usable layout.
    unsigned char* Load(const uint8_t* data, size_t size, Decoded& d) {
        FILE* f = std::fopen(path.c_str(), "wb");
        Check(f != nullptr);
        Check(std::fwrite(data, 1, size, f) == size);
        std::fclose(f);
        unsigned char* pcm =
            host.LoadAudioData(String(path), &d.length, &d.channels, &d.bytesPerSample, &d.hertz);
        if (!pcm) {
            Check(d.length == -1 && d.channels == -1 && d.bytesPerSample == -1 && d.hertz == -1);
            return nullptr;
        }
        Check(d.length >= 0 && d.channels >= 1 && d.bytesPerSample >= 1);
        Check(d.hertz >= 1 && static_cast<uint32_t>(d.hertz) <= kMaxSampleRate);
        return pcm;
    }
};

// Reads every byte of a decoded block, so that AddressSanitizer confirms it really is that long, and
// frees it.
inline void TouchAndFree(unsigned char* pcm, const Decoded& d) {
    unsigned sum = 0;
    for (int64_t i = 0; i < d.Bytes(); ++i) sum += pcm[i];
    volatile unsigned sink = sum;
    (void)sink;
    std::free(pcm);
}

}  // namespace fuzzaudio
