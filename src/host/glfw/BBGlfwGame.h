// BBGlfwGame: the desktop host over GLFW 3 (window, fixed-rate loop, clock, paths, input callbacks);
// BBTarvekGame: the process entry.
#pragma once

#include <atomic>
#include <string>

#include "host/BBGame.h"

struct GLFWwindow;

// A video mode as GLFW reports it.
struct BBGlfwVideoMode {
    int width = 0, height = 0, red = 0, green = 0, blue = 0;
};

// The few platform calls the main loop makes, so that the schedule can be driven by a fake clock. Now()
// (FrameClock) is seconds since start-up.
class HostLoopPlatform : public FrameClock {
  public:
    virtual void Sleep(double seconds) = 0;
    virtual bool WindowOpen() = 0;
    virtual bool WindowActive() = 0;  // focused and not iconified
    virtual void PollEvents() = 0;
    virtual void WaitEvents() = 0;
    virtual void SwapBuffers() = 0;
};

class BBGlfwGame : public BBGame {
  public:
    BBGlfwGame();
    ~BBGlfwGame() override;

    static BBGlfwGame* _glfwGame;

    int Millisecs() override;
    int SaveState(const String& text) override;
    String LoadState() override;
    bool PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                      Array<bool>& buttons) override;
    void OpenUrl(const String& url) override;
    void SetMouseVisible(bool visible) override;
    int GetDeviceWidth() override;
    int GetDeviceHeight() override;
    void SetDeviceWindow(int width, int height, int flags) override;
    void SetWindowInDesktopDepth(int width, int height, bool fullscreen) override;
    Array<BBDisplayMode> GetDisplayModes() override;
    BBDisplayMode* GetDesktopMode() override;
    void SetSwapInterval(int interval) override;
    // The size of the window whose context is current: this host's own from its callbacks, another
    // window's from GLFW.
    void CurrentContextSize(int* width, int* height) override;
    // The OpenAL device (silent, with a note, when no output device opens).
    gxtkAudio* CreateAudioDevice() override;
    String PathToFilePath(const String& path) override;
    // The PNG decoder and the sound readers (ImageData.h, AudioReaders.h) on a file opened by OpenFile.
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                 int* hertz) override;

    // (Re)opens the window: releases held keys, closes the old window, opens the new one, centres it.
    virtual void SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha, int depth,
                               int stencil, bool fullscreen);
    virtual BBGlfwVideoMode* GetGlfwDesktopMode();
    virtual Array<BBGlfwVideoMode> GetGlfwVideoModes();
    // The main loop; returns when the window is gone.
    virtual void Run();

    // The window Run opens first: 640 x 480 and resizable unless set (the game's). A delegate of the
    // program's own that the host runs in its window and loop instead of the game (a kept run watched)
    // asks for its own before Run.
    void SetFirstWindow(int width, int height, bool resizable);
    // Whether the window's focus suspends and resumes the delegate (the default, the game's way). When
    // not, the loop goes on while the window is in the background, and whoever drives the host suspends
    // and resumes it through SuspendGame and ResumeGame (a watched run pauses on its own key).
    void SetSuspendOnFocus(bool follow) { suspendOnFocus_ = follow; }
    // The window's title, until the window is opened again.
    void SetWindowTitle(const std::string& title);

    // Brings the window to the front when a second copy of the game, refused, asks for it (see
    // FocusRequests.h): a thread waits on the request pipe beside the save and wakes the loop, which
    // focuses the window after its next event poll. Call once, after TakeStateOwnership.
    void WatchFocusRequests();
    // Focuses the window if a request came since the last call (main thread, after handling events).
    void ServeFocusRequests();

    // The loop's platform seam; the default is the real GLFW window and clock.
    void SetLoopPlatform(HostLoopPlatform* platform) { platform_ = platform; }
    HostLoopPlatform* LoopPlatform() { return platform_; }
    GLFWwindow* Window() { return window_; }
    // The window's size in screen coordinates, its drawable size in pixels (the device size the game and
    // the render device both go by), and whether it has the focus and is not iconified: kept up to date
    // from GLFW's callbacks, so that reading them costs no round trip to the X server. They change only
    // while events are handled.
    void WindowSize(int* width, int* height) const;
    bool WindowActive() const { return window_ && focused_ && !iconified_; }
    // Window callbacks (also driven directly by tests).
    void OnWindowSize(int width, int height);
    void OnFramebufferSize(int width, int height);
    void OnFocus(bool focused) { focused_ = focused; }
    void OnIconify(bool iconified) { iconified_ = iconified; }

    // GLFW 3 key number to the program's key code, 0 when the key has none.
    static int TransKey(int glfwKey);
    // Character produced by a key press besides the text input, 0 for none.
    static int KeyToChar(int code);

    // Input callbacks (also driven directly by tests).
    void OnKey(int key, int action);
    void OnChar(unsigned int character);
    void OnMouseButton(int button, int action);
    void OnMousePos(double x, double y);
    void OnWindowClose();

  protected:
    String exeDir_;
    String internalDir_;
    int swapInterval_ = 1;
    GLFWwindow* window_ = nullptr;
    int windowWidth_ = 0, windowHeight_ = 0;
    int framebufferWidth_ = 0, framebufferHeight_ = 0;
    bool focused_ = false, iconified_ = false;
    int firstWidth_ = 640, firstHeight_ = 480;
    bool resizable_ = true;
    bool suspendOnFocus_ = true;
    HostLoopPlatform* platform_ = nullptr;
    HostLoopPlatform* glfwPlatform_ = nullptr;
    std::atomic<bool> focusRequested_{false};

    // Scales a pointer position from the window's screen coordinates to drawable pixels.
    void PointerToDevice(double* x, double* y) const;
    // The executable's directory without trailing slash, found once.
    const String& ExeDir();
};

class BBTarvekGame : public BBGlfwGame {
  public:
    // Process entry: GLFW, host object, start-up, the loop.
    static int Main(int argc, char** argv);
};
