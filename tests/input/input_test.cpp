// The input device: hits, characters, mouse and touch mirroring, game pads and their layouts.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "host/glfw/BBGlfwGame.h"
#include "host/glfw/Joystick.h"
#include "host/headless/HeadlessGame.h"
#include "input/InputDevice.h"

namespace {

// Feeds key, mouse, touch and pad input to c_InputDevice, first directly and then through the
// callbacks of a BBGlfwGame, and checks how PollPad turns joysticks into pads. Within an update
// the events come first, or p_BeginUpdate polls the pads, then the state is asked for, and
// p_EndUpdate clears hits and characters but leaves keys down. Event codes 1 to 3 are key down,
// key up and character, 4 to 6 mouse down, up and move, and 7 is touch down. PollPad uses the
// gamepad mapping if the source offers one, otherwise a raw layout chosen by the numbers of axes
// and buttons.
struct InputFixture : ::testing::Test {
    HeadlessGame host;  // answers "no pads"
    c_InputDevice dev;
};

TEST_F(InputFixture, HitsLastOneUpdateAndDownFlagsPersist) {
    dev.p_KeyEvent(1, 65);
    dev.p_KeyEvent(1, 65);  // key repeat: no second hit
    EXPECT_TRUE(dev.p_KeyDown(65));
    EXPECT_EQ(dev.p_KeyHit(65), 1);
    dev.p_EndUpdate();
    EXPECT_TRUE(dev.p_KeyDown(65));
    EXPECT_EQ(dev.p_KeyHit(65), 0);
    dev.p_KeyEvent(2, 65);
    EXPECT_FALSE(dev.p_KeyDown(65));
    // Valid codes run from 1 to 511; codes outside that range read as not pressed instead of
    // reaching past the tables.
    for (int bad : {0, -1, 512, 9999}) {
        EXPECT_FALSE(dev.p_KeyDown(bad));
        EXPECT_EQ(dev.p_KeyHit(bad), 0);
    }
}

TEST_F(InputFixture, The34thHitOfAnUpdateIsDroppedButTheKeyGoesDown) {
    // These are keys 100 to 133. Key 132 is the 33rd hit and the last one kept; 133 is the 34th.
    for (int k = 0; k < 34; ++k) dev.p_KeyEvent(1, 100 + k);
    EXPECT_EQ(dev.p_KeyHit(132), 1);
    EXPECT_TRUE(dev.p_KeyDown(133));
    EXPECT_EQ(dev.p_KeyHit(133), 0);
    dev.p_EndUpdate();
    for (int k = 0; k < 34; ++k) EXPECT_EQ(dev.p_KeyHit(100 + k), 0);
}

TEST_F(InputFixture, CharacterQueueHoldsThirtyTwoPerUpdate) {
    // Forty characters are sent. The first 32 stay in order and the last eight are dropped, so a
    // full queue does not overwrite its oldest entries.
    for (int c = 0; c < 40; ++c) dev.p_KeyEvent(3, 'a' + c);
    for (int c = 0; c < 32; ++c) EXPECT_EQ(dev.p_GetChar(), 'a' + c);
    // 0 is the answer of an empty queue.
    EXPECT_EQ(dev.p_GetChar(), 0);
    dev.p_EndUpdate();
    EXPECT_EQ(dev.p_GetChar(), 0);
    dev.p_KeyEvent(3, 'z');
    EXPECT_EQ(dev.p_GetChar(), 'z');
}

TEST_F(InputFixture, LeftButtonAndFirstTouchAreOne) {
    // Mouse button 0 sets key code 1 and also 384, the code of finger 0.
    dev.p_MouseEvent(4, 0, 10, 20);
    EXPECT_EQ(dev.p_KeyHit(1), 1);
    EXPECT_EQ(dev.p_KeyHit(384), 1);
    EXPECT_TRUE(dev.p_KeyDown(384));
    EXPECT_EQ(dev.p_TouchX(0), 10);
    EXPECT_EQ(dev.p_TouchY(0), 20);
    // A move has no button and passes -1. Finger 0 follows the pointer, which is why p_TouchX(0)
    // reads 30 below.
    dev.p_MouseEvent(6, -1, 30, 40);
    dev.p_MouseEvent(5, 0, 99, 99);  // release does not move the pointer
    EXPECT_FALSE(dev.p_KeyDown(1));
    EXPECT_FALSE(dev.p_KeyDown(384));
    EXPECT_EQ(dev.p_MouseX(), 30);
    EXPECT_EQ(dev.p_MouseY(), 40);
    EXPECT_EQ(dev.p_TouchX(0), 30);
    dev.p_MouseEvent(4, 1, 5, 6);  // right button: code 2, no touch
    EXPECT_TRUE(dev.p_KeyDown(2));
    // Finger n has code 384 + n, so finger 3 is 387.
    dev.p_TouchEvent(7, 3, 7, 8);
    EXPECT_TRUE(dev.p_KeyDown(387));
    EXPECT_EQ(dev.p_TouchX(3), 7);
    // Finger 40 is out of range and reads as 0.
    EXPECT_EQ(dev.p_TouchX(40), 0);
}

TEST_F(InputFixture, UnpluggedPadsLeaveNothingHeld) {
    for (int pad : {0, 1}) {
        host.pads[pad].connected = true;
        host.pads[pad].axes[0] = 0.9f;
        host.pads[pad].axes[4] = -0.7f;
        host.pads[pad].buttons[3] = true;
    }
    // Pads are read in this call, not when host.pads changes, so each change below needs its own
    // p_BeginUpdate.
    dev.p_BeginUpdate();
    // The code of a pad button is 256 + 32 * pad + button: button 3 is 259 on pad 0 and 291 on pad
    // 1.
    ASSERT_TRUE(dev.p_KeyDown(256 + 3));
    ASSERT_TRUE(dev.p_KeyDown(288 + 3));
    // The first argument is the stick, the second the pad.
    ASSERT_EQ(dev.p_JoyX(0, 1), 0.9f);
    dev.p_EndUpdate();

    // Pad 0 goes away: it and pad 1 after it are no longer polled, and neither keeps its last state.
    host.pads[0] = HeadlessGame::Pad();
    dev.p_BeginUpdate();
    for (int pad : {0, 1}) {
        EXPECT_FALSE(dev.p_KeyDown(256 + 32 * pad + 3)) << "pad " << pad;
        EXPECT_EQ(dev.p_KeyHit(256 + 32 * pad + 3), 0) << "pad " << pad;
        EXPECT_EQ(dev.p_JoyX(0, pad), 0.0f) << "pad " << pad;
        EXPECT_EQ(dev.p_JoyY(1, pad), 0.0f) << "pad " << pad;
        // The stored state is checked as well as the answers, since old values in it could come
        // back later.
        EXPECT_FALSE(dev.joyStates[static_cast<size_t>(pad)]->buttons[3]) << "pad " << pad;
    }

    // Plugged in again with the button still held: a fresh press.
    host.pads[0].connected = true;
    host.pads[0].buttons[3] = true;
    // The hit appears only because the down flag was cleared when the pad went away. Had the
    // button still counted as down, this would not be a new press.
    dev.p_BeginUpdate();
    EXPECT_EQ(dev.p_KeyHit(256 + 3), 1);
}

TEST(InputThroughHost, HostCallbacksReachTheDevice) {
    // A key press with key repeat: one hit, but a character for every repeat of a character-producing key.
    struct Host : BBGlfwGame {
        c_InputDevice dev;
        struct D : BBGameDelegate {
            c_InputDevice* dev;
            // The codes pass through unchanged, so the numbers the host sends must be the ones the
            // device expects.
            void KeyEvent(int e, int d) override { dev->p_KeyEvent(e, d); }
            void MouseEvent(int e, int d, float x, float y) override { dev->p_MouseEvent(e, d, x, y); }
        } d;
        Host() {
            // Set before SetDelegate, so the delegate has its device before any event can reach
            // it.
            d.dev = &dev;
            SetDelegate(&d);
            // Set by hand, as this test never calls StartGame.
            started_ = true;
        }
    } host;
    host.OnKey(GLFW_KEY_BACKSPACE, GLFW_PRESS);
    host.OnKey(GLFW_KEY_BACKSPACE, GLFW_REPEAT);
    host.OnKey(GLFW_KEY_BACKSPACE, GLFW_REPEAT);
    // One press and two repeats give a single hit but three characters, each of them 8.
    EXPECT_EQ(host.dev.p_KeyHit(8), 1);
    EXPECT_EQ(host.dev.p_GetChar(), 8);
    EXPECT_EQ(host.dev.p_GetChar(), 8);
    EXPECT_EQ(host.dev.p_GetChar(), 8);
    EXPECT_EQ(host.dev.p_GetChar(), 0);
    host.dev.p_EndUpdate();
    host.OnKey(GLFW_KEY_A, GLFW_PRESS);
    // For a letter the key and the character arrive by separate callbacks. Only this one queues
    // 97, so the queue is empty after one read.
    host.OnChar('a');
    EXPECT_EQ(host.dev.p_KeyHit(65), 1);
    EXPECT_EQ(host.dev.p_GetChar(), 97);
    EXPECT_EQ(host.dev.p_GetChar(), 0);
    host.OnKey(GLFW_KEY_A, GLFW_RELEASE);
    EXPECT_FALSE(host.dev.p_KeyDown(65));
    host.OnKey(GLFW_KEY_LEFT_ALT, GLFW_PRESS);
    // The one hit since p_EndUpdate is that of the A key, so left Alt has added none.
    EXPECT_EQ(host.dev.keyHitPut, 1);
    host.OnMouseButton(5, GLFW_PRESS);  // buttons above 2 ignored
    // Button n has code n + 1, so button 5 would have been 6.
    EXPECT_FALSE(host.dev.p_KeyDown(6));
    host.OnWindowClose();
    EXPECT_FALSE(host.dev.p_KeyDown(432));
    EXPECT_EQ(host.dev.p_KeyHit(432), 1) << "close is a key down then up";
}

// Joysticks made up by the test.
struct FakeJoysticks : JoystickSource {
    // axes and buttons are the raw values; padButtons and padAxes are the mapped ones and count
    // only when gamepad is set.
    struct Stick {
        std::vector<float> axes;
        std::vector<unsigned char> buttons;
        bool gamepad = false;
        unsigned char padButtons[15] = {0};
        float padAxes[6] = {0};
    };
    std::map<int, Stick> sticks;
    // Uses count, because sticks[jid] would insert an empty entry and so plug in a joystick just
    // by asking.
    bool Present(int jid) override { return sticks.count(jid) > 0; }
    int Axes(int jid, float* out, int max) override {
        auto& s = sticks[jid];
        for (size_t i = 0; i < s.axes.size() && static_cast<int>(i) < max; ++i) out[i] = s.axes[i];
        // Returns the full number even if only max values were copied, so a caller must not read
        // out beyond max.
        return static_cast<int>(s.axes.size());
    }
    int Buttons(int jid, unsigned char* out, int max) override {
        auto& s = sticks[jid];
        for (size_t i = 0; i < s.buttons.size() && static_cast<int>(i) < max; ++i) out[i] = s.buttons[i];
        return static_cast<int>(s.buttons.size());
    }
    bool Gamepad(int jid, unsigned char b[15], float a[6]) override {
        auto& s = sticks[jid];
        // On false the output arrays are left untouched, and the poll has to fall back on the raw
        // values.
        if (!s.gamepad) return false;
        std::copy(s.padButtons, s.padButtons + 15, b);
        std::copy(s.padAxes, s.padAxes + 6, a);
        return true;
    }
};

struct PadFixture : ::testing::Test {
    FakeJoysticks js;
    c_JoyState st;
    // The pad number counts the present joysticks and is not a joystick id. Every poll of a test
    // writes to the same st.
    bool poll(int pad) { return PollPad(js, pad, st.joyx, st.joyy, st.joyz, st.buttons); }
};

TEST_F(PadFixture, PadsTakeThePresentJoysticksInOrder) {
    // Ids 3 and 7 become pads 0 and 1, so gaps between ids do not matter. Once 3 is gone, 7 moves
    // up to pad 0.
    js.sticks[3].axes = {0.5f};
    js.sticks[7].axes = {0.25f};
    ASSERT_TRUE(poll(0));
    EXPECT_EQ(st.joyx[0], 0.5f);
    ASSERT_TRUE(poll(1));
    EXPECT_EQ(st.joyx[0], 0.25f);
    EXPECT_FALSE(poll(2));
    EXPECT_FALSE(poll(3));
    js.sticks.erase(3);  // unplugged: noticed at the next poll of pad 0
    ASSERT_TRUE(poll(0));
    EXPECT_EQ(st.joyx[0], 0.25f);
    EXPECT_FALSE(poll(1));
}

TEST_F(PadFixture, LayoutXForFiveAxesAndFourteenButtons) {
    auto& s = js.sticks[0];
    s.axes = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    // The last four raw buttons feed outputs 8 to 11. With 14 buttons they start at 14 - 4 = 10.
    s.buttons.assign(14, 0);
    s.buttons[0] = 1;   // -> output 0
    s.buttons[10] = 1;  // the fourth-last raw button -> output 8
    s.buttons[13] = 1;  // the last -> output 11
    ASSERT_TRUE(poll(0));
    EXPECT_FLOAT_EQ(st.joyx[0], 0.1f);
    EXPECT_FLOAT_EQ(st.joyy[0], 0.2f);
    EXPECT_FLOAT_EQ(st.joyz[0], 0.3f);
    EXPECT_FLOAT_EQ(st.joyx[1], 0.5f);
    EXPECT_FLOAT_EQ(st.joyy[1], -0.4f);
    // Raw axis 2 feeds both z values, the second with its sign turned.
    EXPECT_FLOAT_EQ(st.joyz[1], -0.3f);
    std::vector<int> down;
    for (int b = 0; b < 32; ++b)
        if (st.buttons[static_cast<size_t>(b)]) down.push_back(b);
    // Listing all 32 outputs also shows that no others were set.
    EXPECT_EQ(down, (std::vector<int>{0, 8, 11}));
}

TEST_F(PadFixture, LayoutYOtherwise) {
    auto& s = js.sticks[0];
    s.axes = {0.1f, 0.2f, 0.3f, 0.4f};
    // Four axes and twelve buttons do not fit the layout above, so the other one applies. Here raw
    // button 6 acts as the trigger and makes joyz[0] a full 1.0, and the second stick sits on axes
    // 2 and 3.
    s.buttons.assign(12, 0);
    s.buttons[1] = 1;  // -> output 0
    s.buttons[0] = 1;  // -> output 2
    s.buttons[6] = 1;  // left trigger
    // Raw 9 sets output 9 as well, because the last four buttons start at 12 - 4 = 8.
    s.buttons[9] = 1;  // -> output 7
    ASSERT_TRUE(poll(0));
    EXPECT_FLOAT_EQ(st.joyz[0], 1.0f);
    EXPECT_FLOAT_EQ(st.joyz[1], 0.0f);
    EXPECT_FLOAT_EQ(st.joyx[1], 0.3f);
    EXPECT_FLOAT_EQ(st.joyy[1], -0.4f);
    EXPECT_TRUE(st.buttons[0]);
    EXPECT_TRUE(st.buttons[2]);
    EXPECT_TRUE(st.buttons[7]);
    EXPECT_TRUE(st.buttons[9]) << "raw 9 is also the third-last raw button";
}

TEST_F(PadFixture, FewerThanFourButtonsReadNegativeSourcesAsUp) {
    auto& s = js.sticks[0];
    s.axes = {0, 0};
    // Counting back from two buttons, outputs 8 to 11 would read raw -2, -1, 0 and 1.
    s.buttons = {1, 1};
    ASSERT_TRUE(poll(0));
    // -4 and -3 fall before the first of two raw buttons; -2 and -1 are raw 0 and 1.
    EXPECT_FALSE(st.buttons[8]);
    EXPECT_FALSE(st.buttons[9]);
    EXPECT_TRUE(st.buttons[10]);
    EXPECT_TRUE(st.buttons[11]);
}

TEST_F(PadFixture, RecognisedGamepadMeansWhatLayoutXMeant) {
    auto& s = js.sticks[0];
    // The raw lists stay empty, so whatever comes out must come from the mapped values.
    s.gamepad = true;
    s.padAxes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.5f;
    // GLFW counts down as positive, the pad state counts up as positive: -1.0 becomes 1.0, and the
    // right stick's 0.5 becomes -0.5.
    s.padAxes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -1.0f;  // pushed up
    s.padAxes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = 0.5f;  // pulled down
    s.padAxes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = 1.0f;
    // A trigger at rest reads -1 in GLFW and must come out as 0, while a full pull stays 1.
    s.padAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    s.padButtons[GLFW_GAMEPAD_BUTTON_A] = 1;
    s.padButtons[GLFW_GAMEPAD_BUTTON_START] = 1;
    s.padButtons[GLFW_GAMEPAD_BUTTON_DPAD_UP] = 1;
    s.padButtons[GLFW_GAMEPAD_BUTTON_RIGHT_THUMB] = 1;
    ASSERT_TRUE(poll(0));
    EXPECT_FLOAT_EQ(st.joyx[0], 0.5f);
    EXPECT_FLOAT_EQ(st.joyy[0], 1.0f);
    EXPECT_FLOAT_EQ(st.joyy[1], -0.5f);
    EXPECT_FLOAT_EQ(st.joyz[0], 1.0f);
    EXPECT_FLOAT_EQ(st.joyz[1], 0.0f);
    std::vector<int> down;
    for (int b = 0; b < 32; ++b)
        if (st.buttons[static_cast<size_t>(b)]) down.push_back(b);
    // The outputs are not GLFW's own button numbers: A and Start keep 0 and 7, but the pad's up
    // goes from 11 to 9 and the right thumb from 10 to 13.
    EXPECT_EQ(down, (std::vector<int>{0, 7, 9, 13}));
}

}  // namespace
