// The bb_audio_* functions: data paths fixed up, then handed to the current audio device.
#include "audio/Audio.h"

#include "host/Data.h"

// Each call goes to whichever device was set last, and without one it falls through to a fixed
// result. Loading wraps the device's sample in a c_Sound, which playing unwraps again.
gxtkAudio* bb_audio_device = nullptr;

// Swaps the pointer only; the previous device is neither stopped nor deleted here.
int bb_audio_SetAudioDevice(gxtkAudio* device) {
    bb_audio_device = device;
    return 0;
}

c_Sound* bb_audio_LoadSound(const String& path) {
    if (!bb_audio_device) return nullptr;
    gxtkSample* sample = bb_audio_device->LoadSample(bb_data_FixDataPath(path));
    // The caller owns the new c_Sound, and deleting it deletes the sample.
    return sample ? new c_Sound(sample) : nullptr;
}

int bb_audio_PlaySound(c_Sound* sound, int channel, int flags) {
    // The device's result is dropped, so a refused channel such as 33 still returns 0.
    if (bb_audio_device && sound && sound->sample) bb_audio_device->PlaySample(sound->sample, channel, flags);
    return 0;
}

int bb_audio_StopChannel(int channel) {
    if (bb_audio_device) bb_audio_device->StopChannel(channel);
    return 0;
}

int bb_audio_SetChannelVolume(int channel, float volume) {
    if (bb_audio_device) bb_audio_device->SetVolume(channel, volume);
    return 0;
}

int bb_audio_SetChannelPan(int channel, float pan) {
    if (bb_audio_device) bb_audio_device->SetPan(channel, pan);
    return 0;
}

int bb_audio_SetChannelRate(int channel, float rate) {
    if (bb_audio_device) bb_audio_device->SetRate(channel, rate);
    return 0;
}

int bb_audio_PlayMusic(const String& path, int flags) {
    if (!bb_audio_device) return -1;
    return bb_audio_device->PlayMusic(bb_data_FixDataPath(path), flags);
}

int bb_audio_StopMusic() {
    if (bb_audio_device) bb_audio_device->StopMusic();
    return 0;
}

int bb_audio_PauseMusic() {
    if (bb_audio_device) bb_audio_device->PauseMusic();
    return 0;
}

// Continues a paused tune only: after a stop the channel state is 0, not 2, and nothing restarts.
int bb_audio_ResumeMusic() {
    if (bb_audio_device) bb_audio_device->ResumeMusic();
    return 0;
}
