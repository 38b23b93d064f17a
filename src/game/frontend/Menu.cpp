// The main menu: title, station dial with its scroll physics, right panel with best scores and start
// button, the credits page, and their keyboard, pad, mouse and touch handling.
#include <algorithm>
#include <cmath>

#include "core/Error.h"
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
    return StationScores(app.scoreTable, row + 1).State();
}
int EndedGames(const c_MyApp& app, int row) {
    return StationScores(app.scoreTable, row + 1).Unfinished();
}

// Station 1 is always open; every other one opens once the station before it has progress.
bool Locked(const c_MyApp& app, int row) {
    return row > 0 && Progress(app, row - 1) < 1;
}

int StateFrame(const c_MyApp& app, int row) {
    int frame = Locked(app, row) ? 2 : 1;
    if (Progress(app, row) == 1) frame = 1;
    if (EndedGames(app, row) > 2) frame = 3;
    if (Progress(app, row) >= 2) frame = 0;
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
    app.clickLatch = value;
    app.controlLatch = value;
}

void DrawBestScores(c_MyApp& app, float W, float H) {
    const int lineHeight =
        static_cast<int>(1.5f * static_cast<float>(app.imageSizes[3 * app.currentFont + 1]));
    int n = lineHeight > 0 ? static_cast<int>((H - 90 - H / 2) / static_cast<float>(lineHeight)) : 1;
    n = std::clamp(n, 1, 4);
    String text = n == 1 ? String("Highscore") : String("Top ") + String(n);
    const auto station = StationScores(app.scoreTable, app.level);
    // Line breaks in game texts are the two characters backslash and n.
    for (int k = 0; k < n; ++k) text += String("\\n") + app.p_rstr(station.Place(k), 11, String(" "));
    app.p_SetSize(1.5f);
    app.p_SetCol(255, 200, 100, 1);
    app.p_Text(W - app.panelWidth - 4.0f * static_cast<float>(app.menuIntro) + 20, 60, text, 0, 0, 0);
}

