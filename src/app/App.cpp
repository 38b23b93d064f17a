// The application layer: creation of the one application, the delegate and the bb_app_ functions.
#include "app/App.h"

#include <cstdint>
#include <set>

#include "audio/Audio.h"
#include "audio/gxtkAudio.h"
#include "graphics/Graphics.h"
#include "graphics/gxtkGraphics.h"
#include "input/InputDevice.h"

// Connects a host game to the one application object through a delegate. Constructing the
// application registers it and hands the delegate to the host, which then drives start, update,
// render and input through it. The delegate sets up the graphics, audio and input devices and
// forwards the steps to the application's callbacks. The state is kept in globals, so
// bb_app_InitGlobals has to run before another application can be constructed. Small random and
// math helpers follow, the random ones sharing one seed.
c_App* bb_app__app = nullptr;
c_GameDelegate* bb_app__delegate = nullptr;
BBGame* bb_app__game = nullptr;
int bb_app__updateRate = 0;
int bb_app__devWidth = 0;
int bb_app__devHeight = 0;
Array<c_DisplayMode*> bb_app__displayModes;
c_DisplayMode* bb_app__desktopMode = nullptr;
int bb_random_Seed = 1234;

// The application object is only forgotten here, not deleted. The host is read from BBGame::_game
// at this moment, so one set there later is not picked up until the next call.
void bb_app_InitGlobals() {
    // The layer owns its delegate and mode records; a fresh start (tests, tools) lets the old ones go.
    for (c_DisplayMode* m : bb_app__displayModes) delete m;
    delete bb_app__desktopMode;
    delete bb_app__delegate;
    bb_app__app = nullptr;
    bb_app__delegate = nullptr;
    bb_app__game = BBGame::_game;
    bb_app__updateRate = 0;
    bb_app__devWidth = 0;
    bb_app__devHeight = 0;
    bb_app__displayModes.clear();
    bb_app__desktopMode = nullptr;
    bb_random_Seed = 1234;
}

c_DisplayMode* c_DisplayMode::m_new(int width, int height) {
    c_DisplayMode* m = new c_DisplayMode();
    m->width = width;
    m->height = height;
    return m;
}

c_App::c_App() {
    if (bb_app__app) bbError("App has already been created");
    bb_app__app = this;
    bb_app__delegate = new c_GameDelegate();
    if (bb_app__game) bb_app__game->SetDelegate(bb_app__delegate);
}

int c_App::p_OnClose() {
    bb_app_EndApp();
}
int c_App::p_OnBack() {
    bb_app_EndApp();
}

void c_GameDelegate::StartGame() {
    graphics = bb_app__game ? bb_app__game->CreateGraphicsDevice() : nullptr;
    if (!graphics) graphics = new gxtkGraphics();
    bb_graphics_SetGraphicsDevice(graphics);
    bb_graphics_SetFont(nullptr, 32);
    audio = bb_app__game ? bb_app__game->CreateAudioDevice() : nullptr;
    if (!audio) audio = new gxtkNullAudio();
    bb_audio_device = audio;
    input = new c_InputDevice();
    bb_input_SetInputDevice(input);
    // Stores the window size without calling p_OnResize, since p_OnCreate has not run yet; the
    // mode listing next may fall back on this size.
    bb_app_ValidateDeviceWindow(false);
    bb_app_EnumDisplayModes();
    bb_app__app->p_OnCreate();
}

void c_GameDelegate::SuspendGame() {
    bb_app__app->p_OnSuspend();
    audio->Suspend();
}

void c_GameDelegate::ResumeGame() {
    audio->Resume();
    bb_app__app->p_OnResume();
}

void c_GameDelegate::UpdateGame() {
    bb_app_ValidateDeviceWindow(true);
    if (audio) audio->Update();
    input->p_BeginUpdate();
    bb_app__app->p_OnUpdate();
    input->p_EndUpdate();
}

void c_GameDelegate::RenderGame() {
    bb_app_ValidateDeviceWindow(true);
    // Mode 0 skips the bb_graphics_ begin and end but still calls p_OnRender; mode 2 calls
    // p_OnLoading instead.
    int mode = graphics->BeginRender();
    if (mode) bb_graphics_BeginRender(bb_app__devWidth, bb_app__devHeight);
    if (mode == 2) {
        bb_app__app->p_OnLoading();
    } else {
        bb_app__app->p_OnRender();
    }
    if (mode) bb_graphics_EndRender();
    graphics->EndRender();
}

