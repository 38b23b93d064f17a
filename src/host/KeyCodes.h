// The key codes the program gives names to, in the one key-code space of the host's key events and the
// input device.
#pragma once

enum KeyCode {
    KEY_LMB = 1,
    KEY_RMB = 2,
    KEY_MMB = 3,
    KEY_ESCAPE = 27,
    KEY_F1 = 112,
    KEY_JOY0 = 256,
    KEY_TOUCH0 = 384,
    KEY_BACK = 416,
    KEY_CLOSE = 432,
};
