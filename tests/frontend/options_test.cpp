// The options box over the main menu: sliding, latches, the five rows and their effects, selection moves,
// the closing paths and saving.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "frontend/MenuFixture.h"

namespace {

using namespace keys;

// Hands a test the options box just opened from the gear and still sliding in. Rows act only once
// the box is fully open, so a test calls OpenFully before it expects Activate, a key or the
// pointer to change a setting.
class Options : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        StartMenu();
        app->menu.menuFocus = 0;
        Tap(kEnter);
        ASSERT_EQ(app->menu.optionsOpen, 1);
    }
    // The slide ends at 30, so 31 updates are enough even from 0.
    void OpenFully() { Steps(31); }
    // The middle of row k's bar on the fully open box.
    static float RowY(int k) { return 130 + 40 * static_cast<float>(k - 1) + 10; }
    // Item 0 is the back button and 1 to 5 are sound, iCade, display, left stick and right stick.
    // The Tap includes the release, so the latch is free for the next call.
    void Activate(int row) {
        app->menu.optionsItem = row;
        Tap(kEnter);
    }
};

TEST_F(Options, WhileSlidingNothingActsButATouchMovesTheSelection) {
    host->PressKey(kEscape);
    Steps(10);
    EXPECT_EQ(app->menu.optionsOpen, 1) << "back does not close a sliding box";
    host->ReleaseKey(kEscape);
    Steps(12);
    // Row 2's bar moves up with the panel; press where it is during this update.
    const float y = static_cast<float>((30 - app->menu.optionsSlide) * 24) + RowY(2);
    // The panel is 24 pixels lower for each slide step still to go: at slide 25 the middle of row
    // 2 is at 5 * 24 + 180 = 300.
    host->PressMouse(0, 300, y);
    Step();
    EXPECT_EQ(app->menu.optionsItem, 2);
    EXPECT_EQ(bb_Orvantide_iCadeControls, 0) << "the row did not act";
    host->ReleaseMouse(0, 300, y);
    Steps(30);
    EXPECT_EQ(app->menu.optionsSlide, 30);
    EXPECT_EQ(app->menu.optionsOpen, 1);
    EXPECT_EQ(app->flow.mode, kModeMenu);
    Tap(kEscape);
    EXPECT_EQ(app->menu.optionsOpen, 0);
    EXPECT_EQ(app->flow.mode, kModeMenu) << "closing the box does not leave the game";
}

TEST_F(Options, OneActionPerPressForControlsAndPointer) {
    OpenFully();
    app->menu.optionsItem = 4;
    app->saved.settings[Setting::kLeftStickY] = 0;
    host->PressKey(kEnter);
    Steps(5);
    EXPECT_EQ(app->saved.settings[Setting::kLeftStickY], 1);
    // The latch clears when an update sees the key up; without this Step the next Tap would still
    // belong to the old press.
    host->ReleaseKey(kEnter);
    Step();
    Tap(kEnter);
    EXPECT_EQ(app->saved.settings[Setting::kLeftStickY], 0);

    host->PressMouse(0, 300, RowY(5));
    Steps(5);
    EXPECT_EQ(app->menu.optionsItem, 5);
    EXPECT_EQ(app->saved.settings[Setting::kRightStickY], 1);
    host->ReleaseMouse(0, 300, RowY(5));
    Step();
    Click(300, RowY(5));
    EXPECT_EQ(app->saved.settings[Setting::kRightStickY], 0);
}

TEST_F(Options, TheSoundRowCyclesAndStopsOrRestartsTheMusic) {
    OpenFully();
    // click tells whether the mode just chosen lets effects be heard, which is so for the two
    // modes that include them.
    struct Turn {
        int to;
        const char* label;
        bool click;
    } turns[] = {{Setting::kSoundAll, "Sound:SFX+Music", true},
                 {Setting::kSoundEffects, "Sound:SFX", true},
                 {Setting::kSoundMusic, "Sound:Music", false},
                 {Setting::kSoundOff, "Sound:Off", false}};
    app->saved.settings[Setting::kSoundMode] = Setting::kSoundOff;
    app->audio.currentTune = String("IngameB");
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.label);
        // Set again on each turn, so a 0 afterwards shows that this turn stopped the music.
        app->audio.musicOn = 1;
        const size_t requests = host->audioRequests.size();
        const int mark = app->audio.sfxChannelCursor;
        Activate(1);
        EXPECT_EQ(app->saved.settings[Setting::kSoundMode], t.to);
        EXPECT_TRUE(Shows(t.label));
        EXPECT_EQ(SoundsSince(mark).size(), t.click ? 1u : 0u) << "the click follows the new mode";
        if (t.to == 0 || t.to == 2) {
            EXPECT_EQ(app->audio.musicOn, 0);
        } else {
            EXPECT_EQ(app->audio.musicOn, 1) << "left alone in the menu";
        }
        EXPECT_EQ(host->audioRequests.size(), requests) << "no tune restarted in the menu";
    }

    // During a game the modes with music restart the current tune.
    app->flow.mode = kModePlay;
    app->saved.settings[Setting::kSoundMode] = Setting::kSoundEffects;
    // p_OptionBox is called by itself because a Step would run the play mode. With the latches
    // cleared first, its one call sees the enter key as a new press.
    app->menu.optionsKeyLatch = app->menu.optionsPointerLatch = 0;
    app->menu.optionsItem = 1;
    host->PressKey(kEnter);
    app->p_OptionBox();
    host->ReleaseKey(kEnter);
    app->flow.mode = kModeMenu;
    EXPECT_EQ(app->saved.settings[Setting::kSoundMode], Setting::kSoundMusic);
    ASSERT_FALSE(host->audioRequests.empty());
    EXPECT_EQ(host->audioRequests.back(), "tarvek://data/sfx/IngameB.ogg");
    // The last turn above, to off, left this at 0, so the 1 comes from the restart.
    EXPECT_EQ(app->audio.musicOn, 1);
}

