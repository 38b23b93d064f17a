// Fuzz target: BBGlfwGame::LoadAudioData on WAV files, i.e. the RIFF reader and its bounds checks.
// Each input is written to a real file and read back through the host, exactly as the game loads sounds.
// (Ogg Vorbis input is not fuzzed here: the decoder is the third-party stb_vorbis with known faults.)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/AudioReaders.h"
#include "host/BBGlfwGame.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// A private folder holding the one input file, removed when the process ends. It lives in memory where
// the system offers that: rewriting a file on a disk file system costs more than the decoding.
struct Scratch {
    std::string dir, path;
    BBGlfwGame host;

    Scratch() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vexmoor-fuzz-audio-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        path = dir + "/input.wav";
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& s = TheScratch();
    FILE* f = std::fopen(s.path.c_str(), "wb");
    Check(f != nullptr);
    Check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);

    int length = -1, channels = -1, bytesPerSample = -1, hertz = -1;
    unsigned char* pcm = s.host.LoadAudioData(String(s.path), &length, &channels, &bytesPerSample, &hertz);
    if (!pcm) {
        // A refused file reports nothing.
        Check(length == -1 && channels == -1 && bytesPerSample == -1 && hertz == -1);
        return 0;
    }
    Check(length >= 0 && channels >= 1 && bytesPerSample >= 1);
    Check(hertz >= 1 && static_cast<uint32_t>(hertz) <= kMaxSampleRate);
    // Never more sound than the file holds bytes.
    const int64_t bytes = static_cast<int64_t>(length) * channels * bytesPerSample;
    Check(bytes + 44 <= static_cast<int64_t>(size));
    // Reading every byte lets AddressSanitizer confirm that the block really is that long.
    unsigned sum = 0;
    for (int64_t i = 0; i < bytes; ++i) sum += pcm[i];
    volatile unsigned sink = sum;
    (void)sink;
    std::free(pcm);
    return 0;
}
