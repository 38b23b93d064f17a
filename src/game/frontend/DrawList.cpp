// The deferred draw list: draw state, queuing of images and primitives, the colour table and the
// pointer hit tests.
#include <algorithm>

#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/Graphics.h"

namespace {

// The last position at which a new entry may still start (the last 15 Floats are never used).
constexpr int kLastEntryStart = 37484;
// Matches the ten touch slots that SamplePointer refills on each update.
constexpr int kTouchSlots = 10;

// Writes one entry with the current draw state; false when the list is full. p1, p2 go to the entry's x and
// y, p4, p5 to its sizes.
bool Append(c_MyApp& app, float kind, float p1, float p2, float p4, float p5, float frame) {
    // The queuing methods below ignore this result, so once the list is full further draws are
    // dropped until p_CLS2D sets the length back to 0.
    if (app.draw.drawListLength > kLastEntryStart) return false;
    const DrawListEntry e = DrawListView(app.draw.drawList).AtElement(app.draw.drawListLength);
    e[kEntryKind] = kind;
    e[kEntryX] = p1;
    e[kEntryY] = p2;
    // Rotation, alpha, colour and blend are copied at queuing time, so a later p_SetCol or
    // p_ResetDraw leaves queued entries as they were.
    e[kEntryRotation] = app.draw.drawRotation;
    e[kEntrySizeX] = p4;
    e[kEntrySizeY] = p5;
    e[kEntryFrame] = frame;
    e[kEntryAlpha] = app.draw.drawAlpha;
    e[kEntryRed] = app.draw.drawRed;
    e[kEntryGreen] = app.draw.drawGreen;
    e[kEntryBlue] = app.draw.drawBlue;
    e[kEntryBlend] = static_cast<float>(app.draw.drawBlend);
    app.draw.drawListLength += kDrawEntrySize;
    return true;
}

// Half the drawn size of a frame of the slot, in virtual pixels.
void HalfFrameSize(const c_MyApp& app, int slot, float& hx, float& hy) {
    // imageSizes holds three numbers per slot, the width first and the height second. A width of
    // 64 at imageScale 0.5 and drawSizeX 2 gives 64 * 0.5 * 2 / 2 = 32.
    hx = static_cast<float>(app.assets.imageSizes[3 * slot]) * app.assets.imageScale * app.draw.drawSizeX / 2;
    hy = static_cast<float>(app.assets.imageSizes[3 * slot + 1]) * app.assets.imageScale *
         app.draw.drawSizeY / 2;
}

// The edges do not count: x = 100 with hx = 32 accepts whole positions 69 to 131. A zero or
// negative half size is never hit.
bool TouchInBox(const c_MyApp& app, int i, float x, float y, float hx, float hy) {
    const float tx = static_cast<float>(app.input.touchX[i]), ty = static_cast<float>(app.input.touchY[i]);
    return x - hx < tx && tx < x + hx && y - hy < ty && ty < y + hy;
}

}  // namespace

int c_MyApp::p_ResetDraw() {
    draw.drawSizeX = 1;
    draw.drawSizeY = 1;
    draw.drawRotation = 0;
    draw.drawRed = draw.drawGreen = draw.drawBlue = 255;
    draw.drawAlpha = 1;
    draw.drawBlend = kBlendAlpha;
    return 0;
}

int c_MyApp::p_CLS2D(float red, float green, float blue, float alpha) {
    // Red alone decides: at or below kNoValue all four clear values stay as they were, otherwise
    // all four are replaced.
    if (red > kNoValue) {
        draw.clearRed = red;
        draw.clearGreen = green;
        draw.clearBlue = blue;
        draw.clearAlpha = alpha;
    }
    p_ResetDraw();
    // Resetting the length is enough to empty the list, since Append overwrites the old entries
    // from the start.
    draw.drawListLength = 0;
    return 0;
}

int c_MyApp::p_SetCol(float red, float green, float blue, float alpha) {
    draw.drawRed = red;
    draw.drawGreen = green;
    draw.drawBlue = blue;
    if (alpha > kNoValue) draw.drawAlpha = alpha;
    return 0;
}

