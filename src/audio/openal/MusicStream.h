// gxtkMusicStream: a tune decoded a little at a time on a thread of its own and queued on the music
// channel's source in small OpenAL buffers.
#pragma once

#include <AL/al.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/AudioReaders.h"

class String;

// An Ogg Vorbis tune decoded in chunks of at least a given length: the chunks, one after the other, are
// exactly the samples of decoding the whole file, and for a looping tune the whole file again and again.
class gxtkTuneChunks {
  public:
    // Starts on an open file positioned at its start (the caller keeps it open); false when the file
    // cannot be decoded.
    bool Open(FILE* file, bool loop);
    // Decodes until the chunk holds at least `frames` sample frames or the tune has ended.
    void Fill(int frames);
    const short* Samples() const { return chunk_.data(); }
    int Frames() const { return frames_; }
    // Empties the chunk once its samples have been taken.
    void Clear() { frames_ = 0; }
    // The tune has no more samples than those in the chunk (never, for a looping tune that has any).
    bool Ended() const { return ended_; }
    int Channels() const { return ogg_.Channels(); }
    int Hertz() const { return ogg_.Hertz(); }

  private:
    FILE* file_ = nullptr;
    OggFrames ogg_;
    bool loop_ = false;
    std::vector<short> chunk_;
    int frames_ = 0;
    bool ended_ = false;
};

// The samples queued are exactly those of decoding the whole file (and, when looping, the whole file
// again and again), so the tune sounds as if it were held whole in one buffer; only a few buffers of it
// exist at any time. Every OpenAL call on the source, here and on the main thread, is made under the
// lock the device hands in.
class gxtkMusicStream {
  public:
    // Sample frames per queued buffer (about 0.19 s at 44.1 kHz) and buffers in the queue.
    static constexpr int kBufferFrames = 8192;
    static constexpr int kBuffers = 4;

    // The Ogg Vorbis file at a data path opened and its first samples decoded; null when the path names
    // no Ogg Vorbis file that can be decoded. A looping stream starts again after its last sample.
    static std::unique_ptr<gxtkMusicStream> Open(const String& path, bool loop);
    ~gxtkMusicStream();
    gxtkMusicStream(const gxtkMusicStream&) = delete;
    gxtkMusicStream& operator=(const gxtkMusicStream&) = delete;

    // Queues the first buffers on source (which must be stopped and hold no buffer), starts it and the
    // decoding thread. While *state is 1 and *suspended is false the thread restarts a source that ran
    // dry before the end. Called with lock held by the caller.
    void Start(ALuint source, std::mutex& lock, const int* state, const bool* suspended);
    // Stops the thread, then the source, and takes the buffers off it. Called without the lock.
    void Stop();
    // Every sample of a tune that does not loop is queued: a stopped source has then played it out.
    bool AllQueued() const { return allQueued_; }

  private:
    gxtkMusicStream() = default;

    FILE* file_ = nullptr;
    gxtkTuneChunks tune_;  // decoded samples waiting for a free buffer
    ALuint source_ = 0;
    std::vector<ALuint> buffers_;  // every buffer made for the queue
    std::vector<ALuint> free_;     // buffers not in the queue
    std::atomic<bool> allQueued_{false};
    std::mutex* lock_ = nullptr;
    const int* state_ = nullptr;
    const bool* suspended_ = nullptr;
    bool stop_ = false;
    std::condition_variable wake_;
    std::thread thread_;

    // Takes played buffers off the queue and puts the waiting chunk into a free one; true when a chunk
    // was queued. Called with the lock held.
    bool Refill();
    void Run();
};