void c_GameDelegate::KeyEvent(int event, int data) {
    input->p_KeyEvent(event, data);
    // Only a key press can close or go back; the input device above has already received the
    // event, whatever its kind.
    if (event != kEventKeyDown) return;
    if (data == KEY_CLOSE) {
        bb_app__app->p_OnClose();
    } else if (data == KEY_BACK) {
        bb_app__app->p_OnBack();
    }
}

void c_GameDelegate::MouseEvent(int event, int data, float x, float y) {
    input->p_MouseEvent(event, data, x, y);
}
void c_GameDelegate::TouchEvent(int event, int data, float x, float y) {
    input->p_TouchEvent(event, data, x, y);
}
void c_GameDelegate::MotionEvent(int event, int data, float x, float y, float z) {
    input->p_MotionEvent(event, data, x, y, z);
}
void c_GameDelegate::DiscardGraphics() {
    graphics->DiscardGraphics();
}

int bb_app_ValidateDeviceWindow(bool notify) {
    int w = bb_app__game->GetDeviceWidth();
    int h = bb_app__game->GetDeviceHeight();
    if (w != bb_app__devWidth || h != bb_app__devHeight) {
        // Stored before the callback, so that p_OnResize reads the new size from
        // bb_app_DeviceWidth and bb_app_DeviceHeight.
        bb_app__devWidth = w;
        bb_app__devHeight = h;
        if (notify && bb_app__app) bb_app__app->p_OnResize();
    }
    return 0;
}

int bb_app_DeviceWidth() {
    return bb_app__devWidth;
}
int bb_app_DeviceHeight() {
    return bb_app__devHeight;
}

int bb_app_SetUpdateRate(int rate) {
    bb_app__updateRate = rate;
    bb_app__game->SetUpdateRate(rate);
    return 0;
}

int bb_app_Millisecs() {
    return bb_app__game->AppMillisecs();
}
String bb_app_LoadState() {
    return bb_app__game->LoadState();
}
int bb_app_SaveState(const String& text) {
    return bb_app__game->SaveState(text);
}

void bb_app_EndApp() {
    if (bb_app__game) bb_app__game->Quit();
    bbExit(0);
}

int bb_app_EnumDisplayModes() {
    Array<BBDisplayMode> modes = bb_app__game->GetDisplayModes();
    std::set<int> seen;
    Array<c_DisplayMode*> list;
    for (const BBDisplayMode& m : modes) {
        // Width goes in the upper 16 bits and height in the lower, so 640 by 480 gives 41943520; a
        // second mode of the same size is dropped and the first keeps its place.
        int key = static_cast<int>((static_cast<unsigned>(m.width) << 16) | static_cast<unsigned>(m.height));
        if (!seen.insert(key).second) continue;
        list.push_back(c_DisplayMode::m_new(m.width, m.height));
    }
    for (c_DisplayMode* m : bb_app__displayModes) delete m;
    delete bb_app__desktopMode;
    bb_app__displayModes = list;
    BBDisplayMode* desktop = bb_app__game->GetDesktopMode();
    if (desktop) {
        bb_app__desktopMode = c_DisplayMode::m_new(desktop->width, desktop->height);
        // The caller owns the record GetDesktopMode returns, so it is freed once its size is
        // copied.
        delete desktop;
    } else {
        bb_app__desktopMode = c_DisplayMode::m_new(bb_app_DeviceWidth(), bb_app_DeviceHeight());
    }
    return 0;
}

// A linear congruential step modulo 2^32, done unsigned so that the wrap is well defined. The top
// 24 bits times 2^-24 give a value from 0 up to but not including 1: seed 1234 becomes 3067928073,
// shifts down to 11984094 and returns about 0.714.
float bb_random_Rnd() {
    uint32_t s = static_cast<uint32_t>(bb_random_Seed) * 1664525u + 1013904223u;
    bb_random_Seed = static_cast<int>(s);
    return static_cast<float>(s >> 8) * 5.9604645e-8f;
}

float bb_random_Rnd2(float low, float high) {
    return low + (high - low) * bb_random_Rnd();
}
float bb_random_Rnd3(float range) {
    return bb_random_Rnd() * range;
}

int bb_math_Abs(int x) {
    return x >= 0 ? x : -x;
}
float bb_math_Abs2(float x) {
    return x >= 0 ? x : -x;
}
int bb_math_Max(int a, int b) {
    return a > b ? a : b;
}
// A NaN on either side makes the comparison false, so b is returned: (NaN, 3) gives 3, but (3,
// NaN) gives NaN.
float bb_math_Max2(float a, float b) {
    return a > b ? a : b;
}
