// Sound effects on 24 rotating channels and one tune at a time on the music channel.
#include "audio/Audio.h"
#include "game/AssetTable.h"
#include "game/MyApp.h"

namespace {

// Effects take channels 1, 2, ..., 23, 0, 1, ... in turn; 24..31 stay free and 32 plays the music.
constexpr int kEffectChannels = 24;

bool EffectsOn(const c_MyApp& app) {
    return app.saved.settings[Setting::kSoundMode] == Setting::kSoundAll ||
           app.saved.settings[Setting::kSoundMode] == Setting::kSoundEffects;
}
bool MusicOn(const c_MyApp& app) {
    return app.saved.settings[Setting::kSoundMode] == Setting::kSoundAll ||
           app.saved.settings[Setting::kSoundMode] == Setting::kSoundMusic;
}

}  // namespace

int c_MyApp::p_LoadSFX(int n) {
    if (n < 0 || n >= Length(audio.sounds)) return 0;
    delete audio.sounds[n];
    audio.sounds[n] = nullptr;
    audio.sounds[n] = bb_audio_LoadSound(String(SoundFileName(n)));
    return 0;
}

int c_MyApp::p_PlaySFX(int n, float rate, float volume, float pan) {
    if (!EffectsOn(*this) || n < 0 || n >= Length(audio.sounds) || audio.sounds[n] == nullptr) return 0;
    audio.sfxChannelCursor = (audio.sfxChannelCursor + 1) % kEffectChannels;
    const int channel = audio.sfxChannels[audio.sfxChannelCursor];
    // No priorities: the 25th effect in a row cuts off the first if it still plays.
    bb_audio_StopChannel(channel);
    bb_audio_PlaySound(audio.sounds[n], channel, 0);
    bb_audio_SetChannelRate(channel, rate);
    bb_audio_SetChannelVolume(channel, volume);
    bb_audio_SetChannelPan(channel, pan);
    return 0;
}

int c_MyApp::p_PlayTune(const String& name, int loop) {
    if (bb_Orvantide_HasMusicStream == 0) return 0;
    // "-1" restarts the tune last asked for (after the sound setting changed).
    String tune = name;
    if (tune == String("-1") && !audio.currentTune.Empty()) tune = audio.currentTune;
    if (tune.Empty()) return 0;
    audio.currentTune = tune;
    if (audio.musicOn == 1) p_StopTune();
    // With music switched off the tune is only remembered, so that switching it on can restart it.
    if (MusicOn(*this)) {
        bb_audio_PlayMusic(TuneFileName(tune), loop != 0 ? 1 : 0);
        audio.musicOn = 1;
    }
    return 0;
}

int c_MyApp::p_StopTune() {
    bb_audio_StopMusic();
    audio.musicOn = 0;
    return 0;
}
