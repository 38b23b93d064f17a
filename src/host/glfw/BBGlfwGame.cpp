// BBGlfwGame: window, fixed-rate main loop, clock, display modes, paths and input callbacks over GLFW 3.
#include "host/glfw/BBGlfwGame.h"

#include <GLFW/glfw3.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "audio/openal/gxtkOpenALAudio.h"
#include "graphics/gl11/GL11Backend.h"
#include "graphics/gxtkGraphics.h"
#include "host/AudioReaders.h"
#include "host/FocusRequests.h"
#include "host/ImageData.h"
#include "host/KeyCodes.h"
#include "host/Platform.h"

// Runs the game on a desktop: it opens a GLFW window, feeds GLFW's input, size and focus events
// into the BBGame base class, and drives rendering and updates from one loop. GLFW's callbacks are
// plain functions, so they reach the host through a static pointer that its constructor sets. The
// loop goes through HostLoopPlatform, so its clock and window can be replaced. Sizes and focus are
// kept in fields that change while events are handled, so a pass reads them after its event call.
// Another thread may only raise a flag and wake the loop; the window calls stay in the loop's own
// thread.
extern char** environ;

// The host that receives GLFW's events: the one constructed last. The callbacks use it without a
// null check, so a host must exist whenever events are handled.
BBGlfwGame* BBGlfwGame::_glfwGame = nullptr;

namespace {

// The real platform: GLFW's clock, sleep, events and the host's window.
class GlfwLoopPlatform : public HostLoopPlatform {
  public:
    explicit GlfwLoopPlatform(BBGlfwGame* host) : host_(host) {}
    double Now() override { return glfwGetTime(); }
    void Sleep(double seconds) override {
        // usleep takes whole microseconds, so 0.0125 s becomes 12500. The test keeps a negative
        // wait from turning into a huge unsigned one.
        if (seconds > 0) usleep(static_cast<useconds_t>(seconds * 1e6));
    }
    bool WindowOpen() override { return host_->Window() && !glfwWindowShouldClose(host_->Window()); }
    bool WindowActive() override { return host_->WindowActive(); }
    void PollEvents() override {
        glfwPollEvents();
        // Served after the events, so that iconified or focus changes from this poll are already
        // known to GLFW.
        host_->ServeFocusRequests();
    }
    void WaitEvents() override {
        glfwWaitEvents();
        // A request for focus wakes the wait with an empty event and is answered here, even while
        // the game is suspended.
        host_->ServeFocusRequests();
    }
    void SwapBuffers() override {
        if (host_->Window()) glfwSwapBuffers(host_->Window());
    }

  private:
    BBGlfwGame* host_;
};

void onKey(GLFWwindow*, int key, int scancode, int action, int mods) {
    BBGlfwGame::_glfwGame->OnKey(key, action);
}
void onChar(GLFWwindow*, unsigned int ch) {
    BBGlfwGame::_glfwGame->OnChar(ch);
}
void onMouseButton(GLFWwindow*, int button, int action, int mods) {
    BBGlfwGame::_glfwGame->OnMouseButton(button, action);
}
void onMousePos(GLFWwindow*, double x, double y) {
    BBGlfwGame::_glfwGame->OnMousePos(x, y);
}
void onClose(GLFWwindow*) {
    BBGlfwGame::_glfwGame->OnWindowClose();
}
void onWindowSize(GLFWwindow*, int w, int h) {
    BBGlfwGame::_glfwGame->OnWindowSize(w, h);
}
void onFramebufferSize(GLFWwindow*, int w, int h) {
    BBGlfwGame::_glfwGame->OnFramebufferSize(w, h);
}
void onFocus(GLFWwindow*, int focused) {
    BBGlfwGame::_glfwGame->OnFocus(focused == GLFW_TRUE);
}
void onIconify(GLFWwindow*, int iconified) {
    BBGlfwGame::_glfwGame->OnIconify(iconified == GLFW_TRUE);
}

}  // namespace

