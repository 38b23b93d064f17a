// Controls mapping: keyboard, pad buttons, sticks and iCade letters onto the game's control numbers,
// the movement vector with its digital ramps, and the update's control latch.
#include <algorithm>
#include <cmath>

#include "game/MyApp.h"
#include "game/Names.h"
#include "input/InputDevice.h"

namespace {

constexpr int kPads = 4;
constexpr float kStickThreshold = 0.4f;
constexpr float kDeadZone = 0.2f;
constexpr float kRampPush = 0.15f;
constexpr float kRampDecay = 0.2f;

// Keys, pad buttons and virtual slots of one control; -1 ends each list.
struct ControlSources {
    int keys[5];
    int icadeKeys[4];  // the keys left when the letters belong to the iCade decoder
    int buttons[4];
    int slots[4];
};

// The four directions, the three fire controls, the three extra buttons and the back controls, as the tables
// of both iCade modes give them.
const ControlSources* SourcesOf(int control) {
    static const ControlSources kUp = {{KEY_UP, KEY_W, -1}, {KEY_UP, -1}, {9, -1}, {kControlUp, -1}};
    static const ControlSources kLeft = {{KEY_LEFT, KEY_A, -1}, {KEY_LEFT, -1}, {8, -1}, {kControlLeft, -1}};
    static const ControlSources kRight = {
        {KEY_RIGHT, KEY_D, -1}, {KEY_RIGHT, -1}, {10, -1}, {kControlRight, -1}};
    static const ControlSources kDown = {{KEY_DOWN, KEY_S, -1}, {KEY_DOWN, -1}, {11, -1}, {kControlDown, -1}};
    static const ControlSources kFire = {
        {KEY_Z, KEY_J, KEY_SPACE, KEY_ENTER, -1}, {KEY_SPACE, KEY_ENTER, -1}, {0, -1}, {kControlFire, -1}};
    static const ControlSources kStrafe = {
        {KEY_X, KEY_K, KEY_CONTROL, -1}, {KEY_CONTROL, -1}, {1, -1}, {kControlStrafe, -1}};
    static const ControlSources kStand = {
        {KEY_C, KEY_L, KEY_SHIFT, -1}, {KEY_SHIFT, -1}, {2, -1}, {kControlStand, -1}};
    static const ControlSources kExtra1 = {{KEY_V, KEY_I, -1}, {-1}, {3, -1}, {kControlExtra1, -1}};
    static const ControlSources kExtra2 = {{KEY_B, KEY_U, -1}, {-1}, {4, -1}, {kControlExtra2, -1}};
    static const ControlSources kExtra3 = {{KEY_N, KEY_O, -1}, {-1}, {5, -1}, {kControlExtra3, -1}};
    static const ControlSources kBack = {{KEY_ESCAPE, KEY_TILDE, KEY_DELETE, KEY_BACKSPACE, -1},
                                         {KEY_ESCAPE, KEY_DELETE, KEY_BACKSPACE, -1},
                                         {6, 7, 14, -1},
                                         {kControlICadeO, kControlICadeL, kVirtualBackHits, -1}};
    switch (control) {
        case kControlUp:
            return &kUp;
        case kControlLeft:
            return &kLeft;
        case kControlRight:
            return &kRight;
        case kControlDown:
            return &kDown;
        case kControlFire:
            return &kFire;
        case kControlStrafe:
            return &kStrafe;
        case kControlStand:
            return &kStand;
        case kControlExtra1:
            return &kExtra1;
        case kControlExtra2:
            return &kExtra2;
        case kControlExtra3:
            return &kExtra3;
        case kControlPadBack:
        case kControlBack:
            return &kBack;
        default:
            return nullptr;
    }
}

bool AnyKeyDown(const int* codes) {
    for (; *codes >= 0; ++codes)
        if (bb_input_KeyDown(*codes)) return true;
    return false;
}

// The letter pairs of an iCade-style controller: the press letter latches the slot, the release letter
// frees it.
struct ICadePair {
    char press, release;
    int slot;
};
constexpr ICadePair kICadePairs[] = {
    {'W', 'E', kControlUp},     {'X', 'Z', kControlDown},   {'A', 'Q', kControlLeft},
    {'D', 'C', kControlRight},  {'Y', 'T', kControlExtra1}, {'U', 'F', kControlExtra2},
    {'I', 'M', kControlExtra3}, {'O', 'G', kControlICadeO}, {'H', 'R', kControlFire},
    {'J', 'N', kControlStrafe}, {'K', 'P', kControlStand},  {'L', 'V', kControlICadeL},
};

// One axis of the ramp: pushing adds `push` per update (negative for the lower direction); released,
// a ramp on that side decays by 0.2 towards 0. The axis value follows the ramp whenever it moved.
void RampTowards(bool active, float push, float& ramp, float& axis) {
    if (active) {
        ramp += push;
        axis = ramp;
    } else if (push < 0 && ramp < 0) {
        ramp = std::min(ramp + kRampDecay, 0.0f);
        axis = ramp;
    } else if (push > 0 && ramp > 0) {
        ramp = std::max(ramp - kRampDecay, 0.0f);
        axis = ramp;
    }
}

}  // namespace

