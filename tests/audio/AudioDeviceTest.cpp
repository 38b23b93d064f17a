// The audio device on OpenAL Soft's null backend: channel states, source parameters, buffers, music.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "audio/Audio.h"
#include "audio/AudioFiles.h"
#include "audio/AudioTestHost.h"
#include "audio/openal/MusicStream.h"

using namespace audiotest;

namespace {

// Exercises the real audio device on OpenAL Soft, mostly by comparing two views of a channel: its
// own state (0 stopped, 1 playing, 2 paused) and the OpenAL source behind it. The tests share one
// device, so SetUp stops the channels and resets their sources before each test. WAV and Ogg files
// are generated into a temporary folder, loaded as samples or streamed as music, then played,
// paused, suspended and stopped. Buffers of discarded samples wait in a shared list until a flush
// finds that no channel still uses them. The closing tests go through the game-level functions,
// with a device and without one.
class AudioDeviceTest : public ::testing::Test {
  protected:
    gxtkOpenALAudio& audio = Device();
    TempDir dir;
    std::string blip;  // a one-shot that ends within a few milliseconds
    std::string tone;  // long enough to be still playing whenever a test looks

    void SetUp() override {
        ASSERT_NE(audio.device, nullptr) << "OpenAL Soft's null backend should always open";
        blip = dir.Write("blip.wav", SineWav(880, 22050, 0.005));
        tone = dir.Write("tone.wav", SineWav(440, 22050, 0.5));
        // Every test starts from quiet channels with neutral source parameters.
        for (int ch = 0; ch < gxtkAudio::kChannels; ++ch) {
            audio.StopChannel(ch);
            // Source 0 means the channel has not been used yet. Setting parameters on it would
            // leave an OpenAL error behind, and a later alGetError check would report it.
            if (ALuint s = audio.channels[ch].source) {
                alSourcef(s, AL_GAIN, 1);
                alSourcef(s, AL_PITCH, 1);
                // The same position that pan 0 gives: one unit straight ahead of the listener.
                alSource3f(s, AL_POSITION, 0, 0, -1);
            }
        }
        // Must follow the stops above: a buffer stays on the list while a channel still plays or
        // pauses it, so flushing first would carry buffers over from the previous test.
        audio.FlushDiscarded();
    }

    // The caller owns what LoadSample returns. The sample dies at the end of the test even if a
    // channel is still playing it; its buffer then goes through the discarded list.
    std::unique_ptr<gxtkSample> Load(const std::string& path) {
        return std::unique_ptr<gxtkSample>(audio.LoadSample(String(path)));
    }

    // Asks OpenAL directly instead of calling ChannelState, because ChannelState also updates the
    // channel's stored state and would hide whether anyone had looked before.
    bool SourceStopped(int ch) { return SourceInt(audio.channels[ch].source, AL_SOURCE_STATE) == AL_STOPPED; }

