// Sound effects and tunes through OpenAL's null backend: file names, the 24-channel rotation, the sound
// setting and the tune rules.
#include "audio/Audio.h"
#include "audio/gxtkAudio.h"
#include "game/GameFixture.h"

namespace {

// Only effects 5 and 42 get a file, so other numbers stand for missing ones. The request log is
// emptied after Start, so each test sees just its own requests.
struct Sound : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        WriteWav("sfx/005.wav");
        WriteWav("sfx/042.wav");
        Start();
        host->audioRequests.clear();
    }
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        // Keeps the part from "sfx/" on, which makes the lists comparable whatever directory the
        // files lie in.
        for (const std::string& r : host->audioRequests) out.push_back(r.substr(r.find("sfx/")));
        return out;
    }
    gxtkChannel& Channel(int i) { return bb_audio_device->channels[i]; }
};

TEST_F(Sound, EffectFilesAreNumberedWithThreeDigits) {
    app->p_LoadSFX(5);
    app->p_LoadSFX(42);
    app->p_LoadSFX(7);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"sfx/005.wav", "sfx/042.wav", "sfx/007.wav"}));
    EXPECT_NE(app->audio.sounds[5], nullptr);
    EXPECT_NE(app->audio.sounds[42], nullptr);
    EXPECT_EQ(app->audio.sounds[7], nullptr) << "a missing file leaves the slot empty";
    // The request count stays at three, so the number is turned away before any file is looked
    // for.
    app->p_LoadSFX(100);
    EXPECT_EQ(Requests().size(), 3u) << "numbers outside the slots are not loaded";
}

TEST_F(Sound, EffectsRotateOverTwentyFourChannels) {
    app->p_LoadSFX(5);
    app->p_LoadSFX(42);
    // Kept to tell by address which effect a channel holds.
    gxtkSample* five = app->audio.sounds[5]->sample;
    // The cursor moves on before it is used, so the first effect takes channel 1. Channel 0 comes
    // with the 24th effect, and the 25th wraps to channel 1.
    for (int n = 1; n <= 25; ++n) {
        const int expected = n % 24;  // 1, 2, ..., 23, 0, 1
        // The last effect is a different sample, so the takeover of channel 1 can be seen there;
        // with the same sample it would look unchanged.
        app->p_PlaySFX(n == 25 ? 42 : 5, 1.2f, 0.5f, 0);
        EXPECT_EQ(app->audio.sfxChannelCursor, expected) << "effect " << n;
        EXPECT_EQ(Channel(expected).state, 1) << "effect " << n;
    }
    EXPECT_EQ(Channel(1).sample, app->audio.sounds[42]->sample) << "the 25th effect took channel 1 over";
    EXPECT_EQ(Channel(0).sample, five);
    for (int ch = 24; ch < 32; ++ch) EXPECT_EQ(Channel(ch).state, 0) << "channel " << ch << " is never used";
}

TEST_F(Sound, TheSoundSettingGatesEffects) {
    app->p_LoadSFX(5);
    struct Case {
        int setting;
        bool plays;
    };
    // Read with the table in TheSoundSettingGatesMusic: 0 is silence, 1 is everything, 2 is
    // effects only and 3 is music only.
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        app->saved.settings[Setting::kSoundMode] = c.setting;
        const int before = app->audio.sfxChannelCursor;
        app->p_PlaySFX(5);
        // The cursor moves only when an effect plays, so a changed cursor is the sign of a played
        // one.
        EXPECT_EQ(app->audio.sfxChannelCursor != before, c.plays) << "setting " << c.setting;
    }
    app->saved.settings[Setting::kSoundMode] = 1;
    const int before = app->audio.sfxChannelCursor;
    // Slot 30 was not loaded, and -1 lies outside the slots, so both must be refused without using
    // up a channel.
    app->p_PlaySFX(30);
    app->p_PlaySFX(-1);
    EXPECT_EQ(app->audio.sfxChannelCursor, before) << "an empty slot plays nothing and keeps the cursor";
}

TEST_F(Sound, TunesAreRememberedAndRestarted) {
    app->p_PlayTune(String("IngameB"), 1);
    EXPECT_EQ(app->audio.currentTune, String("IngameB"));
    EXPECT_EQ(app->audio.musicOn, 1) << "set even though the file is missing";
    // The name "-1" asks for the remembered tune again: the second request names IngameB, and the
    // remembered name is not overwritten.
    app->p_PlayTune(String("-1"), 1);
    EXPECT_EQ(app->audio.currentTune, String("IngameB"));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"sfx/IngameB.ogg", "sfx/IngameB.ogg"}));
    app->p_StopTune();
    EXPECT_EQ(app->audio.musicOn, 0);
}

TEST_F(Sound, RestartBeforeAnyTuneTriesTheLiteralName) {
    app->p_PlayTune(String("-1"), 1);
    // With nothing remembered there is no name to put in place of "-1", so it is used as a file
    // name and then remembered itself.
    EXPECT_EQ(Requests(), std::vector<std::string>{"sfx/-1.ogg"});
    EXPECT_EQ(app->audio.currentTune, String("-1"));
    app->p_PlayTune(String(""), 1);
    EXPECT_EQ(Requests().size(), 1u) << "an empty name does nothing";
}

TEST_F(Sound, TheSoundSettingGatesMusic) {
    struct Case {
        int setting;
        bool plays;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        host->audioRequests.clear();
        app->saved.settings[Setting::kSoundMode] = c.setting;
        // Set by hand, so that the 0 expected for the refusing settings proves that the call
        // stopped the music.
        app->audio.musicOn = 1;
        app->p_PlayTune(String("IngameC"), 1);
        EXPECT_EQ(Requests().size(), c.plays ? 1u : 0u) << "setting " << c.setting;
        EXPECT_EQ(app->audio.musicOn, c.plays ? 1 : 0) << "a playing tune is stopped first";
        // The name is remembered even under a setting that refuses music.
        EXPECT_EQ(app->audio.currentTune, String("IngameC"));
    }
    // Without a music stream the call is dropped earlier than with a refusing setting: it makes no
    // request and leaves IngameC as the remembered tune.
    bb_Orvantide_HasMusicStream = 0;
    app->saved.settings[Setting::kSoundMode] = 1;
    host->audioRequests.clear();
    app->p_PlayTune(String("IngameA"), 1);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(app->audio.currentTune, String("IngameC"));
}

TEST_F(Sound, MusicPausesWithTheGame) {
    WriteWav("sfx/loop.wav");
    // Music plays on channel 32, beyond the ones effects rotate over. A result of 0 means that it
    // started.
    ASSERT_EQ(bb_audio_PlayMusic(String("sfx/loop.wav"), 1), 0);
    app->audio.musicOn = 1;
    // A non-zero loadStep would have the update run the loader and nothing else, and the pause
    // would not reach the music.
    app->assets.loadStep = 0;
    app->flow.mode = 99;
    app->pause.paused = 1;
    Step();
    // State 2 is paused and 1 is playing; the channel keeps its music and goes on once the pause
    // ends.
    EXPECT_EQ(Channel(32).state, 2);
    app->pause.paused = 0;
    Step();
    EXPECT_EQ(Channel(32).state, 1);
}

}  // namespace
