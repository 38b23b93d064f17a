// String: conversions, comparison and searching of the 16-bit text.
#include "core/String.h"

#include <gtest/gtest.h>

TEST(String, NumbersToAndFromText) {
    EXPECT_EQ(String(42).ToUtf8(), "42");
    EXPECT_EQ(String(-7).ToUtf8(), "-7");
    EXPECT_EQ(String(1.0f).ToUtf8(), "1.0");
    EXPECT_EQ(String(0.5f).ToUtf8(), "0.5");
    // The text must carry enough digits for parsing to give back the identical float, since the
    // comparison is exact.
    EXPECT_EQ(static_cast<float>(String(1.6666666f).ToFloat()), 1.6666666f);
    struct Case {
        const char* text;
        int value;
    } ints[] = {{"12|", 12},
                {"-5x", -5},
                {"+3", 3},
                {"abc", 0},
                {"", 0},
                {"  9", 9},
                {"\xc4\xb1"
                 "2",
                 0},
                {"7\xc4\xb1", 7}};
    // Parsing stops at the first non-digit and keeps what it has. U+0131 has the low byte 0x31,
    // the digit 1, so narrowing characters to bytes would give 12 and 71 instead of 0 and 7.
    for (const Case& c : ints) EXPECT_EQ(String(c.text).ToInt(), c.value) << c.text;
}

TEST(String, ValueSemanticsAndOrdering) {
    String a("abc");
    String b = a;
    // Appending to the copy must leave a unchanged.
    b += "d";
    EXPECT_EQ(a.ToUtf8(), "abc");
    EXPECT_EQ(b.ToUtf8(), "abcd");
    EXPECT_LT(a, b);
    EXPECT_EQ(a + "d", b);
    EXPECT_EQ(String::FromChar(0xAC), String(u"\u00AC"));
}

TEST(String, SearchingAndSlicing) {
    String s("tarvek://data/a.png");
    EXPECT_EQ(s.Find(":/"), 6);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.FindLast("/"), 13);
    EXPECT_EQ(s.Slice(14).ToUtf8(), "a.png");
    // A negative start counts from the end: 19 - 3 = 16.
    EXPECT_EQ(s.Slice(-3).ToUtf8(), "png");
    EXPECT_EQ(s.Slice(5, 2).ToUtf8(), "");
    // Three separators give four parts; keeping the empty ones lets Join restore the text.
    auto parts = String("1|2||").Split("|");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[2].ToUtf8(), "");
    EXPECT_EQ(String("|").Join(parts).ToUtf8(), "1|2||");
}

TEST(String, Utf8RoundTripOfSixteenBitCharacters) {
    String s = String::FromChars({0x41, 0xE9, 0x20AC, 0xFFFF, 0x7F});
    EXPECT_EQ(String::FromUtf8(s.ToUtf8()), s);
    EXPECT_EQ(s.ToUtf8(), std::string("A\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF\x7F"));
}
