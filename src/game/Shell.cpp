// The game object's life: module globals, creation, the five host callbacks and the mode machine.
#include <cmath>

#include "game/MyApp.h"

int bb_Orvantide_GameNum = 0;
int bb_Orvantide_J_On_Allow = 0;
int bb_Orvantide_J_On_Able = 0;
float bb_Orvantide_overscan = 0;
int bb_Orvantide_iCadeControls = 0;
int bb_Orvantide_HasMusicStream = 0;
int bb_Orvantide_UseHDImages = 0;
int bb_Orvantide_DebugMode = 0;
float bb_Orvantide_rawscrw = 0;
float bb_Orvantide_rawscrh = 0;
float bb_Orvantide_jscrw = 0;
float bb_Orvantide_jscrh = 0;
Array<String> bb_Orvantide_CreditText;

void bbInit() {
    bb_app_InitGlobals();
    bb_Orvantide_GameNum = 415;
    bb_Orvantide_J_On_Allow = 0;
    bb_Orvantide_J_On_Able = 0;
    bb_Orvantide_overscan = 0;
    bb_Orvantide_iCadeControls = 0;
    bb_Orvantide_HasMusicStream = 1;
    bb_Orvantide_UseHDImages = 1;
    bb_Orvantide_DebugMode = 0;
    bb_Orvantide_rawscrw = 640;
    bb_Orvantide_rawscrh = 480;
    bb_Orvantide_jscrw = 640;
    bb_Orvantide_jscrh = 480;
}

int bbMain() {
    // The game object lives until the process ends; the application layer keeps the pointer.
    new c_MyApp();
    return 0;
}

c_MyApp::c_MyApp() {
    settings[5] = 1;
    for (int i = 0; i < Length(sfxChannels); ++i) sfxChannels[i] = i;
}

c_MyApp::~c_MyApp() {}

namespace {

// One tick of a frames-per-second counter: the instant rate and a smoothed rate over about ten ticks.
void TickRate(int& lastMs, int& fpsNow, int& fps) {
    int now = bb_app_Millisecs();
    if (now - lastMs >= 1) {
        int elapsed = bb_app_Millisecs() - lastMs;
        if (elapsed > 0) fpsNow = 1000 / elapsed;
    }
    fps = (fpsNow + fps * 9) / 10;
    lastMs = bb_app_Millisecs();
}

// A game is under way from the start of loading a station until the menu returns.
void ApplySuspendPause(c_MyApp& app) {
    if (app.mode > 9) {
        app.paused = 1;
        app.pauseChoice = 1;
        app.pauseSlide = static_cast<int>(bb_Orvantide_jscrh * 0.5f);
    } else {
        app.paused = 0;
        app.pauseChoice = 0;
        app.pauseSlide = 0;
    }
}

void ReleaseControls(c_MyApp& app) {
    bb_Orvantide_iCadeControls = 0;
    for (int i = 0; i <= 18; ++i) app.virtualButtons[i] = 0;
}

}  // namespace

int c_MyApp::p_OnCreate() {
    fullscreen = 0;
    mode = 1;
    bb_app_SetUpdateRate(60);
    lastDevWidth = bb_app__devWidth;
    lastDevHeight = bb_app__devHeight;
    level = 2;
    menuIntro = -32;
    paused = 0;
    pauseChoice = -1;
    pauseSlide = -64;
    for (int i = 0; i < 15; ++i) {
        badgePopupIds[i] = 0;
        badgePopupTimers[i] = 0;
    }
    // Flags 128..255 are kept as they are.
    for (int i = 0; i <= 127; ++i) badges[i] = false;
    for (int i = 0; i <= 18; ++i) virtualButtons[i] = 0;
    for (int i = 0; i <= 24; ++i) settings[i] = 0;
    settings[5] = 1;
    for (int i = 0; i <= 3996; ++i) scoreTable[i] = 0;
    p_Load();
    for (int i = 0; i <= 32; ++i) sfxChannels[i] = i;
    return 0;
}

int c_MyApp::p_OnSuspend() {
    bb_app__game->SetKeyboardEnabled(false);
    ReleaseControls(*this);
    ApplySuspendPause(*this);
    bb_app_SetUpdateRate(5);
    p_Save();
    return 0;
}

int c_MyApp::p_OnResume() {
    ApplySuspendPause(*this);
    bb_app_SetUpdateRate(60);
    bb_app__game->SetKeyboardEnabled(false);
    ReleaseControls(*this);
    return 0;
}

int c_MyApp::p_OnUpdate() {
    frameCount += 1;
    TickRate(updateLastMs, updateFpsNow, updateFps);
    if (inputDelay > 0) inputDelay -= 1;
    return 0;
}

int c_MyApp::p_OnRender() {
    TickRate(renderLastMs, renderFpsNow, renderFps);

    const int devW = bb_app__devWidth;
    const int devH = bb_app__devHeight;
    if (devW != lastDevWidth || devH != lastDevHeight) {
        // The images are reloaded at the resolution that suits the new size.
        loadStep = 1;
        lastDevWidth = devW;
        lastDevHeight = devH;
    }

    // Fit the virtual screen: the larger scale wins and the other side is shortened to the window's shape.
    const float W = static_cast<float>(devW), H = static_cast<float>(devH);
    const float os = bb_Orvantide_overscan;
    const float v = devW >= devH ? 1.0f : 1.5f;
    const float sx = (W - 2 * os) / (v * bb_Orvantide_rawscrw);
    const float sy = (H - 2 * os) / (v * bb_Orvantide_rawscrh);
    const float k = sy > sx ? H / (v * bb_Orvantide_rawscrh) : W / (v * bb_Orvantide_rawscrw);
    screenScaleX = screenScaleY = sy > sx ? sy : sx;
    if (k > 0) {
        bb_Orvantide_jscrw = W / k;
        bb_Orvantide_jscrh = H / k;
    }
    landscape = bb_Orvantide_jscrh <= bb_Orvantide_jscrw ? 1 : 0;
    return 0;
}
