// Benchmarks of the audio device: decoding effects and tunes at load time, and the cost of starting a sound.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "../tests/audio/AudioFiles.h"
#include "audio/openal/gxtkOpenALAudio.h"
#include "host/glfw/BBGlfwGame.h"

namespace {

using audiotest::OggVorbis;
using audiotest::Sine;
using audiotest::SineWav;
using audiotest::TempDir;

struct Fixture {
    TempDir dir;
    BBGlfwGame host;
    std::unique_ptr<gxtkAudio> audio;
    std::string effect, tune;

    Fixture() {
        // The silent backend: what is measured is our side and OpenAL's bookkeeping, not a sound card.
        setenv("ALSOFT_DRIVERS", "null", 1);
        audio = std::make_unique<gxtkOpenALAudio>();
        effect = dir.Write("effect.wav", SineWav(440, 22050, 1.0));
        tune = dir.Write("tune.ogg", OggVorbis(Sine(440, 44100, 10.0, 2), 2, 44100));
    }
};

Fixture& TheFixture() {
    static Fixture* f = new Fixture();
    return *f;
}

void Decode(benchmark::State& state, const std::string& path, double seconds) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        int length = 0, channels = 0, bytes = 0, hertz = 0;
        unsigned char* pcm = f.host.LoadAudioData(String(path), &length, &channels, &bytes, &hertz);
        benchmark::DoNotOptimize(pcm);
        if (!pcm) state.SkipWithError("the file did not decode");
        std::free(pcm);
    }
    state.counters["sound_seconds_per_second"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// One second of a 16-bit mono effect at 22050 Hz, read from a WAV file.
void BM_DecodeWavEffect(benchmark::State& state) {
    Decode(state, TheFixture().effect, 1.0);
}
BENCHMARK(BM_DecodeWavEffect)->Unit(benchmark::kMicrosecond);

// Ten seconds of a stereo tune at 44100 Hz, read from an Ogg Vorbis file.
void BM_DecodeOggTune(benchmark::State& state) {
    Decode(state, TheFixture().tune, 10.0);
}
BENCHMARK(BM_DecodeOggTune)->Unit(benchmark::kMillisecond);

// Decoding plus the upload into a new OpenAL buffer (and its deletion at the next load).
void BM_LoadSampleEffect(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        std::unique_ptr<gxtkSample> sample(f.audio->LoadSample(String(f.effect)));
        if (!sample) state.SkipWithError("the sample did not load");
    }
}
BENCHMARK(BM_LoadSampleEffect)->Unit(benchmark::kMicrosecond);

// Starting an effect on a channel, as the game does for every shot, with its rate, volume and pan.
void BM_PlayEffect(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::unique_ptr<gxtkSample> sample(f.audio->LoadSample(String(f.effect)));
    int channel = 0;
    for (auto _ : state) {
        channel = (channel + 1) % 24;
        f.audio->StopChannel(channel);
        if (f.audio->PlaySample(sample.get(), channel, 0) != 0) state.SkipWithError("no source");
        f.audio->SetRate(channel, 1.1f);
        f.audio->SetVolume(channel, 0.5f);
        f.audio->SetPan(channel, 0.0f);
    }
    for (int ch = 0; ch < 24; ++ch) f.audio->StopChannel(ch);
}
BENCHMARK(BM_PlayEffect)->Unit(benchmark::kMicrosecond);

}  // namespace
