// The game object's life: module globals, creation, the five host callbacks and the mode machine.
#include <cmath>

#include "audio/Audio.h"
#include "core/Trig.h"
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
    saved.settings[Setting::kSoundMode] = Setting::kSoundAll;
    for (int i = 0; i < Length(audio.sfxChannels); ++i) audio.sfxChannels[i] = i;
}

c_MyApp::~c_MyApp() {
    for (c_Image*& image : assets.images) {
        delete image;
        image = nullptr;
    }
    for (c_Sound*& sound : audio.sounds) {
        delete sound;
        sound = nullptr;
    }
    // A finished ping whose socket has nothing queued can go; one still in flight stays, since its
    // worker may still refer to it.
    if (ping.pingRequest && ping.pingDone &&
        (!ping.pingRequest->socket || ping.pingRequest->socket->p_Idle())) {
        delete ping.pingRequest;
        ping.pingRequest = nullptr;
    }
}

namespace {

constexpr float kDegToRad = D2R;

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
    if (app.flow.mode >= kModePlay) {
        app.pause.paused = 1;
        app.pause.pauseChoice = 1;
        app.pause.pauseSlide = static_cast<int>(bb_Orvantide_jscrh * 0.5f);
    } else {
        app.pause.paused = 0;
        app.pause.pauseChoice = 0;
        app.pause.pauseSlide = 0;
    }
}

void ReleaseControls(c_MyApp& app) {
    bb_Orvantide_iCadeControls = 0;
    for (int i = 0; i <= kVirtualLastMomentary; ++i) app.input.virtualButtons[i] = 0;
}

void SamplePointer(c_MyApp& app) {
    const float os = bb_Orvantide_overscan;
    const float G = bb_Orvantide_VerticalOverscan();
    app.input.pointerPrevX = app.input.pointerX;
    app.input.pointerPrevY = app.input.pointerY;
    // Before the first render the scale is 0 and the quotients are not numbers: the clamped conversion
    // keeps them defined.
    app.input.pointerX = bbTruncClampToInt((bb_input_MouseX() - os) / app.draw.screenScaleX);
    app.input.pointerY = bbTruncClampToInt((bb_input_MouseY() - G) / app.draw.screenScaleY);
    const bool leftDown = bb_input_MouseDown(0);
    // A fresh press has no drag.
    if (app.input.pointerWasDown == 0 && leftDown) {
        app.input.pointerPrevX = app.input.pointerX;
        app.input.pointerPrevY = app.input.pointerY;
    }
    app.input.pointerDown = leftDown ? 1 : 0;
    app.input.mouseHits = bb_input_MouseHit(0);
    for (int i = 0; i < 10; ++i) {
        app.input.touchDown[i] = 0;
        app.input.touchX[i] = static_cast<int>(kNoValue);
        app.input.touchY[i] = static_cast<int>(kNoValue);
        if (bb_input_TouchDown(i)) {
            app.input.touchDown[i] = 1;
            app.input.touchX[i] = bbTruncClampToInt((bb_input_TouchX(i) - os) / app.draw.screenScaleX);
            app.input.touchY[i] = bbTruncClampToInt((bb_input_TouchY(i) - G) / app.draw.screenScaleY);
            app.input.pointerDown = 1;
        }
    }
    app.input.pointerWasDown = leftDown ? 1 : 0;
    if (app.input.pointerDown == 0) app.input.clickLatch = 0;
    if (app.input.inputDelay > 0) app.input.inputDelay -= 1;
}

// One slice of building the station, with its progress screen.
void BuildStationSlice(c_MyApp& app) {
    app.p_DoBG(0, 0, 0, -123);
    app.p_DoStars(-0.25f, 0);
    app.draw.drawSizeX = app.draw.drawSizeY = 2;
    app.p_Text(bb_Orvantide_jscrw * 0.5f, bb_Orvantide_jscrh - 32,
               String("Entering Station ") + String(app.world.buildPass) + ":" + String(app.world.buildStep));
    if (app.p_BuildSlice() == 1) {
        static const char* const kTunes[3] = {"IngameA", "IngameB", "IngameC"};
        app.p_PlayTune(String(kTunes[((app.flow.level % 3) + 3) % 3]), 1);
    }
}

