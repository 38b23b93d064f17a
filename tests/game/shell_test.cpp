// The game object's life on the headless host: screen fit, resize, suspend and resume, function keys,
// the mode machine, pointer sampling, the cursor and the panel slide.
#include <algorithm>

#include "game/GameFixture.h"
#include "input/InputDevice.h"

namespace {

// Adds two readers over what a step leaves behind: the host's list of requested audio files and
// the queued draw entries, whose first value tells their kind.
struct Shell : GameTest {
    // The last sound file asked for, without its directory, "" when none.
    std::string LastAudio() const {
        if (host->audioRequests.empty()) return "";
        const std::string& p = host->audioRequests.back();
        // Cuts at "sfx/", so that folder stays in the result. A logged path without it would give
        // npos, and substr would then throw std::out_of_range.
        return p.substr(p.find("sfx/"));
    }
    // Compares floats exactly. That works because the kinds are small whole numbers such as 90 or
    // -3715, which a float holds without rounding.
    int Count(float kind) const {
        int n = 0;
        for (int i = 0; i < Entries(); ++i) n += Entry(i)[0] == kind ? 1 : 0;
        return n;
    }
};

TEST_F(Shell, CreationSetsTheStartState) {
    Start();
    EXPECT_EQ(app->flow.mode, kModeMenu);
    EXPECT_EQ(bb_app__updateRate, 60);
    EXPECT_EQ(host->UpdateRate(), 60);
    EXPECT_EQ(app->flow.level, 2);
    EXPECT_EQ(app->menu.menuIntro, -32);
    EXPECT_EQ(app->pause.pauseChoice, -1);
    EXPECT_EQ(app->pause.pauseSlide, -64);
    EXPECT_EQ(app->draw.lastDevWidth, 640);
    EXPECT_EQ(app->assets.loadStep, 1) << "the loader is asked for every asset";
    EXPECT_EQ(app->saved.settings[Setting::kSoundMode], Setting::kSoundAll);
    EXPECT_EQ(app->saved.settings[Setting::kCarried10], 64) << "the saved state was loaded (and repaired)";
    // The bound is inclusive: 33 entries, 0 to 32, each holding its own index.
    for (int i = 0; i <= 32; ++i) EXPECT_EQ(app->audio.sfxChannels[i], i);
}

TEST_F(Shell, ScreenFitCoversTheWindow) {
    struct Case {
        int w, h;
        float scale, jscrw, jscrh;
        int landscape;
    };
    // The virtual size is the window divided by the scale: 1280 / 2 = 640 and 720 / 2 = 360, or
    // 480 / (640 / 720) = 540 in the portrait row. In the landscape rows the scale is the larger
    // of w / 640 and h / 480, so 1280 x 720 takes 2 and not 1.5. A square window counts as
    // landscape.
    const Case cases[] = {
        {1280, 720, 2, 640, 360, 1},
        {800, 800, 800.0f / 480, 480, 480, 1},
        {480, 640, 640.0f / 720, 540, 720, 0},
        {640, 480, 1, 640, 480, 1},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        host->deviceWidth = c.w;
        host->deviceHeight = c.h;
        // A render alone is enough to refit the screen; no update runs between the cases.
        host->RenderGame();
        EXPECT_FLOAT_EQ(app->draw.screenScaleX, c.scale);
        EXPECT_FLOAT_EQ(app->draw.screenScaleY, c.scale);
        EXPECT_FLOAT_EQ(bb_Orvantide_jscrw, c.jscrw);
        EXPECT_FLOAT_EQ(bb_Orvantide_jscrh, c.jscrh);
        EXPECT_EQ(app->draw.landscape, c.landscape);
    }
}

TEST_F(Shell, ResizeRestartsTheLoaderAndFreezesTheModes) {
    Start(640, 480);
    FinishLoading();
    EXPECT_EQ(app->assets.hdFactor, 2);
    host->deviceWidth = 1280;
    host->deviceHeight = 720;
    // Mode 99 matches no mode step, so this step shows only the size check. The update comes
    // before the render within a step, which is why loadStep still stands at 1 afterwards.
    app->flow.mode = 99;
    Step();
    EXPECT_EQ(app->assets.loadStep, 1) << "the render saw the new size";
    EXPECT_EQ(app->draw.lastDevWidth, 1280);
    app->flow.mode = kModeLoadGame;  // would start a game if the modes ran
    Step();
    EXPECT_EQ(app->assets.loadStep, 2) << "the next update ran the loader";
    EXPECT_EQ(app->flow.mode, kModeLoadGame) << "and nothing else";
    EXPECT_EQ(app->assets.hdFactor, 4);
    // The image scale is the inverse of hdFactor: 1 / 4 = 0.25.
    EXPECT_EQ(app->assets.imageScale, 0.25f);
}

TEST_F(Shell, SuspendSavesAndSlowsDownAndAGameComesBackPaused) {
    Start();
    FinishLoading();
    app->flow.mode = kModePlay;
    // Building goes on while buildPass is at most 6 (see the loop in
    // LoadGameBuildsTheStationOverThirtySixUpdates), so 7 stands for a finished station with a
    // game under way.
    app->world.buildPass = 7;
    host->SuspendGame();
    EXPECT_EQ(bb_app__updateRate, 5);
    EXPECT_EQ(app->pause.paused, 1);
    EXPECT_EQ(app->pause.pauseChoice, 1);
    EXPECT_EQ(app->pause.pauseSlide, 240);
    EXPECT_FALSE(host->KeyboardEnabled());
    EXPECT_FALSE(SavedText().empty()) << "suspending saves";
    // Cleared by hand, so that the 1 checked below must come from ResumeGame and is not left over
    // from the suspend.
    app->pause.paused = 0;
    host->ResumeGame();
    EXPECT_EQ(bb_app__updateRate, 60);
    EXPECT_EQ(app->pause.paused, 1) << "a game under way resumes in the pause menu";

    app->flow.mode = kModeMenu;
    // Both control values start non-zero, and paused is still 1 from the first half, so the zeros
    // below prove that suspending outside a game clears them.
    app->input.virtualButtons[kControlLeft] = 2;
    bb_Orvantide_iCadeControls = 1;
    host->SuspendGame();
    EXPECT_EQ(app->pause.paused, 0);
    EXPECT_EQ(app->pause.pauseChoice, 0);
    EXPECT_EQ(app->pause.pauseSlide, 0);
    EXPECT_EQ(app->input.virtualButtons[kControlLeft], 0);
    EXPECT_EQ(bb_Orvantide_iCadeControls, 0);
    // The same call that paused a running game must leave the menu unpaused.
    host->ResumeGame();
    EXPECT_EQ(app->pause.paused, 0);
}

TEST_F(Shell, FunctionKeysFlipDebugAndHud) {
    Start();
    FinishLoading();
    app->flow.mode = 99;  // no mode step: only the shell draws
    host->PressKey(KEY_F1);
    // Code 113 is F2, which flips hudHidden. It stays held to the end of the test, and holding it
    // does not count as another hit.
    host->PressKey(113);
    Step();
    EXPECT_EQ(bb_Orvantide_DebugMode, 1);
    EXPECT_EQ(app->flow.hudHidden, 1);
    // The debug line: render rate, ":", the scales; its glyph tops at 16, 464.
    app->draw.drawListLength = 0;
    Step();
    const auto frames = FramesOfSlot(90);
    ASSERT_FALSE(frames.empty());
    bool colon = false;
    for (int i = 0; i < Entries(); ++i) {
        if (Entry(i)[0] != 90) continue;
        EXPECT_EQ(Entry(i)[2], 469) << "cell centres half a cell below 464";
        // Font frames start at the space, code 32, so ':' (58) is frame 26.
        colon = colon || Entry(i)[6] == ':' - 32;
    }
    EXPECT_TRUE(colon);
    // The key has to go up first; only a new press counts as a hit and flips the flag back.
    host->ReleaseKey(KEY_F1);
    host->PressKey(KEY_F1);
    Step();
    EXPECT_EQ(bb_Orvantide_DebugMode, 0);
    EXPECT_EQ(app->flow.hudHidden, 1) << "F2 was not hit again";
}

TEST_F(Shell, F4EndsTheProgramAtOnce) {
    // The check runs in a fresh process (a fork of this one could inherit the audio threads' locks);
    // that process removes its own working directory first, since it ends without tearing down.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Code 115 is F4. The block must end the process by itself: if Step returned, the death test
    // would fail. The empty pattern accepts whatever is on standard error.
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(workDir);
            Start();
            host->PressKey(115);
            Step();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Shell, LoadGameBuildsTheStationOverThirtySixUpdates) {
    struct Case {
        int level;
        const char* tune;
    };
    // The level picks the tune that starts once the station is built; three successive levels give
    // three different tunes.
    const Case cases[] = {{3, "sfx/IngameA.ogg"}, {4, "sfx/IngameB.ogg"}, {5, "sfx/IngameC.ogg"}};
    Start();
    FinishLoading();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        app->flow.level = c.level;
        app->flow.mode = kModeLoadGame;
        Step();
        EXPECT_EQ(app->flow.mode, kModePlay);
        EXPECT_EQ(app->world.buildPass, 1);
        EXPECT_EQ(app->world.buildStep, 0);
        // Holds in each round, so entering the load mode asks for this file again even after an
        // in-game tune was the last request.
        EXPECT_EQ(LastAudio(), "sfx/testmusic.ogg");
        int updates = 0;
        // The limit of 100 keeps a stuck build from hanging the test; the count of 36 below then
        // fails instead.
        while (app->world.buildPass <= 6 && updates < 100) {
            Step();
            ++updates;
            if (updates == 1) {
                // The progress screen of the first slice: "Entering Station 1:0" at double size.
                int glyphs = 0;
                for (int i = 0; i < Entries(); ++i) {
                    if (Entry(i)[0] != 90) continue;
                    ++glyphs;
                    EXPECT_EQ(Entry(i)[4], 2);
                }
                // 8 + 7 + 3 = 18 characters; the two spaces advance the text but queue no glyph.
                EXPECT_EQ(glyphs, 18);
            }
        }
        EXPECT_EQ(updates, 36);
        EXPECT_EQ(LastAudio(), c.tune);
    }
}

