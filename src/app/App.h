// The application layer: c_App, the delegate that owns the devices, and the bb_app_ / bb_random_ /
// bb_math_ functions the game uses to reach the host.
#pragma once

#include "core/Array.h"
#include "core/String.h"
#include "host/BBGame.h"

class gxtkGraphics;
class gxtkAudio;
class c_InputDevice;

class c_DisplayMode {
  public:
    int width = 0, height = 0;
    c_DisplayMode() = default;
    static c_DisplayMode* m_new(int width, int height);
};

// Base of the game class; every callback does nothing here.
class c_App {
  public:
    // Registers this object as the one application and installs the delegate in the host.
    c_App();
    virtual ~c_App() = default;
    virtual int p_OnCreate() { return 0; }
    virtual int p_OnSuspend() { return 0; }
    virtual int p_OnResume() { return 0; }
    virtual int p_OnUpdate() { return 0; }
    virtual int p_OnRender() { return 0; }
    int p_OnResize() { return 0; }
    int p_OnLoading() { return 0; }
    int p_OnClose();
    int p_OnBack();
};

class c_GameDelegate : public BBGameDelegate {
  public:
    gxtkGraphics* graphics = nullptr;
    gxtkAudio* audio = nullptr;
    c_InputDevice* input = nullptr;

    void StartGame() override;
    void SuspendGame() override;
    void ResumeGame() override;
    void UpdateGame() override;
    void RenderGame() override;
    void KeyEvent(int event, int data) override;
    void MouseEvent(int event, int data, float x, float y) override;
    void TouchEvent(int event, int data, float x, float y) override;
    void MotionEvent(int event, int data, float x, float y, float z) override;
    void DiscardGraphics() override;
};

extern c_App* bb_app__app;
extern c_GameDelegate* bb_app__delegate;
extern BBGame* bb_app__game;
extern int bb_app__updateRate;
extern int bb_app__devWidth;
extern int bb_app__devHeight;
extern Array<c_DisplayMode*> bb_app__displayModes;
extern c_DisplayMode* bb_app__desktopMode;
extern int bb_random_Seed;

// Resets the layer's globals to their start-up values (bbInit; tests use it between cases).
void bb_app_InitGlobals();

int bb_app_ValidateDeviceWindow(bool notify);
int bb_app_DeviceWidth();
int bb_app_DeviceHeight();
int bb_app_SetUpdateRate(int rate);
int bb_app_Millisecs();
String bb_app_LoadState();
int bb_app_SaveState(const String& text);
// Quiet, successful end of the program; does not return.
[[noreturn]] void bb_app_EndApp();
int bb_app_EnumDisplayModes();

// The shared 32-bit linear congruential generator; every call advances bb_random_Seed once.
float bb_random_Rnd();
float bb_random_Rnd2(float low, float high);
float bb_random_Rnd3(float range);

int bb_math_Abs(int x);
float bb_math_Abs2(float x);
int bb_math_Max(int a, int b);
float bb_math_Max2(float a, float b);
