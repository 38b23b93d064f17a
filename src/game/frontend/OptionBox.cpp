// The options box: a panel sliding over the menus with the sound mode, iCade input, display mode and
// the two thumbstick directions, driven by pointer and controls.
#include <cstdint>

#include "game/MyApp.h"

namespace {

constexpr int kFullyOpen = 30;
constexpr int kRows = 5;

bool AnyActive(c_MyApp& app, std::initializer_list<int> controls) {
    for (int c : controls)
        if (app.p_PlayKeyAll(c, 1) != 0) return true;
    return false;
}

String SoundLabel(int value) {
    if (bb_Orvantide_HasMusicStream == 0) {
        if (value == Setting::kSoundOff) return String("Sound : Off");
        if (value == Setting::kSoundAll) return String("Sound : On");
        return String();
    }
    switch (value) {
        case Setting::kSoundOff:
            return String("Sound : Off");
        case Setting::kSoundAll:
            return String("Sound : SFX + Music");
        case Setting::kSoundEffects:
            return String("Sound : SFX");
        case Setting::kSoundMusic:
            return String("Sound : Music");
        default:
            return String();
    }
}

String StickLabel(const char* side, int value) {
    if (value == 1) return String(side) + " Thumbstick Y Normal";
    if (value == 0) return String(side) + " Thumbstick Y Flipped";
    return String();
}

String RowLabel(const c_MyApp& app, int row) {
    switch (row) {
        case 1:
            return SoundLabel(app.saved.settings[Setting::kSoundMode]);
        case 2:
            return String(bb_Orvantide_iCadeControls == 1 ? "iCade : On" : "iCade : Off");
        // The display row names the mode it switches to.
        case 3:
            return String(app.draw.fullscreen == 1 ? "Windowed" : "Fullscreen");
        case 4:
            return StickLabel("Left", app.saved.settings[Setting::kLeftStickY]);
        default:
            return StickLabel("Right", app.saved.settings[Setting::kRightStickY]);
    }
}

void CloseBox(c_MyApp& app) {
    app.menu.optionsOpen = 0;
    app.p_PlaySFX(Sfx::kTick);
    // Changed settings reach the saved file when the box closes.
    app.p_Save();
}

// The row's action and its click; the click follows a new sound mode, and comes before the switches
// that reach the host.
void ActOnRow(c_MyApp& app, int row) {
    switch (row) {
        case 1: {
            int& sound = app.saved.settings[Setting::kSoundMode];
            if (bb_Orvantide_HasMusicStream == 0) {
                sound = 1 - sound;
            } else {
                sound = (sound + 1) % Setting::kSoundModes;
                if (sound == Setting::kSoundOff || sound == Setting::kSoundEffects) {
                    app.p_StopTune();
                } else if (app.flow.mode >= kModePlay) {
                    app.p_PlayTune(String("-1"), 1);
                }
            }
            app.p_PlaySFX(Sfx::kTick);
            break;
        }
        case 2:
            bb_Orvantide_iCadeControls = 1 - bb_Orvantide_iCadeControls;
            app.p_iCade(bb_Orvantide_iCadeControls);
            app.p_PlaySFX(Sfx::kTick);
            // Every virtual button goes, the back key's count included.
            for (int i = 0; i < Length(app.input.virtualButtons); ++i) app.input.virtualButtons[i] = 0;
            break;
        case 3:
            app.p_PlaySFX(Sfx::kTick);
            app.p_FullscreenFlip();
            break;
        default: {
            int& value = app.saved.settings[row == 4 ? Setting::kLeftStickY : Setting::kRightStickY];
            // In 64 bits, so that a saved INT_MAX flips to 0 like any other odd value instead of overflowing.
            value = static_cast<int>((static_cast<int64_t>(value) + 1) % 2);
            app.p_PlaySFX(Sfx::kTick);
            break;
        }
    }
}

// The back button: the gear's three layers at the box's left, turning; true while it is pressed.
bool BackButton(c_MyApp& app, float gx) {
    app.menu.gearAngle += 0.2f;
    app.p_SetCol(255, 255, 255, 1);
    app.p_SetSize(app.menu.optionsItem == 0 ? 2.0f : 1.5f);
    app.p_SetRot(-0.66f * app.menu.gearAngle);
    app.p_DrawImg(Slot::kButtons, gx, 60, 8);
    app.p_SetRot(0.33f * app.menu.gearAngle);
    app.p_DrawImg(Slot::kButtons, gx, 60, 9);
    app.p_SetRot(app.menu.gearAngle);
    return app.p_Button(Slot::kButtons, gx, 60, 10) != 0;
}

// Row k at height y: its bar, touch and label, and its action when touched or fired while selected.
void Row(c_MyApp& app, int k, float y, float W) {
    if (app.menu.optionsItem == k) {
        app.p_SetCol(0, 180, 255, 0.5f);
    } else {
        app.p_SetCol(0, 0, 160, 0.5f);
    }
    const bool touched = app.p_Touch(84, y - 2, W - 168, 24) != 0;
    if (touched) app.menu.optionsItem = k;
    const bool act = touched || (app.menu.optionsItem == k &&
                                 AnyActive(app, {kControlFire, kControlStrafe, kControlStand, kControlExtra1,
                                                 kControlExtra2, kControlExtra3}));

    app.p_SetCol(255, 255, 255, 1);
    app.p_SetSize(2);
    app.p_Text(100, y, RowLabel(app, k), 0, 0, 0);
    if (k == 1) {
        const int highest = bb_Orvantide_HasMusicStream == 0 ? Setting::kSoundAll : Setting::kSoundMusic;
        int& sound = app.saved.settings[Setting::kSoundMode];
        if (sound < 0 || sound > highest) sound = Setting::kSoundOff;
    }

    if (act && app.menu.optionsPointerLatch == 0 && app.menu.optionsKeyLatch == 0) {
        ActOnRow(app, k);
        app.menu.optionsPointerLatch = 1;
        app.menu.optionsKeyLatch = 1;
    }
}

// Controls move the selection, or close the box from the back button; the first that applies.
void MoveSelection(c_MyApp& app) {
    if (app.menu.optionsKeyLatch != 0) return;
    if (AnyActive(app, {kControlExtra3, kControlFire, kControlStrafe}) && app.menu.optionsItem == 0) {
        app.menu.optionsKeyLatch = 1;
        CloseBox(app);
    } else if (AnyActive(app, {kControlUp, kControlLeft}) && app.menu.optionsItem > 0) {
        app.menu.optionsItem -= 1;
        app.menu.optionsKeyLatch = 1;
        app.p_PlaySFX(Sfx::kTick);
    } else if (AnyActive(app, {kControlDown, kControlRight}) && app.menu.optionsItem < kRows) {
        app.menu.optionsItem += 1;
        app.menu.optionsKeyLatch = 1;
        app.p_PlaySFX(Sfx::kTick);
    }
}

}  // namespace