TEST_F(Shell, PauseFreezesTheBuilding) {
    Start();
    FinishLoading();
    app->flow.mode = kModeLoadGame;
    Step();
    Step();
    // The first step above only enters the play mode; the second is the first to build, so this is
    // the progress after one slice.
    const int step = app->world.buildStep;
    // As the pause request leaves it: paused, with the pause menu staying open.
    app->pause.paused = 1;
    app->pause.pauseChoice = 1;
    Step();
    Step();
    EXPECT_EQ(app->world.buildStep, step);
    app->pause.paused = 0;
    // -1 is the value pauseChoice has at creation. With both fields put back, the build goes on
    // from where it stopped and gains exactly one step.
    app->pause.pauseChoice = -1;
    Step();
    EXPECT_EQ(app->world.buildStep, step + 1);
}

TEST_F(Shell, BackToMenuRecordsTheScoreAndPlaysTheLogoTune) {
    Start();
    FinishLoading();
    app->flow.level = 7;
    app->play.score = 1234;
    app->flow.gameOutcome = 2;
    app->flow.mode = kModeToMenu;
    Step();
    EXPECT_EQ(app->flow.mode, kModeMenu);
    // The score lands in first place of the entry for level 7, and the game's outcome becomes that
    // entry's state.
    EXPECT_EQ(StationScores(app->saved.scoreTable, 7).Place(0), 1234);
    EXPECT_EQ(StationScores(app->saved.scoreTable, 7).State(), 2);
    EXPECT_EQ(LastAudio(), "sfx/Morse4.ogg");
    // The bars on both sides make the search match a whole field, so 1234 inside a longer number
    // would not pass. Finding it also shows that the same step wrote the save.
    EXPECT_NE(SavedText().find("|1234|"), std::string::npos);
}

