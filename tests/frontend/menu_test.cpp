// The main menu on the headless host: quitting, locked stations, key repeat, focus and activation, drag
// and click on the dial, the best-scores block and the credits page.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "frontend/MenuFixture.h"
#include "graphics/Graphics.h"

namespace {

using namespace keys;

// Adds nothing to MenuTest but the suite's name. The tests start the menu themselves, set the
// focus or row they need, drive host keys or the pointer through Step, and check the menu state,
// flow mode, sounds and drawn texts that follow.
class Menu : public MenuTest {};

TEST_F(Menu, EscapeEndsTheProgramAtOnceWithExitCodeZero) {
    StartMenu();
    // The menu really ends the process here, so the check runs in a child; the threadsafe style
    // starts the test program afresh there instead of carrying on in a forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            host->PressKey(kEscape);
            Step();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Menu, EscapeDoesNothingWhileAUsedPressIsHeld) {
    StartMenu();
    app->menu.menuFocus = 1;
    host->PressMouse(0, 600, 200);  // on the right panel: takes the focus and both latches
    Step();
    ASSERT_EQ(app->menu.menuFocus, 2);
    ASSERT_EQ(app->input.clickLatch, 1);
    // The press on the panel is used up, and while the pointer stays down its latch blocks back
    // for these updates.
    host->PressKey(kEscape);
    Steps(3);
    EXPECT_EQ(app->flow.mode, kModeMenu);
    host->ReleaseMouse(0, 600, 200);
    Steps(2);
    EXPECT_EQ(app->flow.mode, kModeMenu) << "escape still held from before: its press was used";
    host->ReleaseKey(kEscape);
    Step();
    EXPECT_EQ(app->input.controlLatch, 0);
}

TEST_F(Menu, BackClosesTheCreditsInsteadOfQuitting) {
    StartMenu();
    app->menu.menuPanelB = 1;
    Step();
    host->PressKey(kEscape);
    Step();
    EXPECT_EQ(app->menu.menuPanelB, 0);
    host->ReleaseKey(kEscape);
    Step();
    EXPECT_EQ(app->flow.mode, kModeMenu);
}

TEST_F(Menu, ALockedStationIsRefusedWithSound14) {
    StartMenu();
    app->menu.menuFocus = 1;
    app->menu.menuRow = 1;  // station 2, open only once station 1 has progress
    // The lock is worked out during an update, so a Step has to come between setting the row or
    // the scores and reading it.
    Step();
    EXPECT_EQ(app->menu.stationLocked, 1);
    int mark = app->audio.sfxChannelCursor;
    Tap(kEnter);
    EXPECT_EQ(app->flow.mode, kModeMenu);
    EXPECT_EQ(SoundsSince(mark), (std::vector<int>{Sfx::kConfirm, Sfx::kRefused}));

    StationScores(app->saved.scoreTable, 1).State() = 1;
    Step();
    EXPECT_EQ(app->menu.stationLocked, 0);
    mark = app->audio.sfxChannelCursor;
    // Pressed without Tap: the start happens in this update, and a second Step would already run
    // the loading mode.
    host->PressKey(kEnter);
    Step();
    EXPECT_EQ(app->flow.mode, kModeLoadGame);
    EXPECT_EQ(app->flow.level, 2);
    EXPECT_EQ(app->input.controlMode, 0) << "started from the keyboard";
    EXPECT_EQ(SoundsSince(mark), (std::vector<int>{Sfx::kConfirm, Sfx::kStart}));
}

TEST_F(Menu, StationOneIsNeverLockedAndStateFramesFollowProgress) {
    StartMenu();
    app->menu.menuFocus = 1;
    app->menu.menuRow = 3;
    // Station 2 completed, with ended games; station 3 two ended games, open (station 2 has progress);
    // station 5 locked, three ended games.
    StationScores(app->saved.scoreTable, 2).State() = 2;
    StationScores(app->saved.scoreTable, 2).Unfinished() = 5;
    StationScores(app->saved.scoreTable, 3).Unfinished() = 2;
    StationScores(app->saved.scoreTable, 5).Unfinished() = 3;
    Step();
    // Rows 0..6 are drawn in order with image 95: state frames 1, 0, 1, 2, 3, 2, 2.
    std::vector<int> frames;
    // Frames above 3 are not station states and are dropped. Of the rest, row 1 (station 2) is
    // completed and gives 0, rows 0 and 2 are open and give 1, rows 3, 5 and 6 are locked and give
    // 2, and row 4 is locked with ended games and gives 3.
    for (int f : FramesOfSlot(95))
        if (f <= 3) frames.push_back(f);
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 1, 2, 3, 2, 2}));
    EXPECT_TRUE(Shows("XX"));
    EXPECT_TRUE(Shows("XXX"));
    EXPECT_EQ(app->menu.stationLocked, 1) << "station 4 waits for station 3";
}

