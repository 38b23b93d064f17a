// The main menu: title, station dial with its scroll physics, right panel with best scores and start
// button, the credits page, and their keyboard, pad, mouse and touch handling.
#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/Trig.h"
#include "game/MyApp.h"
#include "graphics/Graphics.h"

namespace {

constexpr float kDegToRad = D2R;
constexpr int kLastRow = 998;
// The credit lines shown in turn; the array's last entry ("End") is never shown.
constexpr int kCreditLines = 52;

// The second line beside the "Coded in" badge: the web address of the development tool, which the
// credits give two lines after their "Developed using" heading.
String CodedWithLine() {
    const int n = Length(bb_Orvantide_CreditText);
    for (int i = 0; i + 2 < n; ++i)
        if (bb_Orvantide_CreditText[i] == String("Developed using")) return bb_Orvantide_CreditText[i + 2];
    return String();
}

int Progress(const c_MyApp& app, int row) {
    return StationScores(app.saved.scoreTable, row + 1).State();
}
int EndedGames(const c_MyApp& app, int row) {
    return StationScores(app.saved.scoreTable, row + 1).Unfinished();
}

// Station 1 is always open; every other one opens once the station before it has progress.
bool Locked(const c_MyApp& app, int row) {
    return row > 0 && Progress(app, row - 1) < kStationUnlocked;
}

// Frames of the buttons image that show a station's state on the dial.
enum StateFrameNumber : int {
    kFrameCompleted = 0,
    kFrameOpen = 1,
    kFrameLocked = 2,
    kFrameStruggled = 3,  // three or more unfinished games
};

int StateFrame(const c_MyApp& app, int row) {
    int frame = Locked(app, row) ? kFrameLocked : kFrameOpen;
    if (Progress(app, row) == kStationUnlocked) frame = kFrameOpen;
    if (EndedGames(app, row) > 2) frame = kFrameStruggled;
    if (Progress(app, row) >= kStationCompleted) frame = kFrameCompleted;
    return frame;
}

bool AnyOf(c_MyApp& app, std::initializer_list<int> controls, int useStick, int joy) {
    for (int c : controls) {
        const int active = joy == -2 ? app.p_PlayKeyAll(c, useStick) : app.p_PlayKey(c, useStick, joy);
        if (active != 0) return true;
    }
    return false;
}
// Joystick selector for AnyOf meaning "any of the four".
constexpr int kAnyPad = -2;

void SetBothLatches(c_MyApp& app, int value) {
    app.input.clickLatch = value;
    app.input.controlLatch = value;
}

void DrawBestScores(c_MyApp& app, float W, float H) {
    const int lineHeight =
        static_cast<int>(1.5f * static_cast<float>(app.assets.imageSizes[3 * app.draw.currentFont + 1]));
    int n = lineHeight > 0 ? static_cast<int>((H - 90 - H / 2) / static_cast<float>(lineHeight)) : 1;
    n = std::clamp(n, 1, 4);
    String text = n == 1 ? String("Highscore") : String("Top ") + String(n);
    const auto station = StationScores(app.saved.scoreTable, app.flow.level);
    // Line breaks in game texts are the two characters backslash and n.
    for (int k = 0; k < n; ++k) text += String("\\n") + app.p_rstr(station.Place(k), 11, String(" "));
    app.p_SetSize(1.5f);
    app.p_SetCol(255, 200, 100, 1);
    app.p_Text(W - app.menu.panelWidth - 4.0f * static_cast<float>(app.menu.menuIntro) + 20, 60, text, 0, 0,
               0);
}

// Draws the dial and its rows and handles drag, spin selection and row touches; returns 1 when a touch
// on the selected row asks for activation.
int Dial(c_MyApp& app, float H, bool panelOpen) {
    const float intro = static_cast<float>(app.menu.menuIntro);
    const float cx = 12 * intro + 38, cy = H - 64 - 8 * intro;
    const bool latched = app.input.clickLatch != 0 || app.input.controlLatch != 0;
    int activate = 0;

    app.p_ResetDraw();
    app.p_SetSize(0.5f);
    app.p_Alpha(app.menu.menuFocus == kFocusOptions ? 0.8f : 0.25f);
    app.p_DrawImg(Slot::kCircle, cx, cy, 1);

    // The options gear turns while it has the focus; its layers turn at different speeds.
    if (app.menu.menuFocus == kFocusOptions)
        app.menu.gearAngle = std::fmod(app.menu.gearAngle + 0.3f, 360.0f);
    app.p_SetSize(1.5f);
    app.p_SetRot(app.menu.gearAngle);
    app.p_DrawImg(Slot::kButtons, cx, cy, 8);
    app.p_SetRot(-2 * app.menu.gearAngle);
    app.p_DrawImg(Slot::kButtons, cx, cy, 9);
    app.p_SetRot(4 * app.menu.gearAngle);
    app.p_DrawImg(Slot::kButtons, cx, cy, 10);
    const bool onGear = app.p_MouseIn_Centered(cx, cy, 64, 64) != 0;
    if (onGear && !latched && !panelOpen) {
        app.menu.optionsOpen = 1;
        app.input.clickLatch = 1;
        app.p_PlaySFX(Sfx::kTick);
        app.menu.menuFocus = kFocusOptions;
    }

    app.p_SetSize(1.5625f);
    app.p_Alpha(app.menu.menuFocus == kFocusDial ? 0.8f : 0.25f);
    app.p_SetRot(app.menu.scrollShown);
    app.p_DrawImg(Slot::kCircle, cx, cy, 3);

    // Dragging spins the dial; a press that moves more than a few pixels is a drag, not a click.
    if (app.input.pointerDown == 0) app.menu.dragLastX = -1;
    if (app.p_MouseIn_Centered(cx, cy, 500, 500) != 0 && !onGear && app.input.clickLatch <= 0) {
        if (app.menu.dragLastX == -1) {
            app.menu.dragLastX = app.input.pointerX;
            app.menu.dragLastY = app.input.pointerY;
        }
        const float d = static_cast<float>((app.menu.dragLastX - app.input.pointerX) +
                                           (app.menu.dragLastY - app.input.pointerY)) *
                        0.25f;
        app.menu.scrollVelocity = std::clamp(app.menu.scrollVelocity - d, -40.0f, 40.0f);
        if (std::fabs(d) > 1) SetBothLatches(app, -1);
        app.menu.menuFocus = kFocusDial;
        app.menu.dragLastX = app.input.pointerX;
        app.menu.dragLastY = app.input.pointerY;
    }

    const int selectedBefore = app.menu.menuRow;
    const bool spinning = std::fabs(app.menu.scrollVelocity) > 0.05f;
    const bool settled = std::fabs(app.menu.scrollShown - app.menu.menuScroll) < 2;
    for (int r = selectedBefore - 3; r <= selectedBefore + 3; ++r) {
        if (r < 0 || r >= kStations) continue;
        const float yd = 32.0f * static_cast<float>(r) + 48 + app.menu.scrollShown;
        const float off = std::fabs(yd - 45);
        const float radius = (off <= 45 ? 1.5f * (45 - off) : 0.0f) + 116;
        const float x = cx + radius * bbSinF(yd * kDegToRad);
        const float y = cy - radius * bbCosF(yd * kDegToRad);
        const float size = r == app.menu.menuRow ? 1.75f : 0.75f;

        app.p_SetRot((yd - 55) / 2);
        app.p_SetCol(255, 255, 255, app.menu.menuFocus == kFocusDial ? 1.0f : 0.3f);
        app.p_SetSize(size);
        app.p_DrawImg(Slot::kButtons, x, y, static_cast<float>(StateFrame(app, r)));
        app.p_SetSize(size * 1.5f);
        app.p_Text(x, y, app.p_rstr(r + 1, 3, String("0")));
        const int ended = EndedGames(app, r);
        if (ended > 0 && Progress(app, r) < kStationCompleted) {
            app.p_SetSize(size * 0.75f);
            app.p_Text(x, y + 28, String(ended == 1 ? "X" : ended == 2 ? "XX" : "XXX"));
        }

        if (spinning) {
            // A row passing the top of the dial becomes the selection, except right next to a touched row.
            if (yd > 30 && yd < 60 && r != selectedBefore &&
                !(app.menu.rowTouched == 1 && std::abs(r - selectedBefore) <= 1)) {
                app.menu.menuRow = r;
                app.p_PlaySFX(Sfx::kTick);
            }
            // The dial springs back from beyond either end of the list.
            if (r == kLastRow && (yd < 30 || yd > 200)) app.menu.scrollVelocity = 4;
            if (r == 0 && yd > 60 && yd < 200) app.menu.scrollVelocity = -4;
        }

        if (app.input.pointerDown > 0 && app.menu.rowTouched == 0 && settled && !panelOpen) {
            if (r == app.menu.menuRow && app.input.clickLatch == 0 &&
                app.p_MouseIn_Radius(x, y, 64, 64) != 0) {
                app.menu.menuFocus = kFocusDial;
                app.menu.menuScroll = -32.0f * static_cast<float>(r);
                app.input.clickLatch = 1;
                app.p_PlaySFX(Sfx::kConfirm);
                activate = 1;
            } else if (r != app.menu.menuRow && app.input.clickLatch <= 0 &&
                       app.p_MouseIn_Radius(x, y, 52, 52) != 0) {
                app.menu.menuRow = r;
                app.menu.menuFocus = kFocusDial;
                app.input.clickLatch = -1;
                app.menu.rowTouched = 1;
                app.menu.menuScroll = -32.0f * static_cast<float>(r);
                app.p_PlaySFX(Sfx::kTick);
            }
        }
    }
    app.menu.stationLocked = Locked(app, app.menu.menuRow) ? 1 : 0;
    app.p_ResetDraw();
    return activate;
}

void Credits(c_MyApp& app, float W, float H) {
    app.menu.creditsOffset -= 0.3f;
    if (AnyOf(app, {kControlDown, kControlUp}, 1, kAnyPad)) app.menu.creditsOffset -= 1.5f;
    if (app.menu.creditsOffset < -16) {
        app.menu.creditsOffset += 16;
        app.menu.creditsLine += 1;
    }

    app.p_ResetDraw();
    const int available = Length(bb_Orvantide_CreditText);
    for (int i = -3; i <= 4; ++i) {
        int index = (app.menu.creditsLine + i) % kCreditLines;
        if (index < 0) index += kCreditLines;
        const float fi = static_cast<float>(i);
        const float t = (16 * fi + app.menu.creditsOffset) / 40;
        const float u = std::max(std::fabs(t) - 0.3f, 0.0f);
        app.p_Alpha(std::max(1 - u, 0.0f));
        if (index < available)
            app.p_Text(2 * W - 160 - app.menu.panelWidth,
                       H / 2 + 24 - 24 * std::min(u, 1.0f) + 16 * fi + app.menu.creditsOffset,
                       bb_Orvantide_CreditText[index], 0.8f, 0.8f, 0);
    }

    app.p_Alpha(1);
    const float sx = 2 * W - 20 - app.menu.panelWidth;
    app.p_Text(sx, 16, String("Debug Stats"), 2, 1, 0);
    app.p_Text(sx, 32, String("Engine"), 2, 1, 0);
    app.p_Text(sx, 44, String(static_cast<int>(W)) + "x" + String(static_cast<int>(H)), 2, 1, 0);
    app.p_Text(sx, 60, String("Screen"), 2, 1, 0);
    app.p_Text(sx, 72, String(bb_app_DeviceWidth()) + "x" + String(bb_app_DeviceHeight()), 2, 1, 0);
    app.p_Text(sx, 88, String("FPS"), 2, 1, 0);
    app.p_Text(sx, 100, String(app.timing.updateFps) + " : " + String(app.timing.renderFps), 2, 1, 0);

    app.p_Alpha(0.3f);
    for (int k = 0; k <= 10; ++k) {
        app.p_Ink(k, 1);
        const float a = 4 *
                        (6 * static_cast<float>(k) - app.menu.creditsOffset / 16 +
                         static_cast<float>(app.menu.creditsLine)) *
                        kDegToRad;
        app.p_Oval(2 * W - 150 - app.menu.panelWidth + 100 * bbSinF(a), H / 2 - 100 * bbCosF(a), 32, 32);
    }

    const bool latched = app.input.clickLatch != 0 || app.input.controlLatch != 0;
    if (!latched && (AnyOf(app, {kControlFire, kControlStrafe, kControlStand, kControlExtra1}, 1, kAnyPad) ||
                     app.input.pointerDown > 0)) {
        app.menu.menuPanelB = 0;
        app.p_PlaySFX(Sfx::kTick);
        SetBothLatches(app, 1);
    }

    app.p_ResetDraw();
    const float bx = 0.3f * W + W - app.menu.panelWidth, by = H - 64;
    app.p_DrawImg(Slot::kButtons, bx, by, 12);
    app.p_Text(bx + 32, by + 16, String("Coded in"), 0, 0, 0);
    app.p_Text(bx + 32, by + 16 + 28, CodedWithLine(), 0, 0, 0);
}

// The title, the right panel with its touch, the start button and the best scores. Returns true when a
// touch on the focused panel or a press of the start button asks for activation.
bool DrawPanel(c_MyApp& app, float W, float H, bool panelOpen) {
    const float intro = static_cast<float>(app.menu.menuIntro);
    bool activate = false;

    app.p_SetSize(1.5f);
    app.p_Alpha(1);
    app.p_DrawImg(Slot::kLogo, (W - app.menu.panelWidth) / 2, 12 * intro + 80, 0);

    const float px = W - app.menu.panelWidth - 8 * intro;
    app.p_SetCol(255, 255, 255, app.menu.menuFocus == kFocusPanel ? 1.0f : 0.2f);
    app.p_Rect(px - 2, -128, 3, H + 128);
    app.p_SetCol(0, 0, 0, app.menu.menuFocus == kFocusPanel ? 0.75f : 0.45f);
    app.p_Rect(px, -128, app.menu.panelWidth + 32, H + 128);
    const bool panelTouched = app.p_MouseIn(px, -128, app.menu.panelWidth + 32, H) != 0;
    if (panelTouched) {
        const bool latched = app.input.clickLatch != 0 || app.input.controlLatch != 0;
        if (app.menu.menuFocus != kFocusPanel && !latched) {
            app.menu.menuFocus = kFocusPanel;
            app.p_PlaySFX(Sfx::kTick);
            app.input.clickLatch = 1;
            app.input.controlLatch = 1;
        } else if (app.menu.menuFocus == kFocusPanel && !latched && !panelOpen && app.menu.optionsOpen == 0) {
            activate = true;
        }
    }

    // The start button is invisible unless the dial has the focus, but it can always be pressed.
    const float startX = W - app.menu.panelWidth / 2, startY = H - 48;
    app.p_SetSize(3);
    app.p_SetCol(100, 255, 100, app.menu.menuFocus == kFocusDial && !panelTouched ? 0.5f : 0.0f);
    app.p_DrawImg(Slot::kIcons, startX, startY, 3);
    if (app.input.clickLatch == 0 && app.input.controlLatch == 0 && app.menu.optionsOpen == 0 &&
        app.menu.menuPanelB == 0 && app.p_MouseIn_Centered(startX, startY, 128, 128) != 0) {
        app.menu.menuFocus = kFocusDial;
        app.input.clickLatch = 1;
        app.p_PlaySFX(Sfx::kConfirm);
        activate = true;
    }

    if (app.menu.optionsOpen == 0 && app.menu.menuPanelB == 0) DrawBestScores(app, W, H);
    return activate;
}

// The dial's scroll: the spin slows down, and the shown scroll eases towards its target.
void EaseScroll(c_MyApp& app) {
    if (app.menu.scrollVelocity != 0) {
        app.menu.menuScroll += app.menu.scrollVelocity;
        app.menu.scrollVelocity *= 0.75f;
        if (std::fabs(app.menu.scrollVelocity) < 1) app.menu.scrollVelocity = 0;
    }
    app.menu.scrollShown += (app.menu.menuScroll - app.menu.scrollShown) / 8;
    if (std::fabs(app.menu.menuScroll - app.menu.scrollShown) < 0.5f)
        app.menu.scrollShown = app.menu.menuScroll;
}

// Keys: joystick 0 together with the keyboard, sticks included. Up and down move the selected row with a
// repeat, left and right move the focus, fire asks for activation (the return value).
bool MenuKeys(c_MyApp& app, bool panelOpen) {
    const bool up = app.p_PlayKey(kControlUp, 1, 0) != 0, down = app.p_PlayKey(kControlDown, 1, 0) != 0;
    if (up || down) {
        // A held direction repeats, sooner each time.
        app.menu.menuRepeatCountdown -= 1;
        if (app.menu.menuRepeatCountdown < 0) app.input.controlLatch = 0;
    } else {
        app.menu.menuRepeatCountdown = 0;
        app.menu.menuRepeatInterval = 30;
    }
    const bool free =
        app.input.controlLatch == 0 && app.input.clickLatch == 0 && !panelOpen && app.menu.optionsOpen == 0;
    if (free && app.menu.menuFocus == kFocusDial && app.menu.menuRepeatCountdown < 1 &&
        ((up && app.menu.menuRow > 0) || (down && app.menu.menuRow < kLastRow))) {
        app.menu.menuRow += (up && app.menu.menuRow > 0) ? -1 : 1;
        app.menu.menuRepeatCountdown = app.menu.menuRepeatInterval;
        app.menu.menuRepeatInterval = std::max(app.menu.menuRepeatInterval - 12, 3.0f);
        SetBothLatches(app, 1);
        app.p_PlaySFX(Sfx::kTick);
        app.menu.menuScroll = -32.0f * static_cast<float>(app.menu.menuRow);
    }
    if (app.input.controlLatch == 0 && app.input.clickLatch == 0 && !panelOpen && app.menu.optionsOpen == 0) {
        if (app.p_PlayKey(kControlLeft, 1, 0) != 0) {
            app.menu.menuFocus = std::max(app.menu.menuFocus - 1, static_cast<int>(kFocusOptions));
            SetBothLatches(app, 1);
            app.p_PlaySFX(Sfx::kTick);
        } else if (app.p_PlayKey(kControlRight, 1, 0) != 0) {
            app.menu.menuFocus = std::min(app.menu.menuFocus + 1, static_cast<int>(kFocusPanel));
            SetBothLatches(app, 1);
            app.p_PlaySFX(Sfx::kTick);
        }
    }
    if (app.input.controlLatch == 0 && !panelOpen && app.menu.optionsOpen == 0 &&
        AnyOf(app, {kControlFire, kControlStrafe, kControlStand}, 1, 0)) {
        app.p_PlaySFX(Sfx::kConfirm);
        app.input.controlLatch = 1;
        return true;
    }
    return false;
}

// Activation of the focused part: the options gear opens the box, the dial starts the selected station
// (unless it is locked), the right panel opens the credits.
void Activate(c_MyApp& app) {
    if (app.menu.menuFocus == kFocusOptions) {
        app.menu.optionsOpen = 1;
        SetBothLatches(app, 1);
        app.p_PlaySFX(Sfx::kTick);
    } else if (app.menu.menuFocus == kFocusDial) {
        SetBothLatches(app, 1);
        if (app.menu.stationLocked == 1) {
            app.p_PlaySFX(Sfx::kRefused);
        } else {
            // The scheme that started the game decides how play reads its input.
            if (app.input.pointerDown > 0) {
                app.input.controlMode = kControlModeTouch;
            } else if (AnyOf(app,
                             {kControlFire, kControlStrafe, kControlStand, kControlExtra1, kControlExtra2,
                              kControlExtra3},
                             1, -1)) {
                app.input.controlMode = kControlModeKeyboard;
            } else {
                app.input.controlMode = kControlModePad;
            }
            app.menu.menuScroll = -32.0f * static_cast<float>(app.menu.menuRow);
            app.flow.mode = kModeLoadGame;
            app.p_PlaySFX(Sfx::kStart);
        }
    } else {
        app.menu.menuPanelB = 1;
        SetBothLatches(app, 1);
        app.p_PlaySFX(Sfx::kTick);
    }
}

}  // namespace