BBGlfwGame::BBGlfwGame() {
    _glfwGame = this;
    // The desktop draws with OpenGL 1.1 into its window.
    gxtkSetBackend(&gxtkGL11());
    glfwPlatform_ = new GlfwLoopPlatform(this);
    // platform_ is the one in use and may be replaced through SetLoopPlatform; glfwPlatform_ keeps
    // the object this host created, so that it can still be deleted.
    platform_ = glfwPlatform_;
}

BBGlfwGame::~BBGlfwGame() {
    // A host constructed later may have taken the pointer over; then it is left alone.
    if (_glfwGame == this) _glfwGame = nullptr;
    // Takes the backend away only if it is still the one the constructor set.
    if (&gxtkBackend() == &gxtkGL11()) gxtkSetBackend(nullptr);
    delete glfwPlatform_;
}

int BBGlfwGame::Millisecs() {
    // Uses the loop's clock, so a replaced platform also changes the game's time. Fractions are
    // cut off: 1.2345 s gives 1234.
    return static_cast<int>(platform_->Now() * 1000.0);
}

int BBGlfwGame::SaveState(const String& text) {
    return BBGame::SaveState(text);
}

String BBGlfwGame::LoadState() {
    return BBGame::LoadState();
}

void BBGlfwGame::OpenUrl(const String& url) {
    // The URL is one argument of xdg-open, never shell text.
    std::string narrow = url.ToLatin1();
    char prog[] = "xdg-open";
    char* argv[] = {prog, narrow.data(), nullptr};
    pid_t pid;
    // The program is looked up on PATH and gets this process's environment. A failed start is
    // ignored, and the caller is not told.
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) == 0) {
        // Reap it in the background so no zombie remains.
        std::thread([pid] {
            int status;
            // waitpid blocks until the child ends, which is why it has a thread of its own and
            // does not hold up the game.
            waitpid(pid, &status, 0);
        }).detach();
    }
}

void BBGlfwGame::SetMouseVisible(bool visible) {
    if (window_) glfwSetInputMode(window_, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

int BBGlfwGame::GetDeviceWidth() {
    // The fields keep the last window's size when a new window fails to open, so the window is
    // tested and 0 answered without one.
    return window_ ? framebufferWidth_ : 0;
}

int BBGlfwGame::GetDeviceHeight() {
    return window_ ? framebufferHeight_ : 0;
}

void BBGlfwGame::WindowSize(int* width, int* height) const {
    *width = window_ ? windowWidth_ : 0;
    *height = window_ ? windowHeight_ : 0;
}

void BBGlfwGame::OnWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

void BBGlfwGame::OnFramebufferSize(int width, int height) {
    framebufferWidth_ = width;
    framebufferHeight_ = height;
}

void BBGlfwGame::SetDeviceWindow(int width, int height, int flags) {
    // Bit 0 of flags selects full screen; the other bits are ignored. Asks for 8 bits per colour
    // and no alpha, depth or stencil.
    SetGlfwWindow(width, height, 8, 8, 8, 0, 0, 0, (flags & 1) != 0);
}

Array<BBDisplayMode> BBGlfwGame::GetDisplayModes() {
    Array<BBDisplayMode> out;
    // Modes that differ only in colour depth or refresh rate are not merged: 1920 x 1080 at 60 and
    // at 144 Hz gives two equal entries.
    for (const BBGlfwVideoMode& m : GetGlfwVideoModes()) {
        BBDisplayMode d;
        d.width = m.width;
        d.height = m.height;
        out.push_back(d);
    }
    return out;
}

BBDisplayMode* BBGlfwGame::GetDesktopMode() {
    // The mode arrives as a new object that this method must delete; the one it returns is in turn
    // the caller's.
    BBGlfwVideoMode* m = GetGlfwDesktopMode();
    if (!m) return nullptr;
    BBDisplayMode* d = new BBDisplayMode();
    d->width = m->width;
    d->height = m->height;
    delete m;
    return d;
}

void BBGlfwGame::SetSwapInterval(int interval) {
    // Remembered even without a window, because SetGlfwWindow applies it to each window it opens.
    // A negative interval is stored but never passed to GLFW.
    swapInterval_ = interval;
    if (interval >= 0 && window_) glfwSwapInterval(interval);
}

BBGlfwVideoMode* BBGlfwGame::GetGlfwDesktopMode() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* vm = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!vm) return nullptr;
    // GLFW owns the mode it returns and may change it later, so the values are copied into an
    // object the caller must delete. Null means no monitor or no mode.
    BBGlfwVideoMode* m = new BBGlfwVideoMode();
    m->width = vm->width;
    m->height = vm->height;
    m->red = vm->redBits;
    m->green = vm->greenBits;
    m->blue = vm->blueBits;
    return m;
}

