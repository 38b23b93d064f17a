// Fuzz target: BBGlfwGame::LoadAudioData on WAV files, i.e. the RIFF reader and its bounds checks.
// Each input is written to a real file and read back through the host, exactly as the game loads sounds.
// (Ogg Vorbis input has its own target, audio_ogg.)
#include <cstdint>

#include "AudioFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzaudio::Scratch scratch("input.wav");
    fuzzaudio::Decoded d;
    unsigned char* pcm = scratch.Load(data, size, d);
    if (!pcm) return 0;
    // Never more sound than the file holds bytes.
    fuzzaudio::Check(d.Bytes() + 44 <= static_cast<int64_t>(size));
    fuzzaudio::TouchAndFree(pcm, d);
    return 0;
}