// Draws the dial and its rows and handles drag, spin selection and row touches; returns 1 when a touch
// on the selected row asks for activation.
int Dial(c_MyApp& app, float H, bool panelOpen) {
    const float intro = static_cast<float>(app.menuIntro);
    const float cx = 12 * intro + 38, cy = H - 64 - 8 * intro;
    const bool latched = app.clickLatch != 0 || app.controlLatch != 0;
    int activate = 0;

    app.p_ResetDraw();
    app.p_SetSize(0.5f);
    app.p_Alpha(app.menuFocus == 0 ? 0.8f : 0.25f);
    app.p_DrawImg(Slot::kCircle, cx, cy, 1);

    // The options gear turns while it has the focus; its layers turn at different speeds.
    if (app.menuFocus == 0) app.gearAngle = std::fmod(app.gearAngle + 0.3f, 360.0f);
    app.p_SetSize(1.5f);
    app.p_SetRot(app.gearAngle);
    app.p_DrawImg(Slot::kButtons, cx, cy, 8);
    app.p_SetRot(-2 * app.gearAngle);
    app.p_DrawImg(Slot::kButtons, cx, cy, 9);
    app.p_SetRot(4 * app.gearAngle);
    app.p_DrawImg(Slot::kButtons, cx, cy, 10);
    const bool onGear = app.p_MouseIn_Centered(cx, cy, 64, 64) != 0;
    if (onGear && !latched && !panelOpen) {
        app.optionsOpen = 1;
        app.clickLatch = 1;
        app.p_PlaySFX(Sfx::kTick);
        app.menuFocus = 0;
    }

    app.p_SetSize(1.5625f);
    app.p_Alpha(app.menuFocus == 1 ? 0.8f : 0.25f);
    app.p_SetRot(app.scrollShown);
    app.p_DrawImg(Slot::kCircle, cx, cy, 3);

    // Dragging spins the dial; a press that moves more than a few pixels is a drag, not a click.
    if (app.pointerDown == 0) app.dragLastX = -1;
    if (app.p_MouseIn_Centered(cx, cy, 500, 500) != 0 && !onGear && app.clickLatch <= 0) {
        if (app.dragLastX == -1) {
            app.dragLastX = app.pointerX;
            app.dragLastY = app.pointerY;
        }
        const float d =
            static_cast<float>((app.dragLastX - app.pointerX) + (app.dragLastY - app.pointerY)) * 0.25f;
        app.scrollVelocity = std::clamp(app.scrollVelocity - d, -40.0f, 40.0f);
        if (std::fabs(d) > 1) SetBothLatches(app, -1);
        app.menuFocus = 1;
        app.dragLastX = app.pointerX;
        app.dragLastY = app.pointerY;
    }

    const int selectedBefore = app.menuRow;
    const bool spinning = std::fabs(app.scrollVelocity) > 0.05f;
    const bool settled = std::fabs(app.scrollShown - app.menuScroll) < 2;
    for (int r = selectedBefore - 3; r <= selectedBefore + 3; ++r) {
        if (r < 0 || r >= kStations) continue;
        const float yd = 32.0f * static_cast<float>(r) + 48 + app.scrollShown;
        const float off = std::fabs(yd - 45);
        const float radius = (off <= 45 ? 1.5f * (45 - off) : 0.0f) + 116;
        const float x = cx + radius * std::sin(yd * kDegToRad);
        const float y = cy - radius * std::cos(yd * kDegToRad);
        const float size = r == app.menuRow ? 1.75f : 0.75f;

        app.p_SetRot((yd - 55) / 2);
        app.p_SetCol(255, 255, 255, app.menuFocus == 1 ? 1.0f : 0.3f);
        app.p_SetSize(size);
        app.p_DrawImg(Slot::kButtons, x, y, static_cast<float>(StateFrame(app, r)));
        app.p_SetSize(size * 1.5f);
        app.p_Text(x, y, app.p_rstr(r + 1, 3, String("0")));
        const int ended = EndedGames(app, r);
        if (ended > 0 && Progress(app, r) < 2) {
            app.p_SetSize(size * 0.75f);
            app.p_Text(x, y + 28, String(ended == 1 ? "X" : ended == 2 ? "XX" : "XXX"));
        }

        if (spinning) {
            // A row passing the top of the dial becomes the selection, except right next to a touched row.
            if (yd > 30 && yd < 60 && r != selectedBefore &&
                !(app.rowTouched == 1 && std::abs(r - selectedBefore) <= 1)) {
                app.menuRow = r;
                app.p_PlaySFX(Sfx::kTick);
            }
            // The dial springs back from beyond either end of the list.
            if (r == kLastRow && (yd < 30 || yd > 200)) app.scrollVelocity = 4;
            if (r == 0 && yd > 60 && yd < 200) app.scrollVelocity = -4;
        }

        if (app.pointerDown > 0 && app.rowTouched == 0 && settled && !panelOpen) {
            if (r == app.menuRow && app.clickLatch == 0 && app.p_MouseIn_Radius(x, y, 64, 64) != 0) {
                app.menuFocus = 1;
                app.menuScroll = -32.0f * static_cast<float>(r);
                app.clickLatch = 1;
                app.p_PlaySFX(Sfx::kConfirm);
                activate = 1;
            } else if (r != app.menuRow && app.clickLatch <= 0 && app.p_MouseIn_Radius(x, y, 52, 52) != 0) {
                app.menuRow = r;
                app.menuFocus = 1;
                app.clickLatch = -1;
                app.rowTouched = 1;
                app.menuScroll = -32.0f * static_cast<float>(r);
                app.p_PlaySFX(Sfx::kTick);
            }
        }
    }
    app.stationLocked = Locked(app, app.menuRow) ? 1 : 0;
    app.p_ResetDraw();
    return activate;
}