Array<BBGlfwVideoMode> BBGlfwGame::GetGlfwVideoModes() {
    Array<BBGlfwVideoMode> out;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor) return out;
    int count = 0;
    const GLFWvidmode* modes = glfwGetVideoModes(monitor, &count);
    if (!modes) return out;
    // Bounds the list at 1024 modes; later ones are dropped.
    if (count > 1024) count = 1024;
    for (int i = 0; i < count; ++i) {
        BBGlfwVideoMode m;
        m.width = modes[i].width;
        m.height = modes[i].height;
        m.red = modes[i].redBits;
        m.green = modes[i].greenBits;
        m.blue = modes[i].blueBits;
        out.push_back(m);
    }
    return out;
}

const String& BBGlfwGame::ExeDir() {
    // Looked up again only while the result is empty. For /opt/game/run the directory is
    // /opt/game, without the slash.
    if (exeDir_.Empty()) {
        const std::string path = bbExecutablePath();
        size_t slash = path.find_last_of('/');
        exeDir_ = String(slash == std::string::npos ? std::string() : path.substr(0, slash));
    }
    return exeDir_;
}

String BBGlfwGame::PathToFilePath(const String& path) {
    if (!path.StartsWith("tarvek:")) return path;
    if (path.StartsWith("tarvek://data/")) return ExeDir() + "/data/" + path.Slice(14);
    if (path.StartsWith("tarvek://internal/")) {
        if (internalDir_.Empty()) internalDir_ = ExeDir() + "/internal";
        return internalDir_ + "/" + path.Slice(18);
    }
    if (path.StartsWith("tarvek://external/")) return ExeDir() + "/external/" + path.Slice(18);
    // The scheme with an unknown folder gives an empty path, which callers must take as no file.
    return String();
}

unsigned char* BBGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
    return gxtkLoadImageFile(*this, path, width, height, depth);
}

unsigned char* BBGlfwGame::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz) {
    return LoadAudioFile(*this, path, length, channels, format, hertz);
}

void BBGlfwGame::SetWindowInDesktopDepth(int width, int height, bool fullscreen) {
    BBGlfwVideoMode* desktop = GetGlfwDesktopMode();
    // With no desktop mode to copy the colour depth from, the current window stays as it is.
    if (!desktop) return;
    SetGlfwWindow(width, height, desktop->red, desktop->green, desktop->blue, 0, 0, 0, fullscreen);
    delete desktop;
}

gxtkAudio* BBGlfwGame::CreateAudioDevice() {
    return new gxtkOpenALAudio();
}

void BBGlfwGame::CurrentContextSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window) return;
    // The drawable's pixels, which the game's device size (GetDeviceWidth, GetDeviceHeight) also counts:
    // on a high-density display they outnumber the window's screen coordinates. The host's own window
    // answers from the size its callbacks keep, with no round trip to the X server.
    BBGlfwGame* host = BBGlfwGame::_glfwGame;
    // Compares with the current context's window, since another window may be current; its size is
    // not in the host's fields.
    if (host && host->Window() == window) {
        *width = host->GetDeviceWidth();
        *height = host->GetDeviceHeight();
    } else {
        glfwGetFramebufferSize(window, width, height);
    }
}

