// Streamed tunes against whole-file decoding: the chunks a streamed tune queues are, sample for sample,
// the samples the whole-file reader decodes, and for a looping tune those samples over and over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioFiles.h"
#include "audio/openal/MusicStream.h"
#include "host/AudioReaders.h"

using namespace audiotest;

namespace {

std::vector<int16_t> WholeFile(const std::string& path, int& channels) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    int length = 0, bytes = 0, hertz = 0;
    unsigned char* pcm = ReadOggFile(f, &length, &channels, &bytes, &hertz);
    std::fclose(f);
    if (!pcm) return {};
    const auto* s = reinterpret_cast<const int16_t*>(pcm);
    std::vector<int16_t> out(s, s + static_cast<size_t>(length) * channels);
    std::free(pcm);
    return out;
}

// Takes chunks of at least `chunkFrames` until `total` samples are collected or the tune ends.
std::vector<int16_t> Streamed(const std::string& path, bool loop, int chunkFrames, size_t total) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    gxtkTuneChunks tune;
    std::vector<int16_t> out;
    if (tune.Open(f, loop)) {
        while (out.size() < total) {
            tune.Fill(chunkFrames);
            out.insert(out.end(), tune.Samples(),
                       tune.Samples() + static_cast<size_t>(tune.Frames()) * tune.Channels());
            tune.Clear();
            if (tune.Ended()) break;
        }
    }
    std::fclose(f);
    return out;
}

// The tunes of the game itself and two made here (mono and stereo, one shorter than a queued buffer).
std::vector<std::string> Tunes(const TempDir& dir) {
    std::vector<std::string> tunes = {dir.Write("short.ogg", OggVorbis(Sine(440, 22050, 0.1), 1, 22050)),
                                      dir.Write("stereo.ogg", OggVorbis(Sine(330, 44100, 0.7, 2), 2, 44100))};
    for (const char* name : {"Morse4", "IngameA"}) {
        const std::string path = std::string(VEXMOOR_BINARY_DIR) + "/data/sfx/" + name + ".ogg";
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            tunes.push_back(path);
        }
    }
    return tunes;
}

TEST(MusicStream, ChunksAreTheWholeFileSampleForSample) {
    TempDir dir;
    for (const std::string& path : Tunes(dir)) {
        SCOPED_TRACE(path);
        int channels = 0;
        const std::vector<int16_t> whole = WholeFile(path, channels);
        ASSERT_FALSE(whole.empty());
        for (int chunk : {1, 1000, gxtkMusicStream::kBufferFrames}) {
            EXPECT_EQ(Streamed(path, false, chunk, whole.size() * 2), whole) << "chunks of " << chunk;
        }
        // Looping: the whole tune three times over, the joins included.
        std::vector<int16_t> thrice;
        for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), whole.begin(), whole.end());
        std::vector<int16_t> looped = Streamed(path, true, gxtkMusicStream::kBufferFrames, thrice.size());
        ASSERT_GE(looped.size(), thrice.size());
        looped.resize(thrice.size());
        EXPECT_EQ(looped, thrice);
    }
}

TEST(MusicStream, FilesThatCannotBeDecodedDoNotOpen) {
    TempDir dir;
    for (const std::string& bytes :
         {std::string(), std::string("OggS"), OggVorbis(Sine(440, 22050, 0.1, 3), 3, 22050)}) {
        const std::string path = dir.Write("bad.ogg", bytes);
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        gxtkTuneChunks tune;
        EXPECT_FALSE(tune.Open(f, true)) << bytes.size() << " bytes";
        std::fclose(f);
    }
}

}  // namespace
