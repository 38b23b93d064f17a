// Advance classes of the text font: how much narrower or wider than the 7-unit cell each letter steps.
// Shared by the game's text renderer and the content generator that draws the font to fit them.
#pragma once

// The advance correction of a character; false when the character is in no class (correction 0).
inline bool TextAdvanceClass(int ch, int& adj) {
    switch (ch) {
        case 'w':
        case 'm':
            adj = 2;
            return true;
        case 'W':
        case 'M':
            adj = 1;
            return true;
        case 'i':
        case 'f':
        case 'l':
            adj = -3;
            return true;
        case 'j':
        case 's':
        case 'k':
        case 'r':
        case 'z':
        case 't':
        case 'n':
            adj = -1;
            return true;
        default:
            adj = 0;
            return false;
    }
}

// The advance correction of a character, 0 outside the classes.
inline int TextAdvance(int ch) {
    int adj;
    TextAdvanceClass(ch, adj);
    return adj;
}
