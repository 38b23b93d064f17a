// Game-pad polling: raw joystick access behind a seam, and the mapping onto the four pad records.
#pragma once

#include "core/Array.h"

// What the pad mapping needs to know of the machine's joysticks; tests fabricate one.
class JoystickSource {
  public:
    virtual ~JoystickSource() = default;
    virtual bool Present(int jid) = 0;
    // Fills up to max axes / buttons; answers how many the joystick has.
    virtual int Axes(int jid, float* out, int max) = 0;
    virtual int Buttons(int jid, unsigned char* out, int max) = 0;
    // True when the joystick is a recognised gamepad; fills the standard state (GLFW's gamepad layout:
    // 15 buttons A B X Y LB RB back start guide LS RS up right down left; 6 axes LX LY RX RY LT RT,
    // Y down positive, triggers -1 released .. 1 pressed).
    virtual bool Gamepad(int jid, unsigned char buttons[15], float axes[6]) = 0;
};

// The real joysticks through GLFW 3.
JoystickSource* GlfwJoysticks();

// Pad numbers 0..3 to joystick ids (-1 for none); rebuilt whenever pad 0 is polled.
extern int pjoys[4];

// Polls game pad `pad` from `source` into the pad record; false when that pad is not connected.
bool PollPad(JoystickSource& source, int pad, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
             Array<bool>& buttons);