void BBGlfwGame::SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha, int depth,
                               int stencil, bool fullscreen) {
    // Release every held key first: the old window's key state goes with it.
    if (window_) {
        // GLFW_KEY_SPACE is the lowest key number GLFW defines. The range has gaps, and TransKey
        // gives 0 for these and for keys the game has no code for.
        for (int k = GLFW_KEY_SPACE; k <= GLFW_KEY_LAST; ++k) {
            int code = TransKey(k);
            // A destroyed window sends no more callbacks, so without this the game would see the
            // key as held on. A held left Shift, for example, sends key up with code 16.
            if (code && glfwGetKey(window_, k) == GLFW_PRESS) KeyEvent(kEventKeyUp, code);
        }
    }
    BBGlfwVideoMode* desktop = GetGlfwDesktopMode();
    if (window_) {
        glfwDestroyWindow(window_);
        window_ = nullptr;
    }
    // Hints stay set from one window to the next, so they are reset before this window's own are
    // given.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
    glfwWindowHint(GLFW_RESIZABLE, resizable_ ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, red);
    glfwWindowHint(GLFW_GREEN_BITS, green);
    glfwWindowHint(GLFW_BLUE_BITS, blue);
    glfwWindowHint(GLFW_ALPHA_BITS, alpha);
    glfwWindowHint(GLFW_DEPTH_BITS, depth);
    glfwWindowHint(GLFW_STENCIL_BITS, stencil);
    // Version 1.1 is the least the GL11 backend needs; GLFW may give a later, compatible context.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    window_ =
        glfwCreateWindow(width, height, "Vexmoor", fullscreen ? glfwGetPrimaryMonitor() : nullptr, nullptr);
    // The old context died with its window, and its textures with it, since no context is shared.
    // The count therefore goes up even when the new window did not open.
    ++graphicsSeq;
    if (window_) {
        // The swap interval below applies to the current context, so this must come first.
        glfwMakeContextCurrent(window_);
        if (!fullscreen && desktop) {
            // Centres the window: 640 x 480 on a 1920 x 1080 desktop goes to (640, 300). A window
            // larger than the desktop gets negative coordinates.
            glfwSetWindowPos(window_, (desktop->width - width) / 2, (desktop->height - height) / 2);
            glfwSetWindowTitle(window_, "Vexmoor");
        }
        if (swapInterval_ >= 0) glfwSwapInterval(swapInterval_);
        // Callbacks belong to one window, so each new window needs them set again.
        glfwSetKeyCallback(window_, onKey);
        glfwSetCharCallback(window_, onChar);
        glfwSetMouseButtonCallback(window_, onMouseButton);
        glfwSetCursorPosCallback(window_, onMousePos);
        glfwSetWindowCloseCallback(window_, onClose);
        // The sizes and the focus are asked once here; from now on the callbacks bring every change.
        glfwGetWindowSize(window_, &windowWidth_, &windowHeight_);
        glfwGetFramebufferSize(window_, &framebufferWidth_, &framebufferHeight_);
        focused_ = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
        iconified_ = glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE;
        glfwSetWindowSizeCallback(window_, onWindowSize);
        glfwSetFramebufferSizeCallback(window_, onFramebufferSize);
        glfwSetWindowFocusCallback(window_, onFocus);
        glfwSetWindowIconifyCallback(window_, onIconify);
    }
    delete desktop;
}

void BBGlfwGame::WatchFocusRequests() {
    // The path has no scheme, so this class's PathToFilePath returns it unchanged, relative to the
    // working directory.
    const String real = PathToFilePath("./.tarvekstate");
    if (real.Empty()) return;
    const int fd = ListenForFocusRequests(real.ToUtf8());
    if (fd < 0) return;
    // Lives as long as the program; it only waits on the pipe, and glfwPostEmptyEvent may be called from
    // any thread to wake a loop that waits for events while the game is in the background.
    std::thread([this, fd] {
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // Waits without a time limit, so the thread uses no processor time between requests. A
            // signal that interrupts the wait only starts it again.
            const int ready = ::poll(&p, 1, -1);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || (p.revents & (POLLERR | POLLNVAL))) return;
            if (TakeFocusRequests(fd)) {
                // The flag is set before the event is posted; the other way round the loop could
                // wake, find no request and go back to waiting.
                focusRequested_ = true;
                glfwPostEmptyEvent();
            }
        }
    }).detach();
}