TEST_F(Menu, HoldingDownRepeatsAfter31Then19Then7ThenEvery4Updates) {
    StartMenu();
    app->menu.menuFocus = 1;
    app->menu.menuRow = 10;
    Step();
    host->PressKey(kDown);
    std::vector<int> moves;
    for (int u = 1; u <= 70; ++u) {
        const int before = app->menu.menuRow;
        Step();
        if (app->menu.menuRow != before) moves.push_back(u);
    }
    // The press itself moves the row in update 1; the gaps after it are 31, 19, 7 and then 4.
    EXPECT_EQ(moves, (std::vector<int>{1, 32, 51, 58, 62, 66, 70}));
    // A row is 32 units of scroll; seven moves from row 10 end at row 17, hence -544.
    EXPECT_EQ(app->menu.menuScroll, -32.0f * app->menu.menuRow);
}

TEST_F(Menu, ADirectionHeldIntoTheMenuTimesItsFirstRepeatsByTheLastWeapon) {
    StartMenu();
    app->menu.menuFocus = 1;
    app->menu.menuRow = 10;
    app->flow.level = 11;
    Step();
    // Back from a game whose weapon was kind 5 with fire interval 8, with down held through the return.
    app->play.player[kPlayerWeapon] = 5;
    app->play.player[kPlayerWeaponInterval] = 8;
    app->flow.mode = kModeToMenu;
    host->PressKey(kDown);
    Step();
    ASSERT_EQ(app->flow.mode, kModeMenu);
    std::vector<int> moves;
    for (int u = 1; u <= 30; ++u) {
        const int before = app->menu.menuRow;
        Step();
        if (app->menu.menuRow != before) moves.push_back(u);
    }
    // Here the first move waits until update 5 and the next gap is 9, against 31 and 19 after a
    // fresh press in the menu; from then on the steady gap of 4 applies.
    EXPECT_EQ(moves, (std::vector<int>{5, 14, 18, 22, 26, 30}));
    EXPECT_EQ(app->play.player[kPlayerWeapon], 5) << "the menu keeps out of the player record";
}

TEST_F(Menu, KeysKeepTheRowWithinTheStationsAndLevelFollowsIt) {
    StartMenu();
    app->menu.menuFocus = 1;
    Tap(kUp);
    EXPECT_EQ(app->menu.menuRow, 0);
    EXPECT_EQ(app->flow.level, 1);
    app->menu.menuRow = 998;
    Tap(kDown);
    EXPECT_EQ(app->menu.menuRow, 998);
    EXPECT_EQ(app->flow.level, 999);
}

TEST_F(Menu, LeftAndRightMoveTheFocusAndFireActivatesIt) {
    StartMenu();
    app->menu.menuFocus = 1;
    Tap(kRight);
    EXPECT_EQ(app->menu.menuFocus, 2);
    Tap(kRight);
    EXPECT_EQ(app->menu.menuFocus, 2) << "not above 2";
    Tap(kEnter);
    EXPECT_EQ(app->menu.menuPanelB, 1) << "the panel opens the credits";
    Tap(kEnter);
    EXPECT_EQ(app->menu.menuPanelB, 0) << "fire closes them again";
    // From focus 2 two taps reach 0, and the third checks that it stops there.
    Tap(kLeft);
    Tap(kLeft);
    Tap(kLeft);
    EXPECT_EQ(app->menu.menuFocus, 0);
    Tap(kEnter);
    EXPECT_EQ(app->menu.optionsOpen, 1);
}

