// The key codes the program gives names to, in the one key-code space of the host's key events and the
// input device.
#pragma once

enum KeyCode {
    KEY_LMB = 1,
    KEY_RMB = 2,
    KEY_MMB = 3,

    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_SHIFT = 16,    // left or right
    KEY_CONTROL = 17,  // left or right
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_PAGEUP = 33,
    KEY_PAGEDOWN = 34,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_INSERT = 45,
    KEY_DELETE = 46,

    KEY_0 = 48,  // digits 0..9 are 48..57
    KEY_9 = 57,

    KEY_A = 65,  // letters A..Z are 65..90
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,

    KEY_NUM0 = 96,  // keypad 0..9 are 96..105
    KEY_NUM9 = 105,
    KEY_NUMMULTIPLY = 106,
    KEY_NUMADD = 107,
    KEY_NUMSUBTRACT = 109,
    KEY_NUMDECIMAL = 110,
    KEY_NUMDIVIDE = 111,

    KEY_F1 = 112,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,

    KEY_SEMICOLON = 186,
    KEY_EQUALS = 187,
    KEY_COMMA = 188,
    KEY_MINUS = 189,
    KEY_PERIOD = 190,
    KEY_SLASH = 191,
    KEY_TILDE = 192,  // backquote and tilde
    KEY_OPENBRACKET = 219,
    KEY_BACKSLASH = 220,
    KEY_CLOSEBRACKET = 221,
    KEY_QUOTES = 222,  // apostrophe and double quote

    KEY_JOY0 = 256,  // game pad j (0..3), button b (0..31): KEY_JOY0 + KEY_JOY_STRIDE × j + b
    KEY_JOY_STRIDE = 32,
    KEY_TOUCH0 = 384,  // touch i (0..31): KEY_TOUCH0 + i; the left mouse button also drives touch 0
    KEY_BACK = 416,
    KEY_CLOSE = 432,
    KEY_CODES = 512,  // the size of the key-code space
};

static_assert(KEY_Z == 90, "letters run 65..90");
static_assert(KEY_F12 == 123, "function keys run 112..123");