    static bool Listed(ALuint buffer) {
        return std::find(discarded.begin(), discarded.end(), buffer) != discarded.end();
    }
};

TEST_F(AudioDeviceTest, MusicChannelHasItsSourceFromTheStartOthersGetOneOnFirstUse) {
    EXPECT_NE(audio.channels[gxtkAudio::kMusicChannel].source, 0u);
    EXPECT_EQ(gxtkAudio::audio, &audio);
    const int ch = 30;  // no other test touches it
    ASSERT_EQ(audio.channels[ch].source, 0u);
    // Setting a parameter is enough to create the source; no sound has to be played first.
    audio.SetVolume(ch, 0.5f);
    const ALuint source = audio.channels[ch].source;
    ASSERT_NE(source, 0u);
    audio.SetRate(ch, 1.0f);
    // The second call must reuse the source. A fresh one would lose the volume set before.
    EXPECT_EQ(audio.channels[ch].source, source);
    EXPECT_EQ(audio.ChannelState(ch), 0);
}

TEST_F(AudioDeviceTest, OneShotEndsAndIsNoticedOnlyWhenSomeoneLooks) {
    auto sample = Load(blip);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(audio.PlaySample(sample.get(), 4, 0), 0);
    EXPECT_EQ(audio.channels[4].sample, sample.get());
    EXPECT_EQ(audio.channels[4].flags, 0);
    EXPECT_EQ(SourceInt(audio.channels[4].source, AL_LOOPING), AL_FALSE);
    // Waits on the source, not on the channel, so that the stored state is still untouched for the
    // next check.
    ASSERT_TRUE(WaitUntil([&] { return SourceStopped(4); }));
    // The sound is over, but the stored state stays 1 until ChannelState compares it with the
    // source and writes 0.
    EXPECT_EQ(audio.channels[4].state, 1);
    EXPECT_EQ(audio.ChannelState(4), 0);
    EXPECT_EQ(audio.channels[4].state, 0);
}

TEST_F(AudioDeviceTest, PauseResumeAndStopFollowTheStateMachine) {
    auto sample = Load(tone);
    // Looped, so the sound cannot run out between the steps and turn a pause or resume into a
    // stop.
    ASSERT_EQ(audio.PlaySample(sample.get(), 6, 1), 0);
    const ALuint source = audio.channels[6].source;
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
    audio.ResumeChannel(6);  // only a paused channel resumes
    EXPECT_EQ(audio.ChannelState(6), 1);
    audio.PauseChannel(6);
    EXPECT_EQ(audio.ChannelState(6), 2);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PAUSED);
    audio.PauseChannel(6);
    EXPECT_EQ(audio.ChannelState(6), 2);
    audio.ResumeChannel(6);
    EXPECT_EQ(audio.ChannelState(6), 1);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    // Stopping from the paused state has to reach the source too, which must end as AL_STOPPED and
    // not stay AL_PAUSED.
    audio.PauseChannel(6);
    audio.StopChannel(6);
    EXPECT_EQ(audio.ChannelState(6), 0);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_STOPPED);
    audio.ResumeChannel(6);  // a stopped channel stays stopped
    EXPECT_EQ(audio.ChannelState(6), 0);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(AudioDeviceTest, PausingAChannelWhoseSoundHasEndedStopsIt) {
    auto sample = Load(blip);
    ASSERT_EQ(audio.PlaySample(sample.get(), 5, 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return SourceStopped(5); }));
    // PauseChannel has to look at the source first. If it recorded 2 for a sound that is already
    // over, the ResumeChannel below would start that sound again from the beginning.
    audio.PauseChannel(5);
    EXPECT_EQ(audio.channels[5].state, 0);
    audio.ResumeChannel(5);
    EXPECT_EQ(audio.ChannelState(5), 0);
}