TEST_F(Options, WithoutMusicTheSoundRowIsOnOrOff) {
    OpenFully();
    bb_Orvantide_HasMusicStream = 0;
    app->saved.settings[Setting::kSoundMode] = Setting::kSoundMusic;
    // Without a music stream the music-only setting has nothing to play, and this update turns it
    // into off.
    Step();
    EXPECT_FALSE(Shows("Sound:Music"));
    EXPECT_EQ(app->saved.settings[Setting::kSoundMode], Setting::kSoundOff);
    // The cycle shrinks to two: off goes to all, shown as on, and all goes back to off, past the
    // effects and music settings.
    Activate(1);
    EXPECT_EQ(app->saved.settings[Setting::kSoundMode], Setting::kSoundAll);
    EXPECT_TRUE(Shows("Sound:On"));
    Activate(1);
    EXPECT_TRUE(Shows("Sound:Off"));
    bb_Orvantide_HasMusicStream = 1;
}

TEST_F(Options, SavedValuesWithoutALabelShowNothingUntilChanged) {
    OpenFully();
    // This value lies outside the modes. The next update draws no label for it but stores off, so
    // the label appears one update later.
    app->saved.settings[Setting::kSoundMode] = Setting::kSoundModes;
    app->saved.settings[Setting::kRightStickY] = 7;
    Step();
    EXPECT_FALSE(Shows("Sound:Off"));
    EXPECT_FALSE(Shows("RightThumbstickYNormal"));
    EXPECT_FALSE(Shows("RightThumbstickYFlipped"));
    EXPECT_EQ(app->saved.settings[Setting::kSoundMode], Setting::kSoundOff);
    Step();
    EXPECT_TRUE(Shows("Sound:Off"));
    // The row takes the 7 as it stands: (7 + 1) mod 2 is 0.
    Activate(5);
    EXPECT_EQ(app->saved.settings[Setting::kRightStickY], 0);
    EXPECT_TRUE(Shows("RightThumbstickYFlipped"));
    app->saved.settings[Setting::kLeftStickY] = -3;
    Activate(4);
    EXPECT_EQ(app->saved.settings[Setting::kLeftStickY], 0)
        << "(-3 + 1) mod 2 keeps the sign of the dividend";
}

// Setting values only a hand-made save can hold, loaded under a valid check: each row still acts as
// defined for every Int (sound normalised first, sticks (value + 1) mod 2 with the dividend's sign).
TEST_F(Options, ExtremeSavedValuesActWithoutOverflowing) {
    struct Case {
        int row, setting, saved, want;
    };
    // INT_MAX is odd and gives 0, although INT_MAX + 1 does not fit an int. INT_MIN + 1 is
    // -2147483647, whose remainder is -1, and INT_MIN + 2 gives 0. Both sound values lie outside
    // the modes, so they become off first and the press moves them on to 1.
    const Case cases[] = {
        {4, Setting::kLeftStickY, INT_MAX, 0},  {4, Setting::kLeftStickY, INT_MAX - 1, 1},
        {4, Setting::kLeftStickY, INT_MIN, -1}, {4, Setting::kLeftStickY, -1, 0},
        {5, Setting::kRightStickY, INT_MAX, 0}, {5, Setting::kRightStickY, INT_MIN + 1, 0},
        {5, Setting::kRightStickY, 1, 0},       {5, Setting::kRightStickY, 0, 1},
        {1, Setting::kSoundMode, INT_MAX, 1},   {1, Setting::kSoundMode, INT_MIN, 1},
    };
    OpenFully();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " saved as " + std::to_string(c.saved));
        app->saved.settings[c.setting] = c.saved;
        app->p_Save();
        // Zeroed between save and load, so the value found afterwards must have come from the
        // saved text. The captured line shows that the load accepted it.
        app->saved.settings[c.setting] = 0;
        testing::internal::CaptureStdout();
        app->p_Load();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Settings Loaded"), std::string::npos);
        ASSERT_EQ(app->saved.settings[c.setting], c.saved);
        Activate(c.row);
        EXPECT_EQ(app->saved.settings[c.setting], c.want);
    }
}