void BBGlfwGame::ServeFocusRequests() {
    // Reads and clears the flag in one step, so a request arriving meanwhile is kept for the next
    // call. Several requests before one call count as one, and a request is used up even when
    // there is no window.
    if (!focusRequested_.exchange(false) || !window_) return;
    // An iconified window cannot take the focus, so it is restored first.
    if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED)) glfwRestoreWindow(window_);
    glfwFocusWindow(window_);
    // A window manager may refuse to hand over the focus; the attention request still shows the
    // player where the game is.
    glfwRequestWindowAttention(window_);
}

void BBGlfwGame::SetFirstWindow(int width, int height, bool resizable) {
    firstWidth_ = width;
    firstHeight_ = height;
    // Unlike the size, which only Run reads, this holds for every window SetGlfwWindow opens
    // later.
    resizable_ = resizable;
}

void BBGlfwGame::SetWindowTitle(const std::string& title) {
    if (window_) glfwSetWindowTitle(window_, title.c_str());
}

void BBGlfwGame::Run() {
    // The window and its context must exist before StartGame, so that the game can use the device
    // as it starts.
    SetGlfwWindow(firstWidth_, firstHeight_, 8, 8, 8, 0, 0, 0, false);
    StartGame();
    HostLoopPlatform& p = *platform_;
    // Each pass is one frame step (StepFrame) taken apart: the render of the updates the last pass ran,
    // the swap, a sleep until the next update is due, the window's events and attention, then the
    // updates due.
    while (p.WindowOpen()) {
        RenderGame();
        p.SwapBuffers();

        // The time is read after the swap, which may block for vertical sync, so that delay is
        // already taken off the wait.
        const double wait = schedule_.WaitFrom(p.Now());
        if (wait > 0) p.Sleep(wait);

        if (suspended_) {
            // While suspended the loop blocks until an event comes, so it draws one frame per wake
            // instead of running on.
            p.WaitEvents();
        } else {
            p.PollEvents();
        }

        if (suspendOnFocus_) {
            // Read after the events, whose callbacks set the focus fields. Comparing it with
            // suspended_ makes each change of focus act once.
            const bool active = p.WindowActive();
            if (!active && !suspended_) {
                SuspendGame();
                schedule_.Restart();
            } else if (active && suspended_) {
                ResumeGame();
                schedule_.Restart();
            }
        }
        RunDueUpdates(p);
    }
}

int BBGlfwGame::TransKey(int key) {
    // GLFW numbers digits and capital letters by their ASCII codes, which are also the program's
    // codes, so A stays 65.
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) return key;
    // F1 to F12 become 112 to 123, and below, keypad 0 to 9 become 96 to 105, apart from the digit
    // row's 48 to 57.
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 112 + (key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return 96 + (key - GLFW_KEY_KP_0);
    switch (key) {
        case GLFW_KEY_SPACE:
            return 32;
        case GLFW_KEY_APOSTROPHE:
            return 222;
        case GLFW_KEY_COMMA:
            return 188;
        case GLFW_KEY_MINUS:
            return 189;
        case GLFW_KEY_PERIOD:
            return 190;
        case GLFW_KEY_SLASH:
            return 191;
        case GLFW_KEY_SEMICOLON:
            return 186;
        case GLFW_KEY_EQUAL:
            return 187;
        case GLFW_KEY_LEFT_BRACKET:
            return 219;
        case GLFW_KEY_BACKSLASH:
            return 220;
        case GLFW_KEY_RIGHT_BRACKET:
            return 221;
        case GLFW_KEY_GRAVE_ACCENT:
            return 192;
        case GLFW_KEY_ESCAPE:
            return 27;
        case GLFW_KEY_ENTER:
            return 13;
        case GLFW_KEY_TAB:
            return 9;
        case GLFW_KEY_BACKSPACE:
            return 8;
        case GLFW_KEY_INSERT:
            return 45;
        case GLFW_KEY_DELETE:
            return 46;
        case GLFW_KEY_RIGHT:
            return 39;
        case GLFW_KEY_LEFT:
            return 37;
        case GLFW_KEY_DOWN:
            return 40;
        case GLFW_KEY_UP:
            return 38;
        case GLFW_KEY_PAGE_UP:
            return 33;
        case GLFW_KEY_PAGE_DOWN:
            return 34;
        case GLFW_KEY_HOME:
            return 36;
        case GLFW_KEY_END:
            return 35;
        case GLFW_KEY_KP_DECIMAL:
            return 110;
        case GLFW_KEY_KP_DIVIDE:
            return 111;
        case GLFW_KEY_KP_MULTIPLY:
            return 106;
        case GLFW_KEY_KP_SUBTRACT:
            return 109;
        case GLFW_KEY_KP_ADD:
            return 107;
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT:
            // Left and right keys share one code, so the game cannot tell them apart.
            return 16;
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL:
            return 17;
        default:
            return 0;
    }
}