TEST_F(Menu, PointerOnTheGearOpensTheOptionsAndOnStartStartsWithTouchControls) {
    StartMenu();
    app->menu.menuFocus = 1;
    Click(38, 416);
    EXPECT_EQ(app->menu.optionsOpen, 1);
    EXPECT_EQ(app->menu.menuFocus, 0);
    // The box is put away by hand, both its flag and its slide, so that it does not take the press
    // meant for the start button.
    app->menu.optionsOpen = 0;
    app->menu.optionsSlide = 0;
    Step();
    host->PressMouse(0, 570, 432);  // the start button (invisible unless the dial has the focus)
    Step();
    EXPECT_EQ(app->flow.mode, kModeLoadGame);
    // The pointer gives control mode 2 where a keyboard start gives 0. The focus was last put on
    // the gear, so the button works without the dial focused.
    EXPECT_EQ(app->input.controlMode, 2);
    EXPECT_EQ(app->flow.level, 1);
}

TEST_F(Menu, APressThatMovesMoreThanFourPixelsIsADrag) {
    StartMenu();
    app->menu.menuFocus = 0;
    host->PressMouse(0, 250, 450);  // inside the dial's square, away from the rows and the gear
    Step();
    EXPECT_EQ(app->menu.menuFocus, 1);
    host->MoveMouse(253, 447);  // +3 and -3 add up to nothing
    Step();
    EXPECT_EQ(app->input.clickLatch, 0);
    EXPECT_EQ(app->menu.scrollVelocity, 0.0f);
    host->MoveMouse(258, 447);  // +5
    Step();
    EXPECT_EQ(app->input.clickLatch, -1);
    EXPECT_EQ(app->input.controlLatch, -1);
    // A quarter of the 5 pixels moved becomes the dial's speed. The latches at -1 mark the press
    // as a drag, so its release does not count as a click.
    EXPECT_FLOAT_EQ(app->menu.scrollVelocity, 1.25f);
    host->ReleaseMouse(0, 258, 447);
    Steps(3);
    EXPECT_EQ(app->flow.mode, kModeMenu) << "a drag starts nothing";
}

TEST_F(Menu, ASpinningDialSelectsTheRowsPassingTheTop) {
    StartMenu();
    app->menu.menuFocus = 1;
    app->menu.menuRow = 100;
    // Scroll and shown scroll both sit at -32 * 100, so the dial starts at rest and only the
    // velocity set below moves it.
    app->menu.menuScroll = app->menu.scrollShown = -3200;
    Step();
    app->menu.scrollVelocity = -20;  // towards higher rows
    const int mark = app->audio.sfxChannelCursor;
    Steps(30);
    EXPECT_GT(app->menu.menuRow, 100);
    EXPECT_EQ(app->menu.scrollVelocity, 0.0f);
    EXPECT_FALSE(SoundsSince(mark).empty());
    EXPECT_EQ(app->flow.level, app->menu.menuRow + 1);
}