TEST_F(AudioDeviceTest, SuspendAndResumeLeaveAPausedChannelPaused) {
    auto sample = Load(tone);
    ASSERT_EQ(audio.PlaySample(sample.get(), 1, 1), 0);
    ASSERT_EQ(audio.PlaySample(sample.get(), 2, 1), 0);
    // Channel 2 is paused by the game, channel 1 only by the suspension. The two must stay
    // distinguishable, since both sources read AL_PAUSED while suspended.
    audio.PauseChannel(2);
    const ALuint playing = audio.channels[1].source, paused = audio.channels[2].source;

    audio.Suspend();
    EXPECT_EQ(SourceInt(playing, AL_SOURCE_STATE), AL_PAUSED);
    // Suspend pauses the source but leaves the stored state at 1; that is how Resume knows to
    // restart channel 1 and to leave channel 2, at state 2, alone.
    EXPECT_EQ(audio.ChannelState(1), 1);  // still meant to play once the application is back
    EXPECT_EQ(audio.ChannelState(2), 2);

    audio.Resume();
    EXPECT_EQ(SourceInt(playing, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(paused, AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_EQ(audio.ChannelState(1), 1);
    EXPECT_EQ(audio.ChannelState(2), 2);
}

TEST_F(AudioDeviceTest, PlayingOnABusyChannelRestartsItWithTheNewSample) {
    auto first = Load(tone);
    auto second = Load(blip);
    ASSERT_EQ(audio.PlaySample(first.get(), 3, 1), 0);
    // OpenAL refuses a new buffer on a source that is playing or paused, so the old sound must be
    // stopped before the new buffer is attached.
    ASSERT_EQ(audio.PlaySample(second.get(), 3, 0), 0);
    const ALuint source = audio.channels[3].source;
    EXPECT_EQ(SourceInt(source, AL_BUFFER), static_cast<ALint>(second->buffer));
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(audio.channels[3].sample, second.get());
    // Reads the field, not ChannelState: the blip lasts only 5 ms and may already be over, in
    // which case ChannelState would answer 0.
    EXPECT_EQ(audio.channels[3].state, 1);
}

TEST_F(AudioDeviceTest, VolumeAndRateStayWithTheChannelForLaterSounds) {
    // Set before anything plays: the values live on the OpenAL source, so attaching a sample later
    // must not reset them.
    audio.SetVolume(8, 0.25f);
    audio.SetRate(8, 1.5f);
    auto sample = Load(tone);
    ASSERT_EQ(audio.PlaySample(sample.get(), 8, 0), 0);
    ALfloat gain = 0, pitch = 0;
    alGetSourcef(audio.channels[8].source, AL_GAIN, &gain);
    alGetSourcef(audio.channels[8].source, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    audio.SetMusicVolume(0.75f);
    alGetSourcef(audio.channels[gxtkAudio::kMusicChannel].source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.75f);
}

TEST_F(AudioDeviceTest, PanIsAnAngleAroundTheListener) {
    // Distance never attenuates: position only gives direction.
    ALint model = 0;
    alGetIntegerv(AL_DISTANCE_MODEL, &model);
    EXPECT_EQ(model, AL_NONE);
    struct PanCase {
        float pan, x, z;
    };
    // Pan is in radians, with x = sin(pan) and z = -cos(pan). Pan 1 gives (0.8415, -0.5403), a
    // quarter turn gives (1, 0), fully right, and a half turn gives (0, 1), behind the listener.
    const PanCase cases[] = {
        {0, 0, -1}, {1, 0.8415f, -0.5403f}, {-1, -0.8415f, -0.5403f}, {1.5707963f, 1, 0}, {3.1415927f, 0, 1},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.pan);
        audio.SetPan(9, c.pan);
        // Starts from 9, a value no case expects, so a query that writes nothing fails the checks
        // below.
        ALfloat x = 9, y = 9, z = 9;
        alGetSource3f(audio.channels[9].source, AL_POSITION, &x, &y, &z);
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_NEAR(y, 0, 1e-6);
        EXPECT_NEAR(z, c.z, 1e-4);
    }
}

TEST_F(AudioDeviceTest, DiscardedBufferIsKeptUntilItsChannelStops) {
    auto sample = Load(tone);
    // Keep the name now: Discard sets the sample's own field to 0, and the list is then the place
    // that still knows the buffer.
    const ALuint buffer = sample->buffer;
    ASSERT_NE(buffer, 0u);
    ASSERT_EQ(audio.PlaySample(sample.get(), 10, 1), 0);
    sample->Discard();
    EXPECT_EQ(sample->buffer, 0u);
    EXPECT_TRUE(Listed(buffer));

    auto other = Load(blip);  // every load flushes the list
    EXPECT_TRUE(Listed(buffer));
    EXPECT_TRUE(alIsBuffer(buffer));
    // A paused source still holds its buffer, and OpenAL will not delete a buffer that is attached
    // to a source, so the flush has to keep it.
    audio.PauseChannel(10);
    audio.FlushDiscarded();
    EXPECT_TRUE(Listed(buffer));

    // A channel stopped on purpose lets go too, not only one whose sound ran out; starting any sound
    // flushes the list as well. (Checked before the next load, which may reuse the buffer's name.)
    audio.StopChannel(10);
    ASSERT_EQ(audio.PlaySample(other.get(), 15, 0), 0);
    EXPECT_FALSE(Listed(buffer));
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_TRUE(alIsBuffer(other->buffer));
}

TEST_F(AudioDeviceTest, DestroyedSampleIsForgottenByItsChannelAndFreedOnceItHasPlayed) {
    auto sample = Load(blip);
    const ALuint buffer = sample->buffer;
    ASSERT_EQ(audio.PlaySample(sample.get(), 11, 0), 0);
    sample.reset();
    // The destructor clears the channel's pointer; otherwise the channel would go on pointing at
    // freed memory while the sound plays out.
    EXPECT_EQ(audio.channels[11].sample, nullptr);
    EXPECT_TRUE(Listed(buffer));
    ASSERT_TRUE(WaitUntil([&] { return SourceStopped(11); }));
    // The flush therefore has to judge by the source's real state. Going by the stored state,
    // still 1, would keep the buffer until someone called ChannelState.
    EXPECT_EQ(audio.channels[11].state, 1);  // nobody has looked yet; the buffer goes all the same
    audio.FlushDiscarded();
    EXPECT_FALSE(Listed(buffer));
    EXPECT_FALSE(alIsBuffer(buffer));
    // The channel plays again as usual.
    auto next = Load(blip);
    // The source must accept a new buffer after its previous one was detached and deleted.
    EXPECT_EQ(audio.PlaySample(next.get(), 11, 0), 0);
}

TEST_F(AudioDeviceTest, LayoutsWithoutAnOpenAlFormatLoadAsSilentSamples) {
    for (const WavFormat& f : LayoutsWithoutOpenAlFormat()) {
        SCOPED_TRACE(f.channels);
        const std::string path = dir.Write(
            "odd.wav", Wav(f, std::string(static_cast<size_t>(f.channels * f.bits / 8 * 2205), '\x40')));
        auto sample = Load(path);
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(sample->buffer, 0u);
        // Starts at -1 so that a failed query is not mistaken for the expected size of 0.
        ALint size = -1;
        alGetBufferi(sample->buffer, AL_SIZE, &size);
        // The buffer exists but holds no data, so playing it succeeds and the channel soon reads
        // as stopped, as with a very short sound.
        EXPECT_EQ(size, 0);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        EXPECT_EQ(audio.PlaySample(sample.get(), 12, 0), 0);
        EXPECT_TRUE(WaitUntil([&] { return audio.ChannelState(12) == 0; }));
    }
}

TEST_F(AudioDeviceTest, UnreadableFilesLoadNoSample) {
    EXPECT_EQ(audio.LoadSample(String(dir.Path() + "/missing.wav")), nullptr);
    EXPECT_EQ(audio.LoadSample(String(dir.Write("noise.wav", "RIFF....WAVEjunk"))), nullptr);
    // The content is a valid WAV; the load is refused because of the extension alone.
    EXPECT_EQ(audio.LoadSample(String(dir.Write("tone.mp3", SineWav(440, 8000, 0.1)))), nullptr);
    EXPECT_EQ(audio.PlayMusic(String(dir.Path() + "/missing.ogg"), 1), -1);
    EXPECT_EQ(audio.PlaySample(nullptr, 0, 0), -1);
    // kChannels is the first number past the end. The temporary sample lives until the call
    // returns, so the refusal comes from the channel number and not from the sample.
    EXPECT_EQ(audio.PlaySample(Load(blip).get(), gxtkAudio::kChannels, 0), -1);
    // Channel numbers outside 0..32 are ignored rather than trusted.
    audio.SetVolume(-1, 1);
    audio.StopChannel(99);
    EXPECT_EQ(audio.ChannelState(33), 0);
}

TEST_F(AudioDeviceTest, MusicPlaysOnTheLastChannelAndANewTuneReplacesTheOld) {
    const int music = gxtkAudio::kMusicChannel;
    const std::string tuneA = dir.Write("a.ogg", OggVorbis(Sine(330, 22050, 0.5), 1, 22050));
    const std::string tuneB = dir.Write("b.ogg", OggVorbis(Sine(550, 22050, 0.5, 2), 2, 22050));
    ASSERT_EQ(audio.PlayMusic(String(tuneA), 1), 0);
    EXPECT_EQ(audio.MusicState(), 1);
    const ALuint source = audio.channels[music].source;
    // The tune goes up in a short queue of buffers; the source itself does not loop.
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_TYPE), AL_STREAMING);
    // At least one buffer must already be queued when PlayMusic returns, or the source would have
    // nothing to play.
    EXPECT_GT(SourceInt(source, AL_BUFFERS_QUEUED), 0);

    audio.PauseMusic();
    EXPECT_EQ(audio.MusicState(), 2);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PAUSED);
    audio.ResumeMusic();
    EXPECT_EQ(audio.MusicState(), 1);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);

    ASSERT_EQ(audio.PlayMusic(String(tuneB), 0), 0);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    // The bound catches leftovers: if tune A's buffers stayed on the source, tune B's would be
    // added behind them.
    EXPECT_LE(SourceInt(source, AL_BUFFERS_QUEUED), gxtkMusicStream::kBuffers) << "only the new tune's queue";
    audio.StopMusic();
    EXPECT_EQ(audio.MusicState(), 0);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 0);

    // A file that cannot be played leaves the tune that plays alone.
    ASSERT_EQ(audio.PlayMusic(String(tuneA), 1), 0);
    // The new file has to be opened and checked before the current tune is touched.
    EXPECT_EQ(audio.PlayMusic(String(dir.Write("bad.ogg", "OggS but not really")), 1), -1);
    EXPECT_EQ(audio.MusicState(), 1);
    // An effect sample played on the music channel takes it over from the tune.
    auto sample = Load(tone);
    ASSERT_EQ(audio.PlaySample(sample.get(), music, 0), 0);
    // Attaching a single buffer only works once the tune's queue is gone, so this also shows that
    // the stream has let go of the source.
    EXPECT_EQ(static_cast<ALuint>(SourceInt(source, AL_BUFFER)), sample->buffer);
    audio.StopMusic();
}

