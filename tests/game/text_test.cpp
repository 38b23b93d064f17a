// The text renderer: measuring, alignment, advance classes, button escapes per control mode, line breaks.
#include <cmath>

#include "game/GameFixture.h"

namespace {

struct Text : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        app->draw.currentFont = 90;
        // The sizes of a slot start at three times its number, 3 * 90 = 270: a plain advance of 7,
        // a cell height of 10 and 128 frames. The expected positions in this file rest on these
        // three values.
        app->assets.imageSizes[270] = 7;
        app->assets.imageSizes[271] = 10;
        app->assets.imageSizes[272] = 128;
    }
    struct Glyph {
        float x, y;
        int frame;
    };
    std::vector<Glyph> Glyphs(float x, float y, const char* text, float ax = 1, float ay = 1,
                              int offset = 0) {
        // Starts from an empty draw list, so the result holds this text's glyphs alone. The
        // entries stay queued, and a test can read their other values, such as the rotation,
        // through Entry afterwards.
        app->draw.drawListLength = 0;
        app->p_Text(x, y, String(text), ax, ay, offset);
        std::vector<Glyph> out;
        for (int i = 0; i < Entries(); ++i)
            out.push_back({Entry(i)[1], Entry(i)[2], static_cast<int>(Entry(i)[6])});
        return out;
    }
};

TEST_F(Text, EmptyTextQueuesNothing) {
    EXPECT_TRUE(Glyphs(100, 100, "").empty());
}

TEST_F(Text, AdvanceClassesPlaceTheGlyphs) {
    // " Wim": the leading space (7) and W (7 + 1) and i (7 - 3) are measured, 19 in all.
    auto g = Glyphs(100, 50, "Wim", 0, 1);
    ASSERT_EQ(g.size(), 3u);
    // The leading space gives 100 + 7 = 107, W adds 8 for 115, and i adds 4 for 119. The advance
    // of the last letter moves nothing.
    EXPECT_EQ(g[0].x, 107);
    EXPECT_EQ(g[1].x, 115);
    EXPECT_EQ(g[2].x, 119);
    EXPECT_EQ(g[0].frame, 'W' - 32);
    EXPECT_EQ(g[2].frame, 'm' - 32);
    for (const auto& glyph : g) EXPECT_EQ(glyph.y, 50);

    // Each class once, after an "a" that sets the start: w m +2, W M +1, i f l -3, j s k r z t n -1.
    struct Case {
        const char* text;
        // The x of the final "a": 7 for the leading space, 7 for the first character and that
        // character's correction, so "wa" gives 7 + 7 + 2 = 16 and "ia" gives 11.
        float secondX;
    };
    const Case cases[] = {{"wa", 16}, {"ma", 16}, {"Wa", 15}, {"Ma", 15}, {"ia", 11}, {"fa", 11},
                          {"la", 11}, {"ja", 13}, {"sa", 13}, {"ka", 13}, {"ra", 13}, {"za", 13},
                          {"ta", 13}, {"na", 13}, {"xa", 14}, {"?a", 14}, {" a", 14}};
    for (const Case& c : cases) {
        auto glyphs = Glyphs(0, 0, c.text, 0, 1);
        ASSERT_FALSE(glyphs.empty()) << c.text;
        // Takes the last glyph and not the second, because a space draws nothing and " a" yields
        // one glyph only.
        EXPECT_EQ(glyphs.back().x, c.secondX) << c.text;
    }
}

TEST_F(Text, AlignmentUsesTheMeasuredWidthAndTheCellHeight) {
    // "Wim" measures 19: centred starts 9 to the left, right-aligned 19 (18 from twice the half).
    EXPECT_EQ(Glyphs(100, 50, "Wim", 1, 1)[0].x, 100 - 9 + 7);
    EXPECT_EQ(Glyphs(100, 50, "Wim", 2, 1)[0].x, 100 - 18 + 7);
    // A glyph's y is its cell centre, so tops at 50 put the centre half a cell of 10 lower, at 55.
    EXPECT_EQ(Glyphs(100, 50, "Wim", 0, 0)[0].y, 55) << "alignY 0 puts the tops at y";
    EXPECT_EQ(Glyphs(100, 50, "Wim", 0, 2)[0].y, 45) << "alignY 2 puts the bottoms at y";
    // Both the advances and the cell height scale: 100 + 2 * 7 = 114, then 2 * 8 more is 130, and
    // the centre lies 3 * 5 below 50.
    app->p_SetSize(2, 3);
    auto big = Glyphs(100, 50, "Wim", 0, 0);
    EXPECT_EQ(big[0].x, 114);
    EXPECT_EQ(big[1].x, 130);
    EXPECT_EQ(big[0].y, 65);
}

TEST_F(Text, RotatedTextRunsAlongItsAngle) {
    app->p_SetRot(90);
    auto g = Glyphs(100, 50, "Wim", 0, 1);
    ASSERT_EQ(g.size(), 3u);
    // At 90 degrees the advances go into y and x stays put: 50 + 7 = 57 for the first glyph and 50
    // + 19 = 69 for the third. The tolerance covers the rounding of sine and cosine.
    EXPECT_NEAR(g[0].x, 100, 1e-4);
    EXPECT_NEAR(g[0].y, 57, 1e-4);
    EXPECT_NEAR(g[2].y, 69, 1e-4);
    // The entry holds the angle with its sign turned round.
    EXPECT_EQ(Entry(0)[3], -90) << "glyphs carry the rotation";
}