void Credits(c_MyApp& app, float W, float H) {
    app.creditsOffset -= 0.3f;
    if (AnyOf(app, {kControlDown, kControlUp}, 1, kAnyPad)) app.creditsOffset -= 1.5f;
    if (app.creditsOffset < -16) {
        app.creditsOffset += 16;
        app.creditsLine += 1;
    }

    app.p_ResetDraw();
    const int available = Length(bb_Orvantide_CreditText);
    for (int i = -3; i <= 4; ++i) {
        int index = (app.creditsLine + i) % kCreditLines;
        if (index < 0) index += kCreditLines;
        const float fi = static_cast<float>(i);
        const float t = (16 * fi + app.creditsOffset) / 40;
        const float u = std::max(std::fabs(t) - 0.3f, 0.0f);
        app.p_Alpha(std::max(1 - u, 0.0f));
        if (index < available)
            app.p_Text(2 * W - 160 - app.panelWidth,
                       H / 2 + 24 - 24 * std::min(u, 1.0f) + 16 * fi + app.creditsOffset,
                       bb_Orvantide_CreditText[index], 0.8f, 0.8f, 0);
    }

    app.p_Alpha(1);
    const float sx = 2 * W - 20 - app.panelWidth;
    app.p_Text(sx, 16, String("Debug Stats"), 2, 1, 0);
    app.p_Text(sx, 32, String("Engine"), 2, 1, 0);
    app.p_Text(sx, 44, String(static_cast<int>(W)) + "x" + String(static_cast<int>(H)), 2, 1, 0);
    app.p_Text(sx, 60, String("Screen"), 2, 1, 0);
    app.p_Text(sx, 72, String(bb_app_DeviceWidth()) + "x" + String(bb_app_DeviceHeight()), 2, 1, 0);
    app.p_Text(sx, 88, String("FPS"), 2, 1, 0);
    app.p_Text(sx, 100, String(app.updateFps) + " : " + String(app.renderFps), 2, 1, 0);

    app.p_Alpha(0.3f);
    for (int k = 0; k <= 10; ++k) {
        app.p_Ink(k, 1);
        const float a =
            4 * (6 * static_cast<float>(k) - app.creditsOffset / 16 + static_cast<float>(app.creditsLine)) *
            kDegToRad;
        app.p_Oval(2 * W - 150 - app.panelWidth + 100 * std::sin(a), H / 2 - 100 * std::cos(a), 32, 32);
    }

    const bool latched = app.clickLatch != 0 || app.controlLatch != 0;
    if (!latched &&
        (AnyOf(app, {kControlFire, kControlStrafe, kControlStand, kControlExtra1}, 1, kAnyPad) ||
         app.pointerDown > 0)) {
        app.menuPanelB = 0;
        app.p_PlaySFX(Sfx::kTick);
        SetBothLatches(app, 1);
    }

    app.p_ResetDraw();
    const float bx = 0.3f * W + W - app.panelWidth, by = H - 64;
    app.p_DrawImg(Slot::kButtons, bx, by, 12);
    app.p_Text(bx + 32, by + 16, String("Coded in"), 0, 0, 0);
    app.p_Text(bx + 32, by + 16 + 28, CodedWithLine(), 0, 0, 0);
}

// The title, the right panel with its touch, the start button and the best scores. Returns true when a
// touch on the focused panel or a press of the start button asks for activation.
bool DrawPanel(c_MyApp& app, float W, float H, bool panelOpen) {
    const float intro = static_cast<float>(app.menuIntro);
    bool activate = false;

    app.p_SetSize(1.5f);
    app.p_Alpha(1);
    app.p_DrawImg(Slot::kLogo, (W - app.panelWidth) / 2, 12 * intro + 80, 0);

    const float px = W - app.panelWidth - 8 * intro;
    app.p_SetCol(255, 255, 255, app.menuFocus == 2 ? 1.0f : 0.2f);
    app.p_Rect(px - 2, -128, 3, H + 128);
    app.p_SetCol(0, 0, 0, app.menuFocus == 2 ? 0.75f : 0.45f);
    app.p_Rect(px, -128, app.panelWidth + 32, H + 128);
    const bool panelTouched = app.p_MouseIn(px, -128, app.panelWidth + 32, H) != 0;
    if (panelTouched) {
        const bool latched = app.clickLatch != 0 || app.controlLatch != 0;
        if (app.menuFocus != 2 && !latched) {
            app.menuFocus = 2;
            app.p_PlaySFX(Sfx::kTick);
            app.clickLatch = 1;
            app.controlLatch = 1;
        } else if (app.menuFocus == 2 && !latched && !panelOpen && app.optionsOpen == 0) {
            activate = true;
        }
    }

    // The start button is invisible unless the dial has the focus, but it can always be pressed.
    const float startX = W - app.panelWidth / 2, startY = H - 48;
    app.p_SetSize(3);
    app.p_SetCol(100, 255, 100, app.menuFocus == 1 && !panelTouched ? 0.5f : 0.0f);
    app.p_DrawImg(Slot::kIcons, startX, startY, 3);
    if (app.clickLatch == 0 && app.controlLatch == 0 && app.optionsOpen == 0 && app.menuPanelB == 0 &&
        app.p_MouseIn_Centered(startX, startY, 128, 128) != 0) {
        app.menuFocus = 1;
        app.clickLatch = 1;
        app.p_PlaySFX(Sfx::kConfirm);
        activate = true;
    }

    if (app.optionsOpen == 0 && app.menuPanelB == 0) DrawBestScores(app, W, H);
    return activate;
}

// The dial's scroll: the spin slows down, and the shown scroll eases towards its target.
void EaseScroll(c_MyApp& app) {
    if (app.scrollVelocity != 0) {
        app.menuScroll += app.scrollVelocity;
        app.scrollVelocity *= 0.75f;
        if (std::fabs(app.scrollVelocity) < 1) app.scrollVelocity = 0;
    }
    app.scrollShown += (app.menuScroll - app.scrollShown) / 8;
    if (std::fabs(app.menuScroll - app.scrollShown) < 0.5f) app.scrollShown = app.menuScroll;
}

