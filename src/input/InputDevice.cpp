// c_InputDevice: event handling, the per-update hit and character queues, pads and the bb_input_ functions.
#include "input/InputDevice.h"

#include "host/BBGame.h"

c_InputDevice* bb_input_device = nullptr;

// The device owns its four pad states from here until the destructor. p_BeginUpdate has them
// refilled in place, so the pointers stay the same throughout.
c_InputDevice::c_InputDevice() {
    for (auto& j : joyStates) j = new c_JoyState();
}

c_InputDevice::~c_InputDevice() {
    for (auto* j : joyStates) delete j;
}

// Counts a press for p_KeyHit and notes its code in the queue, from which p_EndUpdate learns which
// counters to zero. Both happen or neither does: a count without a queue entry would outlive its
// update. After 33 entries in one update a further press leaves no hit, though its key still reads
// as held.
int c_InputDevice::p_PutKeyHit(int code) {
    if (keyHitPut < 33) {
        keyHit[static_cast<size_t>(code)] += 1;
        keyHitQueue[static_cast<size_t>(keyHitPut)] = code;
        keyHitPut += 1;
    }
    return 0;
}

void c_InputDevice::keyDownEvent(int code) {
    // A key already held is ignored, so the repeats a keyboard sends while a key stays down add no
    // hits. The range test comes first because p_PutKeyHit indexes with the code unchecked.
    if (code < 0 || code >= KEY_CODES || keyDown[static_cast<size_t>(code)]) return;
    keyDown[static_cast<size_t>(code)] = true;
    p_PutKeyHit(code);
    // The left mouse button and the first touch are one.
    if (code == KEY_LMB) {
        // Marking the partner as held also makes a later down event for it do nothing, so a press
        // reported both as mouse and as touch counts once for each code. Such a press takes two
        // places in the hit queue.
        keyDown[KEY_TOUCH0] = true;
        p_PutKeyHit(KEY_TOUCH0);
    } else if (code == KEY_TOUCH0) {
        keyDown[KEY_LMB] = true;
        p_PutKeyHit(KEY_LMB);
    }
}

void c_InputDevice::keyUpEvent(int code) {
    if (code < 0 || code >= KEY_CODES || !keyDown[static_cast<size_t>(code)]) return;
    // Only the held state ends here. The hit count stays until p_EndUpdate, so a key pressed and
    // released between two updates is still seen by p_KeyHit.
    keyDown[static_cast<size_t>(code)] = false;
    if (code == KEY_LMB) {
        keyDown[KEY_TOUCH0] = false;
    } else if (code == KEY_TOUCH0) {
        keyDown[KEY_LMB] = false;
    }
}

int c_InputDevice::p_KeyEvent(int event, int data) {
    switch (event) {
        case kEventKeyDown:
            keyDownEvent(data);
            break;
        case kEventKeyUp:
            keyUpEvent(data);
            break;
        case kEventKeyChar:
            // Characters past the 32nd in one update are dropped. p_EndUpdate empties the queue,
            // so the room is there again for the next update.
            if (charPut < 32) {
                charQueue[static_cast<size_t>(charPut)] = data;
                charPut += 1;
            }
            break;
        default:
            break;
    }
    return 0;
}

int c_InputDevice::p_MouseEvent(int event, int data, float x, float y) {
    switch (event) {
        case kEventMouseDown:
            // The data is the button's number counted from the left one. Any button moves the
            // position of touch 0 along with the mouse, but only the left one also presses touch
            // 0.
            keyDownEvent(KEY_LMB + data);
            mouseX = x;
            mouseY = y;
            touchX[0] = x;
            touchY[0] = y;
            break;
        case kEventMouseUp:
            keyUpEvent(KEY_LMB + data);
            break;
        case kEventMouseMove:
            mouseX = x;
            mouseY = y;
            touchX[0] = x;
            touchY[0] = y;
            break;
        default:
            break;
    }
    return 0;
}

