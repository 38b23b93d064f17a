// The game's side of the audio device: c_Sound handles and the bb_audio_* functions.
#pragma once

#include "audio/gxtkAudio.h"
#include "core/String.h"

// A loaded sound; it owns its sample, whose buffer is released once no channel plays it.
class c_Sound {
  public:
    gxtkSample* sample = nullptr;

    explicit c_Sound(gxtkSample* sample) : sample(sample) {}
    c_Sound(const c_Sound&) = delete;
    c_Sound& operator=(const c_Sound&) = delete;
    virtual ~c_Sound() { delete sample; }
};

// The device every bb_audio_* function uses; null until the game starts (then every call does nothing).
extern gxtkAudio* bb_audio_device;

int bb_audio_SetAudioDevice(gxtkAudio* device);
// Null when the file is missing or cannot be decoded. Paths are data paths, as for every loader.
c_Sound* bb_audio_LoadSound(const String& path);
// Nothing happens for a null sound or one without a sample.
int bb_audio_PlaySound(c_Sound* sound, int channel, int flags);
int bb_audio_StopChannel(int channel);
int bb_audio_SetChannelVolume(int channel, float volume);
int bb_audio_SetChannelPan(int channel, float pan);
int bb_audio_SetChannelRate(int channel, float rate);
// 0 when the tune plays, -1 when it could not be loaded or started.
int bb_audio_PlayMusic(const String& path, int flags);
int bb_audio_StopMusic();
int bb_audio_PauseMusic();
int bb_audio_ResumeMusic();
