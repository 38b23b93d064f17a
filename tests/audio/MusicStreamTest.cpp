// Streamed tunes against whole-file decoding: the chunks a streamed tune queues are, sample for sample,
// the samples the whole-file reader decodes, and for a looping tune those samples over and over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioFiles.h"
#include "audio/AudioTestHost.h"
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

// Threads that only spin, taking the processor from everything else until they are stopped.
class BusyLoops {
  public:
    explicit BusyLoops(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                volatile unsigned spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~BusyLoops() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// What a looping stream queued on a source of its own until `frames` sample frames were queued, and how
// often its source ran dry. Without threads this thread pumps it, once per 60 Hz update.
struct Played {
    std::vector<int16_t> samples;
    int dryRuns = -1;
};

Played PlayLooping(const std::string& path, bool threads, size_t frames) {
    Device();
    Played out;
    ALuint source = 0;
    alGenSources(1, &source);
    std::unique_ptr<gxtkMusicStream> stream = gxtkMusicStream::Open(String(path), true);
    if (!source || !stream) return out;
    std::mutex lock;
    int state = 1;
    bool suspended = false;
    std::atomic<size_t> queued{0};
    stream->SetQueuedTap([&](const short* samples, int count, int channels) {
        out.samples.insert(out.samples.end(), samples, samples + static_cast<size_t>(count) * channels);
        queued += static_cast<size_t>(count);
    });
    {
        std::lock_guard<std::mutex> held(lock);
        stream->Start(source, lock, &state, &suspended, threads);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (queued < frames && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        std::lock_guard<std::mutex> held(lock);
        stream->Pump();
    }
    out.dryRuns = stream->DryRuns();
    stream->Stop();
    alDeleteSources(1, &source);
    return out;
}

// Under load (two busy loops beside it) a looping tune plays through its loop without its source running
// dry, with the decoding thread and pumped from the updates alike, and both queue exactly the samples of
// decoding the whole file over and over.
TEST(MusicStream, UnderLoadATunePlaysThroughItsLoopWithoutRunningDryWithOrWithoutAThread) {
    TempDir dir;
    const int hertz = 44100;
    const std::string path = dir.Write("loop.ogg", OggVorbis(Sine(330, hertz, 1.0, 2), 2, hertz));
    int channels = 0;
    const std::vector<int16_t> whole = WholeFile(path, channels);
    ASSERT_EQ(channels, 2);
    const size_t tuneFrames = whole.size() / 2;
    // Queued beyond the lead, the tune has played past its loop point at least once.
    const size_t lead = static_cast<size_t>(gxtkMusicStream::kBuffers + 1) * gxtkMusicStream::kBufferFrames;
    const size_t frames = 2 * tuneFrames + lead;

    std::vector<Played> played;
    {
        BusyLoops load(2);
        for (bool threads : {true, false}) played.push_back(PlayLooping(path, threads, frames));
    }
    std::vector<int16_t> looped;
    while (looped.size() < frames * 2) looped.insert(looped.end(), whole.begin(), whole.end());
    for (size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "with a thread" : "pumped");
        EXPECT_EQ(played[i].dryRuns, 0);
        ASSERT_GE(played[i].samples.size(), frames * 2);
        played[i].samples.resize(frames * 2);
        EXPECT_EQ(played[i].samples, std::vector<int16_t>(looped.begin(), looped.begin() + frames * 2));
    }
}

}  // namespace