TEST_F(Shell, PointerAndTouchesInVirtualPixels) {
    // At 1280 x 720 the scale is 2, so each window coordinate below is halved: 300, 200 becomes
    // 150, 100.
    Start(1280, 720);
    FinishLoading();
    app->flow.mode = 99;
    host->MoveMouse(300, 200);
    Step();
    EXPECT_EQ(app->input.pointerX, 150);
    EXPECT_EQ(app->input.pointerY, 100);
    EXPECT_EQ(app->input.touchX[0], -3717) << "an up touch";
    EXPECT_EQ(app->input.pointerDown, 0);
    // The press jumps from virtual x 150 to 300. The previous position must jump along with it, or
    // the first frame of the press would look like a drag of 150.
    host->PressMouse(0, 600, 400);
    Step();
    EXPECT_EQ(app->input.pointerDown, 1);
    EXPECT_EQ(app->input.mouseHits, 1);
    EXPECT_EQ(app->input.pointerPrevX, 300) << "a fresh press has no drag";
    EXPECT_EQ(app->input.touchDown[0], 1) << "the left button is touch 0";
    EXPECT_EQ(app->input.touchX[0], 300);
    EXPECT_EQ(app->input.touchY[0], 200);
    // Moving with the button held is a drag: the previous x stays at 300 while the pointer goes to
    // 640 / 2 = 320. The hit count falls back to 0, since it covers new presses only.
    host->MoveMouse(640, 400);
    Step();
    EXPECT_EQ(app->input.pointerPrevX, 300);
    EXPECT_EQ(app->input.pointerX, 320);
    EXPECT_EQ(app->input.mouseHits, 0);
    // Both are set by hand. The delay drops by one per step, 2 to 1 to 0, whatever the button
    // does, while the latch waits for the release.
    app->input.clickLatch = 1;
    app->input.inputDelay = 2;
    Step();
    EXPECT_EQ(app->input.clickLatch, 1) << "held while the button is down";
    EXPECT_EQ(app->input.inputDelay, 1);
    host->ReleaseMouse(0, 640, 400);
    Step();
    EXPECT_EQ(app->input.clickLatch, 0);
    EXPECT_EQ(app->input.inputDelay, 0);
    EXPECT_EQ(app->input.pointerWasDown, 0);
}

