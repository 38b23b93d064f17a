// The OpenAL audio device: opening, lazy sources and source stealing, channel states, samples and music.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/openal/MusicStream.h"
#include "audio/openal/gxtkOpenALAudio.h"
#include "core/Error.h"
#include "host/AudioReaders.h"
#include "host/BBGame.h"

namespace {

ALint SourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// The OpenAL format for the decoded layout; 0 when none fits (such a sample stays silent).
ALenum BufferFormat(int bytesPerSample, int channels) {
    if (bytesPerSample == 1 && channels == 1) return AL_FORMAT_MONO8;
    if (bytesPerSample == 1 && channels == 2) return AL_FORMAT_STEREO8;
    if (bytesPerSample == 2 && channels == 1) return AL_FORMAT_MONO16;
    if (bytesPerSample == 2 && channels == 2) return AL_FORMAT_STEREO16;
    return 0;
}

}  // namespace

gxtkOpenALAudio::gxtkOpenALAudio() {
    audio = this;
    device = alcOpenDevice(nullptr);
    if (!device) device = alcOpenDevice("Generic Hardware");
    if (!device) device = alcOpenDevice("Generic Software");
    bbPrint("opening openal device");
    if (!device) {
        bbPrint("OpenAl error: alcOpenDevice failed");
        std::fputs("no sound device; playing silently\n", stderr);
        std::fflush(stderr);
    } else {
        context = alcCreateContext(device, nullptr);
        if (!context) {
            bbPrint("OpenAl error: alcCreateContext failed");
        } else if (!alcMakeContextCurrent(context)) {
            bbPrint("OpenAl error: alcMakeContextCurrent failed");
        }
    }
    // A streamed tune's thread must be gone before OpenAL shuts down at the program's exit.
    static const bool stopsAtExit = std::atexit([] {
                                        if (auto* al = dynamic_cast<gxtkOpenALAudio*>(gxtkAudio::audio))
                                            al->StopStream();
                                    }) == 0;
    (void)stopsAtExit;
    // Position gives direction only (panning), never distance attenuation.
    alDistanceModel(AL_NONE);
    for (gxtkChannel& ch : channels) ch = gxtkChannel();
    AcquireSource(kMusicChannel);
}

gxtkOpenALAudio::~gxtkOpenALAudio() {
    StopStream();
    delete music_;
}

ALuint gxtkOpenALAudio::AcquireSource(int channel) {
    gxtkChannel& ch = channels[channel];
    if (ch.source) return ch.source;
    alGetError();
    ALuint source = 0;  // stays 0 when there is no current context
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR && source != 0) {
        ch.source = source;
        return source;
    }
    // Out of sources: take the one of the first effect channel whose sound has finished.
    for (int i = 0; i < kMusicChannel; ++i) {
        gxtkChannel& other = channels[i];
        if (other.source && ChannelState(i) == 0) {
            ch.source = other.source;
            other.source = 0;
            break;
        }
    }
    return ch.source;
}

void gxtkOpenALAudio::FlushDiscarded() {
    if (discarded.empty()) return;
    // A buffer can only be deleted once no source holds it. Any source that is not playing or paused
    // lets go of its buffer: PlaySample attaches a buffer every time it starts a sound, so nothing needs
    // it afterwards. This includes channels stopped by StopChannel, which would otherwise pin a
    // discarded buffer until their next sound.
    std::lock_guard<std::mutex> held(musicLock_);
    for (gxtkChannel& ch : channels) {
        // A streamed tune's queue belongs to its stream, even while the source waits for more.
        if (!ch.source || (stream_ && &ch == &channels[kMusicChannel])) continue;
        ALint state = SourceState(ch.source);
        if (state == AL_STOPPED || state == AL_INITIAL) alSourcei(ch.source, AL_BUFFER, 0);
    }
    Array<unsigned int> kept;
    for (ALuint buffer : discarded) {
        alGetError();
        alDeleteBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) kept.push_back(buffer);
    }
    discarded.swap(kept);
}

int gxtkOpenALAudio::Suspend() {
    std::lock_guard<std::mutex> held(musicLock_);
    suspended_ = true;
    for (gxtkChannel& ch : channels) {
        if (ch.state == 1 && SourceState(ch.source) == AL_PLAYING) alSourcePause(ch.source);
    }
    return 0;
}

int gxtkOpenALAudio::Resume() {
    std::lock_guard<std::mutex> held(musicLock_);
    suspended_ = false;
    for (gxtkChannel& ch : channels) {
        if (ch.state == 1 && SourceState(ch.source) == AL_PAUSED) alSourcePlay(ch.source);
    }
    return 0;
}

gxtkSample* gxtkOpenALAudio::LoadSample(const String& path) {
    FlushDiscarded();
    gxtkSample* sample = new gxtkSample();
    if (!LoadSample__UNSAFE__(sample, path)) {
        delete sample;
        return nullptr;
    }
    return sample;
}

