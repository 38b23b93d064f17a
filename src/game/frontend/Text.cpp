// The bitmap text renderer (advance classes, button escapes, line breaks) and number padding.
#include <cmath>

#include "core/Trig.h"
#include "game/MyApp.h"
#include "game/frontend/TextAdvance.h"
#include "graphics/Graphics.h"

namespace {

constexpr int kEscape = 0xAC;  // "¬": the next letter names a controller button
constexpr float kDegToRad = D2R;

struct ButtonGlyph {
    char letter;
    int baseFrame;
    int blinkFrame;  // -1: no blink frame
    int adj;
};

constexpr ButtonGlyph kButtons[] = {
    {'J', 96, 109, 4},  {'K', 97, 109, 4},  {'L', 98, 109, 4},  {'I', 99, 109, 4}, {'U', 100, 110, 6},
    {'O', 101, 110, 6}, {'Q', 102, -1, 4},  {'E', 103, -1, 4},  {'F', 104, -1, 4}, {'W', 105, 104, 4},
    {'S', 106, 104, 4}, {'A', 107, 104, 4}, {'D', 108, 104, 4},
};

// Frame and advance correction of the button glyph that "¬" + letter stands for in the control mode.
void ButtonFrame(int letter, int controlMode, int& frame, int& adj) {
    const ButtonGlyph* glyph = nullptr;
    for (const ButtonGlyph& b : kButtons)
        if (b.letter == letter) glyph = &b;
    if (glyph) {
        frame = glyph->baseFrame;
        adj = glyph->adj;
    } else {
        frame = letter;
        adj = 4;
    }
    if (controlMode == kControlModeKeyboard) {
        frame += 16;
    } else if (controlMode == kControlModePad && glyph && glyph->blinkFrame >= 0 &&
               bb_app_Millisecs() % 500 < 200) {
        frame = glyph->blinkFrame;
    }
    // A frame that another character of the font also uses takes that character's advance.
    int classAdj;
    if (!glyph && TextAdvanceClass(frame + 32, classAdj)) adj = classAdj;
}

}  // namespace

int c_MyApp::p_Text(float x, float y, const String& text, float alignX, float alignY, int fontOffset) {
    const String t = String(" ") + text;
    const int n = t.Length();
    const int W = assets.imageSizes[3 * draw.currentFont];
    const int H = assets.imageSizes[3 * draw.currentFont + 1];
    const float sx = draw.drawSizeX, sy = draw.drawSizeY;
    const float theta = -draw.drawRotation * kDegToRad;
    const float c = bbCosF(theta), s = bbSinF(theta);

    // The width spans the leading space and every character but the last; an escape counts as one
    // glyph of two extra pixels.
    int w = 0;
    for (int i = 0; i < n - 1;) {
        int adj;
        if (t[i] == kEscape) {
            adj = 2;
            i += 2;
        } else {
            adj = TextAdvance(t[i]);
            i += 1;
        }
        w = static_cast<int>(static_cast<float>(w) + static_cast<float>(W + adj) * sx);
    }

    const float startX = x - c * static_cast<float>(w / 2) * alignX + s * (H * sy) * (alignY - 1) / 2;
    const float startY = y - s * static_cast<float>(w / 2) * alignX - c * (H * sy) * (alignY - 1) / 2;
    float penX = startX, penY = startY;
    int lines = 0;
    for (int i = 0; i < n;) {
        int ch = t[i];
        int frame, adj;
        const bool escaped = ch == kEscape;
        if (escaped) {
            if (i + 1 >= n) break;
            i += 1;
            ch = t[i];
            ButtonFrame(ch, input.controlMode, frame, adj);
        } else {
            frame = ch - 32;
            adj = TextAdvance(ch);
        }
        // Texts mark a line break with the two characters backslash and "n".
        if (ch == '\\' && i + 1 < n && t[i + 1] == 'n') {
            lines += 1;
            i += 2;
            penX = startX - s * H * sy * lines + c * W * sx;
            penY = startY + c * H * sy * lines;
            continue;
        }
        i += 1;
        if (frame >= 1 && frame <= 127)
            p_DrawImg(draw.currentFont + fontOffset, penX, penY, static_cast<float>(frame));
        if (!escaped && ch == 0) continue;
        penX += c * static_cast<float>(W + adj) * sx;
        penY += s * static_cast<float>(W + adj) * sx;
    }
    return 0;
}

String c_MyApp::p_rstr(int value, int width, const String& pad) {
    if (width <= 0) return String();
    String padded;
    for (int i = 0; i <= width; ++i) padded += pad;
    padded += String(value);
    const int from = padded.Length() - width;
    return padded.Slice(from > 0 ? from : 0);
}