// Streamed tunes play in real time on the null backend: a looping one goes on past its end, paused
// and suspended ones stay put, and one that does not loop ends and says so.
TEST_F(AudioDeviceTest, StreamedMusicLoopsEndsPausesAndSuspends) {
    const std::string shortTune = dir.Write("short.ogg", OggVorbis(Sine(440, 22050, 0.3), 1, 22050));
    // Polls every 10 ms for up to the given time, so 3 seconds means 300 tries, and asks once more
    // after the last sleep.
    const auto waitFor = [&](auto done, double seconds) {
        for (int i = 0; i < seconds * 100 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    };
    ASSERT_EQ(audio.PlayMusic(String(shortTune), 0), 0);
    EXPECT_TRUE(waitFor([&] { return audio.MusicState() == 0; }, 3)) << "a tune that does not loop ends";

    ASSERT_EQ(audio.PlayMusic(String(shortTune), 1), 0);
    // The tune lasts 0.3 s, so 900 ms covers about three passes; without looping it would have
    // ended long before.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_EQ(audio.MusicState(), 1) << "three times its length later, a looping tune still plays";
    const ALuint source = audio.channels[gxtkAudio::kMusicChannel].source;
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);

    audio.Suspend();
    // Gives the streaming side time to act. A stream that restarts any source it finds not playing
    // would show up here.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PAUSED) << "the stream does not wake a suspended tune";
    audio.Resume();
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    audio.PauseMusic();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(audio.MusicState(), 2);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PAUSED);
    audio.StopMusic();
    EXPECT_EQ(audio.MusicState(), 0);
}

