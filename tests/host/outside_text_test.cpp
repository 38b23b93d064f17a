// Outside text printed on a terminal: controls and broken UTF-8 escaped, everything else as it is.
#include <gtest/gtest.h>

#include "host/OutsideText.h"

namespace {

TEST(EscapeControls, WritesControlsAsCodesAndKeepsCharacters) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"station 12, score 52", "station 12, score 52"},
        {"", ""},
        {"\x1b]0;owned\x07title", "\\x1b]0;owned\\x07title"},
        {"a\r\nb\tc\x7f", "a\\x0d\\x0ab\\x09c\\x7f"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"back\\slash", "back\\\\slash"},
        // UTF-8 characters stay; the C1 control CSI (U+009B) and its raw byte do not.
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"\x9b"
         "31m",
         "\\x9b31m"},
        // Overlong forms, surrogates and cut sequences are not characters.
        {"\xc0\xaf \xed\xa0\x80 \xe2\x82", "\\xc0\\xaf \\xed\\xa0\\x80 \\xe2\\x82"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown;
}

}  // namespace
