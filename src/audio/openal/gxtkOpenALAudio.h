// gxtkOpenALAudio: the audio device over OpenAL, with lazy sources, source stealing and streamed music.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <mutex>

#include "audio/gxtkAudio.h"

class gxtkMusicStream;

class gxtkOpenALAudio : public gxtkAudio {
  public:
    ALCdevice* device = nullptr;    // null when no output device could be opened
    ALCcontext* context = nullptr;  // the context made current at creation

    // Opens the output device, prints what failed, and takes the music channel's source.
    gxtkOpenALAudio();
    // The device lives for the whole run; destroying it only forgets it (OpenAL stays open).
    ~gxtkOpenALAudio() override;

    int Suspend() override;
    int Resume() override;
    gxtkSample* LoadSample(const String& path) override;
    bool LoadSample__UNSAFE__(gxtkSample* sample, const String& path) override;
    int PlaySample(gxtkSample* sample, int channel, int flags) override;
    int StopChannel(int channel) override;
    int PauseChannel(int channel) override;
    int ResumeChannel(int channel) override;
    int ChannelState(int channel) override;
    int SetVolume(int channel, float volume) override;
    int SetPan(int channel, float pan) override;
    int SetRate(int channel, float rate) override;
    // An Ogg Vorbis tune is decoded while it plays, on a thread of its own or by Update; other files are
    // decoded whole.
    int PlayMusic(const String& path, int flags) override;

    // Decodes the streamed tune's next buffers when it has no thread of its own.
    void Update() override;
    // Ends the streamed tune, if any: its thread stops and its buffers leave the source.
    void StopStream();
    // Detaches buffers from sources that have stopped and deletes the discarded buffers no source holds.
    void FlushDiscarded() override;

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
};
