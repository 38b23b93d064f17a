// Controls mapping: key, pad and stick sources in both iCade modes, the iCade decoder, the one-update
// presses and the movement ramps.
#include <gtest/gtest.h>

#include "frontend/MenuFixture.h"

namespace {

// Runs the control reading against the headless host: a test sets keys, typed characters or pad
// state there, then reads p_PlayKey, p_StickY or the virtual button slots. A held key shows in the
// very next reading, pad state is read after PollPads, and typed characters reach the slots
// through a Step.
class Controls : public MenuTest {
  protected:
    // StartMenu comes first because it steps the menu while loading, so the mode can be zeroed
    // only after it.
    void SetUp() override {
        MenuTest::SetUp();
        StartMenu();
        // No mode: the updates run the input steps without a menu reacting to the keys.
        app->flow.mode = 0;
    }
    // Takes over the host's pad state without a full Step, which would also clear one-update
    // presses and decode typed characters.
    void PollPads() { bb_input_device->p_BeginUpdate(); }
};

// One held key and the value p_PlayKey must give for it; joy -1 asks for the keyboard alone, 0 to
// 3 name a pad.
struct KeyCase {
    int icade, key, control, joy, expected;
};

TEST_F(Controls, KeyboardSourcesInBothModes) {
    // The rows expecting 0 keep the controls apart: 192 is back but not pad back, and 27 reaches
    // pad back yet neither of the two iCade slots.
    const KeyCase cases[] = {
        {0, 87, kControlUp, -1, 1},
        {0, 38, kControlUp, -1, 1},
        {0, 65, kControlLeft, 0, 1},
        {0, 68, kControlRight, 2, 1},
        {0, 83, kControlDown, -1, 1},
        {0, 90, kControlFire, -1, 1},
        {0, 13, kControlFire, -1, 1},
        {0, 75, kControlStrafe, -1, 1},
        {0, 16, kControlStand, -1, 1},
        {0, 86, kControlExtra1, -1, 1},
        {0, 85, kControlExtra2, -1, 1},
        {0, 79, kControlExtra3, -1, 1},
        {0, 192, kControlBack, -1, 1},
        {0, 8, kControlBack, 3, 1},
        {0, 192, kControlPadBack, -1, 0},
        {0, 27, kControlPadBack, 0, 1},
        {0, 27, kControlICadeO, 0, 0},
        {0, 27, kControlICadeL, -1, 0},
        {0, 87, kControlDown, -1, 0},
        // iCade: the letters belong to the decoder; arrows, space, enter, control, shift and the back keys
        // stay.
        {1, 87, kControlUp, -1, 0},
        {1, 38, kControlUp, -1, 1},
        {1, 90, kControlFire, -1, 0},
        {1, 32, kControlFire, -1, 1},
        {1, 17, kControlStrafe, -1, 1},
        {1, 86, kControlExtra1, -1, 0},
        {1, 79, kControlExtra3, 0, 0},
        {1, 192, kControlBack, -1, 0},
        {1, 27, kControlBack, -1, 1},
        {1, 46, kControlBack, 1, 1},
        {1, 27, kControlPadBack, 0, 0},
    };
    for (const KeyCase& c : cases) {
        bb_Orvantide_iCadeControls = c.icade;
        host->PressKey(c.key);
        EXPECT_EQ(app->p_PlayKey(c.control, 1, c.joy), c.expected)
            << "iCade " << c.icade << " key " << c.key << " control " << c.control << " joy " << c.joy;
        host->ReleaseKey(c.key);
        EXPECT_EQ(app->p_PlayKey(c.control, 1, c.joy), 0) << "released key " << c.key;
    }
}

TEST_F(Controls, PadButtonsCountForTheirOwnPadAndTheKeyboardForEveryPad) {
    host->pads[0].connected = true;
    host->pads[1].connected = true;
    host->pads[1].buttons[9] = true;  // up
    host->pads[1].buttons[6] = true;  // back
    PollPads();
    EXPECT_EQ(app->p_PlayKey(kControlUp, 0, 1), 1);
    // Pad 1 holds up, so asking pad 0 or the keyboard alone (-1) must give 0.
    EXPECT_EQ(app->p_PlayKey(kControlUp, 0, 0), 0);
    EXPECT_EQ(app->p_PlayKey(kControlUp, 0, -1), 0);
    EXPECT_EQ(app->p_PlayKeyAll(kControlUp, 0), 1);
    EXPECT_EQ(app->p_PlayKey(kControlPadBack, 0, 1), 1);
    EXPECT_EQ(app->p_PlayKey(kControlBack, 0, 1), 1);
    // iCade mode takes the pad's back button away from the pad-back control only; the general back
    // control still accepts it.
    bb_Orvantide_iCadeControls = 1;
    EXPECT_EQ(app->p_PlayKey(kControlPadBack, 0, 1), 0) << "no pad back in iCade mode";
    EXPECT_EQ(app->p_PlayKey(kControlBack, 0, 1), 1);
    bb_Orvantide_iCadeControls = 0;
    // Pad 1 still holds its up button, yet the key brings the sum to 4 and not 5: a pad and the
    // keyboard together count once for that joystick.
    host->PressKey(87);
    EXPECT_EQ(app->p_PlayKeyAll(kControlUp, 0), 4) << "the keyboard counts once per joystick";
}

// flipSetting goes into kLeftStickY and y is the raw axis before any flip; up and down are the
// expected readings.
struct StickCase {
    int flipSetting;
    float y;
    int useStick, icade, up, down;
};

TEST_F(Controls, LeftStickCountsAsDirectionsBeyondTheThreshold) {
    host->pads[0].connected = true;
    // Setting 1 keeps the axis sign, so -0.5 is up; setting 0 turns it round, so 0.5 becomes -0.5
    // and is up too. The threshold is exclusive: -0.4 gives nothing, 0.41 gives down. In the last
    // two cases useStick 0 and iCade mode switch the stick off.
    const StickCase cases[] = {
        {1, -0.5f, 1, 0, 1, 0}, {0, 0.5f, 1, 0, 1, 0},  {0, -0.5f, 1, 0, 0, 1}, {1, -0.4f, 1, 0, 0, 0},
        {1, 0.41f, 1, 0, 0, 1}, {1, -0.9f, 0, 0, 0, 0}, {1, -0.9f, 1, 1, 0, 0},
    };
    for (const StickCase& c : cases) {
        app->saved.settings[Setting::kLeftStickY] = c.flipSetting;
        bb_Orvantide_iCadeControls = c.icade;
        host->pads[0].axes[1] = c.y;
        PollPads();
        EXPECT_EQ(app->p_PlayKey(kControlUp, c.useStick, 0), c.up)
            << "setting " << c.flipSetting << " y " << c.y;
        EXPECT_EQ(app->p_PlayKey(kControlDown, c.useStick, 0), c.down)
            << "setting " << c.flipSetting << " y " << c.y;
    }
    host->pads[0].axes[0] = 0.45f;
    host->pads[0].axes[4] = 0.7f;
    bb_Orvantide_iCadeControls = 0;
    PollPads();
    EXPECT_EQ(app->p_PlayKey(kControlRight, 1, 0), 1);
    EXPECT_EQ(app->p_PlayKey(kControlLeft, 1, 0), 0);
    EXPECT_EQ(app->p_StickX(0, -1), 0.0f);
    EXPECT_EQ(app->p_StickY(0, -1), 0.0f);
    // The left setting is still 1 from the last case, so the turn from 0.7 to -0.7 can come only
    // from the right stick's setting.
    app->saved.settings[Setting::kRightStickY] = 0;
    EXPECT_EQ(app->p_StickY(1, 0), -0.7f) << "the right stick has its own flip";
    app->saved.settings[Setting::kRightStickY] = 1;
    EXPECT_EQ(app->p_StickY(1, 0), 0.7f);
}

TEST_F(Controls, ICadeLetterPairsLatchUntilTheirReleaseLetterInEitherCase) {
    app->p_iCade(1);
    EXPECT_TRUE(host->KeyboardEnabled());
    const char pairs[][3] = {
        {'W', 'E', kControlUp},     {'X', 'Z', kControlDown},   {'A', 'Q', kControlLeft},
        {'D', 'C', kControlRight},  {'Y', 'T', kControlExtra1}, {'U', 'F', kControlExtra2},
        {'I', 'M', kControlExtra3}, {'O', 'G', kControlICadeO}, {'H', 'R', kControlFire},
        {'J', 'N', kControlStrafe}, {'K', 'P', kControlStand},  {'L', 'V', kControlICadeL}};
    bool lower = false;
    for (const auto& p : pairs) {
        const int slot = p[2];
        // Flipped before use, so W is typed as w (87 + 32 = 119) and released with E, then X is
        // typed in upper case and released with z.
        lower = !lower;
        host->TypeChar(lower ? p[0] + 32 : p[0]);
        Step();
        // 2 marks a latched slot; a 1 would be wiped by the second Step below.
        EXPECT_EQ(app->input.virtualButtons[slot], 2) << p[0];
        Step();
        EXPECT_EQ(app->input.virtualButtons[slot], 2) << p[0] << " survives the one-update clear";
        host->TypeChar(lower ? p[1] : p[1] + 32);
        Step();
        EXPECT_EQ(app->input.virtualButtons[slot], 0) << p[1];
    }
    host->TypeChar('y');
    Step();
    EXPECT_EQ(app->p_PlayKey(kControlExtra1, 1, -1), 2)
        << "the keyboard-only reading gives the latched value";
    EXPECT_EQ(app->p_PlayKey(kControlExtra1, 1, 0), 1);
    host->TypeChar('o');
    Step();
    EXPECT_EQ(app->p_PlayKey(kControlBack, 1, -1), 1) << "slot 16 counts as back";
    EXPECT_EQ(app->input.lastChar, 0);
}

TEST_F(Controls, SwitchingICadeOnDropsWhatWasTypedAndOffClearsTheSlotsButNotTheBackCount) {
    // Typed before the switch and not yet decoded; the Step further down proves that it does not
    // arrive late as up.
    host->TypeChar('w');
    app->p_iCade(1);
    EXPECT_EQ(app->input.lastChar, 0);
    Step();
    EXPECT_EQ(app->input.virtualButtons[kControlUp], 0);

    app->input.virtualButtons[kControlLeft] = 2;
    app->input.virtualButtons[kVirtualLastMomentary] = 1;
    app->input.virtualButtons[kVirtualBackHits] = 3;
    app->p_iCade(0);
    EXPECT_EQ(bb_Orvantide_iCadeControls, 0);
    EXPECT_FALSE(host->KeyboardEnabled());
    EXPECT_EQ(app->input.virtualButtons[kControlLeft], 0);
    EXPECT_EQ(app->input.virtualButtons[kVirtualLastMomentary], 0);
    EXPECT_EQ(app->input.virtualButtons[kVirtualBackHits], 3);

    app->p_iCade(7);
    EXPECT_EQ(bb_Orvantide_iCadeControls, 0) << "other values do nothing";
    host->TypeChar('w');
    Step();
    EXPECT_EQ(app->input.virtualButtons[kControlUp], 0) << "no decoding while iCade is off";
}

TEST_F(Controls, AOneUpdatePressIsGoneByTheNextUpdate) {
    // A 1 lasts until the next Step clears it and a 2 outlives that Step, so the momentary press
    // has to be read before stepping.
    app->input.virtualButtons[kControlFire] = 1;
    app->input.virtualButtons[kControlStrafe] = 2;
    EXPECT_EQ(app->p_PlayKey(kControlFire, 1, -1), 1);
    Step();
    EXPECT_EQ(app->input.virtualButtons[kControlFire], 0);
    EXPECT_EQ(app->input.virtualButtons[kControlStrafe], 2);
    EXPECT_EQ(app->p_PlayKey(kControlFire, 1, -1), 0);
}

TEST_F(Controls, DigitalInputRampsUpAndDecays) {
    std::vector<float> seen;
    host->PressKey(keys::kRight);
    // One call is one update of the ramp: 0.15 more while the key is held, cut at 1 (0.9 + 0.15 =
    // 1.05 becomes 1), and 0.2 less once it is released, stopping at 0.
    for (int i = 0; i < 8; ++i) {
        app->p_AnalogueControl();
        seen.push_back(app->play.moveX);
    }
    host->ReleaseKey(keys::kRight);
    for (int i = 0; i < 6; ++i) {
        app->p_AnalogueControl();
        seen.push_back(app->play.moveX);
    }
    const float expected[] = {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f, 1, 1, 0.8f, 0.6f, 0.4f, 0.2f, 0, 0};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5) << "update " << i;
    EXPECT_GE(app->play.keyRampX, 0.0f) << "never below 0";

