// gxtkMusicStream: a tune decoded a little at a time, on a thread of its own or from the audio device's
// update, and queued on the music channel's source in small OpenAL buffers.
#pragma once

#include <AL/al.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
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
    // Sample frames per queued buffer (about 0.19 s at 44.1 kHz) and buffers in the queue: about 1.5 s
    // queued ahead of what plays. Without a thread the pump runs only between updates, and one update may
    // decode a picture on the main thread; a busy machine can keep the decoding thread waiting as long.
    static constexpr int kBufferFrames = 8192;
    static constexpr int kBuffers = 8;

    // The Ogg Vorbis file at a data path opened and its first samples decoded; null when the path names
    // no Ogg Vorbis file that can be decoded. A looping stream starts again after its last sample.
    static std::unique_ptr<gxtkMusicStream> Open(const String& path, bool loop);
    ~gxtkMusicStream();
    gxtkMusicStream(const gxtkMusicStream&) = delete;
    gxtkMusicStream& operator=(const gxtkMusicStream&) = delete;

    // Queues the first buffers on source (which must be stopped and hold no buffer), starts it and, with
    // threads, the decoding thread; without, Pump decodes. While *state is 1 and *suspended is false a
    // source that ran dry before the end is restarted. Called with lock held by the caller.
    void Start(ALuint source, std::mutex& lock, const int* state, const bool* suspended, bool threads = true);
    // Without a thread: fills every buffer the source has played and decodes the next chunk, as the thread
    // would. Called with the lock held, once per update; does nothing for a stream with a thread.
    void Pump();
    // Stops the thread, then the source, and takes the buffers off it. Called without the lock.
    void Stop();
    // Times the source ran dry before the end and had to be started again (a gap in the tune).
    int DryRuns() const { return dryRuns_; }
    // Called with each chunk as it is queued (samples interleaved, frames long), under the lock; set
    // before Start.
    void SetQueuedTap(std::function<void(const short* samples, int frames, int channels)> tap) {
        tap_ = std::move(tap);
    }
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
    std::atomic<int> dryRuns_{0};
    std::function<void(const short*, int, int)> tap_;

    // Takes played buffers off the queue and puts the waiting chunk into a free one; true when a chunk
    // was queued. Called with the lock held.
    bool Refill();
    // Refills, and starts again a source that ran dry; true when a chunk was queued. Lock held.
    bool QueueAndKeepPlaying();
    void Run();
};
