// Fuzz target: BBGlfwGame::LoadAudioData on Ogg Vorbis files, i.e. our copy of stb_vorbis and the reader's
// caps. Each input is written to a real file and read back through the host, exactly as the game loads tunes.
#include <cstdint>

#include "AudioFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzaudio::Scratch scratch("input.ogg");
    fuzzaudio::Decoded d;
    unsigned char* pcm = scratch.Load(data, size, d);
    if (!pcm) return 0;
    // Decoded tunes are 16-bit mono or stereo, never empty, and within the reader's cap.
    fuzzaudio::Check(d.length >= 1 && (d.channels == 1 || d.channels == 2) && d.bytesPerSample == 2);
    fuzzaudio::Check(d.Bytes() <= kMaxPcmBytes);
    fuzzaudio::TouchAndFree(pcm, d);
    return 0;
}