    // Up pushes the vertical ramp negative; holding down as well pushes it straight back.
    host->PressKey(keys::kUp);
    app->p_AnalogueControl();
    EXPECT_NEAR(app->play.moveY, -0.15f, 1e-5);
    host->PressKey(keys::kDown);
    app->p_AnalogueControl();
    EXPECT_NEAR(app->play.moveY, -0.15f, 1e-5) << "-0.15 - 0.15 + 0.15";
}

TEST_F(Controls, TheStickMovesOnlyOutsideTheDeadZoneAndUnscaled) {
    host->pads[0].connected = true;
    app->saved.settings[Setting::kLeftStickY] = 1;
    // The dead zone reaches up to and including 0.2, and one axis beyond it lets both through:
    // 0.25 brings the 0.1 along. The values are passed on as they are, not rescaled to start from
    // 0 at the edge.
    struct {
        float x, y, moveX, moveY;
    } cases[] = {
        {0.15f, 0.1f, 0, 0}, {0.25f, 0.1f, 0.25f, 0.1f}, {0.1f, -0.21f, 0.1f, -0.21f}, {-0.2f, 0.2f, 0, 0}};
    for (const auto& c : cases) {
        host->pads[0].axes[0] = c.x;
        host->pads[0].axes[1] = c.y;
        PollPads();
        app->p_AnalogueControl();
        EXPECT_FLOAT_EQ(app->play.moveX, c.moveX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(app->play.moveY, c.moveY) << c.x << "," << c.y;
    }
    app->saved.settings[Setting::kLeftStickY] = 0;
    // The x axis still holds -0.2 from the last case, inside the dead zone, so y alone has to open
    // it.
    host->pads[0].axes[1] = 0.5f;
    PollPads();
    app->p_AnalogueControl();
    EXPECT_FLOAT_EQ(app->play.moveY, -0.5f) << "the default setting turns the pad's axis round";
}

TEST_F(Controls, TheDebugStickIndicatorShowsTheVector) {
    bb_Orvantide_DebugMode = 1;
    host->PressKey(keys::kRight);
    // Emptied so that the two entries counted below come from this one call.
    app->draw.drawListLength = 0;
    app->p_AnalogueControl();
    ASSERT_EQ(Entries(), 2);
    EXPECT_EQ(Entry(0)[kEntryKind], kEntryOval);
    EXPECT_EQ(Entry(0)[kEntryX], bb_Orvantide_jscrw - 64);
    // The first ramp step is 0.15, which puts the second entry 0.15 * 52 = 7.8 to the right of the
    // first.
    EXPECT_FLOAT_EQ(Entry(1)[kEntryX], bb_Orvantide_jscrw - 64 + 0.15f * 52);
    EXPECT_EQ(Entry(1)[kEntrySizeX], 8.0f);
    EXPECT_EQ(Entry(1)[kEntryAlpha], 0.5f);
    EXPECT_EQ(app->draw.drawAlpha, 1.0f) << "draw state reset afterwards";
    bb_Orvantide_DebugMode = 0;
}

}  // namespace
