// gxtkAudio: the audio device interface with 33 channels, its samples and the list of buffers awaiting
// deletion; the null device that every host without sound uses.
#pragma once

#include "core/Array.h"
#include "core/String.h"

class gxtkSample;

// One playback channel; channels 0..31 play effects, channel 32 plays music.
struct gxtkChannel {
    unsigned int source = 0;       // the backend's voice; 0 until the channel first needs one
    gxtkSample* sample = nullptr;  // the sample last started here
    int flags = 0;                 // non-zero: looping
    int state = 0;                 // 0 stopped, 1 playing, 2 paused
};

// One decoded sound held whole in a backend buffer.
class gxtkSample {
  public:
    unsigned int buffer = 0;  // 0 when the sample has no data or was discarded

    gxtkSample() = default;
    gxtkSample(const gxtkSample&) = delete;
    gxtkSample& operator=(const gxtkSample&) = delete;
    // Queues the buffer for deletion once no source plays it.
    virtual ~gxtkSample();
    // Gives the buffer up: it goes on `discarded` and the sample keeps 0.
    virtual int Discard();
};

// The device the game plays through. The channel records are the device's own: every device keeps them as
// the game's calls leave them, so what the game and its tests read back does not depend on the backend.
class gxtkAudio {
  public:
    static constexpr int kChannels = 33;
    static constexpr int kMusicChannel = 32;

    gxtkChannel channels[kChannels];

    // The one device; samples reach the channels through it.
    static gxtkAudio* audio;

    gxtkAudio() { audio = this; }
    gxtkAudio(const gxtkAudio&) = delete;
    gxtkAudio& operator=(const gxtkAudio&) = delete;
    virtual ~gxtkAudio() {
        if (audio == this) audio = nullptr;
    }

    // Pause and continue what is playing, around an application suspension; channels paused by
    // PauseChannel stay paused.
    virtual int Suspend() = 0;
    virtual int Resume() = 0;
    // A new sample holding the decoded file, or null when it cannot be read.
    virtual gxtkSample* LoadSample(const String& path) = 0;
    // Decodes the file into a fresh buffer of the sample; false when the host could not decode it.
    virtual bool LoadSample__UNSAFE__(gxtkSample* sample, const String& path) = 0;
    // Starts the sample from its beginning (looping when flags is non-zero); 0, or -1 without a source.
    virtual int PlaySample(gxtkSample* sample, int channel, int flags) = 0;
    virtual int StopChannel(int channel) = 0;
    virtual int PauseChannel(int channel) = 0;
    virtual int ResumeChannel(int channel) = 0;
    // 0 stopped, 1 playing, 2 paused; notices a sound that has ended.
    virtual int ChannelState(int channel) = 0;
    // Source parameters stay with the channel's source for later sounds.
    virtual int SetVolume(int channel, float volume) = 0;
    // Pan is an angle in radians around the listener: 0 straight ahead, positive to the right.
    virtual int SetPan(int channel, float pan) = 0;
    virtual int SetRate(int channel, float rate) = 0;
    // Plays the file on the music channel, looping when flags is non-zero; 0 when it plays, -1 otherwise.
    // An Ogg Vorbis tune is decoded while it plays, on a thread of its own, or by Update when the host
    // runs no threads (BBGame::UsesThreads); other files are decoded whole.
    virtual int PlayMusic(const String& path, int flags) = 0;
    virtual int StopMusic() { return StopChannel(kMusicChannel); }
    virtual int PauseMusic() { return PauseChannel(kMusicChannel); }
    virtual int ResumeMusic() { return ResumeChannel(kMusicChannel); }
    virtual int MusicState() { return ChannelState(kMusicChannel); }
    virtual int SetMusicVolume(float volume) { return SetVolume(kMusicChannel, volume); }

    // Once per update: decodes the streamed tune's next buffers when it has no thread of its own.
    virtual void Update() {}
    // Deletes the discarded buffers no source holds any more (nothing to do without a backend).
    virtual void FlushDiscarded() {}

  protected:
    static bool ValidChannel(int channel) { return channel >= 0 && channel < kChannels; }
};

// The device of a host without sound (a verifier, a test): it accepts every call and keeps the channel
// records exactly as a sounding device does (a started sound plays until it is stopped, since nothing
// runs out here), so the game cannot tell it apart. Samples are decoded, so that a missing or broken
// file gives null as it does with sound; `decode` false (a verifier's mode) skips even that and gives
// every existing file an empty sample.
class gxtkNullAudio : public gxtkAudio {
  public:
    explicit gxtkNullAudio(bool decode = true) : decode_(decode) {}

    int Suspend() override { return 0; }
    int Resume() override { return 0; }
    gxtkSample* LoadSample(const String& path) override;
    bool LoadSample__UNSAFE__(gxtkSample* sample, const String& path) override;
    int PlaySample(gxtkSample* sample, int channel, int flags) override;
    int StopChannel(int channel) override;
    int PauseChannel(int channel) override;
    int ResumeChannel(int channel) override;
    int ChannelState(int channel) override { return ValidChannel(channel) ? channels[channel].state : 0; }
    int SetVolume(int channel, float volume) override { return 0; }
    int SetPan(int channel, float pan) override { return 0; }
    int SetRate(int channel, float rate) override { return 0; }
    int PlayMusic(const String& path, int flags) override;

  private:
    bool decode_;
    gxtkSample* music_ = nullptr;  // the tune on the music channel
};

// Buffer names of discarded samples that the backend has not yet agreed to delete.
extern Array<unsigned int> discarded;
