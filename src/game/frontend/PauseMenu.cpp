// The pause menu (shade, sliding buttons, "PAUSED" and the line pattern the player can reshape) and the
// badge pop-up panels.
#include <algorithm>
#include <cmath>

#include "core/Trig.h"
#include "game/MyApp.h"
#include "graphics/Graphics.h"

namespace {

constexpr int kFrameResume = 3, kFrameQuit = 1, kFrameHighlight = 6;
constexpr int kSlideStep = 24;
constexpr int kTrailPairs = 102;
constexpr float kMaxSpiroSpeed = 128;
constexpr int kBadgeSlots = 13;

// Controls as the pause menu reads them: for any of the four players, the left stick counting.
bool Active(c_MyApp& app, int control) {
    return app.p_PlayKeyAll(control, 1) > 0;
}

// A control action: needs the control latch free and takes it.
bool TakeControl(c_MyApp& app, int control) {
    if (app.input.controlLatch != 0 || !Active(app, control)) return false;
    app.input.controlLatch = 1;
    return true;
}

void Highlight(c_MyApp& app, float x, float y) {
    app.p_SetSize(2.5f);
    app.p_SetCol(255, 255, 100, 1);
    app.p_DrawImg(Slot::kIcons, x, y, kFrameHighlight);
}

void Resume(c_MyApp& app) {
    app.pause.paused = 1;
    app.pause.pauseChoice = -1;
    app.p_PlaySFX(Sfx::kConfirm, 1, 0.5f);
}

void Quit(c_MyApp& app) {
    app.pause.paused = 0;
    app.pause.pauseChoice = -1;
    app.pause.pauseSlide = -64;
    app.flow.gameEnded = 1;
    app.flow.gameOutcome = kOutcomeQuit;
    app.input.clickLatch = 1;
    app.p_PlaySFX(Sfx::kConfirm, 0.5f, 0.5f, 0);
}

void Select(c_MyApp& app, int item, float rate) {
    app.pause.pauseItem = item;
    app.p_PlaySFX(Sfx::kTick, rate, 0.5f, 0);
}

// The buttons come in with the slide and rest at the left edge; their places follow the screen's shape.
void Buttons(c_MyApp& app, float W, float H) {
    app.p_ResetDraw();
    app.p_SetSize(2);
    const int bx = static_cast<int>(64 - (H * 0.5f - static_cast<float>(app.pause.pauseSlide)));
    const float x = static_cast<float>(bx);
    const bool wide = app.draw.landscape != 0;
    const float rowY = static_cast<float>(app.pause.pauseSlide - 96);

    if (app.p_Button(Slot::kIcons, x, 196, kFrameResume) != 0 && app.input.clickLatch == 0) {
        app.input.clickLatch = 1;
        Resume(app);
    }
    if (app.pause.pauseItem == 0) {
        Highlight(app, x, 196);
        if (TakeControl(app, kControlFire)) {
            Resume(app);
        } else if (TakeControl(app, kControlUp)) {
            Select(app, -1, 0.8f);
        } else if (TakeControl(app, kControlDown)) {
            Select(app, 1, 1.2f);
        }
    }

    const float quitX = wide ? x : static_cast<float>(static_cast<int>(W * 0.5f - 96));
    const float quitY = wide ? 96 : rowY;
    app.p_SetSize(2);
    app.p_SetCol(255, 255, 255, 1);
    if (app.p_Button(Slot::kIcons, quitX, quitY, kFrameQuit) != 0 && app.input.clickLatch == 0) Quit(app);
    if (app.pause.pauseItem == -1) {
        Highlight(app, quitX, quitY);
        // By keys both latches are taken, so that the held key does not reach the menu either.
        if (TakeControl(app, kControlFire)) {
            Quit(app);
        } else if (TakeControl(app, kControlDown)) {
            Select(app, 0, 0.8f);
        }
    }

    const float gearX = wide ? x : static_cast<float>(static_cast<int>(W * 0.5f + 96));
    const float gearY = wide ? 296 : rowY;
    app.p_SetSize(1);
    app.p_SetCol(255, 255, 255, 1);
    if (app.menu.optionsOpen == 0) app.menu.gearAngle += 0.2f;
    app.p_SetRot(-0.66f * app.menu.gearAngle);
    app.p_DrawImg(Slot::kButtons, gearX, gearY, 8);
    app.p_SetRot(0.33f * app.menu.gearAngle);
    app.p_DrawImg(Slot::kButtons, gearX, gearY, 9);
    if (app.p_Button(Slot::kButtons, gearX, gearY, 10) != 0 && app.input.clickLatch == 0) {
        app.menu.optionsOpen = 1;
        app.input.clickLatch = 1;
        app.p_PlaySFX(Sfx::kTick, 1, 1);
    }
    if (app.pause.pauseItem == 1) {
        Highlight(app, gearX, gearY);
        if (TakeControl(app, kControlFire)) {
            app.menu.optionsOpen = 1;
            app.p_PlaySFX(Sfx::kConfirm, 1, 0.5f);
        } else if (TakeControl(app, kControlUp)) {
            Select(app, 0, 0.8f);
        }
    }
}

// The pattern: a point running round two circles, the inner one's radius and speed set by the player,
// drawn as a fading trail of its last 102 positions.
void Pattern(c_MyApp& app, float W, float H) {
    const float cx = W * 0.5f + 96, cy = H * 0.5f;
    const float R = std::min(H * 0.45f, (W - 96) * 0.45f);
    app.effects.spiroAngleA = std::fmod(app.effects.spiroAngleA + 1, 360.0f);
    app.effects.spiroAngleB = std::fmod(app.effects.spiroAngleB + app.effects.spiroSpeed, 360.0f);
    app.effects.spiroHue = std::fmod(app.effects.spiroHue + 1.5f, 360.0f);

    const float r = app.effects.spiroRadius;
    const float a = app.effects.spiroAngleA * D2R, b = app.effects.spiroAngleB * D2R;
    const float px = cx + (R - r) * bbSinF(a) + r * bbSinF(b);
    const float py = cy - (R - r) * bbCosF(a) - r * bbCosF(b);

    // Held controls reshape the pattern every update, without the latch.
    if (Active(app, 0)) app.effects.spiroRadius -= 1;
    if (Active(app, 8)) app.effects.spiroRadius += 1;
    app.effects.spiroRadius = std::clamp(app.effects.spiroRadius, 0.0f, std::max(R, 0.0f));
    if (Active(app, 3)) app.effects.spiroSpeed -= 0.25f;
    if (Active(app, 5)) app.effects.spiroSpeed += 0.25f;
    app.effects.spiroSpeed = std::clamp(app.effects.spiroSpeed, 0.0f, kMaxSpiroSpeed);

    app.p_SetCol(100, 255, 100, 0.8f);
    app.p_Text(W - 8, H - 8,
               String(static_cast<int>(app.effects.spiroSpeed)) + ":" +
                   String(static_cast<int>(app.effects.spiroRadius)),
               2, 2, 0);

    float* trail = &app.effects.spiroTrail[0];
    trail[2 * (kTrailPairs - 1)] = px;
    trail[2 * (kTrailPairs - 1) + 1] = py;
    auto channel = [](float v) { return static_cast<float>(std::clamp(static_cast<int>(v), 0, 255)); };
    for (int k = 0; k <= kTrailPairs - 2; ++k) {
        const float fk = static_cast<float>(k);
        const float h = (app.effects.spiroHue + 2 * fk) * D2R;
        app.p_SetCol(channel(fk + fk * bbSinF(h)), channel(fk + fk * bbCosF(h)), channel(fk - fk * bbCosF(h)),
                     1);
        float* p = &trail[2 * k];
        app.p_Line(p[0], p[1], p[2], p[3]);
        app.p_Line(p[0] - 0.5f, p[1] - 0.5f, p[2] - 0.5f, p[3] - 0.5f);
        p[0] = p[2];
        p[1] = p[3];
    }

    app.p_SetCol(255, 255, 255, 1);
    app.p_SetSize(4);
    app.p_Text(cx, cy, String("PAUSED"));
}

}  // namespace

