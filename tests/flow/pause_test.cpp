// The pause menu over play: its slide in and out, keyboard selection, the three buttons by keys and by
// pointer with their latches, the pattern and its limits, the portrait layout; and the badge pop-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/FlowFixture.h"
#include "graphics/Graphics.h"

namespace {

using namespace keys;

// Shared set-up for the pause and badge tests. StartPlay is the entry point; PausedAtRest then
// forces the resting menu by writing four pause fields directly, so a test need not play the slide
// first. It leaves the latches, the options box and gameEnded as they are, so a test that changed
// those resets them itself.
class Pause : public FlowTest {
  protected:
    // Play without a station: the pause menu only needs mode 10 past building.
    void StartPlay(int width = 640, int height = 480) {
        StartWithSounds(width, height);
        app->flow.mode = kModePlay;
        app->world.buildPass = 7;
        Step();
    }
    // Paused with the buttons at rest and nothing held.
    void PausedAtRest() {
        app->pause.paused = 1;
        app->pause.pauseChoice = 1;
        app->pause.pauseItem = 0;
        // Rest is half the virtual screen height: 240 on a 480 high screen, 360 on the portrait
        // screen that is 720 high. The Step that follows queues the menu at this position, so
        // Placed can look at it straight away.
        app->pause.pauseSlide = static_cast<int>(bb_Orvantide_jscrh * 0.5f);
        Step();
    }
    // Where an image of a slot and frame was queued last ({-9999, -9999} when it was not).
    std::pair<float, float> Placed(int slot, int frame) const {
        std::pair<float, float> at{-9999, -9999};
        // The loop runs to the end without a break, so when an image was queued more than once the
        // later entry wins.
        for (int i = 0; i < Entries(); ++i)
            if (Entry(i)[kEntryKind] == slot && Entry(i)[kEntryFrame] == frame)
                at = {Entry(i)[kEntryX], Entry(i)[kEntryY]};
        return at;
    }
};

TEST_F(Pause, TheButtonsSlideInOverTwelveUpdatesAndOutUntilTheSlidePassesMinus32) {
    StartPlay();
    app->pause.pauseSlide = -48;
    host->PressKey(kEscape);
    std::vector<int> in;
    for (int u = 0; u < 13; ++u) {
        Step();
        // Escape is down for exactly one update, so the remaining updates show the slide running
        // by itself.
        if (u == 0) host->ReleaseKey(kEscape);
        in.push_back(app->pause.pauseSlide);
    }
    // Each update adds 24: from -48 the first gives -24 and the twelfth 240, half of 480. The
    // thirteenth value shows that it stops there.
    EXPECT_EQ(in, (std::vector<int>{-24, 0, 24, 48, 72, 96, 120, 144, 168, 192, 216, 240, 240}));
    EXPECT_EQ(Placed(97, 3), std::make_pair(64.0f, 196.0f)) << "the resume button at rest";
    EXPECT_FLOAT_EQ(Entry(0)[kEntryAlpha], 0.625f) << "the shade follows the slide";
    EXPECT_EQ(Entry(0)[kEntryKind], kEntryRect);

    host->PressKey(kEscape);
    std::vector<int> out;
    std::vector<int> paused;
    for (int u = 0; u < 14; ++u) {
        Step();
        if (u == 0) host->ReleaseKey(kEscape);
        out.push_back(app->pause.pauseSlide);
        paused.push_back(app->pause.paused);
    }
    // The update that sees Escape still reports 240, and the movement starts one update later. At
    // -24 the slide is still above -32, so the game stays paused; the next step reaches -48, which
    // clears paused in that same update and ends the movement.
    EXPECT_EQ(out, (std::vector<int>{240, 216, 192, 168, 144, 120, 96, 72, 48, 24, 0, -24, -48, -48}));
    EXPECT_EQ(paused, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(Pause, UpAndDownMoveTheSelectionBetweenQuitResumeAndTheGear) {
    StartPlay();
    struct Case {
        std::vector<int> taps;
        int item;
        std::vector<int> sounds;
    };
    // The selection runs from -1 (quit) over 0 (resume) to 1 (the gear) and does not wrap. A
    // second tap in the same direction at an end changes nothing and plays nothing, which is why
    // two taps up give one sound 99, while up then down gives two.
    const Case cases[] = {
        {{kUp}, -1, {99}},           {{kDown}, 1, {99}},        {{kUp, kUp}, -1, {99}},
        {{kUp, kDown}, 0, {99, 99}}, {{kDown, kDown}, 1, {99}}, {{kDown, kUp}, 0, {99, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "taps " << c.taps.size() << " first " << c.taps[0]);
        PausedAtRest();
        const int mark = app->audio.sfxChannelCursor;
        for (int key : c.taps) Tap(key);
        EXPECT_EQ(app->pause.pauseItem, c.item);
        EXPECT_EQ(SoundsSince(mark), c.sounds);
    }
}

TEST_F(Pause, EnterActsOnTheSelectedButton) {
    StartPlay();
    // Resume.
    PausedAtRest();
    Tap(kEnter);
    // PausedAtRest had set pauseChoice to 1, so -1 shows that Enter turned it to resuming.
    // gameEnded staying 0 is what tells this from quitting.
    EXPECT_EQ(app->pause.pauseChoice, -1);
    EXPECT_EQ(app->flow.gameEnded, 0);

    // The options gear.
    PausedAtRest();
    Tap(kDown);
    Tap(kEnter);
    EXPECT_EQ(app->menu.optionsOpen, 1);
    EXPECT_EQ(app->pause.paused, 1);
    app->menu.optionsOpen = 0;
    // Closing the box by hand leaves the latches alone, so idle updates run before the menu is set
    // up again for the quit case.
    Steps(40);

    // Quit, by keys: both latches are taken.
    PausedAtRest();
    Tap(kUp);
    // The key stays down across this one update, and the latches are read before it is released.
    // Quitting skips the slide out: paused drops to 0 and the slide is put at -64 at once.
    host->PressKey(kEnter);
    Step();
    EXPECT_EQ(app->flow.gameEnded, 1);
    EXPECT_EQ(app->flow.gameOutcome, -1);
    EXPECT_EQ(app->pause.paused, 0);
    EXPECT_EQ(app->pause.pauseSlide, -64);
    EXPECT_EQ(app->input.controlLatch, 1);
    EXPECT_EQ(app->input.clickLatch, 1);
    host->ReleaseKey(kEnter);
    Step();
    EXPECT_TRUE(Shows("Quit"));
    EXPECT_TRUE(Shows("Game"));
}

TEST_F(Pause, ThePointerPressesTheButtonsAndQuittingByPointerTakesOnlyTheClickLatch) {
    StartPlay();
    struct Case {
        const char* what;
        float x, y;
        int pauseChoice, gameEnded, optionsOpen, sound, controlLatch;
    };
    // The options box, open in the same update, takes both latches itself.
    const Case cases[] = {
        {"resume", 64, 196, -1, 0, 0, 98, 0},
        {"quit", 64, 96, -1, 1, 0, 98, 0},
        {"options", 64, 296, 1, 0, 1, 99, 1},
        {"beside the buttons", 200, 196, 1, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->flow.gameEnded = 0;
        app->menu.optionsOpen = 0;
        PausedAtRest();
        const int mark = app->audio.sfxChannelCursor;
        host->PressMouse(0, c.x, c.y);
        Step();
        EXPECT_EQ(app->pause.pauseChoice, c.pauseChoice);
        EXPECT_EQ(app->flow.gameEnded, c.gameEnded);
        EXPECT_EQ(app->menu.optionsOpen, c.optionsOpen);
        EXPECT_EQ(app->input.controlLatch, c.controlLatch);
        EXPECT_EQ(app->input.clickLatch, c.sound < 0 ? 0 : 1);
        EXPECT_EQ(SoundsSince(mark), c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound});
        // The button is released and 40 updates pass before the next case, because each case
        // expects its latches to come from its own press only.
        host->ReleaseMouse(0, c.x, c.y);
        app->menu.optionsOpen = 0;
        Steps(40);
    }
}

TEST_F(Pause, ThePatternRunsRoundTheScreensRightPartAndItsControlsStopAtTheirLimits) {
    StartPlay();
    PausedAtRest();
    // The newest point: centre (416, 240), outer radius 216.
    const float a = app->effects.spiroAngleA + 1, b = app->effects.spiroAngleB + app->effects.spiroSpeed,
                r = app->effects.spiroRadius;
    Step();
    const float d2r = D2R;
    // Both angles are clockwise from straight up, with y growing downwards, hence plus sine and
    // minus cosine. With both at 0 the radii add up to 216 and the point is (416, 24), the top of
    // the outer circle. Elements 200 and 201 hold the x and y of the newest point.
    EXPECT_NEAR(app->effects.spiroTrail[200], 416 + (216 - r) * std::sin(a * d2r) + r * std::sin(b * d2r),
                1e-3);
    EXPECT_NEAR(app->effects.spiroTrail[201], 240 - (216 - r) * std::cos(a * d2r) - r * std::cos(b * d2r),
                1e-3);
    EXPECT_TRUE(Shows("25:25"));

    struct Case {
        int key, updates;
        const char* readout;
    };
    // The cases build on each other, so their order matters: each starts from the readout the one
    // before it left. Left and right move the first number between 0 and 128, down and up the
    // second between 216 and 0. The key is held longer than the distance needs, so the readout
    // shows the limit and not just a value on the way.
    const Case cases[] = {
        {kLeft, 110, "0:25"},
        {kRight, 520, "128:25"},
        {kDown, 200, "128:216"},
        {kUp, 230, "128:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readout);
        host->PressKey(c.key);
        Steps(c.updates);
        host->ReleaseKey(c.key);
        Step();
        EXPECT_TRUE(Shows(c.readout));
    }
    EXPECT_EQ(app->pause.paused, 1) << "the directions only reshape the pattern";
}

TEST_F(Pause, TheGearsOuterLayersTurnTogether) {
    StartPlay();
    PausedAtRest();
    float rot[3] = {0, 0, 0};
    // The gear uses frames 8 to 10 of slot 95, so taking 8 off the frame gives the index into rot.
    // The first layer turns one way at 0.66 of gearAngle, the other two the opposite way at half
    // that rate.
    for (int i = 0; i < Entries(); ++i)
        if (Entry(i)[kEntryKind] == 95)
            rot[static_cast<int>(Entry(i)[kEntryFrame]) - 8] = Entry(i)[kEntryRotation];
    EXPECT_FLOAT_EQ(rot[0], 0.66f * app->menu.gearAngle);
    EXPECT_FLOAT_EQ(rot[1], -0.33f * app->menu.gearAngle);
    EXPECT_FLOAT_EQ(rot[2], -0.33f * app->menu.gearAngle);
}

TEST_F(Pause, OnAPortraitScreenQuitAndOptionsSitBelowTheSlide) {
    StartPlay(480, 640);
    ASSERT_EQ(app->draw.landscape, 0);
    PausedAtRest();
    // The virtual screen is 540 x 720: the slide rests at 360.
    EXPECT_EQ(Placed(97, 1), std::make_pair(174.0f, 264.0f));
    EXPECT_EQ(Placed(95, 10), std::make_pair(366.0f, 264.0f));
    EXPECT_EQ(Placed(97, 3), std::make_pair(64.0f, 196.0f));
}

TEST_F(Pause, ABadgePopUpSlidesInStaysAndSlidesOut) {
    StartWithSounds();
    app->pause.badgePopupIds[0] = 3;
    app->pause.badgePopupTimers[0] = 1;
    app->pause.badgePopupIds[1] = 64;
    app->pause.badgePopupTimers[1] = 200;
    std::vector<float> x;
    // The timer reads u + 2 after each call, so the last of the 240 passes is the one that draws
    // at 241 and then clears the timer to 0. A shorter loop would miss the end.
    for (int u = 0; u < 240; ++u) {
        // Without emptying the list, Entry(0) would keep returning the panel from the first pass.
        app->draw.drawListLength = 0;
        app->p_ShowBadges();
        const int t = app->pause.badgePopupTimers[0];
        if (u == 0) {
            EXPECT_TRUE(Shows("OddBadge"));
            EXPECT_EQ(Entry(0)[kEntryY], 446) << "slot 0 is the lowest panel";
        }
        if (t == 2 || t == 10 || t == 231 || t == 0) x.push_back(Entry(0)[kEntryX]);
        if (t == 0) break;
    }
    // Drawn from -128 at t = 2, at rest at t = 10, out again from t = 231, last drawn at t = 241.
    EXPECT_EQ(x, (std::vector<float>{-128, 0, -16, -176}));
    EXPECT_EQ(app->pause.badgePopupTimers[0], 0);
    EXPECT_EQ(app->pause.badgePopupTimers[1], 0);

    // A badge number above 63 shows its panel and name but no icon.
    app->pause.badgePopupIds[0] = 64;
    app->pause.badgePopupTimers[0] = 20;
    // Badge 0 is a real badge with icon frame 0, not an empty slot. It is the only icon expected,
    // since number 64 beside it adds none.
    app->pause.badgePopupIds[2] = 0;
    app->pause.badgePopupTimers[2] = 20;
    app->draw.drawListLength = 0;
    app->p_ShowBadges();
    EXPECT_EQ(FramesOfSlot(80), std::vector<int>{0});
    EXPECT_TRUE(Shows("TestBadge"));
    EXPECT_EQ(Placed(80, 0), std::make_pair(144.0f, 480.0f - 102 + 16));
}

TEST_F(Pause, BadgePopUpsRunInEveryUpdateOfTheMenu) {
    StartWithSounds();
    app->pause.badgePopupIds[4] = 9;
    app->pause.badgePopupTimers[4] = 1;
    Steps(3);
    // One count per update: from 1, three updates give 4. Here the ordinary update runs the
    // pop-ups, with no direct call.
    EXPECT_EQ(app->pause.badgePopupTimers[4], 4);
    EXPECT_TRUE(Shows("OddBadge"));
}

}  // namespace