void RunMode(c_MyApp& app) {
    switch (app.flow.mode) {
        case kModeMenu:
            app.p_Menu();
            break;
        case kModeToMenu:
            // A pause taken by a focus loss during the end-of-game overlay ends with the game; left
            // standing it would hold the menu's tune paused until the next game.
            app.pause.paused = 0;
            // A direction held into the menu times its first repeat from the weapon's kind and fire
            // interval, as it always has: the menu's repeat timer starts from those two values.
            app.menu.menuRepeatCountdown = app.play.player[kPlayerWeapon];
            app.menu.menuRepeatInterval = app.play.player[kPlayerWeaponInterval];
            app.p_LoadMenu();
            app.p_PlayTune(String("Morse4"), 0);
            app.flow.mode = kModeMenu;
            break;
        case kModePlay:
            // Pausing freezes the building and play; the in-game overlay still runs the pause menu.
            if (!app.pause.paused) {
                if (app.world.buildPass <= 6) BuildStationSlice(app);
                // The update that finishes the station already plays.
                if (app.world.buildPass > 6) app.p_Game();
            }
            app.p_InGame();
            break;
        case kModeLoadGame:
            app.p_LoadGame();
            app.world.buildStep = 0;
            // The last game's end must not end this one: its flag and overlay counter start afresh.
            app.flow.gameEnded = 0;
            app.flow.gameOverTimer = 0;
            break;
        default:
            break;
    }
}

// A line along direction a (degrees, 0 up) from radius r1 to radius r2 around (px, py).
void RadialLine(c_MyApp& app, float px, float py, float a, float r1, float r2) {
    const float rad = a * kDegToRad;
    const float s = bbSinF(rad), c = bbCosF(rad);
    app.p_Line(px + s * r1, py - c * r1, px + s * r2, py - c * r2);
}

void DrawCursor(c_MyApp& app) {
    const int px = app.input.pointerX, py = app.input.pointerY;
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
        app.p_Line(x + 8 * bbSinF(rad), y - 8 * bbCosF(rad), x + 2 * bbSinF(rad), y - 3 * bbCosF(rad));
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
    if (app.menu.menuPanelB == 1) {
        const float target = bb_Orvantide_jscrw - 140;
        if (app.menu.panelSlide < target) {
            app.menu.panelSlide += (target - app.menu.panelSlide) / 8;
            if (target - app.menu.panelSlide < 8) app.menu.panelSlide = target;
        }
    } else if (app.menu.panelSlide > 0) {
        app.menu.panelSlide -= app.menu.panelSlide / 8;
        if (app.menu.panelSlide < 8) app.menu.panelSlide = 0;
    }
}

}  // namespace