TEST_F(AudioDeviceTest, GameFunctionsReadDataPathsAndPlayOnTheDevice) {
    dir.Write("sfx/001.wav", SineWav(440, 22050, 0.5));
    dir.Write("sfx/Tune.ogg", OggVorbis(Sine(440, 22050, 0.2), 1, 22050));
    Host().dataRoot = String(dir.Path());
    // The game functions work on this globally installed device, and relative names are looked up
    // under the data root set above. Both are put back at the end of the test.
    bb_audio_SetAudioDevice(&audio);
    std::unique_ptr<c_Sound> sound(bb_audio_LoadSound("sfx/001.wav"));
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->sample, nullptr);
    // A missing file yields no sound object at all, rather than one with an empty sample.
    EXPECT_EQ(bb_audio_LoadSound("sfx/002.wav"), nullptr);

    bb_audio_PlaySound(sound.get(), 13, 1);
    EXPECT_EQ(audio.ChannelState(13), 1);
    EXPECT_EQ(audio.channels[13].sample, sound->sample);
    bb_audio_SetChannelVolume(13, 0.5f);
    bb_audio_SetChannelRate(13, 2.0f);
    bb_audio_SetChannelPan(13, 1.5707963f);
    ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
    alGetSourcef(audio.channels[13].source, AL_GAIN, &gain);
    alGetSourcef(audio.channels[13].source, AL_PITCH, &pitch);
    alGetSource3f(audio.channels[13].source, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_FLOAT_EQ(pitch, 2.0f);
    EXPECT_NEAR(x, 1, 1e-5);
    bb_audio_StopChannel(13);
    EXPECT_EQ(audio.ChannelState(13), 0);

    bb_audio_PlaySound(nullptr, 14, 0);
    // A sound without a sample must be ignored just like a null sound; channel 14 stays stopped
    // after both.
    c_Sound empty(nullptr);
    bb_audio_PlaySound(&empty, 14, 0);
    EXPECT_EQ(audio.ChannelState(14), 0);

    EXPECT_EQ(bb_audio_PlayMusic("sfx/Tune.ogg", 1), 0);
    EXPECT_EQ(audio.MusicState(), 1);
    bb_audio_PauseMusic();
    EXPECT_EQ(audio.MusicState(), 2);
    bb_audio_ResumeMusic();
    EXPECT_EQ(audio.MusicState(), 1);
    bb_audio_StopMusic();
    EXPECT_EQ(audio.MusicState(), 0);
    EXPECT_EQ(bb_audio_PlayMusic("sfx/-1.ogg", 1), -1);

    // The sound owns its sample: deleting it hands the buffer back once nothing plays it.
    const ALuint buffer = sound->sample->buffer;
    sound.reset();
    EXPECT_TRUE(Listed(buffer));
    audio.FlushDiscarded();
    EXPECT_FALSE(alIsBuffer(buffer));

    Host().dataRoot = String();
    bb_audio_SetAudioDevice(nullptr);
}

TEST(AudioWithoutDevice, GameFunctionsDoNothingBeforeTheDeviceExists) {
    bb_audio_SetAudioDevice(nullptr);
    EXPECT_EQ(bb_audio_LoadSound("/nonexistent/sound.wav"), nullptr);
    EXPECT_EQ(bb_audio_PlayMusic("/nonexistent/tune.ogg", 1), -1);
    // A default sample needs no device. It gives PlaySound a non-null sample, so the missing
    // device is the reason nothing happens.
    c_Sound sound(new gxtkSample());
    bb_audio_PlaySound(&sound, 0, 0);
    bb_audio_StopChannel(0);
    bb_audio_SetChannelVolume(0, 1);
    bb_audio_SetChannelPan(0, 1);
    bb_audio_SetChannelRate(0, 1);
    bb_audio_StopMusic();
    bb_audio_PauseMusic();
    bb_audio_ResumeMusic();
    // None of the calls above may install a device as a side effect.
    EXPECT_EQ(bb_audio_device, nullptr);
}

}  // namespace