int c_MyApp::p_SetSize(float sx, float sy) {
    draw.drawSizeX = sx;
    // Without a height of its own the image is scaled evenly by sx.
    draw.drawSizeY = sy > kNoValue ? sy : sx;
    return 0;
}

int c_MyApp::p_Alpha(float a) {
    draw.drawAlpha = a;
    return 0;
}

int c_MyApp::p_SetRot(float a) {
    // Stored with its sign turned and handed on like that to bb_graphics_DrawImage2; rectangles,
    // ovals and lines ignore it.
    draw.drawRotation = -a;
    return 0;
}

// Sets the colour from a table row scaled by brightness and leaves alpha alone. Row 2 at 0.5 gives
// 127.5, 63.75, 12.75; at 2 the red product of 510 is clamped to 255.
int c_MyApp::p_Ink(int index, float brightness) {
    static const float kTable[10][3] = {
        {0.3f, 0.3f, 0.3f}, {1, 0.1f, 0.1f}, {1, 0.5f, 0.1f}, {1, 1, 0.1f},    {0.1f, 1, 0.1f},
        {0.1f, 1, 1},       {0.1f, 0.1f, 1}, {0.5f, 0.1f, 1}, {1, 0.1f, 0.5f}, {1, 1, 1},
    };
    // An index outside 1..9 falls back to the dark grey row 0, which keeps the lookup inside the
    // table.
    const float* f = kTable[index >= 1 && index <= 9 ? index : 0];
    auto channel = [brightness](float factor) {
        return std::clamp(brightness * factor * 255.0f, 0.0f, 255.0f);
    };
    draw.drawRed = channel(f[0]);
    draw.drawGreen = channel(f[1]);
    draw.drawBlue = channel(f[2]);
    return 0;
}