int c_MyApp::p_OnCreate() {
    draw.fullscreen = 0;
    if (bb_Orvantide_J_On_Allow == 1)
        p_GetURL(bb_Orvantide_PingURL(), String("hello=1&gameID=") + String(bb_Orvantide_GameNum));
    flow.mode = kModeMenu;
    bb_app_SetUpdateRate(60);
    draw.lastDevWidth = bb_app_DeviceWidth();
    draw.lastDevHeight = bb_app_DeviceHeight();
    p_Reload();
    flow.level = 2;
    menu.menuIntro = -32;
    pause.paused = 0;
    pause.pauseChoice = -1;
    pause.pauseSlide = -64;
    for (int i = 0; i < 15; ++i) {
        pause.badgePopupIds[i] = 0;
        pause.badgePopupTimers[i] = 0;
    }
    // Flags 128..255 are kept as they are.
    for (int i = 0; i <= 127; ++i) saved.badges[i] = false;
    for (int i = 0; i <= kVirtualLastMomentary; ++i) input.virtualButtons[i] = 0;
    for (int i = 0; i < Setting::kCount; ++i) saved.settings[i] = 0;
    saved.settings[Setting::kSoundMode] = Setting::kSoundAll;
    for (int i = 0; i <= kProgressBase; ++i) saved.scoreTable[i] = 0;
    p_Load();
    for (int i = 0; i <= 32; ++i) audio.sfxChannels[i] = i;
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
    flow.frameCount += 1;
    input.virtualButtons[kVirtualBackHits] = bb_input_KeyHit(KEY_BACK);
    if (bb_input_KeyHit(KEY_F1) > 0) bb_Orvantide_DebugMode = 1 - bb_Orvantide_DebugMode;
    if (bb_input_KeyHit(KEY_F2) > 0) flow.hudHidden = 1 - flow.hudHidden;
    if (bb_input_KeyHit(KEY_F11) > 0) p_FullscreenFlip();
    // F4 and the window's close button leave at once; settings were saved when they changed.
    if (bb_input_KeyHit(KEY_F4) > 0 || bb_input_KeyHit(KEY_CLOSE) > 0) bb_app_EndApp();
    bb_asyncevent_UpdateAsyncEvents();
    if (bb_Orvantide_HasMusicStream == 1 && audio.musicOn == 1) {
        if (pause.paused) {
            bb_audio_PauseMusic();
        } else {
            bb_audio_ResumeMusic();
        }
    }
    TickRate(timing.updateLastMs, timing.updateFpsNow, timing.updateFps);
    SamplePointer(*this);
    p_ControlLatch();

    if (assets.loadStep == 0) {
        RunMode(*this);
        DrawCursor(*this);
        if (flow.mode == kModePlay && flow.gameEnded >= 1) p_GameOver();
        // Also right after the return to the menu was decided: the overlay starts fading in that update.
        if (flow.mode == kModeMenu || flow.mode == kModeToMenu) p_GameOver();
        if (menu.optionsOpen == 1 || menu.optionsSlide > 0) p_OptionBox();
        if (menu.optionsOpen == 0 && menu.optionsSlide > 0) menu.optionsSlide -= 1;
        if (menu.optionsOpen == 1 && menu.optionsSlide <= 29) menu.optionsSlide += 1;
        SlidePanel(*this);
    }
    if (assets.loadStep > 0) p_Loader();

    p_iCadeDecode();
    p_ClearMomentary();

    if (bb_Orvantide_DebugMode == 1) {
        p_ResetDraw();
        p_Text(16, bb_Orvantide_jscrh - 16,
               String(timing.renderFps) + ":" + String(draw.screenScaleX) + "," + String(draw.screenScaleY),
               0, 0, 0);
    }
    p_ShowBadges();
    return 0;
}

int c_MyApp::p_OnRender() {
    TickRate(timing.renderLastMs, timing.renderFpsNow, timing.renderFps);

    // No clear: a fill with alpha below 1 lets the previous frame show through.
    bb_graphics_SetColor(draw.clearRed, draw.clearGreen, draw.clearBlue);
    bb_graphics_SetAlpha(draw.clearAlpha);
    bb_graphics_DrawRect(-1, -1, static_cast<float>(bb_app_DeviceWidth() + 2),
                         static_cast<float>(bb_app_DeviceHeight() + 2));
    bb_graphics_SetColor(255, 255, 255);
    bb_graphics_SetAlpha(1);

    const int devW = bb_app_DeviceWidth();
    const int devH = bb_app_DeviceHeight();
    if (devW != draw.lastDevWidth || devH != draw.lastDevHeight) {
        // The images are reloaded at the resolution that suits the new size.
        assets.loadStep = 1;
        draw.lastDevWidth = devW;
        draw.lastDevHeight = devH;
    }

    // Fit the virtual screen: the larger scale wins and the other side is shortened to the window's shape.
    const float W = static_cast<float>(devW), H = static_cast<float>(devH);
    const float os = bb_Orvantide_overscan;
    const float v = devW >= devH ? 1.0f : 1.5f;
    const float sx = (W - 2 * os) / (v * bb_Orvantide_rawscrw);
    const float sy = (H - 2 * os) / (v * bb_Orvantide_rawscrh);
    const float k = sy > sx ? H / (v * bb_Orvantide_rawscrh) : W / (v * bb_Orvantide_rawscrw);
    draw.screenScaleX = draw.screenScaleY = sy > sx ? sy : sx;
    if (k > 0) {
        bb_Orvantide_jscrw = W / k;
        bb_Orvantide_jscrh = H / k;
    }
    draw.landscape = bb_Orvantide_jscrh <= bb_Orvantide_jscrw ? 1 : 0;

    if (draw.drawListLength > 14) p_RenderDrawList();
    bb_graphics_SetAlpha(0.5f);
    bb_graphics_SetColor(255, 255, 255);
    return 0;
}
