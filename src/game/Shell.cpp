// The game object's life: module globals, creation, the five host callbacks and the mode machine.
#include <cmath>

#include "audio/Audio.h"
#include "core/Truncate.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "game/frontend/CreditText.h"
#include "graphics/Graphics.h"
#include "input/InputDevice.h"
#include "net/AsyncEvent.h"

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

float bb_Orvantide_VerticalOverscan() {
    const int w = bb_app_DeviceWidth(), h = bb_app_DeviceHeight();
    return w > 0 ? bb_Orvantide_overscan * static_cast<float>(h) / static_cast<float>(w) : 0.0f;
}

void bbInit() {
    bb_app_InitGlobals();
    bb_graphics_InitGlobals();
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
    bb_Orvantide_CreditText = bb_Orvantide_MakeCreditText();
}

int bbMain() {
    // The game object lives until the process ends; the application layer keeps the pointer.
    new c_MyApp();
    return 0;
}

c_MyApp::c_MyApp() {
    settings[Setting::kSoundMode] = Setting::kSoundAll;
    for (int i = 0; i < Length(sfxChannels); ++i) sfxChannels[i] = i;
}

c_MyApp::~c_MyApp() {
    for (c_Image*& image : images) {
        delete image;
        image = nullptr;
    }
    for (c_Sound*& sound : sounds) {
        delete sound;
        sound = nullptr;
    }
    // A finished ping whose socket has nothing queued can go; one still in flight stays, since its
    // worker may still refer to it.
    if (pingRequest && pingDone && (!pingRequest->socket || pingRequest->socket->p_Idle())) {
        delete pingRequest;
        pingRequest = nullptr;
    }
}

