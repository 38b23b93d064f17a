// Game flow through the mode machine: the score display, ranks, the end-of-game overlay and its banners, the
// return to the menu with the score recorded, pause requests, and station 1 played to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "graphics/Graphics.h"
#include "host/BBGame.h"

namespace {

using namespace keys;
using namespace flowkeys;

class Flow : public FlowTest {
  protected:
    // The rectangles of the draw list with a given colour.
    int RectsOfColour(float r, float g, float b) const {
        int n = 0;
        for (int i = 0; i < Entries(); ++i) {
            const float* e = Entry(i);
            n += e[kEntryKind] == kEntryRect && e[kEntryRed] == r && e[kEntryGreen] == g && e[kEntryBlue] == b
                     ? 1
                     : 0;
        }
        return n;
    }
    void Places(int station, int a, int b, int c, int d) {
        const auto scores = StationScores(app->saved.scoreTable, station);
        scores.Place(0) = a;
        scores.Place(1) = b;
        scores.Place(2) = c;
        scores.Place(3) = d;
    }
};

TEST_F(Flow, TheShownScoreEasesASixthOfTheWayAndSnapsWithinSix) {
    StartWithSounds();
    app->play.score = 100;
    std::vector<int> shown;
    for (int i = 0; i < 20; ++i) {
        app->p_ScoreDisplay();
        shown.push_back(app->play.shownScore);
    }
    EXPECT_EQ(shown, (std::vector<int>{16, 30, 41, 50, 58, 65, 70, 75, 79,  82,
                                       85, 87, 89, 90, 91, 92, 93, 94, 100, 100}));
    // Downwards the same way.
    app->play.score = 0;
    app->p_ScoreDisplay();
    EXPECT_EQ(app->play.shownScore, 84);
}

TEST_F(Flow, TheScoreDisplayShowsEightDigitsShieldsAndTheAmmunitionBar) {
    StartWithSounds();
    app->play.score = app->play.shownScore = 1234;
    app->play.player[kPlayerShields] = 5;
    app->play.player[kPlayerWeapon] = 2;
    app->play.player[kPlayerShotsLeft] = 7;
    app->play.player[kPlayerShotCount] = 15;
    app->draw.drawListLength = 0;
    // As the last particle of the update leaves it.
    app->draw.drawRotation = 37;
    app->p_ScoreDisplay();
    EXPECT_TRUE(Shows("00001234"));
    for (int i = 0; i < Entries(); ++i)
        EXPECT_EQ(Entry(i)[kEntryRotation], 0) << "entry " << i << " is upright";
    // Three icons at most, 24 pixels apart from x = 440.
    std::vector<float> icons;
    for (int i = 0; i < Entries(); ++i)
        if (Entry(i)[kEntryKind] == 97 && Entry(i)[kEntryFrame] == 11) icons.push_back(Entry(i)[kEntryX]);
    EXPECT_EQ(icons, (std::vector<float>{440, 464, 488}));
    ASSERT_EQ(RectsOfColour(100, 255, 100), 1);
    const float* bar = Entry(Entries() - 1);
    EXPECT_EQ(bar[kEntryX], 240);
    EXPECT_EQ(bar[kEntrySizeX], 80) << "160 / 16 * 8";

    // F2 hides it; the score still eases.
    app->flow.hudHidden = 1;
    app->play.score = 0;
    app->draw.drawListLength = 0;
    app->p_ScoreDisplay();
    EXPECT_EQ(Entries(), 0);
    EXPECT_EQ(app->play.shownScore, 1234 - 205);
}

TEST_F(Flow, TheRankCountsTiesAsTheHigherPlace) {
    StartWithSounds();
    struct Case {
        int a, b, c, d, score;
        const char* rank;
        int index;
    };
    const Case cases[] = {
        {500, 400, 300, 0, 400, "2nd", 2},   {500, 400, 300, 200, 600, "1st!", 1},
        {500, 400, 300, 200, 300, "3rd", 3}, {500, 400, 300, 200, 250, "4th", 4},
        {500, 400, 300, 200, 100, "", 0},    {0, 0, 0, 0, 0, "1st!", 1},
    };
    app->flow.level = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        Places(7, c.a, c.b, c.c, c.d);
        app->play.score = c.score;
        EXPECT_EQ(app->p_MyNth().ToUtf8(), c.rank);
        EXPECT_EQ(app->flow.nthPlace, c.index);
    }
}

TEST_F(Flow, TheOverlayShowsTheBannerOfHowTheGameEnded) {
    StartWithSounds();
    struct Case {
        int outcome;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {-1, "Quit", "Game"}, {2, "Level", "Complete"}, {0, "GAME", "OVER"}, {1, "GAME", "OVER"}};
    app->flow.level = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        app->flow.gameOutcome = c.outcome;
        app->flow.gameOverTimer = 40;
        app->flow.mode = kModePlay;
        app->draw.drawListLength = 0;
        app->p_GameOver();
        EXPECT_TRUE(Shows(c.first));
        EXPECT_TRUE(Shows(c.second));
        EXPECT_EQ(app->flow.gameOverTimer, 41);
        EXPECT_EQ(app->input.controlLatch, 1);
        EXPECT_EQ(app->input.clickLatch, 1);
    }
    // The bars at rest: b = 216, the yellow one from the left and the orange one from the right.
    const float* shade = Entry(0);
    EXPECT_FLOAT_EQ(shade[kEntryAlpha], 0.7f);
    const float* yellow = Entry(1);
    EXPECT_EQ(yellow[kEntrySizeX], 432);
    EXPECT_EQ(yellow[kEntryY], 480 * 0.45f - 8);
    const float* orange = Entry(2);
    EXPECT_EQ(orange[kEntryX], 640 - 432);
    EXPECT_EQ(orange[kEntrySizeX], 433);
}

