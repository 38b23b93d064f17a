// c_InputDevice: per-update key, character, pointer, touch and game-pad state in one key-code space.
#pragma once

#include "core/Array.h"
#include "host/KeyCodes.h"

// Declares the state that input events write and game code polls: keys, hits, typed characters,
// pointer, touches, acceleration and up to four pads. The event methods take host events,
// p_BeginUpdate and p_EndUpdate bracket an update, and the getters answer between them. The
// bb_input_ functions offer queries of the same kind without naming a device.
class c_JoyState {
  public:
    Array<float> joyx = Array<float>(2, 0.0f);
    Array<float> joyy = Array<float>(2, 0.0f);
    Array<float> joyz = Array<float>(2, 0.0f);
    Array<bool> buttons = Array<bool>(32, false);
};

class c_InputDevice {
  public:
    c_InputDevice();
    ~c_InputDevice();

    // Pad indexes run from 0 to 3. Each slot starts null, so a record must be put in before
    // anything reads through it.
    Array<c_JoyState*> joyStates = Array<c_JoyState*>(4, nullptr);
    // Indexed by key code, like keyHit: both hold 512 entries, so a code must lie in 0 to 511 for
    // either.
    Array<bool> keyDown = Array<bool>(512, false);
    int keyHitPut = 0;
    // The last valid index is 32, which bounds keyHitPut as a write position.
    Array<int> keyHitQueue = Array<int>(33, 0);
    Array<int> keyHit = Array<int>(512, 0);
    int charGet = 0;
    int charPut = 0;
    Array<int> charQueue = Array<int>(32, 0);
    float mouseX = 0, mouseY = 0;
    // touchX and touchY share one index, 0 to 31, so entry i of both together makes one point.
    Array<float> touchX = Array<float>(32, 0.0f);
    Array<float> touchY = Array<float>(32, 0.0f);
    float accelX = 0, accelY = 0, accelZ = 0;

    int p_KeyEvent(int event, int data);
    int p_MouseEvent(int event, int data, float x, float y);
    int p_TouchEvent(int event, int data, float x, float y);
    int p_MotionEvent(int event, int data, float x, float y, float z);
    int p_PutKeyHit(int code);
    // Polls the game pads into their records and turns their buttons into key codes.
    int p_BeginUpdate();
    // Clears this update's hits and typed characters.
    int p_EndUpdate();
    bool p_KeyDown(int code);
    int p_KeyHit(int code);
    int p_GetChar();
    float p_MouseX() { return mouseX; }
    float p_MouseY() { return mouseY; }
    float p_TouchX(int i);
    float p_TouchY(int i);
    // The index within the pad comes first: p_JoyX(1, 0) asks for entry 1 of pad 0. Both are int,
    // so swapped arguments still compile.
    float p_JoyX(int index, int pad);
    float p_JoyY(int index, int pad);
    float p_JoyZ(int index, int pad);
    float p_AccelX() { return accelX; }
    float p_AccelY() { return accelY; }
    float p_AccelZ() { return accelZ; }
    int p_SetKeyboardEnabled(bool enabled);

  private:
    void keyDownEvent(int code);
    void keyUpEvent(int code);
    // A pad that is not connected: sticks and triggers at rest, every button up.
    void releasePad(int pad);
};

extern c_InputDevice* bb_input_device;

int bb_input_SetInputDevice(c_InputDevice* device);
bool bb_input_KeyDown(int code);
int bb_input_KeyHit(int code);
int bb_input_GetChar();
float bb_input_MouseX();
float bb_input_MouseY();
bool bb_input_MouseDown(int button);
int bb_input_MouseHit(int button);
bool bb_input_TouchDown(int i);
float bb_input_TouchX(int i);
float bb_input_TouchY(int i);
bool bb_input_JoyDown(int button, int pad);
int bb_input_JoyHit(int button, int pad);
float bb_input_JoyX(int index, int pad);
float bb_input_JoyY(int index, int pad);
float bb_input_JoyZ(int index, int pad);
float bb_input_AccelX();
float bb_input_AccelY();
int bb_input_EnableKeyboard();
int bb_input_DisableKeyboard();