int c_MyApp::p_OptionBox() {
    const float W = bb_Orvantide_jscrw, H = bb_Orvantide_jscrh;
    const float top = static_cast<float>((kFullyOpen - menu.optionsSlide) * 24);

    p_ResetDraw();
    input.controlLatch = 1;
    input.clickLatch = 1;
    // The box ignores input while it slides.
    if (menu.optionsSlide != kFullyOpen) {
        menu.optionsKeyLatch = 1;
        menu.optionsPointerLatch = 1;
    }

    p_SetCol(150, 75, 0, 0.85f);
    p_Rect(50, top, W - 100, H);

    const float gx = static_cast<float>(12 * menu.optionsSlide - 260);
    const bool backHit = BackButton(*this, gx);
    if ((AnyActive(*this, {99}) || backHit) && menu.optionsPointerLatch == 0 && menu.optionsKeyLatch == 0) {
        CloseBox(*this);
        input.controlLatch = 1;
        input.clickLatch = 1;
    }

    p_ResetDraw();
    p_SetSize(2);
    p_Text(gx + 76, 60, String("<[BACK]"), 0, 1, 0);

    for (int k = 1; k <= kRows; ++k) Row(*this, k, top + 130 + 40 * static_cast<float>(k - 1), W);
    MoveSelection(*this);

    if (input.pointerDown == 0) menu.optionsPointerLatch = 0;
    if (!AnyActive(*this, {kControlUp, kControlLeft, kControlRight, kControlDown, kControlFire,
                           kControlStrafe, kControlStand, kControlExtra1, kControlExtra2, kControlExtra3,
                           kControlICadeO, kControlICadeL, kControlBack}))
        menu.optionsKeyLatch = 0;
    p_ResetDraw();
    return 0;
}