TEST_F(Shell, CursorFollowsThePointerInsideTheScreen) {
    Start();
    FinishLoading();
    app->flow.mode = 99;
    host->MoveMouse(320, 240);
    app->draw.drawListLength = 0;
    Step();
    EXPECT_EQ(Count(-3715), 28) << "four spokes of seven lines";
    ASSERT_EQ(Count(-3716), 1);
    // The dot is queued after the spokes, so it is the last entry.
    const float* dot = Entry(Entries() - 1);
    EXPECT_EQ(dot[1], 320);
    EXPECT_EQ(dot[2], 240);
    EXPECT_FLOAT_EQ(dot[7], 0.35f);
    host->MoveMouse(0, 240);
    app->draw.drawListLength = 0;
    Step();
    EXPECT_EQ(Entries(), 0) << "no cursor on the screen's edge";
}

TEST_F(Shell, PanelSlidesInAndOut) {
    Start();
    FinishLoading();
    app->flow.mode = 99;
    app->menu.menuPanelB = 1;
    Step();
    // The panel covers an eighth of the remaining distance per step. The target is 640 - 140 =
    // 500, so the first step gives 62.5.
    EXPECT_FLOAT_EQ(app->menu.panelSlide, 500.0f / 8);
    // Easing alone would still be about 500 * (7/8)^61 = 0.15 short after these steps, so the
    // exact 500 below needs the snap.
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(app->menu.panelSlide, 500) << "snapped to jscrw - 140";
    app->menu.menuPanelB = 0;
    Step();
    // The way back follows the same rule from 500 towards 0: 500 - 62.5 = 437.5.
    EXPECT_FLOAT_EQ(app->menu.panelSlide, 500 - 500.0f / 8);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(app->menu.panelSlide, 0);
}

TEST_F(Shell, UpdateAndRenderRates) {
    Start();
    // 200 steps are more than three seconds at 60 a second, long enough for the smoothed rates to
    // climb to their resting value.
    for (int i = 0; i < 200; ++i) Step();
    // The smoothing truncates, which settles a little below the true 60.
    EXPECT_GE(app->timing.updateFps, 50);
    EXPECT_LE(app->timing.updateFps, 62);
    EXPECT_GE(app->timing.renderFps, 50);
    EXPECT_LE(app->timing.renderFps, 62);
    // One count per step, with no frame skipped or counted twice.
    EXPECT_EQ(app->flow.frameCount, 200);
}

}  // namespace