int c_InputDevice::p_TouchEvent(int event, int data, float x, float y) {
    if (data < 0 || data > 31) return 0;
    const size_t i = static_cast<size_t>(data);
    switch (event) {
        case kEventTouchDown:
            keyDownEvent(KEY_TOUCH0 + data);
            touchX[i] = x;
            touchY[i] = y;
            // Finger 0 doubles as the mouse, so code that reads only the mouse position follows
            // it. The other fingers leave the mouse where it was.
            if (data == 0) {
                mouseX = x;
                mouseY = y;
            }
            break;
        case kEventTouchUp:
            keyUpEvent(KEY_TOUCH0 + data);
            break;
        case kEventTouchMove:
            touchX[i] = x;
            touchY[i] = y;
            if (data == 0) {
                mouseX = x;
                mouseY = y;
            }
            break;
        default:
            break;
    }
    return 0;
}

int c_InputDevice::p_MotionEvent(int event, int data, float x, float y, float z) {
    if (event == kEventMotionAccel) {
        accelX = x;
        accelY = y;
        accelZ = z;
    }
    return 0;
}

// Pads are polled once per update, while keys, mouse and touch arrive as events. It has to run
// before the game reads its input, and p_EndUpdate after, or the button hits found here would be
// cleared unread.
int c_InputDevice::p_BeginUpdate() {
    for (int pad = 0; pad < 4; ++pad) {
        c_JoyState* j = joyStates[static_cast<size_t>(pad)];
        if (!BBGame::_game->PollJoystick(pad, j->joyx, j->joyy, j->joyz, j->buttons)) {
            // This pad and the ones after it are not connected: a pad unplugged with its stick pushed or a
            // button held must not go on steering or firing.
            for (int rest = pad; rest < 4; ++rest) releasePad(rest);
            break;
        }
        for (int b = 0; b < 32; ++b) {
            const int code = KEY_JOY0 + KEY_JOY_STRIDE * pad + b;
            if (j->buttons[static_cast<size_t>(b)]) {
                // A hit is queued only when the button goes from up to down; holding it over
                // several updates gives one hit.
                if (!keyDown[static_cast<size_t>(code)]) {
                    keyDown[static_cast<size_t>(code)] = true;
                    p_PutKeyHit(code);
                }
            } else {
                keyDown[static_cast<size_t>(code)] = false;
            }
        }
    }
    return 0;
}

void c_InputDevice::releasePad(int pad) {
    c_JoyState* j = joyStates[static_cast<size_t>(pad)];
    for (int i = 0; i < 2; ++i) {
        j->joyx[static_cast<size_t>(i)] = 0;
        j->joyy[static_cast<size_t>(i)] = 0;
        j->joyz[static_cast<size_t>(i)] = 0;
    }
    for (int b = 0; b < 32; ++b) {
        // Both records are cleared: the polled buttons and the key codes that p_KeyDown reads.
        // Hits already counted are left to p_EndUpdate.
        j->buttons[static_cast<size_t>(b)] = false;
        keyDown[static_cast<size_t>(KEY_JOY0 + KEY_JOY_STRIDE * pad + b)] = false;
    }
}

int c_InputDevice::p_EndUpdate() {
    // Walks the queue instead of the whole key table. A code queued twice is simply zeroed twice.
    // Held keys are not touched, and characters the game did not read are discarded below.
    for (int i = 0; i < keyHitPut; ++i) keyHit[static_cast<size_t>(keyHitQueue[static_cast<size_t>(i)])] = 0;
    keyHitPut = 0;
    charGet = 0;
    charPut = 0;
    return 0;
}

bool c_InputDevice::p_KeyDown(int code) {
    return code > 0 && code < KEY_CODES && keyDown[static_cast<size_t>(code)];
}
int c_InputDevice::p_KeyHit(int code) {
    // Reading does not use up the count, so every caller in the same update gets the same answer.
    // A key pressed, released and pressed again within one update gives 2.
    return code > 0 && code < KEY_CODES ? keyHit[static_cast<size_t>(code)] : 0;
}