int c_MyApp::p_PauseMenu() {
    const float W = bb_Orvantide_jscrw, H = bb_Orvantide_jscrh;
    // A frame of its own: what play queued in this update is dropped.
    p_DoBG(-123, -123, -123, -123);

    p_ResetDraw();
    p_SetCol(0, 0, 0, std::fabs(static_cast<float>(pause.pauseSlide)) / (H * 0.8f));
    p_Rect(0, 0, W, H);

    if (pause.pauseChoice == 1) {
        if (static_cast<float>(pause.pauseSlide) < H * 0.5f) pause.pauseSlide += kSlideStep;
    } else if (pause.pauseChoice == -1) {
        if (pause.pauseSlide <= -64) {
            pause.paused = 0;
        } else {
            pause.pauseSlide -= kSlideStep;
            if (pause.pauseSlide < -32) pause.paused = 0;
        }
    }

    p_ResetDraw();
    Pattern(*this, W, H);
    Buttons(*this, W, H);

    if (TakeControl(*this, kControlBack)) Resume(*this);
    return 0;
}

int c_MyApp::p_ShowBadges() {
    const float H = bb_Orvantide_jscrh;
    p_ResetDraw();
    for (int s = 0; s < kBadgeSlots; ++s) {
        if (pause.badgePopupTimers[s] <= 0) continue;
        const int t = pause.badgePopupTimers[s] + 1;
        pause.badgePopupTimers[s] = t;
        // In by 16 pixels per update, out again after 230 updates; drawn once more when it ends.
        int x = 16 * t - 160;
        if (t > 230) x = (240 - t) * 16 - 160;
        x = std::min(x, 0);
        if (t > 240) pause.badgePopupTimers[s] = 0;
        const float fx = static_cast<float>(x);
        const float y = H - 34.0f * static_cast<float>(s + 1);
        const int id = pause.badgePopupIds[s];

        p_SetCol(0, 0, 80, 0.8f);
        p_Rect(fx, y, 160, 32);
        p_SetCol(255, 255, 255, 1);
        p_Text(fx + 16, y + 4, p_BadgeName(id), 0, 0, 0);
        if (id <= 63) {
            p_SetSize(0.5f);
            p_DrawImg(Slot::kBadges, fx + 144, y + 16, static_cast<float>(id));
            p_SetSize(1);
        }
    }
    return 0;
}
