// Debian's unmodified stb_vorbis, built under names of its own: what our mended copy must still match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace referencevorbis {

struct Pcm {
    int channels = 0, rate = 0;
    std::vector<int16_t> samples;  // interleaved
};

// Decodes a whole Ogg Vorbis file held in memory, as the game's reader does (two channels at most);
// false when the decoder refuses the file. Only for files known to be sound: this decoder is unmended.
bool Decode(const std::string& file, Pcm& out);

}  // namespace referencevorbis