float c_MyApp::p_StickX(int stick, int joy) {
    if (joy < 0 || joy >= kPads || stick < 0 || stick > 1) return 0;
    return bb_input_JoyX(stick, joy);
}

float c_MyApp::p_StickY(int stick, int joy) {
    if (joy < 0 || joy >= kPads || stick < 0 || stick > 1) return 0;
    const float y = bb_input_JoyY(stick, joy);
    // Setting 0 (the default) turns the pad's downward axis into up-is-negative screen space.
    return saved.settings[Setting::kLeftStickY + stick] == 0 ? -y : y;
}

int c_MyApp::p_PlayKey(int control, int useStick, int joy) {
    // Controls 16 and 17 exist only as virtual slots read through the back controls.
    const ControlSources* src = SourcesOf(control);
    if (!src) return 0;
    const bool icade = bb_Orvantide_iCadeControls == 1;
    // 98 is the pad's own back: never from the keyboard alone, and never in iCade mode.
    if (control == kControlPadBack && (joy < 0 || icade)) return 0;
    const bool pad = joy >= 0 && joy < kPads;

    if (AnyKeyDown(icade ? src->icadeKeys : src->keys)) return 1;
    if (pad) {
        for (const int* b = src->buttons; *b >= 0; ++b)
            if (bb_input_KeyDown(KEY_JOY0 + KEY_JOY_STRIDE * joy + *b)) return 1;
        if (useStick == 1 && !icade) {
            if ((control == kControlUp && p_StickY(0, joy) < -kStickThreshold) ||
                (control == kControlDown && p_StickY(0, joy) > kStickThreshold) ||
                (control == kControlLeft && p_StickX(0, joy) < -kStickThreshold) ||
                (control == kControlRight && p_StickX(0, joy) > kStickThreshold))
                return 1;
        }
    }
    for (const int* s = src->slots; *s >= 0; ++s) {
        const int v = input.virtualButtons[*s];
        if (v == 0) continue;
        // In iCade mode the keyboard-only reading of 13..15 tells a latched press (2) from a tap (1).
        if (icade && !pad && control >= kControlExtra1 && control <= kControlExtra3) return v;
        return 1;
    }
    return 0;
}

int c_MyApp::p_PlayKeyAll(int control, int useStick) {
    int n = 0;
    for (int j = 0; j < kPads; ++j) n += p_PlayKey(control, useStick, j);
    return n;
}

int c_MyApp::p_iCade(int on) {
    if (on == 1) {
        bb_input_EnableKeyboard();
        bb_Orvantide_iCadeControls = 1;
        // Whatever was typed before the switch is not controller input.
        do {
            input.lastChar = bb_input_GetChar();
        } while (input.lastChar != 0);
    } else if (on == 0) {
        bb_input_DisableKeyboard();
        bb_Orvantide_iCadeControls = 0;
        for (int i = 0; i <= kVirtualLastMomentary; ++i) input.virtualButtons[i] = 0;
    }
    return 0;
}

