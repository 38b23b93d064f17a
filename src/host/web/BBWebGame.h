// BBWebGame: the host in a web page. The page owns the canvas and the browser drives the frames
// (requestAnimationFrame); the host turns the page's keyboard, mouse, touch and game pads into the game's
// events, keeps the saved state and the kept runs in the browser's storage, and plays through WebGL and
// emscripten's OpenAL.
#pragma once

#include <string>

#include "host/BBGame.h"

class BBWebGame : public BBGame, public FrameClock {
  public:
    // The page's storage is mounted at kSaveDir (the game's working directory) and the data packs unpack
    // into kDataDir.
    static constexpr const char* kSaveDir = "/vexmoor";
    static constexpr const char* kDataDir = "/data";
    // Fingers tracked at once; a further one is ignored until one is lifted.
    static constexpr int kMaxFingers = 32;

    BBWebGame();
    ~BBWebGame() override;

    static BBWebGame* _webGame;

    // FrameClock: seconds since the page started.
    double Now() override;
    int Millisecs() override;
    bool UsesThreads() const override { return false; }
    int GetDeviceWidth() override { return canvasWidth_; }
    int GetDeviceHeight() override { return canvasHeight_; }
    void CurrentContextSize(int* width, int* height) override;
    Array<BBDisplayMode> GetDisplayModes() override;
    BBDisplayMode* GetDesktopMode() override;
    // Full screen through the page (the browser grants it only during a click or a key press, so the
    // page's button and F11 are the sure ways; the game's own option tries and may be refused).
    void SetWindowInDesktopDepth(int width, int height, bool fullscreen) override;
    void SetDeviceWindow(int width, int height, int flags) override;
    void SetMouseVisible(bool visible) override;
    void OpenUrl(const String& url) override;
    String PathToFilePath(const String& path) override;
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                 int* hertz) override;
    gxtkAudio* CreateAudioDevice() override;
    bool PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                      Array<bool>& buttons) override;
    // The save is written and then copied into the browser's storage.
    int SaveState(const String& text) override;
    // A page cannot close itself: the frames stop and the program ends, which the page shows.
    [[noreturn]] void Quit() override;

    // The canvas's size in device pixels, from the page whenever it changes.
    void OnCanvasSize(int width, int height);
    // The page was hidden (another tab, minimised) or shown again.
    void OnVisibility(bool visible);
    // The browser took the canvas's WebGL context away (its GPU process restarted, or too many contexts)
    // or gave it back. While it is away the game stands still; given back, everything drawn is made
    // again in it (BBGame::graphicsSeq counts a new context) and the game goes on.
    void OnContextLost();
    void OnContextRestored();
    bool ContextLost() const { return contextLost_; }
    // Takes the page's events: keyboard on the window, pointer and touch on the canvas.
    void InstallEventHandlers();
    // One animation frame: the page's visibility, then StepFrame (the updates due, then one render), then
    // afterFrame when set (the program's own look at what the frame did).
    void Frame();
    void (*afterFrame)() = nullptr;

    // KeyboardEvent.code to the game's key code, 0 for a key the game has none for.
    static int CodeToKey(const char* code);
    // The character a key press gives besides the text input, 0 for none (as on the desktop).
    static int KeyChar(int key);

    // Touch: the finger slot of a browser touch identifier (-1: none free); Lift frees it.
    int FingerSlot(long identifier, bool take);
    void Lift(int slot) { fingers_[slot] = -1; }

    // The touch stick: while play is driven by touch, a finger put down on the left part of the canvas
    // (below the pause button's corner) steers instead of touching. Where it went down is the stick's
    // centre; its offset, as a fraction of the stick's radius and at most 1, is the left stick of pad 0, so
    // the game moves the player as it does for a pad and a recorded run keeps the movement as pad input.
    // The other fingers still aim and fire. The program turns the stick on and off every frame.
    void SetTouchStickEnabled(bool enabled);
    bool TouchStickEnabled() const { return stickEnabled_; }
    // Takes a finger for the stick (true) or leaves it to the game (false); moves and lifts of the stick's
    // finger, which return true, never reach the game.
    bool StickDown(long identifier, float x, float y);
    bool StickMove(long identifier, float x, float y);
    bool StickUp(long identifier);
    // The stick's reading: x right, y down, inside the unit circle; 0, 0 when no finger is on it.
    float StickX() const { return stickX_; }
    float StickY() const { return stickY_; }
    // The canvas's device pixels per CSS pixel, for pointer positions.
    double pixelRatioX = 1, pixelRatioY = 1;

  private:
    int canvasWidth_ = 640, canvasHeight_ = 480;
    bool visible_ = true, visibilityChanged_ = false;
    bool contextLost_ = false;
    double start_ = 0;
    long fingers_[kMaxFingers];
    bool stickEnabled_ = false;
    long stickFinger_ = -1;
    float stickCentreX_ = 0, stickCentreY_ = 0, stickX_ = 0, stickY_ = 0;
};

// Copies the browser's storage mount to its database; several calls while one is under way run once more
// after it.
void bbWebSyncStorage();