TEST_F(Text, ButtonEscapesFollowTheControlMode) {
    struct Case {
        int controlMode;
        double millis;
        int frame;
    };
    // Mode 0 shows the keyboard picture and mode 2 the pad picture, whatever the time. Mode 1
    // switches with the clock between the pad picture, 97, and a second one, 109.
    const Case cases[] = {{0, 0, 113}, {2, 0, 97}, {1, 300, 97}, {1, 100, 109}, {1, 650, 109}, {1, 950, 97}};
    for (const Case& c : cases) {
        app->input.controlMode = c.controlMode;
        // The host's clock is set directly, so the blinking phase does not depend on how fast the
        // test runs.
        host->timeMs = c.millis;
        auto g = Glyphs(0, 0, "¬KA", 0, 1);
        // The escape sign and its letter make one glyph together; the second glyph is the "A"
        // after them.
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[0].frame, c.frame) << c.controlMode << " at " << c.millis;
        EXPECT_EQ(g[1].x - g[0].x, 11) << "the glyph advances W + 4";
    }
    // The escape measures 9: "¬K" centred on 100 starts 8 to the left.
    app->input.controlMode = 0;
    // The leading space of 7 and the escape's 9 make 16, half of which is 8; the glyph then sits
    // one space further in, at 99.
    EXPECT_EQ(Glyphs(100, 0, "¬K", 1, 1)[0].x, 100 - 8 + 7);
}

TEST_F(Text, EscapeTable) {
    struct Case {
        const char* letter;
        // In each row the keyboard frame is the pad frame plus 16. The advance is measured in pad
        // mode.
        int keyboard, pad, blink, advance;
    };
    const Case cases[] = {
        {"J", 112, 96, 109, 11},
        {"L", 114, 98, 109, 11},
        {"I", 115, 99, 109, 11},
        {"U", 116, 100, 110, 13},
        {"O", 117, 101, 110, 13},
        {"Q", 118, 102, 102, 11},
        {"E", 119, 103, 103, 11},
        {"F", 120, 104, 104, 11},
        {"W", 121, 105, 104, 11},
        {"S", 122, 106, 104, 11},
        {"A", 123, 107, 104, 11},
        {"D", 124, 108, 104, 11},
        // Any other letter is its own code (keyboard + 16); a frame that another character of the font
        // shows takes that character's advance: 77 is the frame of "m".
        {"X", 104, 88, 88, 11},
        {"M", 93, 77, 77, 9},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("¬") + c.letter + "A";
        // At 100 ms mode 1 is in the phase that shows its second picture, which is what the blink
        // column lists. Some rows, such as Q, have the same picture in both phases.
        host->timeMs = 100;
        app->input.controlMode = 0;
        EXPECT_EQ(Glyphs(0, 0, text.c_str(), 0, 1)[0].frame, c.keyboard) << c.letter;
        app->input.controlMode = 2;
        auto g = Glyphs(0, 0, text.c_str(), 0, 1);
        EXPECT_EQ(g[0].frame, c.pad) << c.letter;
        EXPECT_EQ(g[1].x - g[0].x, c.advance) << c.letter;
        app->input.controlMode = 1;
        EXPECT_EQ(Glyphs(0, 0, text.c_str(), 0, 1)[0].frame, c.blink) << c.letter;
    }
    // An escape without its letter ends the text.
    EXPECT_EQ(Glyphs(0, 0, "ab¬", 0, 1).size(), 2u);
}

TEST_F(Text, BackslashNBreaksTheLine) {
    // The doubled backslash puts two characters into the text, a backslash and an "n". It is not a
    // newline character.
    auto g = Glyphs(100, 50, "Easiest mode\\nNice and Easy.", 0, 1);
    std::vector<Glyph> second;
    for (const auto& glyph : g) {
        EXPECT_NE(glyph.frame, '\\' - 32);
        // The second line lies one cell height lower: 50 + 10 = 60.
        if (glyph.y == 60)
            second.push_back(glyph);
        else
            EXPECT_EQ(glyph.y, 50);
    }
    ASSERT_EQ(second.size(), 12u) << "N i c e a n d E a s y . on the second line";
    EXPECT_EQ(second[0].frame, 'N' - 32);
    EXPECT_EQ(second[0].x, 107) << "the new line starts one plain advance in";
    EXPECT_EQ(g.front().frame, 'E' - 32);
    EXPECT_EQ(g.size(), 11u + 12u);
}

TEST_F(Text, CharactersOutsideTheFontAdvanceWithoutDrawing) {
    // The literal is split because a hex escape takes in as many hex digits as follow, and the "b"
    // would become part of it.
    auto g = Glyphs(0, 0,
                    "a\xc3\xa9"
                    "b",
                    0, 1);  // U+00E9 has frame 201
    ASSERT_EQ(g.size(), 2u);
    // 7 for the "a" and 7 for the undrawn character, whose frame 201 lies beyond the font's 128.
    EXPECT_EQ(g[1].x - g[0].x, 14);
    // The length is given because a plain C string would end at the zero byte and lose the "b".
    const std::string withNul("a\0b", 3);
    app->draw.drawListLength = 0;
    app->p_Text(0, 0, String::FromUtf8(withNul), 0, 1, 0);
    ASSERT_EQ(Entries(), 2);
    EXPECT_EQ(Entry(1)[1] - Entry(0)[1], 7) << "a character of code 0 neither draws nor advances";
}

TEST_F(Text, FontOffsetPicksTheSlot) {
    // The offset is added to the current font's slot: 90 + 2 = 92.
    auto g = Glyphs(0, 0, "ab", 0, 1, 2);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(Entry(0)[0], 92);
}

}  // namespace