TEST_F(Menu, TouchingAnotherRowSelectsItAndTouchingTheSelectedRowStartsIt) {
    StartMenu();
    app->menu.menuFocus = 1;
    Step();
    // Row 1 sits at 80 degrees on the dial, 131 pixels out from the centre (38, 416).
    const float a = 80 * D2R, r = 116 + 1.5f * 10;
    // The angle runs clockwise from straight up and screen y grows downwards, so the sine is added
    // and the cosine taken off: 131 at 80 degrees gives about (167, 393).
    const float x = 38 + r * std::sin(a), y = 416 - r * std::cos(a);
    Click(x, y);
    EXPECT_EQ(app->menu.menuRow, 1);
    EXPECT_EQ(app->flow.mode, kModeMenu);
    Steps(40);  // the dial settles with row 1 at the top
    StationScores(app->saved.scoreTable, 1).State() = 1;
    const float top = 48 * D2R, rt = 116 + 1.5f * 42;
    // The selected row rests at 48 degrees, 116 + 63 = 179 from the centre, which is about (171,
    // 296). A press is enough, since the start does not wait for the release.
    host->PressMouse(0, 38 + rt * std::sin(top), 416 - rt * std::cos(top));
    Step();
    EXPECT_EQ(app->flow.mode, kModeLoadGame);
    EXPECT_EQ(app->flow.level, 2);
}

struct ScoresCase {
    int width, height;
    std::vector<std::string> lines;
};

TEST_F(Menu, TheBestScoresBlockFitsTheScreenHeight) {
    const ScoresCase cases[] = {
        {640, 480, {"Top4", "500", "400", "300", "200"}},
        {1280, 400, {"Highscore", "500"}},  // a virtual screen 200 high
    };
    for (const ScoresCase& c : cases) {
        SCOPED_TRACE(c.height);
        // A game that is already running is resized in place: one Step lets it notice the new
        // device size, then the loader is run to its end again.
        if (app->assets.loadStep == 0 && host->deviceWidth != c.width) {
            host->deviceWidth = c.width;
            host->deviceHeight = c.height;
            Step();
            FinishLoading();
        } else {
            StartMenu(c.width, c.height);
        }
        for (int k = 0; k < 4; ++k) StationScores(app->saved.scoreTable, 1).Place(k) = 500 - 100 * k;
        Step();
        const std::vector<std::string> texts = Texts();
        auto it = std::find(texts.begin(), texts.end(), c.lines[0]);
        ASSERT_NE(it, texts.end());
        // Bounding the length by the texts left keeps the end iterator in range, so a short list
        // fails the comparison instead of being read past its end.
        EXPECT_EQ(std::vector<std::string>(it, it + std::min<long>(c.lines.size(), texts.end() - it)),
                  c.lines);
    }
}

TEST_F(Menu, TheCreditsRepeatTheirLinesButNeverShowTheLast) {
    StartMenu();
    const Array<String> saved = bb_Orvantide_CreditText;
    bb_Orvantide_CreditText = Array<String>(53);
    for (int i = 0; i < 52; ++i) bb_Orvantide_CreditText[i] = String("Line") + String(i);
    // The array has entries 0 to 52, and this last one must stay out of the cycle of 52 lines.
    bb_Orvantide_CreditText[52] = String("End");
    app->menu.menuPanelB = 1;
    host->PressKey(kDown);  // scrolls faster
    std::set<std::string> seen;
    for (int u = 0; u < 1200; ++u) {
        Step();
        for (const std::string& t : Texts()) seen.insert(t);
    }
    EXPECT_GT(app->menu.creditsLine, 52) << "went round more than once";
    // The badge's second line is the tool's web address, two lines after "Developed using".
    host->ReleaseKey(kDown);
    bb_Orvantide_CreditText[7] = String("Developed using");
    bb_Orvantide_CreditText[9] = String("tool.example");
    app->menu.creditsLine = 30;  // lines 27..34 in view
    Step();
    // Index 9 lies outside the lines in view, so the text can come only from the badge. The result
    // is kept in a variable so that the saved credits are back in the global before it is checked.
    const bool badgeLine = Shows("tool.example");
    bb_Orvantide_CreditText = saved;
    EXPECT_TRUE(badgeLine);
    EXPECT_EQ(seen.count("End"), 0u);
    for (int i = 0; i < 52; ++i) EXPECT_EQ(seen.count("Line" + std::to_string(i)), 1u) << i;
    EXPECT_EQ(seen.count("DebugStats"), 1u);
    EXPECT_EQ(seen.count("640x480"), 1u);
    EXPECT_EQ(seen.count("Codedin"), 1u);
}

}  // namespace