bool gxtkOpenALAudio::LoadSample__UNSAFE__(gxtkSample* sample, const String& path) {
    if (!sample || !BBGame::_game) return false;
    int length = 0, channelCount = 0, bytesPerSample = 0, hertz = 0;
    unsigned char* data = BBGame::_game->LoadAudioData(path, &length, &channelCount, &bytesPerSample, &hertz);
    if (!data) return false;
    sample->Discard();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // Layouts OpenAL cannot take (24-bit, more than two channels) leave the buffer empty: the sample
    // exists and plays silence. No upload is attempted, so no stray OpenAL error is left behind.
    ALenum format = BufferFormat(bytesPerSample, channelCount);
    if (buffer && format) {
        alBufferData(buffer, format, data, length * channelCount * bytesPerSample, hertz);
    }
    std::free(data);
    BBGame::NoteFreed(static_cast<size_t>(length) * channelCount * bytesPerSample);
    sample->buffer = buffer;
    return true;
}

int gxtkOpenALAudio::PlaySample(gxtkSample* sample, int channel, int flags) {
    FlushDiscarded();
    if (!sample || !ValidChannel(channel)) return -1;
    if (channel == kMusicChannel) StopStream();
    ALuint source = AcquireSource(channel);
    if (!source) return -1;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sample->buffer));
    alSourcei(source, AL_LOOPING, flags ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    gxtkChannel& ch = channels[channel];
    ch.sample = sample;
    ch.flags = flags;
    ch.state = 1;
    return 0;
}

int gxtkOpenALAudio::StopChannel(int channel) {
    if (!ValidChannel(channel)) return 0;
    if (channel == kMusicChannel) StopStream();
    gxtkChannel& ch = channels[channel];
    if (ch.state != 0) {
        alSourceStop(ch.source);
        ch.state = 0;
    }
    return 0;
}

int gxtkOpenALAudio::PauseChannel(int channel) {
    if (!ValidChannel(channel)) return 0;
    std::lock_guard<std::mutex> held(musicLock_);
    gxtkChannel& ch = channels[channel];
    if (ch.state == 1) {
        if (SourceState(ch.source) == AL_STOPPED && Ended(channel)) {
            ch.state = 0;
        } else {
            alSourcePause(ch.source);
            ch.state = 2;
        }
    }
    return 0;
}

int gxtkOpenALAudio::ResumeChannel(int channel) {
    if (!ValidChannel(channel)) return 0;
    std::lock_guard<std::mutex> held(musicLock_);
    gxtkChannel& ch = channels[channel];
    if (ch.state == 2) {
        alSourcePlay(ch.source);
        ch.state = 1;
    }
    return 0;
}

int gxtkOpenALAudio::ChannelState(int channel) {
    if (!ValidChannel(channel)) return 0;
    std::lock_guard<std::mutex> held(musicLock_);
    gxtkChannel& ch = channels[channel];
    if (ch.state == 1 && SourceState(ch.source) == AL_STOPPED && Ended(channel)) ch.state = 0;
    return ch.state;
}

int gxtkOpenALAudio::SetVolume(int channel, float volume) {
    if (!ValidChannel(channel)) return 0;
    if (ALuint source = AcquireSource(channel)) alSourcef(source, AL_GAIN, volume);
    return 0;
}

int gxtkOpenALAudio::SetPan(int channel, float pan) {
    if (!ValidChannel(channel)) return 0;
    if (ALuint source = AcquireSource(channel)) {
        alSource3f(source, AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
    }
    return 0;
}

int gxtkOpenALAudio::SetRate(int channel, float rate) {
    if (!ValidChannel(channel)) return 0;
    if (ALuint source = AcquireSource(channel)) alSourcef(source, AL_PITCH, rate);
    return 0;
}

bool gxtkOpenALAudio::Ended(int channel) const {
    // A streamed tune's source also stops when it runs dry before the end; its thread restarts it.
    return channel != kMusicChannel || !stream_ || stream_->AllQueued();
}

void gxtkOpenALAudio::Update() {
    if (!stream_) return;
    std::lock_guard<std::mutex> held(musicLock_);
    stream_->Pump();
}

void gxtkOpenALAudio::StopStream() {
    if (!stream_) return;
    stream_->Stop();
    stream_.reset();
}

int gxtkOpenALAudio::PlayMusic(const String& path, int flags) {
    FlushDiscarded();
    if (std::unique_ptr<gxtkMusicStream> stream = gxtkMusicStream::Open(path, flags != 0)) {
        ALuint source = AcquireSource(kMusicChannel);
        if (!source) return -1;
        StopStream();
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        // The tune held whole before is no longer attached.
        delete music_;
        music_ = nullptr;
        gxtkChannel& ch = channels[kMusicChannel];
        std::lock_guard<std::mutex> held(musicLock_);
        ch.sample = nullptr;
        ch.flags = flags;
        ch.state = 1;
        stream_ = std::move(stream);
        stream_->Start(source, musicLock_, &ch.state, &suspended_,
                       !BBGame::_game || BBGame::_game->UsesThreads());
        return 0;
    }
    if (AudioFileExtension(path) == String(".ogg")) return -1;
    gxtkSample* tune = LoadSample(path);
    if (!tune) return -1;
    int result = PlaySample(tune, kMusicChannel, flags);
    // The previous tune is no longer attached (PlaySample replaced it, or it stays queued until the
    // channel's source lets go of it).
    delete music_;
    music_ = tune;
    return result;
}
