// Audio: the sound table's effects and the tunes, with their synthesis and file writers.
#pragma once

#include <string>
#include <vector>

namespace content {

constexpr int kSfxRate = 44100;
constexpr int kMusicRate = 44100;

struct SoundEffect {
    int number;
    std::vector<float> (*render)();  // mono samples at kSfxRate, -1..1
};
// Every effect number the game loads: 1..29, 40..46, 95, 96, 98, 99.
const std::vector<SoundEffect>& SoundEffects();

struct Tune {
    std::string name;
    bool loops;
    // Interleaved stereo at kMusicRate.
    std::vector<float> (*render)();
};
const std::vector<Tune>& Tunes();

// 16-bit PCM mono WAV.
bool WriteWav(const std::string& path, const std::vector<float>& mono, int rate);
// Ogg Vorbis, stereo interleaved input.
bool WriteOgg(const std::string& path, const std::vector<float>& stereo, int rate, float quality);

}  // namespace content