TEST_F(Flow, ANewHighscoreGetsItsBoxAndAScoreBelowAllPlacesDoesNot) {
    StartWithSounds();
    app->flow.level = 3;
    app->flow.gameOutcome = 0;
    app->flow.mode = kModePlay;
    Places(3, 500, 400, 300, 200);
    for (int score : {100, 450}) {
        SCOPED_TRACE(score);
        app->play.score = score;
        app->flow.gameOverTimer = 30;
        app->draw.drawListLength = 0;
        app->p_GameOver();
        EXPECT_EQ(RectsOfColour(0, 125, 255), score == 100 ? 0 : 1);
        EXPECT_EQ(Shows("2nd"), score == 450);
    }
}

TEST_F(Flow, TheMenuReturnsOnTheNinetiethUpdateAndTheOverlayFadesOverIt) {
    StartStation(1);
    app->play.score = 400;
    Places(1, 500, 400, 300, 0);
    app->flow.gameEnded = 1;
    for (int u = 1; u <= 89; ++u) {
        Step();
        ASSERT_EQ(app->flow.mode, kModePlay) << "update " << u;
        ASSERT_EQ(app->flow.gameOverTimer, u);
    }
    EXPECT_TRUE(Shows("GAME"));
    EXPECT_TRUE(Shows("2nd")) << "a tie takes the higher place";
    Step();
    EXPECT_EQ(app->flow.mode, kModeToMenu);
    EXPECT_EQ(app->flow.gameOverTimer, 71);
    EXPECT_EQ(app->audio.musicOn, 0);
    Step();
    EXPECT_EQ(app->flow.mode, kModeMenu);
    // The menu recorded the score below the equal one and saved the table.
    const auto station1 = StationScores(app->saved.scoreTable, 1);
    EXPECT_EQ(std::vector<int>(station1.Places(), station1.Places() + 4),
              (std::vector<int>{500, 400, 400, 300}));
    EXPECT_EQ(station1.Unfinished(), 1) << "one unfinished game";
    EXPECT_NE(SavedText().find("|500|0|400|1|400|0|300|0|"), std::string::npos);
    int updates = 1;
    while (app->flow.gameOverTimer > 0 && updates < 100) {
        Step();
        ++updates;
    }
    EXPECT_EQ(updates, 36) << "gone 36 updates after the transition update";
}

TEST_F(Flow, ANewGameIsNotEndedByThePreviousOne) {
    StartStation(1);
    app->flow.gameEnded = 1;
    Steps(92);
    ASSERT_EQ(app->flow.mode, kModeMenu);
    ASSERT_GT(app->flow.gameOverTimer, 0);
    // Straight into the next game while the overlay still fades.
    app->flow.mode = kModeLoadGame;
    Steps(37);
    ASSERT_EQ(app->flow.mode, kModePlay);
    ASSERT_GT(app->world.buildPass, 6);
    Steps(120);
    EXPECT_EQ(app->flow.mode, kModePlay);
    EXPECT_EQ(app->flow.gameEnded, 0);
    EXPECT_EQ(app->flow.gameOverTimer, 0);
}

TEST_F(Flow, AFocusLossDuringTheOverlayLeavesNoPauseBehindInTheMenu) {
    StartStation(1);
    app->flow.gameEnded = 1;
    Steps(30);
    host->SuspendGame();
    host->ResumeGame();
    ASSERT_EQ(app->pause.paused, 1) << "the ended game comes back in the pause menu";
    int updates = 0;
    while (app->flow.mode != kModeMenu && updates < 100) {
        Step();
        ++updates;
    }
    ASSERT_EQ(app->flow.mode, kModeMenu);
    // A pause left standing would hold the menu's tune paused until the next game.
    EXPECT_EQ(app->pause.paused, 0);
    EXPECT_TRUE(Shows("GAME")) << "the overlay still fades over the menu";
}

TEST_F(Flow, BackPausesOnceAndASecondPressWaitsUntilEveryControlIsReleased) {
    StartStation(1);
    const int mark = app->audio.sfxChannelCursor;
    // A control without a sound of its own in play.
    host->PressKey(kV);
    Tap(kEscape);
    EXPECT_EQ(app->pause.paused, 1);
    EXPECT_EQ(app->pause.pauseChoice, 1);
    EXPECT_EQ(app->pause.pauseItem, 0);
    EXPECT_EQ(SoundsSince(mark), std::vector<int>{98});
    // V is still held: the latch stays taken, so the second press does not resume.
    Tap(kEscape);
    EXPECT_EQ(app->pause.pauseChoice, 1);
    host->ReleaseKey(kV);
    Step();
    Tap(kEscape);
    EXPECT_EQ(app->pause.pauseChoice, -1) << "a fresh press resumes";
}

