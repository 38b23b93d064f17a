// The deferred draw list: draw state, queuing of images and primitives, the colour table and the
// pointer hit tests.
#include <algorithm>

#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/Graphics.h"

namespace {

// The last position at which a new entry may still start (the last 15 Floats are never used).
constexpr int kLastEntryStart = 37484;
constexpr int kTouchSlots = 10;

// Writes one entry with the current draw state; false when the list is full. p1, p2 go to the entry's x and
// y, p4, p5 to its sizes.
bool Append(c_MyApp& app, float kind, float p1, float p2, float p4, float p5, float frame) {
    if (app.drawListLength > kLastEntryStart) return false;
    const DrawListEntry e = DrawListView(app.drawList).AtElement(app.drawListLength);
    e[kEntryKind] = kind;
    e[kEntryX] = p1;
    e[kEntryY] = p2;
    e[kEntryRotation] = app.drawRotation;
    e[kEntrySizeX] = p4;
    e[kEntrySizeY] = p5;
    e[kEntryFrame] = frame;
    e[kEntryAlpha] = app.drawAlpha;
    e[kEntryRed] = app.drawRed;
    e[kEntryGreen] = app.drawGreen;
    e[kEntryBlue] = app.drawBlue;
    e[kEntryBlend] = static_cast<float>(app.drawBlend);
    app.drawListLength += kDrawEntrySize;
    return true;
}

// Half the drawn size of a frame of the slot, in virtual pixels.
void HalfFrameSize(const c_MyApp& app, int slot, float& hx, float& hy) {
    hx = static_cast<float>(app.imageSizes[3 * slot]) * app.imageScale * app.drawSizeX / 2;
    hy = static_cast<float>(app.imageSizes[3 * slot + 1]) * app.imageScale * app.drawSizeY / 2;
}

bool TouchInBox(const c_MyApp& app, int i, float x, float y, float hx, float hy) {
    const float tx = static_cast<float>(app.touchX[i]), ty = static_cast<float>(app.touchY[i]);
    return x - hx < tx && tx < x + hx && y - hy < ty && ty < y + hy;
}

}  // namespace

int c_MyApp::p_ResetDraw() {
    drawSizeX = 1;
    drawSizeY = 1;
    drawRotation = 0;
    drawRed = drawGreen = drawBlue = 255;
    drawAlpha = 1;
    drawBlend = kBlendAlpha;
    return 0;
}

int c_MyApp::p_CLS2D(float red, float green, float blue, float alpha) {
    if (red > kNoValue) {
        clearRed = red;
        clearGreen = green;
        clearBlue = blue;
        clearAlpha = alpha;
    }
    p_ResetDraw();
    drawListLength = 0;
    return 0;
}

int c_MyApp::p_SetCol(float red, float green, float blue, float alpha) {
    drawRed = red;
    drawGreen = green;
    drawBlue = blue;
    if (alpha > kNoValue) drawAlpha = alpha;
    return 0;
}

int c_MyApp::p_SetSize(float sx, float sy) {
    drawSizeX = sx;
    drawSizeY = sy > kNoValue ? sy : sx;
    return 0;
}

int c_MyApp::p_Alpha(float a) {
    drawAlpha = a;
    return 0;
}

int c_MyApp::p_SetRot(float a) {
    drawRotation = -a;
    return 0;
}

int c_MyApp::p_Ink(int index, float brightness) {
    static const float kTable[10][3] = {
        {0.3f, 0.3f, 0.3f}, {1, 0.1f, 0.1f}, {1, 0.5f, 0.1f}, {1, 1, 0.1f},    {0.1f, 1, 0.1f},
        {0.1f, 1, 1},       {0.1f, 0.1f, 1}, {0.5f, 0.1f, 1}, {1, 0.1f, 0.5f}, {1, 1, 1},
    };
    const float* f = kTable[index >= 1 && index <= 9 ? index : 0];
    auto channel = [brightness](float factor) {
        return std::clamp(brightness * factor * 255.0f, 0.0f, 255.0f);
    };
    drawRed = channel(f[0]);
    drawGreen = channel(f[1]);
    drawBlue = channel(f[2]);
    return 0;
}

int c_MyApp::p_DrawImg(int slot, float x, float y, float frame) {
    // The margin lets large sprites that hang over the edge still draw.
    if (x < -128 || y < -128 || x > bb_Orvantide_jscrw + 128 || y > bb_Orvantide_jscrh + 128) return 0;
    Append(*this, static_cast<float>(slot), x, y, drawSizeX, drawSizeY, frame);
    return 0;
}

int c_MyApp::p_Rect(float x, float y, float width, float height) {
    Append(*this, kEntryRect, x, y, width, height, 0);
    return 0;
}