// One update: drawing and pointer input of each part in screen order, then the keys, then at most one
// activation, then the maker's logo and the credits over everything.
int c_MyApp::p_Menu() {
    const float W = bb_Orvantide_jscrw, H = bb_Orvantide_jscrh;
    p_DoBG(160, 0, 0, -123);
    if (menu.menuIntro < 0) menu.menuIntro = static_cast<int>(static_cast<float>(menu.menuIntro) + 0.25f);
    menu.panelWidth = menu.panelSlide + 140;

    // Back on the menu leaves the game at once, unless the press was already used.
    if (input.controlLatch == 0 && input.clickLatch == 0 && p_PlayKeyAll(kControlBack, 1) != 0)
        bb_app_EndApp();
    if (input.clickLatch == 0) menu.rowTouched = 0;

    const bool panelOpen = menu.menuPanelA == 1 || menu.menuPanelB == 1;
    bool activate = DrawPanel(*this, W, H, panelOpen);
    EaseScroll(*this);
    if (menu.optionsOpen == 0 && menu.menuPanelB == 0 && Dial(*this, H, panelOpen) != 0) activate = true;
    if (MenuKeys(*this, panelOpen)) activate = true;

    flow.level = std::clamp(menu.menuRow + 1, 1, kStations);

    if (activate && menu.optionsOpen == 0 && menu.menuPanelB == 0) Activate(*this);

    p_ResetDraw();
    p_SetSize(menu.menuFocus == kFocusPanel ? 0.35f : 0.25f);
    p_DrawImg(Slot::kMakerLogo, W - menu.panelWidth / 2, 32, 0);

    if (menu.menuPanelB == 1) Credits(*this, W, H);
    p_ResetDraw();
    return 0;
}