int BBGlfwGame::KeyToChar(int code) {
    switch (code) {
        case 8:
        case 9:
        case 13:
        case 27:
            return code;
        case 33:
        case 34:
        case 35:
        case 36:
        case 37:
        case 38:
        case 39:
        case 40:
        case 45:
            // The added bit lies above the 16-bit characters, so these keys cannot be mistaken for
            // typed text: Left, code 37, gives 65573, while character 37 is the percent sign.
            return code | 0x10000;
        case 46:
            // Delete has an ASCII character of its own, 127, and so needs no added bit.
            return 127;
        default:
            return 0;
    }
}

void BBGlfwGame::OnKey(int key, int action) {
    int code = TransKey(key);
    if (!code) return;
    if (action == GLFW_RELEASE) {
        KeyEvent(kEventKeyUp, code);
        return;
    }
    // Press and each automatic repeat.
    KeyEvent(kEventKeyDown, code);
    // GLFW's character callback reports only text, so keys such as Enter, Backspace and the arrows
    // get their character here, after the key down. Letters give 0 and arrive through OnChar, so
    // none is sent twice.
    if (int ch = KeyToChar(code)) KeyEvent(kEventKeyChar, ch);
}

void BBGlfwGame::OnChar(unsigned int character) {
    KeyEvent(kEventKeyChar, static_cast<int>(character));
}

// Scales each axis by drawable size over window size: with a window 800 wide and a drawable 1600
// wide, x = 100 becomes 200. Equal sizes leave the value alone, and a size of 0 skips the scaling,
// which avoids a division by zero.
void BBGlfwGame::PointerToDevice(double* x, double* y) const {
    // GLFW reports the pointer in screen coordinates; the game and its device count drawable pixels.
    if (windowWidth_ > 0 && framebufferWidth_ > 0 && windowWidth_ != framebufferWidth_)
        *x = *x * framebufferWidth_ / windowWidth_;
    if (windowHeight_ > 0 && framebufferHeight_ > 0 && windowHeight_ != framebufferHeight_)
        *y = *y * framebufferHeight_ / windowHeight_;
}

void BBGlfwGame::OnMouseButton(int button, int action) {
    // GLFW numbers left, right and middle 0, 1 and 2; further buttons are ignored.
    if (button > 2) return;
    double x = 0, y = 0;
    // The button callback carries no position, so it is asked for here; without a window it stays
    // (0, 0).
    if (window_) glfwGetCursorPos(window_, &x, &y);
    PointerToDevice(&x, &y);
    MouseEvent(action == GLFW_PRESS ? kEventMouseDown : kEventMouseUp, button, static_cast<float>(x),
               static_cast<float>(y));
}

void BBGlfwGame::OnMousePos(double x, double y) {
    PointerToDevice(&x, &y);
    // A move belongs to no button, hence -1.
    MouseEvent(kEventMouseMove, -1, static_cast<float>(x), static_cast<float>(y));
}

void BBGlfwGame::OnWindowClose() {
    // Closing reaches the game as a key pressed and released at once, so the key does not stay
    // held.
    KeyEvent(kEventKeyDown, KEY_CLOSE);
    KeyEvent(kEventKeyUp, KEY_CLOSE);
    // GLFW marks the window for closing before it calls back. Clearing the mark keeps WindowOpen
    // true, so the loop goes on and the game decides what to do.
    if (window_) glfwSetWindowShouldClose(window_, GLFW_FALSE);
}
