// gxtkAudio: the OpenAL audio device with 33 channels, its samples and the list of buffers awaiting deletion.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <mutex>

#include "core/Array.h"
#include "core/String.h"

class gxtkSample;
class gxtkMusicStream;

// One playback channel; channels 0..31 play effects, channel 32 plays music.
struct gxtkChannel {
    ALuint source = 0;             // 0 until the channel first needs one (or after another channel took it)
    gxtkSample* sample = nullptr;  // the sample last started here
    int flags = 0;                 // non-zero: looping
    int state = 0;                 // 0 stopped, 1 playing, 2 paused
};

// One decoded sound held whole in an OpenAL buffer.
class gxtkSample {
  public:
    ALuint buffer = 0;  // 0 when the sample has no data or was discarded

    gxtkSample() = default;
    gxtkSample(const gxtkSample&) = delete;
    gxtkSample& operator=(const gxtkSample&) = delete;
    // Queues the buffer for deletion once no source plays it.
    virtual ~gxtkSample();
    // Gives the buffer up: it goes on `discarded` and the sample keeps 0.
    virtual int Discard();
};

class gxtkAudio {
  public:
    static constexpr int kChannels = 33;
    static constexpr int kMusicChannel = 32;

    ALCdevice* device = nullptr;    // null when no output device could be opened
    ALCcontext* context = nullptr;  // the context made current at creation
    gxtkChannel channels[kChannels];

    // The one device; samples and source stealing reach the channels through it.
    static gxtkAudio* audio;

    // Opens the output device, prints what failed, and takes the music channel's source.
    gxtkAudio();
    gxtkAudio(const gxtkAudio&) = delete;
    gxtkAudio& operator=(const gxtkAudio&) = delete;
    // The device lives for the whole run; destroying it only forgets it (OpenAL stays open).
    virtual ~gxtkAudio();

    // Pause and continue what is playing, around an application suspension; channels paused by
    // PauseChannel stay paused.
    virtual int Suspend();
    virtual int Resume();
    // A new sample holding the decoded file, or null when it cannot be read.
    virtual gxtkSample* LoadSample(const String& path);
    // Decodes the file into a fresh buffer of the sample; false when the host could not decode it.
    virtual bool LoadSample__UNSAFE__(gxtkSample* sample, const String& path);
    // Starts the sample from its beginning (looping when flags is non-zero); 0, or -1 without a source.
    virtual int PlaySample(gxtkSample* sample, int channel, int flags);
    virtual int StopChannel(int channel);
    virtual int PauseChannel(int channel);
    virtual int ResumeChannel(int channel);
    // 0 stopped, 1 playing, 2 paused; notices a sound that has ended.
    virtual int ChannelState(int channel);
    // Source parameters stay with the channel's source for later sounds.
    virtual int SetVolume(int channel, float volume);
    // Pan is an angle in radians around the listener: 0 straight ahead, positive to the right.
    virtual int SetPan(int channel, float pan);
    virtual int SetRate(int channel, float rate);
    // Plays the file on the music channel, looping when flags is non-zero; 0 when it plays, -1 otherwise.
    // An Ogg Vorbis tune is decoded while it plays, on a thread of its own, or by Update when the host
    // runs no threads (BBGame::UsesThreads); other files are decoded whole.
    virtual int PlayMusic(const String& path, int flags);
    virtual int StopMusic();
    virtual int PauseMusic();
    virtual int ResumeMusic();
    virtual int MusicState();
    virtual int SetMusicVolume(float volume);

    // Once per update: decodes the streamed tune's next buffers when it has no thread of its own.
    void Update();
    // Ends the streamed tune, if any: its thread stops and its buffers leave the source.
    void StopStream();
    // Detaches buffers from sources that have stopped and deletes the discarded buffers no source holds.
    void FlushDiscarded();

  private:
    // The tune on the music channel; replaced (and its buffer queued for deletion) by the next one.
    gxtkSample* music_ = nullptr;
    // The streamed tune on the music channel, if any. Its thread shares the music channel's source, so
    // the music channel's OpenAL calls are made under musicLock_ while it exists.
    std::unique_ptr<gxtkMusicStream> stream_;
    std::mutex musicLock_;
    bool suspended_ = false;
    // Whether a stopped source means the channel's sound has ended (rather than a stream running dry).
    bool Ended(int channel) const;

    // The channel's source, generated on first use or taken from a finished effect channel; 0 if none.
    ALuint AcquireSource(int channel);
    static bool ValidChannel(int channel) { return channel >= 0 && channel < kChannels; }
};

// Buffer names of discarded samples that OpenAL has not yet agreed to delete.
extern Array<ALuint> discarded;
