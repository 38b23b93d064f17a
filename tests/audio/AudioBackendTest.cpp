// The audio device under other OpenAL Soft set-ups, each in a fresh child process (OpenAL reads its
// configuration once per process): no device at all, a small source limit, and the wave-file writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "audio/AudioFiles.h"
#include "audio/AudioTestHost.h"

using namespace audiotest;

namespace {

// A child reports each failed check on stderr; it exits with 1 if any failed.
class ChildChecks {
  public:
    void Check(bool ok, const char* what) {
        if (ok) return;
        ++failures_;
        std::fprintf(stderr, "FAILED: %s\n", what);
    }
    int Failures() const { return failures_; }

  private:
    int failures_ = 0;
};

// Runs a scenario in the death-test child and leaves at once (OpenAL stays open, as in the game).
[[noreturn]] void InChild(int (*scenario)()) {
    const int failures = scenario();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(failures > 0 ? 1 : 0);
}

void SelectConfig(const TempDir& dir, const std::string& text) {
    setenv("ALSOFT_CONF", dir.Write("alsoft.conf", text).c_str(), 1);
}

// A device that cannot be opened: the wave writer without a file to write to.
int RunWithoutDevice() {
    dup2(2, 1);  // the status lines go to stdout; the parent sees stderr
    TempDir dir;
    SelectConfig(dir, "[general]\ndrivers = wave\n");
    setenv("ALSOFT_DRIVERS", "wave", 1);
    ChildChecks c;
    Host();
    gxtkOpenALAudio audio;
    c.Check(audio.device == nullptr, "no device opens");
    c.Check(audio.channels[gxtkAudio::kMusicChannel].source == 0, "no source for the music channel");
    const std::string path = dir.Write("tone.wav", SineWav(440, 22050, 0.2));
    gxtkSample* sample = audio.LoadSample(String(path));
    c.Check(sample != nullptr, "a readable file still gives a sample");
    c.Check(audio.PlaySample(sample, 0, 0) == -1, "nothing can play");
    c.Check(audio.ChannelState(0) == 0, "the channel stays stopped");
    audio.SetVolume(0, 0.5f);
    audio.SetPan(0, 1);
    audio.SetRate(0, 2);
    audio.PauseChannel(0);
    audio.ResumeChannel(0);
    audio.StopChannel(0);
    audio.Suspend();
    audio.Resume();
    c.Check(audio.PlayMusic(String(path), 1) == -1, "music reports that it does not play");
    c.Check(audio.MusicState() == 0, "the music channel stays stopped");
    audio.SetMusicVolume(1);
    audio.PauseMusic();
    audio.ResumeMusic();
    audio.StopMusic();
    delete sample;
    audio.FlushDiscarded();
    std::printf("still running\n");
    return c.Failures();
}

TEST(AudioBackend, MachineWithoutSoundDevicePrintsTheErrorAndCarriesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild(RunWithoutDevice), ::testing::ExitedWithCode(0),
                "opening openal device\nOpenAl error: alcOpenDevice failed\n(.|\n)*still running");
}

// OpenAL Soft limited to four sources: the music channel holds one from the start, three effects take
// the rest, and a fourth effect has to wait for one of them to finish.
int RunWithFourSources() {
    TempDir dir;
    SelectConfig(dir, "[general]\nsources = 4\n");
    setenv("ALSOFT_DRIVERS", "null", 1);
    ChildChecks c;
    Host();
    gxtkOpenALAudio audio;
    c.Check(audio.device != nullptr, "the null device opens");
    gxtkSample* loop = audio.LoadSample(String(dir.Write("loop.wav", SineWav(440, 22050, 0.5))));
    gxtkSample* blip = audio.LoadSample(String(dir.Write("blip.wav", SineWav(880, 22050, 0.005))));
    c.Check(loop && blip, "samples load");
    c.Check(audio.PlaySample(loop, 0, 1) == 0 && audio.PlaySample(loop, 1, 1) == 0, "two loops start");
    c.Check(audio.PlaySample(blip, 2, 0) == 0, "a one-shot starts");
    c.Check(audio.PlaySample(loop, 3, 1) == -1, "no source is free while all three are busy");
    c.Check(audio.channels[3].source == 0, "the refused channel has no source");
    audio.SetVolume(4, 0.5f);  // harmless without a source
    c.Check(audio.channels[4].source == 0, "setting a parameter finds no source either");

    // The one-shot ends: its channel still reads "playing" inside, but the search looks and takes it.
    const ALuint blipSource = audio.channels[2].source;
    c.Check(WaitUntil([&] { return SourceInt(blipSource, AL_SOURCE_STATE) == AL_STOPPED; }), "the blip ends");
    c.Check(audio.channels[2].state == 1, "nobody has noticed the end yet");
    c.Check(audio.PlaySample(loop, 3, 1) == 0, "the fourth effect takes the finished channel's source");
    c.Check(audio.channels[3].source == blipSource && audio.channels[2].source == 0, "the source moved");
    c.Check(audio.ChannelState(2) == 0 && audio.ChannelState(3) == 1, "states after the move");

    // A channel stopped on purpose gives its source up as well, to the first channel that asks.
    const ALuint loopSource = audio.channels[1].source;
    audio.StopChannel(1);
    audio.SetPan(5, 1);
    c.Check(audio.channels[5].source == loopSource && audio.channels[1].source == 0,
            "stopped channel's source");
    // Channel 5 holds a source but plays nothing, so it is the next to give it up.
    c.Check(audio.PlaySample(loop, 1, 1) == 0 && audio.channels[1].source == loopSource, "taken back");
    c.Check(audio.channels[5].source == 0, "from the idle channel");
    c.Check(audio.PlaySample(loop, 6, 1) == -1, "and now every source is busy again");
    c.Check(audio.ChannelState(0) == 1 && audio.ChannelState(3) == 1, "the playing loops were never touched");
    return c.Failures();
}