namespace {

constexpr float kDegToRad = D2R;
constexpr int KEY_F2 = 113;
constexpr int KEY_F4 = 115;
constexpr int KEY_F11 = 122;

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
    if (app.mode >= kModePlay) {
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
    for (int i = 0; i <= kVirtualLastMomentary; ++i) app.virtualButtons[i] = 0;
}

void SamplePointer(c_MyApp& app) {
    const float os = bb_Orvantide_overscan;
    const float G = bb_Orvantide_VerticalOverscan();
    app.pointerPrevX = app.pointerX;
    app.pointerPrevY = app.pointerY;
    // Before the first render the scale is 0 and the quotients are not numbers: the clamped conversion
    // keeps them defined.
    app.pointerX = bbTruncClampToInt((bb_input_MouseX() - os) / app.screenScaleX);
    app.pointerY = bbTruncClampToInt((bb_input_MouseY() - G) / app.screenScaleY);
    const bool leftDown = bb_input_MouseDown(0);
    // A fresh press has no drag.
    if (app.pointerWasDown == 0 && leftDown) {
        app.pointerPrevX = app.pointerX;
        app.pointerPrevY = app.pointerY;
    }
    app.pointerDown = leftDown ? 1 : 0;
    app.mouseHits = bb_input_MouseHit(0);
    for (int i = 0; i < 10; ++i) {
        app.touchDown[i] = 0;
        app.touchX[i] = static_cast<int>(kNoValue);
        app.touchY[i] = static_cast<int>(kNoValue);
        if (bb_input_TouchDown(i)) {
            app.touchDown[i] = 1;
            app.touchX[i] = bbTruncClampToInt((bb_input_TouchX(i) - os) / app.screenScaleX);
            app.touchY[i] = bbTruncClampToInt((bb_input_TouchY(i) - G) / app.screenScaleY);
            app.pointerDown = 1;
        }
    }
    app.pointerWasDown = leftDown ? 1 : 0;
    if (app.pointerDown == 0) app.clickLatch = 0;
    if (app.inputDelay > 0) app.inputDelay -= 1;
}

// One slice of building the station, with its progress screen.
void BuildStationSlice(c_MyApp& app) {
    app.p_DoBG(0, 0, 0, -123);
    app.p_DoStars(-0.25f, 0);
    app.drawSizeX = app.drawSizeY = 2;
    app.p_Text(bb_Orvantide_jscrw * 0.5f, bb_Orvantide_jscrh - 32,
               String("Entering Station ") + String(app.buildPass) + ":" + String(app.buildStep));
    if (app.p_BuildSlice() == 1) {
        static const char* const kTunes[3] = {"IngameA", "IngameB", "IngameC"};
        app.p_PlayTune(String(kTunes[((app.level % 3) + 3) % 3]), 1);
    }
}

void RunMode(c_MyApp& app) {
    switch (app.mode) {
        case kModeMenu:
            app.p_Menu();
            break;
        case kModeToMenu:
            // A pause taken by a focus loss during the end-of-game overlay ends with the game; left
            // standing it would hold the menu's tune paused until the next game.
            app.paused = 0;
            // A direction held into the menu times its first repeat from the weapon's kind and fire
            // interval, as it always has: the menu's repeat timer starts from those two values.
            app.menuRepeatCountdown = app.player[kPlayerWeapon];
            app.menuRepeatInterval = app.player[kPlayerWeaponInterval];
            app.p_LoadMenu();
            app.p_PlayTune(String("Morse4"), 0);
            app.mode = kModeMenu;
            break;
        case kModePlay:
            // Pausing freezes the building and play; the in-game overlay still runs the pause menu.
            if (!app.paused) {
                if (app.buildPass <= 6) BuildStationSlice(app);
                // The update that finishes the station already plays.
                if (app.buildPass > 6) app.p_Game();
            }
            app.p_InGame();
            break;
        case kModeLoadGame:
            app.p_LoadGame();
            app.buildStep = 0;
            // The last game's end must not end this one: its flag and overlay counter start afresh.
            app.gameEnded = 0;
            app.gameOverTimer = 0;
            break;
        default:
            break;
    }
}

// A line along direction a (degrees, 0 up) from radius r1 to radius r2 around (px, py).
void RadialLine(c_MyApp& app, float px, float py, float a, float r1, float r2) {
    const float rad = a * kDegToRad;
    const float s = std::sin(rad), c = std::cos(rad);
    app.p_Line(px + s * r1, py - c * r1, px + s * r2, py - c * r2);
}

void DrawCursor(c_MyApp& app) {
    const int px = app.pointerX, py = app.pointerY;
    if (!(px > 1 && static_cast<float>(px) < bb_Orvantide_jscrw - 1 && py > 1 &&
          static_cast<float>(py) < bb_Orvantide_jscrh - 1))
        return;
    const float x = static_cast<float>(px), y = static_cast<float>(py);
    app.p_ResetDraw();
    app.p_Alpha(0.85f);
    for (int quarter = 0; quarter <= 3; ++quarter) {
        const float q90 = static_cast<float>(quarter * 90);
        // The inner yellow spokes turn once every six seconds.
        const int spin = bbTruncClampToInt(q90 + static_cast<float>(bb_app_Millisecs()) / 16.67f);
        const float rad = static_cast<float>(spin) * kDegToRad;
        app.p_SetCol(255, 255, 0);
        app.p_Line(x + 8 * std::sin(rad), y - 8 * std::cos(rad), x + 2 * std::sin(rad),
                   y - 3 * std::cos(rad));
        app.p_SetCol(255, 125, 0);
        for (float d : {0.0f, -0.3f, 0.3f}) RadialLine(app, x, y, q90 + d, 9, 4);
        app.p_SetCol(0, 125, 255);
        for (float d : {0.0f, -0.3f, 0.3f}) RadialLine(app, x, y, q90 + 45 + d, 7, 5);
    }
    app.p_Alpha(0.35f);
    app.p_SetCol(100, 255, 100);
    app.p_Oval(x, y, 3, 3);
}

// The side panel of the menu eases in to its place and out again.
void SlidePanel(c_MyApp& app) {
    if (app.menuPanelB == 1) {
        const float target = bb_Orvantide_jscrw - 140;
        if (app.panelSlide < target) {
            app.panelSlide += (target - app.panelSlide) / 8;
            if (target - app.panelSlide < 8) app.panelSlide = target;
        }
    } else if (app.panelSlide > 0) {
        app.panelSlide -= app.panelSlide / 8;
        if (app.panelSlide < 8) app.panelSlide = 0;
    }
}

}  // namespace