TEST_F(Options, TheICadeRowSwitchesInputAndClearsEveryVirtualButton) {
    OpenFully();
    Activate(2);
    EXPECT_EQ(bb_Orvantide_iCadeControls, 1);
    EXPECT_TRUE(host->KeyboardEnabled());
    EXPECT_TRUE(Shows("iCade:On"));
    for (int i = 0; i < 20; ++i) app->input.virtualButtons[i] = 2;
    app->menu.optionsItem = 2;
    // The latches are freed by hand and the box is called directly, so nothing else in an update
    // can be what empties the 20 slots.
    app->menu.optionsKeyLatch = app->menu.optionsPointerLatch = 0;
    host->PressKey(kEnter);
    app->p_OptionBox();
    host->ReleaseKey(kEnter);
    EXPECT_EQ(bb_Orvantide_iCadeControls, 0);
    EXPECT_FALSE(host->KeyboardEnabled());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(app->input.virtualButtons[i], 0) << i;
}

TEST_F(Options, TheDisplayRowNamesTheModeItSwitchesTo) {
    OpenFully();
    // The game starts windowed, so the row offers fullscreen; once switched, it offers the way
    // back.
    EXPECT_TRUE(Shows("Fullscreen"));
    Activate(3);
    EXPECT_EQ(app->draw.fullscreen, 1);
    EXPECT_TRUE(Shows("Windowed"));
}

struct CloseCase {
    int key, item;
    bool closes;
};

TEST_F(Options, ClosingPathsSaveTheSettings) {
    // Escape (back) from any item; fire 10 (enter), 11 (X) and 15 (N) on the back button; 12 (C), 13 (V)
    // and 14 (B) do nothing there.
    const CloseCase cases[] = {{kEscape, 3, true}, {kEnter, 0, true}, {88, 0, true}, {78, 0, true},
                               {67, 0, false},     {86, 0, false},    {66, 0, false}};
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.key);
        app->menu.optionsOpen = 1;
        OpenFully();
        for (int i = 0; i < Setting::kCount; ++i) app->saved.settings[i] = 0;
        app->saved.settings[0] = c.key;  // something to find at the start of the saved text
        app->menu.optionsItem = c.item;
        // Removed before the key is tapped, so text found afterwards was written by this close.
        std::filesystem::remove(workDir + "/.tarvekstate");
        Tap(c.key);
        EXPECT_EQ(app->menu.optionsOpen, c.closes ? 0 : 1);
        if (c.closes) {
            // rfind with position 0 tests for a prefix: escape has to leave text that starts with
            // 27|.
            EXPECT_EQ(SavedText().rfind(std::to_string(c.key) + "|", 0), 0u);
        } else {
            EXPECT_EQ(SavedText(), "");
        }
        EXPECT_EQ(app->flow.mode, kModeMenu);
        Steps(31);
    }
    app->menu.optionsOpen = 1;
    OpenFully();
    Click(100, 60);
    EXPECT_EQ(app->menu.optionsOpen, 0) << "the back button";
}

TEST_F(Options, TheSelectionMovesWithinItsItems) {
    OpenFully();
    // Left acts as up and right as down. With up and down held together, up wins where it can
    // move, 3 to 2; at 0 it has no room and down is taken, giving 1.
    struct {
        int from;
        std::vector<int> keys;
        int to;
    } cases[] = {
        {0, {kUp}, 0},   {0, {kLeft}, 0}, {5, {kDown}, 5},      {5, {kRight}, 5},
        {2, {kDown}, 3}, {2, {kLeft}, 1}, {0, {kUp, kDown}, 1}, {3, {kUp, kDown}, 2},
    };
    for (const auto& c : cases) {
        app->menu.optionsItem = c.from;
        for (int k : c.keys) host->PressKey(k);
        Step();
        for (int k : c.keys) host->ReleaseKey(k);
        Step();
        EXPECT_EQ(app->menu.optionsItem, c.to) << "from " << c.from;
    }
}

TEST_F(Options, TheBoxSlidesOutAndIsNoLongerCalled) {
    OpenFully();
    Tap(kEscape);
    ASSERT_EQ(app->menu.optionsOpen, 0);
    // Tap ran two updates, so 31 have passed since the press, enough to bring the slide from 30
    // back to 0.
    Steps(29);
    EXPECT_EQ(app->menu.optionsSlide, 0);
    Step();
    // The menu's best scores return once the box is closed, and the panel's brown fill is gone.
    EXPECT_TRUE(Shows("Top4"));
    for (int i = 0; i < Entries(); ++i)
        EXPECT_FALSE(Entry(i)[0] == -3717.0f && Entry(i)[10] == 150 && Entry(i)[11] == 75) << "entry " << i;
}

}  // namespace