int c_MyApp::p_Oval(float x, float y, float radiusX, float radiusY) {
    Append(*this, kEntryOval, x, y, radiusX, radiusY, 0);
    return 0;
}

int c_MyApp::p_Line(float x1, float y1, float x2, float y2) {
    Append(*this, kEntryLine, x1, y1, x2, y2, 0);
    return 0;
}

int c_MyApp::p_Button(int slot, float x, float y, float frame) {
    p_DrawImg(slot, x, y, frame);
    float hx, hy;
    HalfFrameSize(*this, slot, hx, hy);
    int hit = 0;
    if (pointerDown > 0) {
        // Up slots hold -3717 and fall outside every box, so the down flags need no look.
        for (int i = 0; i < kTouchSlots && !hit; ++i) hit = TouchInBox(*this, i, x, y, hx, hy) ? 1 : 0;
    }
    buttonHit = hit;
    return hit;
}

int c_MyApp::p_Button0(int slot, float x, float y, float frame) {
    p_DrawImg(slot, x, y, frame);
    float hx, hy;
    HalfFrameSize(*this, slot, hx, hy);
    return pointerDown > 0 && TouchInBox(*this, 0, x, y, hx, hy) ? 1 : 0;
}

int c_MyApp::p_Touch(float x, float y, float width, float height) {
    p_Rect(x, y, width, height);
    for (int i = 0; i < kTouchSlots; ++i) {
        if (!touchDown[i]) continue;
        const float tx = static_cast<float>(touchX[i]), ty = static_cast<float>(touchY[i]);
        if (tx > x - 6 && ty > y - 6 && tx < x + width + 12 && ty < y + height + 12) return 1;
    }
    return 0;
}

int c_MyApp::p_MouseIn(float x, float y, float width, float height) {
    for (int i = 0; i < kTouchSlots; ++i) {
        if (!touchDown[i]) continue;
        const float tx = static_cast<float>(touchX[i]), ty = static_cast<float>(touchY[i]);
        if (x < tx && tx < x + width && y < ty && ty < y + height) return 1;
    }
    return 0;
}

int c_MyApp::p_MouseIn_Centered(float cx, float cy, float width, float height) {
    return p_MouseIn(cx - width / 2, cy - height / 2, width, height);
}

int c_MyApp::p_MouseIn_Radius(float cx, float cy, float width, float height) {
    const float r2 = (width / 2) * (width / 2) + (height / 2) * (height / 2);
    for (int i = 0; i < kTouchSlots; ++i) {
        if (!touchDown[i]) continue;
        const float dx = static_cast<float>(touchX[i]) - cx, dy = static_cast<float>(touchY[i]) - cy;
        if (dx * dx + dy * dy <= r2) return 1;
    }
    return 0;
}

int c_MyApp::p_RenderDrawList() {
    const float sx = screenScaleX, sy = screenScaleY;
    const float ox = bb_Orvantide_overscan;
    const float oy = bb_Orvantide_VerticalOverscan();
    const DrawListView list(drawList);
    for (int at = 0; at + kDrawEntrySize <= drawListLength; at += kDrawEntrySize) {
        const DrawListEntry e = list.AtElement(at);
        bb_graphics_SetAlpha(e[kEntryAlpha]);
        bb_graphics_SetColor(e[kEntryRed], e[kEntryGreen], e[kEntryBlue]);
        bb_graphics_SetBlend(e[kEntryBlend] == kBlendAdditive ? 1 : 0);
        const float x = e[kEntryX] * sx + ox, y = e[kEntryY] * sy + oy;
        const float kind = e[kEntryKind];
        if (kind == kEntryRect) {
            bb_graphics_DrawRect(x, y, e[kEntrySizeX] * sx, e[kEntrySizeY] * sy);
        } else if (kind == kEntryOval) {
            bb_graphics_DrawEllipse(x, y, e[kEntrySizeX] * sx, e[kEntrySizeY] * sy);
        } else if (kind == kEntryLine) {
            bb_graphics_DrawLine(x, y, e[kEntrySizeX] * sx + ox, e[kEntrySizeY] * sy + oy);
        } else if (kind >= 0 && kind < static_cast<float>(Length(images))) {
            c_Image* image = images[static_cast<size_t>(kind)];
            if (image) {
                bb_graphics_DrawImage2(image, x, y, e[kEntryRotation], e[kEntrySizeX] * sx * imageScale,
                                       e[kEntrySizeY] * sy * imageScale, static_cast<int>(e[kEntryFrame]));
            }
        }
    }
    bb_graphics_SetAlpha(0.5f);
    bb_graphics_SetColor(255, 255, 255);
    return 0;
}