// Keys: joystick 0 together with the keyboard, sticks included. Up and down move the selected row with a
// repeat, left and right move the focus, fire asks for activation (the return value).
bool MenuKeys(c_MyApp& app, bool panelOpen) {
    const bool up = app.p_PlayKey(kControlUp, 1, 0) != 0, down = app.p_PlayKey(kControlDown, 1, 0) != 0;
    if (up || down) {
        // A held direction repeats, sooner each time.
        app.menuRepeatCountdown -= 1;
        if (app.menuRepeatCountdown < 0) app.controlLatch = 0;
    } else {
        app.menuRepeatCountdown = 0;
        app.menuRepeatInterval = 30;
    }
    const bool free = app.controlLatch == 0 && app.clickLatch == 0 && !panelOpen && app.optionsOpen == 0;
    if (free && app.menuFocus == 1 && app.menuRepeatCountdown < 1 &&
        ((up && app.menuRow > 0) || (down && app.menuRow < kLastRow))) {
        app.menuRow += (up && app.menuRow > 0) ? -1 : 1;
        app.menuRepeatCountdown = app.menuRepeatInterval;
        app.menuRepeatInterval = std::max(app.menuRepeatInterval - 12, 3.0f);
        SetBothLatches(app, 1);
        app.p_PlaySFX(Sfx::kTick);
        app.menuScroll = -32.0f * static_cast<float>(app.menuRow);
    }
    if (app.controlLatch == 0 && app.clickLatch == 0 && !panelOpen && app.optionsOpen == 0) {
        if (app.p_PlayKey(kControlLeft, 1, 0) != 0) {
            app.menuFocus = std::max(app.menuFocus - 1, 0);
            SetBothLatches(app, 1);
            app.p_PlaySFX(Sfx::kTick);
        } else if (app.p_PlayKey(kControlRight, 1, 0) != 0) {
            app.menuFocus = std::min(app.menuFocus + 1, 2);
            SetBothLatches(app, 1);
            app.p_PlaySFX(Sfx::kTick);
        }
    }
    if (app.controlLatch == 0 && !panelOpen && app.optionsOpen == 0 &&
        AnyOf(app, {kControlFire, kControlStrafe, kControlStand}, 1, 0)) {
        app.p_PlaySFX(Sfx::kConfirm);
        app.controlLatch = 1;
        return true;
    }
    return false;
}

// Activation of the focused part: the options gear opens the box, the dial starts the selected station
// (unless it is locked), the right panel opens the credits.
void Activate(c_MyApp& app) {
    if (app.menuFocus == 0) {
        app.optionsOpen = 1;
        SetBothLatches(app, 1);
        app.p_PlaySFX(Sfx::kTick);
    } else if (app.menuFocus == 1) {
        SetBothLatches(app, 1);
        if (app.stationLocked == 1) {
            app.p_PlaySFX(Sfx::kRefused);
        } else {
            // The scheme that started the game decides how play reads its input.
            if (app.pointerDown > 0) {
                app.controlMode = 2;
            } else if (AnyOf(app,
                             {kControlFire, kControlStrafe, kControlStand, kControlExtra1, kControlExtra2,
                              kControlExtra3},
                             1, -1)) {
                app.controlMode = 0;
            } else {
                app.controlMode = 1;
            }
            app.menuScroll = -32.0f * static_cast<float>(app.menuRow);
            app.mode = kModeLoadGame;
            app.p_PlaySFX(Sfx::kStart);
        }
    } else {
        app.menuPanelB = 1;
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
    if (menuIntro < 0) menuIntro = static_cast<int>(static_cast<float>(menuIntro) + 0.25f);
    panelWidth = panelSlide + 140;

    // Back on the menu leaves the game at once, unless the press was already used.
    if (controlLatch == 0 && clickLatch == 0 && p_PlayKeyAll(kControlBack, 1) != 0) bbError(String());
    if (clickLatch == 0) rowTouched = 0;

    const bool panelOpen = menuPanelA == 1 || menuPanelB == 1;
    bool activate = DrawPanel(*this, W, H, panelOpen);
    EaseScroll(*this);
    if (optionsOpen == 0 && menuPanelB == 0 && Dial(*this, H, panelOpen) != 0) activate = true;
    if (MenuKeys(*this, panelOpen)) activate = true;

    level = std::clamp(menuRow + 1, 1, kStations);

    if (activate && optionsOpen == 0 && menuPanelB == 0) Activate(*this);

    p_ResetDraw();
    p_SetSize(menuFocus == 2 ? 0.35f : 0.25f);
    p_DrawImg(Slot::kMakerLogo, W - panelWidth / 2, 32, 0);

    if (menuPanelB == 1) Credits(*this, W, H);
    p_ResetDraw();
    return 0;
}
