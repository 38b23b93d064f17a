// gxtkMusicStream: Ogg Vorbis tunes decoded on a thread of their own, or from the audio device's update, into
// a short queue of OpenAL buffers.
#include "audio/openal/MusicStream.h"

#include <chrono>

#include "core/String.h"
#include "host/BBGame.h"

namespace {

// How often the decoding thread looks at the queue when it has nothing to do: well within the time the
// queued buffers play.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

bool gxtkTuneChunks::Open(FILE* file, bool loop) {
    file_ = file;
    loop_ = loop;
    frames_ = 0;
    ended_ = false;
    if (!ogg_.Open(file)) return false;
    chunk_.assign(static_cast<size_t>(ogg_.Channels()) * OggFrames::kFrameRoom, 0);
    return true;
}

void gxtkTuneChunks::Fill(int frames) {
    const int channels = ogg_.Channels();
    bool restarted = false;
    while (!ended_ && frames_ < frames) {
        // Room for one more Vorbis frame after what is held.
        const size_t need = static_cast<size_t>(frames_ + OggFrames::kFrameRoom) * channels;
        if (chunk_.size() < need) chunk_.resize(need);
        const int got = ogg_.Next(chunk_.data() + static_cast<size_t>(frames_) * channels,
                                  static_cast<int>(chunk_.size()) - frames_ * channels);
        if (got > 0) {
            frames_ += got;
            restarted = false;
            continue;
        }
        // The end: a looping tune goes on with its first sample, decoded afresh exactly as the first
        // time. A file that yields nothing right after a restart has nothing more to give.
        if (!loop_ || restarted || std::fseek(file_, 0, SEEK_SET) != 0 || !ogg_.Open(file_)) {
            ended_ = true;
        } else {
            restarted = true;
        }
    }
}

std::unique_ptr<gxtkMusicStream> gxtkMusicStream::Open(const String& path, bool loop) {
    if (AudioFileExtension(path) != String(".ogg") || !BBGame::_game) return nullptr;
    std::unique_ptr<gxtkMusicStream> stream(new gxtkMusicStream());
    stream->file_ = BBGame::_game->OpenFile(path, "rb");
    if (!stream->file_ || !stream->tune_.Open(stream->file_, loop)) return nullptr;
    // A file that decodes to nothing plays nothing: the whole-file reader refuses it too.
    stream->tune_.Fill(kBufferFrames);
    if (stream->tune_.Frames() == 0) return nullptr;
    return stream;
}

gxtkMusicStream::~gxtkMusicStream() {
    Stop();
    if (file_) std::fclose(file_);
}

bool gxtkMusicStream::Refill() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        if (buffer) free_.push_back(buffer);
    }
    if (tune_.Ended() && tune_.Frames() == 0) allQueued_ = true;
    if (tune_.Frames() == 0 || free_.empty()) return false;
    const ALuint buffer = free_.back();
    free_.pop_back();
    const int channels = tune_.Channels();
    if (tap_) tap_(tune_.Samples(), tune_.Frames(), channels);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, tune_.Samples(),
                 tune_.Frames() * channels * static_cast<int>(sizeof(short)), tune_.Hertz());
    alSourceQueueBuffers(source_, 1, &buffer);
    tune_.Clear();
    if (tune_.Ended()) allQueued_ = true;
    return true;
}

void gxtkMusicStream::Start(ALuint source, std::mutex& lock, const int* state, const bool* suspended,
                            bool threads) {
    source_ = source;
    lock_ = &lock;
    state_ = state;
    suspended_ = suspended;
    buffers_.assign(kBuffers, 0);
    alGenBuffers(kBuffers, buffers_.data());
    for (ALuint b : buffers_)
        if (b) free_.push_back(b);
    // The first buffers go up at once, so the tune starts with this call as a whole-file tune would; the
    // thread (or the pump) decodes the rest.
    Refill();
    tune_.Fill(kBufferFrames);
    Refill();
    alSourcei(source_, AL_LOOPING, AL_FALSE);
    alSourcePlay(source_);
    if (threads) thread_ = std::thread([this] { Run(); });
}

bool gxtkMusicStream::QueueAndKeepPlaying() {
    const bool queued = Refill();
    ALint state = 0, inQueue = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &inQueue);
    // A source that ran dry before the end (the machine was too busy to decode in time) goes on
    // where it stopped, unless the channel is paused or the application suspended meanwhile.
    if (state == AL_STOPPED && inQueue > 0 && !allQueued_ && *state_ == 1 && !*suspended_) {
        ++dryRuns_;
        alSourcePlay(source_);
    }
    return queued;
}

void gxtkMusicStream::Pump() {
    if (thread_.joinable() || !source_) return;
    // The thread's work without its waits: every free buffer filled, one chunk decoded ahead.
    for (;;) {
        if (tune_.Frames() == 0 && !tune_.Ended()) tune_.Fill(kBufferFrames);
        if (!QueueAndKeepPlaying()) return;
    }
}

void gxtkMusicStream::Run() {
    std::unique_lock<std::mutex> held(*lock_);
    while (!stop_) {
        if (tune_.Frames() == 0 && !tune_.Ended()) {
            // Decoding touches only this stream's own decoder, so it runs without the lock.
            held.unlock();
            tune_.Fill(kBufferFrames);
            held.lock();
            continue;
        }
        if (!QueueAndKeepPlaying()) wake_.wait_for(held, kPollInterval, [this] { return stop_; });
    }
}

void gxtkMusicStream::Stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> held(*lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    if (source_) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        source_ = 0;
    }
    if (!buffers_.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        buffers_.clear();
        free_.clear();
    }
}
