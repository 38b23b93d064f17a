// HeadlessGame: the portable host without a window, driven step by step by tests and tools.
#pragma once

#include "host/BBGame.h"
#include "host/InputScript.h"

class HeadlessGame : public BBGame {
public:
    HeadlessGame() = default;

    // The clock: milliseconds reported to the application; tests move it by hand.
    double timeMs = 0;
    int deviceWidth = 640, deviceHeight = 480;
    Array<BBDisplayMode> displayModes;
    bool hasDesktop = true;
    int desktopWidth = 1920, desktopHeight = 1080;

    // Game pads as the game reads them (after the layout mapping).
    struct Pad {
        bool connected = false;
        float axes[6] = {0, 0, 0, 0, 0, 0};  // left x, y, trigger, right x, y, trigger
        bool buttons[32] = {};
    } pads[4];

    bool PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                      Array<bool>& buttons) override;
    int Millisecs() override { return static_cast<int>(timeMs); }
    int GetDeviceWidth() override { return deviceWidth; }
    int GetDeviceHeight() override { return deviceHeight; }
    Array<BBDisplayMode> GetDisplayModes() override { return displayModes; }
    BBDisplayMode* GetDesktopMode() override;

    // Conveniences that go through the guarded entry points, as the real host's callbacks do.
    void PressKey(int code) { KeyEvent(kEventKeyDown, code); }
    void ReleaseKey(int code) { KeyEvent(kEventKeyUp, code); }
    void TypeChar(int ch) { KeyEvent(kEventKeyChar, ch); }
    void MoveMouse(float x, float y) { MouseEvent(kEventMouseMove, -1, x, y); }
    void PressMouse(int button, float x, float y) { MouseEvent(kEventMouseDown, button, x, y); }
    void ReleaseMouse(int button, float x, float y) { MouseEvent(kEventMouseUp, button, x, y); }
    // Delivers one scripted event as the real host would.
    void Apply(const InputEvent& e);
    // One update followed by one render, with the clock moved by one update period first.
    void Step(double ms = 1000.0 / 60.0) {
        timeMs += ms;
        UpdateGame();
        RenderGame();
    }
};
