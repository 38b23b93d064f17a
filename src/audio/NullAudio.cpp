// What every audio device shares (the one device, samples, the discarded buffers) and the null device.
#include <cstdlib>

#include "audio/gxtkAudio.h"
#include "host/AudioReaders.h"
#include "host/BBGame.h"

gxtkAudio* gxtkAudio::audio = nullptr;
Array<unsigned int> discarded;

gxtkSample::~gxtkSample() {
    Discard();
    // A channel only remembers what it last played; it must not keep pointing at a sample that is gone.
    if (gxtkAudio::audio) {
        for (gxtkChannel& ch : gxtkAudio::audio->channels) {
            if (ch.sample == this) ch.sample = nullptr;
        }
    }
}

int gxtkSample::Discard() {
    if (buffer != 0) {
        discarded.push_back(buffer);
        buffer = 0;
    }
    return 0;
}

gxtkSample* gxtkNullAudio::LoadSample(const String& path) {
    gxtkSample* sample = new gxtkSample();
    if (!LoadSample__UNSAFE__(sample, path)) {
        delete sample;
        return nullptr;
    }
    return sample;
}

bool gxtkNullAudio::LoadSample__UNSAFE__(gxtkSample* sample, const String& path) {
    if (!sample || !BBGame::_game) return false;
    if (!decode_) {
        // Only whether the file is there, as a decoding device would find out first.
        FILE* f = BBGame::_game->OpenFile(path, "rb");
        if (!f) return false;
        std::fclose(f);
        return true;
    }
    int length = 0, channelCount = 0, bytesPerSample = 0, hertz = 0;
    unsigned char* data = BBGame::_game->LoadAudioData(path, &length, &channelCount, &bytesPerSample, &hertz);
    if (!data) return false;
    std::free(data);
    BBGame::NoteFreed(static_cast<size_t>(length) * channelCount * bytesPerSample);
    return true;
}

int gxtkNullAudio::PlaySample(gxtkSample* sample, int channel, int flags) {
    if (!sample || !ValidChannel(channel)) return -1;
    gxtkChannel& ch = channels[channel];
    ch.sample = sample;
    ch.flags = flags;
    ch.state = 1;
    return 0;
}

int gxtkNullAudio::StopChannel(int channel) {
    if (ValidChannel(channel)) channels[channel].state = 0;
    return 0;
}

int gxtkNullAudio::PauseChannel(int channel) {
    if (ValidChannel(channel) && channels[channel].state == 1) channels[channel].state = 2;
    return 0;
}

int gxtkNullAudio::ResumeChannel(int channel) {
    if (ValidChannel(channel) && channels[channel].state == 2) channels[channel].state = 1;
    return 0;
}

int gxtkNullAudio::PlayMusic(const String& path, int flags) {
    gxtkSample* tune = LoadSample(path);
    if (!tune) return -1;
    const int result = PlaySample(tune, kMusicChannel, flags);
    delete music_;
    music_ = tune;
    return result;
}