int c_MyApp::p_OnCreate() {
    fullscreen = 0;
    if (bb_Orvantide_J_On_Allow == 1)
        p_GetURL(bb_Orvantide_PingURL(), String("hello=1&gameID=") + String(bb_Orvantide_GameNum));
    mode = kModeMenu;
    bb_app_SetUpdateRate(60);
    lastDevWidth = bb_app_DeviceWidth();
    lastDevHeight = bb_app_DeviceHeight();
    p_Reload();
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
    for (int i = 0; i <= kVirtualLastMomentary; ++i) virtualButtons[i] = 0;
    for (int i = 0; i < Setting::kCount; ++i) settings[i] = 0;
    settings[Setting::kSoundMode] = Setting::kSoundAll;
    for (int i = 0; i <= kProgressBase; ++i) scoreTable[i] = 0;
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
    virtualButtons[kVirtualBackHits] = bb_input_KeyHit(KEY_BACK);
    if (bb_input_KeyHit(KEY_F1) > 0) bb_Orvantide_DebugMode = 1 - bb_Orvantide_DebugMode;
    if (bb_input_KeyHit(KEY_F2) > 0) hudHidden = 1 - hudHidden;
    if (bb_input_KeyHit(KEY_F11) > 0) p_FullscreenFlip();
    // F4 and the window's close button leave at once; settings were saved when they changed.
    if (bb_input_KeyHit(KEY_F4) > 0 || bb_input_KeyHit(KEY_CLOSE) > 0) bb_app_EndApp();
    bb_asyncevent_UpdateAsyncEvents();
    if (bb_Orvantide_HasMusicStream == 1 && musicOn == 1) {
        if (paused) {
            bb_audio_PauseMusic();
        } else {
            bb_audio_ResumeMusic();
        }
    }
    TickRate(updateLastMs, updateFpsNow, updateFps);
    SamplePointer(*this);
    p_ControlLatch();

    if (loadStep == 0) {
        RunMode(*this);
        DrawCursor(*this);
        if (mode == kModePlay && gameEnded >= 1) p_GameOver();
        // Also right after the return to the menu was decided: the overlay starts fading in that update.
        if (mode == kModeMenu || mode == kModeToMenu) p_GameOver();
        if (optionsOpen == 1 || optionsSlide > 0) p_OptionBox();
        if (optionsOpen == 0 && optionsSlide > 0) optionsSlide -= 1;
        if (optionsOpen == 1 && optionsSlide <= 29) optionsSlide += 1;
        SlidePanel(*this);
    }
    if (loadStep > 0) p_Loader();

    p_iCadeDecode();
    p_ClearMomentary();

    if (bb_Orvantide_DebugMode == 1) {
        p_ResetDraw();
        p_Text(16, bb_Orvantide_jscrh - 16,
               String(renderFps) + ":" + String(screenScaleX) + "," + String(screenScaleY), 0, 0, 0);
    }
    p_ShowBadges();
    return 0;
}

int c_MyApp::p_OnRender() {
    TickRate(renderLastMs, renderFpsNow, renderFps);

    // No clear: a fill with alpha below 1 lets the previous frame show through.
    bb_graphics_SetColor(clearRed, clearGreen, clearBlue);
    bb_graphics_SetAlpha(clearAlpha);
    bb_graphics_DrawRect(-1, -1, static_cast<float>(bb_app_DeviceWidth() + 2),
                         static_cast<float>(bb_app_DeviceHeight() + 2));
    bb_graphics_SetColor(255, 255, 255);
    bb_graphics_SetAlpha(1);

    const int devW = bb_app_DeviceWidth();
    const int devH = bb_app_DeviceHeight();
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

    if (drawListLength > 14) p_RenderDrawList();
    bb_graphics_SetAlpha(0.5f);
    bb_graphics_SetColor(255, 255, 255);
    return 0;
}