TEST_F(Flow, PlayStandsStillWhilePaused) {
    StartStation(1);
    Tap(kEscape);
    ASSERT_EQ(app->pause.paused, 1);
    const float x = app->play.player[kPlayerX];
    const int frame = app->flow.frameCount;
    host->PressKey(kRight);
    Steps(30);
    EXPECT_EQ(app->play.player[kPlayerX], x);
    EXPECT_EQ(app->flow.frameCount, frame + 30);
    EXPECT_TRUE(Shows("PAUSED"));
    host->ReleaseKey(kRight);
}

TEST_F(Flow, ThePauseButtonTakesThePointerPressNotTheControls) {
    StartStation(1);
    host->PressMouse(0, 16, 16);
    Step();
    EXPECT_EQ(app->pause.paused, 1);
    EXPECT_EQ(app->input.clickLatch, 1);
    EXPECT_EQ(app->input.controlLatch, 0);
    host->ReleaseMouse(0, 16, 16);
    Step();
    // Hidden with F2, the button neither shows nor pauses.
    app->pause.paused = 0;
    app->flow.hudHidden = 1;
    host->PressMouse(0, 16, 16);
    Step();
    EXPECT_EQ(app->pause.paused, 0);
    host->ReleaseMouse(0, 16, 16);
}

TEST_F(Flow, StationOneIsCompletedByShootingTheDiskCrateAndWalkingUpToTheDisk) {
    StartStation(1);
    app->play.player[kPlayerSafe] = 0;
    // The standard weapon needs two hits on the crate five rows above the start.
    host->PressKey(kSpace);
    Steps(40);
    host->ReleaseKey(kSpace);
    EXPECT_EQ(app->play.score, 52) << "two hits and the broken crate";
    host->PressKey(kUp);
    int updates = 0;
    while (app->flow.gameEnded == 0 && updates < 120) {
        Step();
        ++updates;
    }
    host->ReleaseKey(kUp);
    ASSERT_EQ(app->flow.gameEnded, 1);
    EXPECT_EQ(app->flow.gameOutcome, 2);
    Steps(45);
    EXPECT_TRUE(Shows("Level"));
    EXPECT_TRUE(Shows("Complete"));
    EXPECT_TRUE(Shows("1st!"));
    while (app->flow.mode != kModeMenu && updates < 400) {
        Step();
        ++updates;
    }
    ASSERT_EQ(app->flow.mode, kModeMenu);
    EXPECT_EQ(StationScores(app->saved.scoreTable, 1).Place(0), app->play.score);
    EXPECT_EQ(StationScores(app->saved.scoreTable, 1).State(), 2);
    EXPECT_EQ(app->menu.menuRow, 1) << "the menu moves on to station 2";
    EXPECT_NE(SavedText().find("|" + std::to_string(app->play.score) + "|2|0|0|0|0|0|0|"), std::string::npos);
}

// The pictures the loader loads but no screen draws give their textures back as they are loaded, and no
// screen draws them later: the menu, station 1 played to its end with a badge pop-up and the pause menu
// over play, and the menu again leave them without a texture, while the pictures drawn have theirs.
TEST_F(Flow, PicturesNoScreenDrawsHoldNoTexture) {
    const auto hasTexture = [&](int slot) {
        const c_Image* image = app->assets.images[slot];
        return image && image->surface && image->surface->contextSeq == BBGame::graphicsSeq;
    };
    const int undrawn[] = {Slot::kDpad, Slot::kLight, Slot::kMenu};
    StartStation(1);
    for (int slot : undrawn) {
        ASSERT_NE(app->assets.images[slot], nullptr) << slot;
        EXPECT_GT(app->assets.images[slot]->width, 0) << slot;
        EXPECT_FALSE(hasTexture(slot)) << slot;
    }
    app->play.player[kPlayerSafe] = 0;
    app->pause.badgePopupIds[0] = 3;
    app->pause.badgePopupTimers[0] = 1;
    host->PressKey(kSpace);
    Steps(40);
    host->ReleaseKey(kSpace);
    Tap(kEscape);
    Steps(30);
    Tap(kEscape);
    Steps(30);
    host->PressKey(kUp);
    for (int updates = 0; app->flow.mode != kModeMenu && updates < 600; ++updates) Step();
    host->ReleaseKey(kUp);
    ASSERT_EQ(app->flow.mode, kModeMenu);
    Steps(30);
    for (int slot : undrawn) EXPECT_FALSE(hasTexture(slot)) << slot;
    for (int slot : {Slot::kPlayer, Slot::kTile, Slot::kWalls, Slot::kCrates, Slot::kBadges, Slot::kCircle,
                     Slot::kFont, Slot::kButtons, Slot::kIcons, Slot::kLogo, Slot::kMakerLogo})
        EXPECT_TRUE(hasTexture(slot)) << slot;
}

}  // namespace