int c_MyApp::p_DrawImg(int slot, float x, float y, float frame) {
    // The margin lets large sprites that hang over the edge still draw.
    if (x < -128 || y < -128 || x > bb_Orvantide_jscrw + 128 || y > bb_Orvantide_jscrh + 128) return 0;
    // The slot number shares the kind field with the codes for rectangle, oval and line, which
    // p_RenderDrawList tests first.
    Append(*this, static_cast<float>(slot), x, y, draw.drawSizeX, draw.drawSizeY, frame);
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

// The second end point travels in the size fields, so it is a position here and not an extent.
int c_MyApp::p_Line(float x1, float y1, float x2, float y2) {
    Append(*this, kEntryLine, x1, y1, x2, y2, 0);
    return 0;
}

// The hit box follows the current draw size, so p_SetSize must come before this call. The result
// stays 1 while a touch is held inside, not just on the first press.
int c_MyApp::p_Button(int slot, float x, float y, float frame) {
    p_DrawImg(slot, x, y, frame);
    float hx, hy;
    HalfFrameSize(*this, slot, hx, hy);
    int hit = 0;
    if (input.pointerDown > 0) {
        // Up slots hold -3717 and fall outside every box, so the down flags need no look.
        for (int i = 0; i < kTouchSlots && !hit; ++i) hit = TouchInBox(*this, i, x, y, hx, hy) ? 1 : 0;
    }
    draw.buttonHit = hit;
    return hit;
}

int c_MyApp::p_Button0(int slot, float x, float y, float frame) {
    p_DrawImg(slot, x, y, frame);
    float hx, hy;
    HalfFrameSize(*this, slot, hx, hy);
    // Looks at touch slot 0 alone, so a second finger cannot press it, and leaves buttonHit
    // unchanged.
    return input.pointerDown > 0 && TouchInBox(*this, 0, x, y, hx, hy) ? 1 : 0;
}

int c_MyApp::p_Touch(float x, float y, float width, float height) {
    p_Rect(x, y, width, height);
    for (int i = 0; i < kTouchSlots; ++i) {
        if (!input.touchDown[i]) continue;
        const float tx = static_cast<float>(input.touchX[i]), ty = static_cast<float>(input.touchY[i]);
        // x and y are the top left corner, and the margin is wider to the right and below: x = 100
        // with width 50 accepts 95 to 161.
        if (tx > x - 6 && ty > y - 6 && tx < x + width + 12 && ty < y + height + 12) return 1;
    }
    return 0;
}

// Tests the exact box from its top left corner, edges excluded, and queues no drawing, unlike
// p_Touch.
int c_MyApp::p_MouseIn(float x, float y, float width, float height) {
    for (int i = 0; i < kTouchSlots; ++i) {
        if (!input.touchDown[i]) continue;
        const float tx = static_cast<float>(input.touchX[i]), ty = static_cast<float>(input.touchY[i]);
        if (x < tx && tx < x + width && y < ty && ty < y + height) return 1;
    }
    return 0;
}

int c_MyApp::p_MouseIn_Centered(float cx, float cy, float width, float height) {
    return p_MouseIn(cx - width / 2, cy - height / 2, width, height);
}

int c_MyApp::p_MouseIn_Radius(float cx, float cy, float width, float height) {
    // The circle runs through the corners of the box, so it reaches beyond its sides: 60 by 80
    // gives 900 + 1600 = 2500, a radius of 50. Comparing squares avoids a root.
    const float r2 = (width / 2) * (width / 2) + (height / 2) * (height / 2);
    for (int i = 0; i < kTouchSlots; ++i) {
        if (!input.touchDown[i]) continue;
        const float dx = static_cast<float>(input.touchX[i]) - cx,
                    dy = static_cast<float>(input.touchY[i]) - cy;
        if (dx * dx + dy * dy <= r2) return 1;
    }
    return 0;
}

// Draws entries in queuing order, so later ones cover earlier ones. The list is not emptied here:
// rendering again before p_CLS2D repeats the same picture.
int c_MyApp::p_RenderDrawList() {
    const float sx = draw.screenScaleX, sy = draw.screenScaleY;
    const float ox = bb_Orvantide_overscan;
    const float oy = bb_Orvantide_VerticalOverscan();
    const DrawListView list(draw.drawList);
    for (int at = 0; at + kDrawEntrySize <= draw.drawListLength; at += kDrawEntrySize) {
        const DrawListEntry e = list.AtElement(at);
        bb_graphics_SetAlpha(e[kEntryAlpha]);
        bb_graphics_SetColor(e[kEntryRed], e[kEntryGreen], e[kEntryBlue]);
        bb_graphics_SetBlend(e[kEntryBlend] == kBlendAdditive ? 1 : 0);
        // The reverse of the conversion in SamplePointer, so hit tests and drawing agree: at scale
        // 2 and overscan 10, virtual 100 lands on 210, and (210 - 10) / 2 is 100 again.
        const float x = e[kEntryX] * sx + ox, y = e[kEntryY] * sy + oy;
        const float kind = e[kEntryKind];
        if (kind == kEntryRect) {
            bb_graphics_DrawRect(x, y, e[kEntrySizeX] * sx, e[kEntrySizeY] * sy);
        } else if (kind == kEntryOval) {
            bb_graphics_DrawEllipse(x, y, e[kEntrySizeX] * sx, e[kEntrySizeY] * sy);
        } else if (kind == kEntryLine) {
            // Being a position, the second end needs the overscan offset too, which the extents of
            // rectangles and ovals must not get.
            bb_graphics_DrawLine(x, y, e[kEntrySizeX] * sx + ox, e[kEntrySizeY] * sy + oy);
        } else if (kind >= 0 && kind < static_cast<float>(Length(assets.images))) {
            // The range check above must precede this cast and lookup; a slot with no image loaded
            // is skipped.
            c_Image* image = assets.images[static_cast<size_t>(kind)];
            if (image) {
                // HalfFrameSize uses the same imageScale, so a change to the factor here must be
                // made there too or buttons stop matching their pictures.
                bb_graphics_DrawImage2(
                    image, x, y, e[kEntryRotation], e[kEntrySizeX] * sx * assets.imageScale,
                    e[kEntrySizeY] * sy * assets.imageScale, static_cast<int>(e[kEntryFrame]));
            }
        }
    }
    // p_OnRender sets these same values afterwards, so they hold even when it skips a short list.
    bb_graphics_SetAlpha(0.5f);
    bb_graphics_SetColor(255, 255, 255);
    return 0;
}