int c_InputDevice::p_GetChar() {
    // Unlike a hit, a character is handed out once, in the order typed; 0 means none is left.
    if (charGet < charPut) return charQueue[static_cast<size_t>(charGet++)];
    return 0;
}

float c_InputDevice::p_TouchX(int i) {
    return i >= 0 && i < 32 ? touchX[static_cast<size_t>(i)] : 0.0f;
}
float c_InputDevice::p_TouchY(int i) {
    return i >= 0 && i < 32 ? touchY[static_cast<size_t>(i)] : 0.0f;
}

// Neither argument is checked, here or in the two functions below: index has to be 0 or 1 and pad
// 0 to 3.
float c_InputDevice::p_JoyX(int index, int pad) {
    return joyStates[static_cast<size_t>(pad)]->joyx[static_cast<size_t>(index)];
}
float c_InputDevice::p_JoyY(int index, int pad) {
    return joyStates[static_cast<size_t>(pad)]->joyy[static_cast<size_t>(index)];
}
float c_InputDevice::p_JoyZ(int index, int pad) {
    return joyStates[static_cast<size_t>(pad)]->joyz[static_cast<size_t>(index)];
}

int c_InputDevice::p_SetKeyboardEnabled(bool enabled) {
    BBGame::_game->SetKeyboardEnabled(enabled);
    return 0;
}

// Must be called before the other functions here that read input, since they use the pointer
// without a null test. The previous device is not deleted; it stays with whoever made it.
int bb_input_SetInputDevice(c_InputDevice* device) {
    bb_input_device = device;
    return 0;
}
bool bb_input_KeyDown(int code) {
    return bb_input_device->p_KeyDown(code);
}
int bb_input_KeyHit(int code) {
    return bb_input_device->p_KeyHit(code);
}
int bb_input_GetChar() {
    return bb_input_device->p_GetChar();
}
float bb_input_MouseX() {
    return bb_input_device->p_MouseX();
}
float bb_input_MouseY() {
    return bb_input_device->p_MouseY();
}
bool bb_input_MouseDown(int button) {
    return bb_input_device->p_KeyDown(1 + button);
}
int bb_input_MouseHit(int button) {
    return bb_input_device->p_KeyHit(1 + button);
}
bool bb_input_TouchDown(int i) {
    return bb_input_device->p_KeyDown(KEY_TOUCH0 + i);
}
float bb_input_TouchX(int i) {
    return bb_input_device->p_TouchX(i);
}
float bb_input_TouchY(int i) {
    return bb_input_device->p_TouchY(i);
}
bool bb_input_JoyDown(int button, int pad) {
    // Gives the code p_BeginUpdate sets as long as KEY_JOY_STRIDE is 32 and the low seven bits of
    // KEY_JOY0 are zero. Button 3 of pad 2 is then KEY_JOY0 + 64 + 3. A button above 31 would run
    // into the pad's bits.
    return bb_input_device->p_KeyDown(button | KEY_JOY0 | (pad << 5));
}
int bb_input_JoyHit(int button, int pad) {
    return bb_input_device->p_KeyHit(button | KEY_JOY0 | (pad << 5));
}
float bb_input_JoyX(int index, int pad) {
    return bb_input_device->p_JoyX(index, pad);
}
float bb_input_JoyY(int index, int pad) {
    return bb_input_device->p_JoyY(index, pad);
}
float bb_input_JoyZ(int index, int pad) {
    return bb_input_device->p_JoyZ(index, pad);
}
float bb_input_AccelX() {
    return bb_input_device->p_AccelX();
}
float bb_input_AccelY() {
    return bb_input_device->p_AccelY();
}
int bb_input_EnableKeyboard() {
    // Goes straight to the game host, so it needs no input device to be set.
    BBGame::_game->SetKeyboardEnabled(true);
    return 0;
}
int bb_input_DisableKeyboard() {
    BBGame::_game->SetKeyboardEnabled(false);
    return 0;
}
