// The desktop host's window on the test display: placement, size, the context count, and keys held
// across a reopening. Run on its own, as the other window tests are, since it takes the keyboard focus.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/glfw/BBGlfwGame.h"

namespace {

// A started host whose key events are written down instead of reaching an application.
class WindowHost : public BBGlfwGame {
  public:
    struct Keys : BBGameDelegate {
        std::vector<std::pair<int, int>> events;
        void KeyEvent(int event, int data) override { events.emplace_back(event, data); }
    } keys;

    WindowHost() {
        SetDelegate(&keys);
        started_ = true;
    }
    ~WindowHost() override {
        if (window_) glfwDestroyWindow(window_);
    }

    // Handles window events until done() holds or about two seconds have passed.
    template <class F>
    bool PumpUntil(F done) {
        for (int i = 0; i < 100 && !done(); ++i) glfwWaitEventsTimeout(0.02);
        return done();
    }
    std::pair<int, int> Position() {
        int x = 0, y = 0;
        glfwGetWindowPos(window_, &x, &y);
        return {x, y};
    }
    // A title no other window on the display has, so that xdotool finds this one.
    std::string UniqueTitle() {
        std::string title = "host window test " + std::to_string(getpid());
        glfwSetWindowTitle(window_, title.c_str());
        return title;
    }
};

struct HostWindow : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(glfwInit()) << "no display for the host window"; }
    static void TearDownTestSuite() { glfwTerminate(); }
};

TEST_F(HostWindow, EveryOpeningIsCentredSizedAndCounted) {
    WindowHost host;
    BBGlfwVideoMode* desktop = host.GetGlfwDesktopMode();
    ASSERT_NE(desktop, nullptr);
    const int dw = desktop->width, dh = desktop->height;
    delete desktop;

    struct Case {
        int width, height;
    } cases[] = {{640, 480}, {320, 200}, {641, 479}};
    for (const Case& c : cases) {
        const int seq = BBGame::graphicsSeq;
        host.SetDeviceWindow(c.width, c.height, 0);
        ASSERT_NE(host.Window(), nullptr);
        EXPECT_EQ(BBGame::graphicsSeq, seq + 1) << "a new window is a new OpenGL context";
        EXPECT_EQ(host.GetDeviceWidth(), c.width);
        EXPECT_EQ(host.GetDeviceHeight(), c.height);
        const std::pair<int, int> centred((dw - c.width) / 2, (dh - c.height) / 2);
        EXPECT_TRUE(host.PumpUntil([&] { return host.Position() == centred; }))
            << c.width << "x" << c.height << " at " << host.Position().first << "," << host.Position().second
            << " instead of " << centred.first << "," << centred.second;
    }
}

TEST_F(HostWindow, AKeyHeldAcrossAReopeningIsReleasedFirst) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    WindowHost host;
    host.SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, false);
    ASSERT_NE(host.Window(), nullptr);
    const std::string title = host.UniqueTitle();
    host.PumpUntil([] { return false; });  // let the window manager map and focus it
    const std::string press = "xdotool search --name '^" + title + "$' keydown --window %1 a";
    ASSERT_EQ(std::system(press.c_str()), 0);
    ASSERT_TRUE(host.PumpUntil([&] { return glfwGetKey(host.Window(), GLFW_KEY_A) == GLFW_PRESS; }))
        << "the key press did not arrive";

    host.keys.events.clear();
    const int seq = BBGame::graphicsSeq;
    host.SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, false);
    const std::string title2 = host.UniqueTitle();
    const std::string release =
        "xdotool search --name '^" + title2 + "$' keyup --window %1 a; xdotool keyup a";
    EXPECT_EQ(std::system(release.c_str()), 0) << "xdotool could not release the key";

    EXPECT_EQ(BBGame::graphicsSeq, seq + 1);
    // Only the held key, released once, before anything of the new window.
    EXPECT_EQ(host.keys.events, (std::vector<std::pair<int, int>>{{2, 65}}));
}

// The size and the focus come from the window's events, not from asking the X server every frame: a
// resize and an iconify reach them once the events have been handled.
TEST_F(HostWindow, SizeAndFocusFollowTheWindowsEvents) {
    WindowHost host;
    host.SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, false);
    ASSERT_NE(host.Window(), nullptr);
    host.PumpUntil([&] { return host.WindowActive(); });
    glfwSetWindowSize(host.Window(), 500, 300);
    EXPECT_TRUE(host.PumpUntil([&] { return host.GetDeviceWidth() == 500 && host.GetDeviceHeight() == 300; }))
        << host.GetDeviceWidth() << "x" << host.GetDeviceHeight();
    int w = 0, h = 0;
    host.WindowSize(&w, &h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 300);
    glfwIconifyWindow(host.Window());
    EXPECT_TRUE(host.PumpUntil([&] { return !host.WindowActive(); })) << "an iconified window is not active";
    glfwRestoreWindow(host.Window());
    glfwFocusWindow(host.Window());
    EXPECT_TRUE(host.PumpUntil([&] { return host.WindowActive(); })) << "restored and focused, it is again";
}

}  // namespace
