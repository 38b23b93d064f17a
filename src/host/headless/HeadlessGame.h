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
    // No threads of the framework's own by default, as a host in a browser; tests turn them on to compare.
    bool threads = false;

    // Game pads as the game reads them (after the layout mapping).
    struct Pad {
        bool connected = false;
        float axes[6] = {0, 0, 0, 0, 0, 0};  // left x, y, trigger, right x, y, trigger
        bool buttons[32] = {};
    } pads[4];

    bool PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                      Array<bool>& buttons) override;
    int Millisecs() override { return static_cast<int>(timeMs); }
    bool UsesThreads() const override { return threads; }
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

// Plays an input script on a headless host one script update at a time: the update's events, then the
// update and a render, at the script's clock. The clock reads exactly n x 1000/60 ms during the n-th
// update that runs from the stepper's start, until a clock line sets it; from there it goes on in the
// same steps. It stands still while the game has no focus (no update runs then), so a script and the
// recording of its replay, which numbers events by the updates that ran, see the same times.
class ScriptStepper {
  public:
    ScriptStepper(HeadlessGame& host, const InputScript& script)
        : host_(host), script_(script), base_(host.UpdateCount()) {}
    bool Done() const { return step_ >= script_.lastUpdate; }
    // Runs the next script update; returns its number.
    int Step();
    int StepNumber() const { return step_; }

  private:
    HeadlessGame& host_;
    const InputScript& script_;
    int base_;  // updates that ran before the stepper started
    int step_ = 0;
    size_t next_ = 0;
    int clockMs_ = 0, clockUpdate_ = 0;
};
