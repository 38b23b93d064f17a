// The draw list: capacity and culling, entry contents, draw state, colour table, padding, hit tests,
// and the replay onto a real OpenGL window.
#include "game/GameFixture.h"

namespace {

// Fixture for tests that look only at the queued entries and the draw state. Nothing here calls
// the renderer; the Replay tests further down cover the drawing itself.
struct DrawList : GameTest {};

// The limit shows in the raw length: 37485 / 2499 = 15 elements per entry. Calls past the limit
// must leave both the length and the last accepted entry as they were, which is why entry 2498 is
// still checked to be the line.
TEST_F(DrawList, HoldsAtMost2499EntriesPerFrame) {
    for (int i = 0; i < 2498; ++i) app->p_Rect(0, 0, 1, 1);
    EXPECT_EQ(Entries(), 2498);
    app->p_Line(1, 2, 3, 4);
    EXPECT_EQ(app->draw.drawListLength, 37485) << "the 2499th entry is accepted";
    app->p_Rect(5, 5, 5, 5);
    app->p_DrawImg(1, 10, 10, 0);
    EXPECT_EQ(app->draw.drawListLength, 37485) << "the 2500th and later are dropped";
    EXPECT_EQ(Entry(2498)[kEntryKind], kEntryLine);
    app->p_CLS2D();
    EXPECT_EQ(app->draw.drawListLength, 0);
    app->p_Oval(1, 1, 1, 1);
    EXPECT_EQ(Entries(), 1) << "a new frame has room again";
}

TEST_F(DrawList, ImagesNearTheScreenAreQueuedOthersCulled) {
    struct Case {
        float x, y;
        bool queued;
    };
    // The accepted range reaches 128 past a 640 x 480 screen on each side, edges included: x from
    // -128 to 640 + 128 = 768, y from -128 to 480 + 128 = 608. Half a pixel further is culled.
    const Case cases[] = {
        {-128, 0, true},  {-128.5f, 0, false}, {0, -128, true},    {0, -128.5f, false},
        {768, 608, true}, {768.5f, 0, false},  {0, 608.5f, false}, {320, 240, true},
    };
    for (const Case& c : cases) {
        // Emptying the list for each case makes the count exactly 0 or 1, whatever the case before
        // it queued.
        app->p_CLS2D();
        app->p_DrawImg(3, c.x, c.y, 0);
        EXPECT_EQ(Entries(), c.queued ? 1 : 0) << c.x << ", " << c.y;
    }
    // Primitives are never culled.
    app->p_CLS2D();
    app->p_Rect(-500, -500, 10, 10);
    app->p_Oval(5000, 0, 1, 1);
    app->p_Line(-900, 0, -800, 0);
    EXPECT_EQ(Entries(), 3);
}

TEST_F(DrawList, EntriesCarryTheDrawState) {
    app->p_SetCol(10, 20, 30, 0.5f);
    app->p_SetSize(2, 3);
    app->p_SetRot(45);
    app->draw.drawBlend = 3;
    app->p_DrawImg(7, 100, 50, 12);
    app->p_Rect(1, 2, 3, 4);
    // Entries 0..7 in their order: kind, x, y, rotation, the two sizes, frame, alpha.
    const float* img = Entry(0);
    // The image number itself serves as the kind, and the rotation is stored negated, so 45
    // becomes -45. The sizes are the draw size of 2 by 3.
    const float expectImg[] = {7, 100, 50, -45, 2, 3, 12, 0.5f};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(img[k], expectImg[k]) << k;
    EXPECT_EQ(img[kEntryRed], 10);
    EXPECT_EQ(img[kEntryGreen], 20);
    EXPECT_EQ(img[kEntryBlue], 30);
    EXPECT_EQ(img[kEntryBlend], kBlendAdditive);
    const float* rect = Entry(1);
    // A rectangle stores its own width and height: 3 and 4 stay unscaled by the draw size of 2 by
    // 3. Rotation and alpha still come from the draw state, and the frame is 0.
    const float expectRect[] = {-3717, 1, 2, -45, 3, 4, 0, 0.5f};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(rect[k], expectRect[k]) << k;
}

// The steps build on each other: each one starts from the state left by the last, so their order
// matters.
TEST_F(DrawList, DrawStateOperations) {
    app->p_SetSize(2);
    EXPECT_EQ(app->draw.drawSizeX, 2);
    EXPECT_EQ(app->draw.drawSizeY, 2);
    app->p_SetSize(2, 3);
    EXPECT_EQ(app->draw.drawSizeY, 3);
    // An alpha other than the reset value of 1 is needed here, or a p_SetCol that reset the alpha
    // would look the same as one that keeps it.
    app->p_Alpha(0.25f);
    app->p_SetCol(10, 20, 30);
    EXPECT_EQ(app->draw.drawAlpha, 0.25f) << "no alpha given keeps it";
    app->p_SetCol(10, 20, 30, 0.5f);
    EXPECT_EQ(app->draw.drawAlpha, 0.5f);

    // Size, alpha and red stand at 2, 0.5 and 10 by now, so the values 1, 1 and 255 below can only
    // come from p_CLS2D resetting the draw state.
    app->p_CLS2D();
    EXPECT_EQ(app->draw.clearAlpha, 0) << "no colour given keeps the fill";
    EXPECT_EQ(app->draw.drawSizeX, 1);
    EXPECT_EQ(app->draw.drawAlpha, 1);
    EXPECT_EQ(app->draw.drawRed, 255);
    app->p_CLS2D(1, 2, 3, 0.5f);
    EXPECT_EQ(app->draw.clearRed, 1);
    EXPECT_EQ(app->draw.clearBlue, 3);
    EXPECT_EQ(app->draw.clearAlpha, 0.5f);
}

TEST_F(DrawList, ColourTable) {
    struct Case {
        int index;
        float brightness, r, g, b;
    };
    // Brightness multiplies the table's colour: 0.5 on index 7 gives 63.75, 12.75, 127.5. Results
    // stay within 0 to 255 even for a brightness of 2 or -1. Indices 0 and 12 share one grey, 0.3
    // * 255 = 76.5.
    const Case cases[] = {
        {2, 1, 255, 127.5f, 25.5f},
        {9, 2, 255, 255, 255},
        {0, 1, 76.5f, 76.5f, 76.5f},
        {12, 1, 76.5f, 76.5f, 76.5f},
        {6, 1, 25.5f, 25.5f, 255},
        {7, 0.5f, 63.75f, 12.75f, 127.5f},
        {1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        app->p_Alpha(0.3f);
        app->p_Ink(c.index, c.brightness);
        // The channels are products of fractions, so they are compared with a tolerance for
        // rounding. The alpha below is only stored and must match exactly.
        EXPECT_FLOAT_EQ(app->draw.drawRed, c.r) << c.index;
        EXPECT_FLOAT_EQ(app->draw.drawGreen, c.g) << c.index;
        EXPECT_FLOAT_EQ(app->draw.drawBlue, c.b) << c.index;
        EXPECT_EQ(app->draw.drawAlpha, 0.3f);
    }
}

// p_rstr keeps the rightmost characters of the padded text, so 12345 at width 3 loses its leading
// digits and gives 345. A minus sign is treated as one more character: -5 at width 4 becomes 00-5,
// with the padding in front of the sign.
TEST_F(DrawList, Padding) {
    struct Case {
        int value, width;
        const char* pad;
        const char* text;
    };
    const Case cases[] = {
        {42, 3, "0", "042"},          {12345, 3, "0", "345"}, {0, 8, "0", "00000000"}, {-5, 4, "0", "00-5"},
        {77, 11, " ", "         77"}, {7, 0, "0", ""},        {7, 3, "", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app->p_rstr(c.value, c.width, String(c.pad)), String(c.text)) << c.value;
}

// Fixture with one known button image in slot 97 and the touch coordinates parked far from the
// boxes under test.
struct HitTests : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        app->assets.imageScale = 0.5f;
        app->assets.imageSizes[3 * 97] = 64;  // 32 x 32 virtual pixels at the "-hd" factor
        app->assets.imageSizes[3 * 97 + 1] = 64;
        // With each slot parked at -3717, a hit can only come from a position the test sets
        // itself.
        for (int i = 0; i < 10; ++i) app->input.touchX[i] = app->input.touchY[i] = -3717;
    }
    // Sets the slot's own flag as well as the shared pointer flag, since p_Button depends on the
    // latter. The touch stays down until a test clears it; calling again for the same slot moves
    // it.
    void Touch(int i, int x, int y) {
        app->input.touchDown[i] = 1;
        app->input.touchX[i] = x;
        app->input.touchY[i] = y;
        app->input.pointerDown = 1;
    }
};

TEST_F(HitTests, ButtonBoxIsTheScaledFrameExclusive) {
    struct Case {
        int x, y, hit;
    };
    // The 32 x 32 frame is centred on 100, 100, so it spans 84 to 116 with both edges outside: 85
    // and 115 hit, 84 and 116 miss.
    const Case cases[] = {{100, 100, 1}, {115, 100, 1}, {116, 100, 0},
                          {84, 100, 0},  {85, 115, 1},  {100, 84, 0}};
    for (const Case& c : cases) {
        // Slot 3 is used on purpose: p_Button accepts it, while p_Button0 must ignore it even when
        // the position is inside the box.
        Touch(3, c.x, c.y);
        EXPECT_EQ(app->p_Button(97, 100, 100, 0), c.hit) << c.x << ", " << c.y;
        EXPECT_EQ(app->draw.buttonHit, c.hit);
        // Only touch slot 0 counts for p_Button0, and it leaves buttonHit alone.
        app->draw.buttonHit = 7;
        EXPECT_EQ(app->p_Button0(97, 100, 100, 0), 0);
        EXPECT_EQ(app->draw.buttonHit, 7);
    }
    // Doubling the draw size widens the half extent from 16 to 32, so the box spans 68 to 132 and
    // x = 130 falls inside, where the unscaled box ended at 116.
    app->p_SetSize(2);
    Touch(0, 130, 100);
    EXPECT_EQ(app->p_Button(97, 100, 100, 0), 1) << "the draw size scales the box";
    EXPECT_EQ(app->p_Button0(97, 100, 100, 0), 1);
}

// The coordinates are the centre of the box, so the position cannot be what causes the miss.
// p_Button queues its image in the same call that tests for the hit.
TEST_F(HitTests, ButtonNeedsThePointerDown) {
    app->input.touchX[0] = 100;
    app->input.touchY[0] = 100;
    app->input.pointerDown = 0;
    EXPECT_EQ(app->p_Button(97, 100, 100, 0), 0);
    EXPECT_EQ(FramesOfSlot(97).size(), 1u) << "the button is drawn all the same";
}

TEST_F(HitTests, TouchHasMarginsOfSixBeforeAndTwelveAfter) {
    struct Case {
        int x, y, hit;
    };
    // The comparisons are strict. Horizontally the limits are 84 - 6 = 78 and 84 + 50 + 12 = 146,
    // so 79 and 145 hit; vertically they are 194 and 236, so 195 and 235 hit.
    const Case cases[] = {{79, 210, 1},  {78, 210, 0},  {84 + 50 + 11, 210, 1},  {84 + 50 + 12, 210, 0},
                          {100, 195, 1}, {100, 194, 0}, {100, 200 + 24 + 11, 1}, {100, 200 + 24 + 12, 0}};
    for (const Case& c : cases) {
        Touch(0, c.x, c.y);
        EXPECT_EQ(app->p_Touch(84, 200, 50, 24), c.hit) << c.x << ", " << c.y;
    }
    // The position is inside the box and the pointer flag is still set from the loop, so the miss
    // comes from the slot's own flag.
    app->input.touchDown[0] = 0;
    app->input.touchX[0] = 100;
    app->input.touchY[0] = 210;
    EXPECT_EQ(app->p_Touch(84, 200, 50, 24), 0) << "an up touch never hits";
}

TEST_F(HitTests, MouseInTests) {
    // Slot 2 shows that these tests do not depend on slot 0. The boxes below are then placed
    // around this fixed touch; in the centred one, 100 + 20 / 2 = 110 puts the touch right on the
    // edge.
    Touch(2, 110, 60);
    EXPECT_EQ(app->p_MouseIn(100, 50, 20, 20), 1);
    EXPECT_EQ(app->p_MouseIn(110, 50, 20, 20), 0) << "the edge is outside";
    EXPECT_EQ(app->p_MouseIn_Centered(110, 60, 2, 2), 1);
    EXPECT_EQ(app->p_MouseIn_Centered(100, 60, 20, 20), 0);
    // Radius sqrt(3^2 + 4^2) = 5: a touch 5 away is inside, 5.1 is not.
    EXPECT_EQ(app->p_MouseIn_Radius(105, 60, 6, 8), 1);
    EXPECT_EQ(app->p_MouseIn_Radius(104.9f, 60, 6, 8), 0);
    app->input.touchDown[2] = 0;
    EXPECT_EQ(app->p_MouseIn(100, 50, 20, 20), 0);
}

struct Replay : GameTest {
    void Render() { host->RenderGame(); }
};

// At scale 2 the rectangle from 10 to 30 covers device pixels 20 to 60, so 21 and 58 are red and
// 62 is not. The oval's centre at 100, 100 lands on 200, 200.
TEST_F(Replay, PrimitivesLandScaledOnTheWindow) {
    Start(1280, 720);
    app->assets.loadStep = 0;
    host->RenderGame();  // the screen fit: scale 2
    app->p_CLS2D(0, 0, 0, 1);
    app->p_SetCol(255, 0, 0);
    app->p_Rect(10, 10, 20, 20);
    app->p_SetCol(0, 0, 255);
    app->p_Oval(100, 100, 10, 5);
    app->p_SetCol(0, 255, 0);
    app->p_Line(200, 50, 300, 50);
    Render();
    EXPECT_EQ(Pixel(21, 21), 0xff0000u);
    EXPECT_EQ(Pixel(58, 58), 0xff0000u);
    EXPECT_EQ(Pixel(62, 40), 0x000000u);
    EXPECT_EQ(Pixel(200, 200), 0x0000ffu);
    EXPECT_EQ(Pixel(200, 212), 0x000000u) << "the ellipse is 10 device pixels high";
    bool lineSeen = false;
    // Which row a thin line is rasterised to may differ by a pixel, so a few rows around 50 * 2 =
    // 100 are searched at the line's middle, x = 500.
    for (int y = 98; y <= 102; ++y) lineSeen = lineSeen || Pixel(500, y) == 0x00ff00u;
    EXPECT_TRUE(lineSeen) << "the line runs along device row 100";
    // A render without a new update repeats the same list.
    Render();
    EXPECT_EQ(Pixel(21, 21), 0xff0000u);
}

// The window is 640 x 480, so virtual and device pixels coincide. The red rectangle spans x 0 to
// 50 and the additive green one 20 to 70, which leaves x = 30 on both and x = 60 on green over the
// fill.
TEST_F(Replay, FillAlphaAndAdditiveBlend) {
    Start(640, 480);
    app->assets.loadStep = 0;
    app->p_CLS2D(0, 0, 100, 1);
    app->p_SetCol(200, 0, 0);
    app->p_Rect(0, 0, 50, 50);
    app->draw.drawBlend = 3;
    app->p_SetCol(0, 100, 0);
    app->p_Rect(20, 0, 50, 50);
    app->draw.drawBlend = 1;
    app->p_SetCol(255, 255, 255, 0.5f);
    app->p_Rect(100, 0, 50, 50);
    Render();
    EXPECT_EQ(Pixel(300, 300), 0x000064u) << "the fill";
    EXPECT_EQ(Pixel(10, 10), 0xc80000u);
    EXPECT_EQ(Pixel(30, 10), 0xc86400u) << "additive on the red";
    EXPECT_EQ(Pixel(60, 10), 0x006464u) << "additive on the fill";
    const unsigned half = Pixel(120, 10);
    // White at alpha 0.5 over the fill of 0, 0, 100 gives red 0.5 * 255 = 127.5 and blue 127.5 +
    // 50 = 177.5. The tolerance of 2 allows for rounding.
    EXPECT_NEAR(static_cast<int>(half >> 16), 128, 2);
    EXPECT_NEAR(static_cast<int>(half & 0xff), 178, 2);
}

TEST_F(Replay, ImagesDrawFromTheirSlotAtTheImageScale) {
    // The sheet is 512 x 512, which is 8 x 8 frames of 64 pixels. It is loaded below under the
    // name gfx, without the -hd suffix. One solid colour makes any frame look alike, so this
    // checks placement and scale, not which frame is picked.
    WritePng("gfx-hd.png", 64 * 8, 64 * 8, 0x00ff00);
    Start(640, 480);
    app->p_LoadImg(3, String("gfx"), 32, 32, 64, 1);
    ASSERT_NE(app->assets.images[3], nullptr);
    app->assets.loadStep = 0;
    app->p_CLS2D(0, 0, 0, 1);
    app->p_DrawImg(3, 100, 100, 5);
    app->p_DrawImg(4, 300, 300, 0);  // an empty slot draws nothing
    Render();
    // 64-pixel frames at image scale 0.5 cover 32 x 32 around the centre.
    EXPECT_EQ(Pixel(100, 100), 0x00ff00u);
    // The image covers 84 to 116 around its centre of 100, so 85 is just inside and 118 just
    // outside.
    EXPECT_EQ(Pixel(85, 85), 0x00ff00u);
    EXPECT_EQ(Pixel(118, 100), 0x000000u);
    EXPECT_EQ(Pixel(300, 300), 0x000000u);
}

}  // namespace