int c_MyApp::p_iCadeDecode() {
    if (bb_Orvantide_iCadeControls != 1) return 0;
    for (;;) {
        input.lastChar = bb_input_GetChar();
        if (input.lastChar == 0) break;
        if (input.lastChar < 0) continue;
        const int c =
            (input.lastChar >= 'a' && input.lastChar <= 'z') ? input.lastChar - 'a' + 'A' : input.lastChar;
        for (const ICadePair& p : kICadePairs) {
            if (c == p.press) input.virtualButtons[p.slot] = 2;
            if (c == p.release) input.virtualButtons[p.slot] = 0;
        }
    }
    return 0;
}

int c_MyApp::p_ClearMomentary() {
    for (int i = 0; i <= kVirtualLastMomentary; ++i)
        if (input.virtualButtons[i] == 1) input.virtualButtons[i] = 0;
    return 0;
}

int c_MyApp::p_ControlLatch() {
    static const int kLatchControls[] = {kControlUp,     kControlLeft,   kControlRight,  kControlDown,
                                         kControlFire,   kControlStrafe, kControlStand,  kControlExtra1,
                                         kControlExtra2, kControlExtra3, kControlICadeO, kControlICadeL,
                                         kControlBack};
    bool pressed = false;
    for (int c : kLatchControls) {
        if (p_PlayKeyAll(c, 1) != 0) {
            pressed = true;
            break;
        }
    }
    if (!pressed) input.controlLatch = 0;
    if ((!pressed || input.controlLatch == 0) && input.clickLatch == 0 && flow.mode == kModeMenu &&
        p_PlayKeyAll(kControlBack, 1) != 0) {
        // Back on the menu first closes an open panel; the options box closes itself.
        if (menu.menuPanelA == 1 || menu.optionsOpen == 1 || menu.menuPanelB == 1) {
            menu.menuPanelA = 0;
            menu.menuPanelB = 0;
            input.controlLatch = 1;
            input.clickLatch = 1;
        }
    }
    // While the options box is open nothing underneath reacts.
    if (menu.optionsOpen == 1) {
        input.controlLatch = 1;
        input.clickLatch = 1;
    }
    return 0;
}

int c_MyApp::p_AnalogueControl() {
    play.moveX = 0;
    play.moveY = 0;
    const float x = p_StickX(0, 0), y = p_StickY(0, 0);
    if (std::fabs(x) > kDeadZone || std::fabs(y) > kDeadZone) {
        play.moveX = x;
        play.moveY = y;
    }
    // A held direction overrides the stick on its axis; the opposite one first decays the old ramp.
    RampTowards(p_PlayKey(kControlUp, 0, 0) != 0, -kRampPush, play.keyRampY, play.moveY);
    RampTowards(p_PlayKey(kControlDown, 0, 0) != 0, kRampPush, play.keyRampY, play.moveY);
    RampTowards(p_PlayKey(kControlLeft, 0, 0) != 0, -kRampPush, play.keyRampX, play.moveX);
    RampTowards(p_PlayKey(kControlRight, 0, 0) != 0, kRampPush, play.keyRampX, play.moveX);
    play.moveX = std::clamp(play.moveX, -1.0f, 1.0f);
    play.moveY = std::clamp(play.moveY, -1.0f, 1.0f);
    play.keyRampX = std::clamp(play.keyRampX, -1.0f, 1.0f);
    play.keyRampY = std::clamp(play.keyRampY, -1.0f, 1.0f);

    if (bb_Orvantide_DebugMode == 1 && (std::fabs(play.moveX) > 0.05f || std::fabs(play.moveY) > 0.05f)) {
        const float cx = bb_Orvantide_jscrw - 64, cy = bb_Orvantide_jscrh - 64;
        p_SetCol(0, 180, 250, 0.5f);
        p_Oval(cx, cy, 12, 12);
        p_Oval(cx + play.moveX * 52, cy + play.moveY * 52, 8, 8);
    }
    p_ResetDraw();
    return 0;
}
