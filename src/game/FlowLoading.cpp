// The loading screen with its spinner, and the eased background fill that starts every frame.
#include <algorithm>
#include <cmath>

#include "core/Trig.h"
#include "game/MyApp.h"
#include "graphics/Graphics.h"

namespace {

constexpr float kDegToRad = D2R;

// Eleven dots trailing round a circle, each 4 degrees on and a tenth more opaque than the one before.
void SpinnerRing(c_MyApp& app, float angle, float ringRadius, float dotRadius) {
    const float cx = bb_Orvantide_jscrw / 2, cy = bb_Orvantide_jscrh / 2;
    for (int j = 0; j <= 10; ++j) {
        const float a = (angle + 4.0f * static_cast<float>(j)) * kDegToRad;
        app.p_Alpha(static_cast<float>(j) / 10.0f);
        app.p_Oval(cx + bbSinF(a) * ringRadius, cy - bbCosF(a) * ringRadius, dotRadius, dotRadius);
    }
}

}  // namespace

int c_MyApp::p_DoBG(int red, int green, int blue, float alpha) {
    // Arguments below -122 keep the current target.
    if (red >= -122) draw.bgTargetRed = static_cast<float>(red);
    if (green >= -122) draw.bgTargetGreen = static_cast<float>(green);
    if (blue >= -122) draw.bgTargetBlue = static_cast<float>(blue);
    draw.bgRed -= (draw.bgRed - draw.bgTargetRed) * 0.125f;
    draw.bgGreen -= (draw.bgGreen - draw.bgTargetGreen) * 0.125f;
    draw.bgBlue -= (draw.bgBlue - draw.bgTargetBlue) * 0.125f;
    // The frame fill takes the eased colour; the draw state and the list start afresh.
    p_CLS2D(draw.bgRed, draw.bgGreen, draw.bgBlue, alpha == -123.0f ? 1.0f : std::clamp(alpha, 0.0f, 1.0f));
    return 0;
}

int c_MyApp::p_WaitStart(int kind) {
    p_DoBG(0, 0, 0, -123);
    const float m = static_cast<float>(static_cast<int>(std::min(bb_Orvantide_jscrw, bb_Orvantide_jscrh)));
    flow.spinnerAngle += 3;
    const float a = static_cast<float>(flow.spinnerAngle);

    p_SetCol(0, 125, 255);
    SpinnerRing(*this, a, 0.45f * m, 16);

    p_SetSize(2);
    p_SetCol(255, 255, 255, 1);
    p_DrawImg(Slot::kMakerLogo, bb_Orvantide_jscrw / 2, bb_Orvantide_jscrh * 0.48f, 0);

    p_SetCol(255, 125, 0);
    SpinnerRing(*this, a + 120, 0.4f * m, 12);
    SpinnerRing(*this, a + 240, 0.35f * m, 8);

    p_SetSize(1);
    p_SetCol(255, 255, 255, 1);
    p_Text(bb_Orvantide_jscrw / 2, bb_Orvantide_jscrh - 32, String("Loading..."));
    return 0;
}