TEST(AudioBackend, ChannelsTakeTheSourcesOfFinishedChannelsWhenOpenAlRunsOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild(RunWithFourSources), ::testing::ExitedWithCode(0), "");
}

struct WaveFile {
    int formatTag = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads the 16-bit output of the wave-file backend (it writes the extensible WAV header).
bool ReadWave(const std::string& path, WaveFile& out) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) {
        return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    };
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string tag = bytes.substr(at, 4);
        const size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) return false;
        if (tag == "fmt " && size >= 16) {
            out.formatTag = u16(body);
            out.channels = u16(body + 2);
            out.rate = static_cast<int>(u32(body + 4));
            out.bits = u16(body + 14);
        } else if (tag == "data") {
            for (size_t i = 0; i + 1 < size; i += 2)
                out.samples.push_back(static_cast<int16_t>(u16(body + i)));
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// Plays a generated 441 Hz tone of 0.3 s, sampled at 44100 Hz, into the wave-file writer at 22050 Hz.
int RunThroughWaveWriter() {
    TempDir dir;
    const std::string output = dir.Path() + "/out.wav";
    SelectConfig(dir,
                 "[general]\ndrivers = wave\nsample-type = int16\nchannels = mono\nfrequency = 22050\n"
                 "[wave]\nfile = " +
                     output + "\n");
    unsetenv("ALSOFT_DRIVERS");
    ChildChecks c;
    Host();
    gxtkOpenALAudio audio;
    c.Check(audio.device != nullptr, "the wave writer opens");
    gxtkSample* tone = audio.LoadSample(String(dir.Write("tone.wav", SineWav(441, 44100, 0.3))));
    c.Check(tone != nullptr, "the tone loads");
    c.Check(audio.PlaySample(tone, 0, 0) == 0, "the tone starts");
    c.Check(WaitUntil([&] { return audio.ChannelState(0) == 0; }), "the tone ends");
    // The writer completes its file when the device closes; the game itself never closes it.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(audio.context);
    alcCloseDevice(audio.device);

    WaveFile wave;
    c.Check(ReadWave(output, wave), "the output is a WAV file");
    c.Check(wave.channels == 1 && wave.bits == 16 && wave.rate == 22050, "the configured output format");
    // The span from the first to the last clearly audible sample, and the zero crossings within it.
    size_t first = wave.samples.size(), last = 0;
    for (size_t i = 0; i < wave.samples.size(); ++i) {
        if (std::abs(wave.samples[i]) > 1000) {
            first = std::min(first, i);
            last = i;
        }
    }
    c.Check(first < last, "the output is not silent");
    if (first < last) {
        int crossings = 0;
        double energy = 0;
        for (size_t i = first + 1; i <= last; ++i) {
            if ((wave.samples[i - 1] < 0) != (wave.samples[i] < 0)) ++crossings;
            energy += static_cast<double>(wave.samples[i]) * wave.samples[i];
        }
        const double seconds = static_cast<double>(last - first) / 22050;
        const double hertz = crossings / 2.0 / seconds;
        const double rms = std::sqrt(energy / static_cast<double>(last - first));
        std::fprintf(stderr, "heard %.3f s at %.1f Hz, rms %.0f\n", seconds, hertz, rms);
        c.Check(std::abs(seconds - 0.3) < 0.02, "the tone lasts as long as it was recorded");
        c.Check(std::abs(hertz - 441) < 10, "the tone keeps its pitch");
        c.Check(rms > 3000, "the tone is loud");
    }
    return c.Failures();
}

TEST(AudioBackend, WaveWriterRecordsTheToneAtItsRecordedRate) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild(RunThroughWaveWriter), ::testing::ExitedWithCode(0), "heard");
}

}  // namespace
