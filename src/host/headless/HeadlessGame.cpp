// HeadlessGame: the desktop mode answer of the windowless host.
#include "host/headless/HeadlessGame.h"

// Stands in for a real machine by giving the game its pads, desktop mode and scripted input.
// ScriptStepper::Step sets the clock, passes the events due at that step to HeadlessGame::Apply,
// then runs one update and one render. Apply sends keys, mouse and touches through the event entry
// points, while pad, size and clock events change fields that PollJoystick and the getters read
// later.
BBDisplayMode* HeadlessGame::GetDesktopMode() {
    if (!hasDesktop) return nullptr;
    BBDisplayMode* m = new BBDisplayMode();
    m->width = desktopWidth;
    m->height = desktopHeight;
    return m;
}

bool HeadlessGame::PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                                Array<bool>& buttons) {
    if (port < 0 || port > 3 || !pads[port].connected) return false;
    const Pad& p = pads[port];
    joyx[0] = p.axes[0];
    joyy[0] = p.axes[1];
    joyz[0] = p.axes[2];
    joyx[1] = p.axes[3];
    joyy[1] = p.axes[4];
    joyz[1] = p.axes[5];
    // Stops at the shorter side; a caller's entries past 32 stay as they were.
    for (size_t b = 0; b < 32 && b < buttons.size(); ++b) buttons[b] = p.buttons[b];
    return true;
}

void HeadlessGame::Apply(const InputEvent& e) {
    // For pad events a is the pad number, but for a key it is the key code, so this pointer means
    // something only in the pad cases.
    Pad* pad = e.a >= 0 && e.a < 4 ? &pads[e.a] : nullptr;
    switch (e.kind) {
        case InputEvent::KeyDown:
            KeyEvent(kEventKeyDown, e.a);
            break;
        case InputEvent::KeyUp:
            KeyEvent(kEventKeyUp, e.a);
            break;
        case InputEvent::Char:
            KeyEvent(kEventKeyChar, e.a);
            break;
        case InputEvent::MouseDown:
            MouseEvent(kEventMouseDown, e.a, e.x, e.y);
            break;
        case InputEvent::MouseUp:
            MouseEvent(kEventMouseUp, e.a, e.x, e.y);
            break;
        case InputEvent::MouseMove:
            MouseEvent(kEventMouseMove, -1, e.x, e.y);
            break;
        case InputEvent::TouchDown:
            TouchEvent(kEventTouchDown, e.a, e.x, e.y);
            break;
        case InputEvent::TouchUp:
            TouchEvent(kEventTouchUp, e.a, e.x, e.y);
            break;
        case InputEvent::TouchMove:
            TouchEvent(kEventTouchMove, e.a, e.x, e.y);
            break;
        case InputEvent::PadConnect:
            // Starting from a fresh Pad keeps old axes and held buttons from carrying over a
            // reconnection.
            if (pad) *pad = Pad(), pad->connected = true;
            break;
        case InputEvent::PadDisconnect:
            if (pad) *pad = Pad();
            break;
        case InputEvent::PadAxis:
            if (pad && e.b >= 0 && e.b < 6) pad->axes[e.b] = e.x;
            break;
        case InputEvent::PadButtonDown:
        case InputEvent::PadButtonUp:
            if (pad && e.b >= 0 && e.b < 32) pad->buttons[e.b] = e.kind == InputEvent::PadButtonDown;
            break;
        case InputEvent::FocusLost:
            SuspendGame();
            break;
        case InputEvent::FocusGained:
            ResumeGame();
            break;
        case InputEvent::Resize:
            deviceWidth = e.a;
            deviceHeight = e.b;
            break;
        case InputEvent::Clock:
            timeMs = e.a;
            break;
        case InputEvent::End:
            break;
    }
}

int ScriptStepper::Step() {
    ++step_;
    // Steps and updates can drift apart: if one of five earlier steps ran no update, step_ is 6
    // while ran + 1 is 5.
    const int ran = host_.UpdateCount() - base_;
    host_.timeMs = ScriptClockAt(clockMs_, clockUpdate_, ran + 1);
    // Events have to be sorted by update number, since the loop stops at the first one that is not
    // due now.
    while (next_ < script_.events.size() && script_.events[next_].update == step_) {
        const InputEvent& e = script_.events[next_++];
        if (e.kind == InputEvent::Clock) {
            // Apply sets the time for this update; the new base makes later steps count on from
            // it.
            clockMs_ = e.a;
            clockUpdate_ = ran + 1;
        }
        host_.Apply(e);
    }
    host_.UpdateGame();
    host_.RenderGame();
    return step_;
}
