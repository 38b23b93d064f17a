// Game-pad polling: assigns joysticks to pads and maps raw or standard gamepad state onto the pad record.
#include "host/glfw/Joystick.h"

#include <GLFW/glfw3.h>

#include <initializer_list>

#include "host/InputRecorder.h"
#include "host/glfw/BBGlfwGame.h"

// Turns connected joysticks into a fixed pad record of two sticks, two triggers and fourteen
// buttons. PollPad reads a JoystickSource, takes its recognised gamepad state when there is one,
// and otherwise decodes raw axes and buttons through one of two layout tables, with sourceValue
// doing the axis arithmetic. Pad numbers reach joystick ids through the shared pjoys table, which
// PollPad rebuilds when pad 0 is polled, so pad 0 has to be polled before the others for their
// assignment to be current. PollJoystick runs this against GLFW and hands the outcome to the
// recorders.
int pjoys[4] = {-1, -1, -1, -1};

namespace {

class GlfwJoystickSource : public JoystickSource {
  public:
    bool Present(int jid) override { return glfwJoystickPresent(jid) == GLFW_TRUE; }
    // Copies at most max values but answers the joystick's full count, so a caller has to clamp
    // the result before using it as a length.
    int Axes(int jid, float* out, int max) override {
        int n = 0;
        const float* a = glfwGetJoystickAxes(jid, &n);
        if (!a) return 0;
        for (int i = 0; i < n && i < max; ++i) out[i] = a[i];
        return n;
    }
    int Buttons(int jid, unsigned char* out, int max) override {
        int n = 0;
        const unsigned char* b = glfwGetJoystickButtons(jid, &n);
        if (!b) return 0;
        for (int i = 0; i < n && i < max; ++i) out[i] = b[i];
        return n;
    }
    bool Gamepad(int jid, unsigned char buttons[15], float axes[6]) override {
        GLFWgamepadstate st;
        if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &st)) return false;
        for (int i = 0; i < 15; ++i) buttons[i] = st.buttons[i];
        for (int i = 0; i < 6; ++i) axes[i] = st.axes[i];
        return true;
    }
};

// One output value from a source code: axis n as is, (axis + 1) / 2, (1 - axis) / 2, minus axis, or a button.
float sourceValue(int code, const float* axes, const unsigned char* buttons) {
    // The low four bits are the index and the range picks the form: 67 is 64 + 3 and gives
    // -axes[3], 134 is 128 + 6 and gives 1 or 0 for button 6.
    int n = code & 15;
    if (code < 16) return axes[n];
    if (code < 32) return (axes[n] + 1.0f) / 2.0f;
    if (code < 48) return (1.0f - axes[n]) / 2.0f;
    if (code >= 64 && code < 80) return -axes[n];
    if (code >= 128 && code < 144) return buttons[n] ? 1.0f : 0.0f;
    return 0.0f;
}

}  // namespace

JoystickSource* GlfwJoysticks() {
    static GlfwJoystickSource source;
    return &source;
}

bool PollPad(JoystickSource& source, int pad, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
             Array<bool>& buttons) {
    if (pad == 0) {
        // Present joysticks are packed in id order: with ids 2 and 5, pads 0 and 1 get them and
        // the rest stay -1. Losing a lower id moves later pads down at the next rebuild.
        int next = 0;
        for (int& p : pjoys) p = -1;
        for (int jid = 0; jid < 16 && next < 4; ++jid)
            if (source.Present(jid)) pjoys[next++] = jid;
    }
    // Nothing has been written to the record yet, so on false the arrays keep the caller's old
    // contents.
    if (pad < 0 || pad > 3 || pjoys[pad] < 0) return false;
    const int jid = pjoys[pad];
    for (size_t b = 0; b < buttons.size(); ++b) buttons[b] = false;

    unsigned char padButtons[15];
    float padAxes[6];
    if (source.Gamepad(jid, padButtons, padAxes)) {
        // A recognised gamepad: fill the record so it means what the classic layout meant.
        joyx[0] = padAxes[GLFW_GAMEPAD_AXIS_LEFT_X];
        joyy[0] = -padAxes[GLFW_GAMEPAD_AXIS_LEFT_Y];
        // Rescales -1..1 to 0..1, so a trigger halfway at 0 becomes 0.5.
        joyz[0] = (padAxes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1.0f) / 2.0f;
        joyx[1] = padAxes[GLFW_GAMEPAD_AXIS_RIGHT_X];
        joyy[1] = -padAxes[GLFW_GAMEPAD_AXIS_RIGHT_Y];
        joyz[1] = (padAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1.0f) / 2.0f;
        static const int map[14] = {
            GLFW_GAMEPAD_BUTTON_A,          GLFW_GAMEPAD_BUTTON_B,           GLFW_GAMEPAD_BUTTON_X,
            GLFW_GAMEPAD_BUTTON_Y,          GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER,
            GLFW_GAMEPAD_BUTTON_BACK,       GLFW_GAMEPAD_BUTTON_START,       GLFW_GAMEPAD_BUTTON_DPAD_LEFT,
            GLFW_GAMEPAD_BUTTON_DPAD_UP,    GLFW_GAMEPAD_BUTTON_DPAD_RIGHT,  GLFW_GAMEPAD_BUTTON_DPAD_DOWN,
            GLFW_GAMEPAD_BUTTON_LEFT_THUMB, GLFW_GAMEPAD_BUTTON_RIGHT_THUMB};
        for (int k = 0; k < 14; ++k) buttons[static_cast<size_t>(k)] = padButtons[map[k]] == GLFW_PRESS;
        return true;
    }

    float axes[16] = {0};
    unsigned char raw[32] = {0};
    int na = source.Axes(jid, axes, 6);
    int nb = source.Buttons(jid, raw, 32);
    if (na > 6) na = 6;
    if (nb > 32) nb = 32;
    for (int i = na; i < 16; ++i) axes[i] = 0;
    for (int i = nb; i < 32; ++i) raw[i] = 0;

    static const int axisX[6] = {0, 1, 2, 4, 67, 66};
    static const int axisY[6] = {0, 1, 134, 2, 67, 135};
    static const int buttonX[14] = {0, 1, 2, 3, 4, 5, 6, 7, -4, -3, -2, -1, 8, 9};
    static const int buttonY[14] = {1, 2, 0, 3, 4, 5, 8, 9, -4, -3, -2, -1, 10, 11};
    const bool layoutX = nb == 14 && na == 5;
    const int* axisSrc = layoutX ? axisX : axisY;
    const int* buttonSrc = layoutX ? buttonX : buttonY;
    float* outs[6] = {&joyx[0], &joyy[0], &joyz[0], &joyx[1], &joyy[1], &joyz[1]};
    for (int i = 0; i < 6; ++i) *outs[i] = sourceValue(axisSrc[i], axes, raw);
    for (int k = 0; k < 14; ++k) {
        int src = buttonSrc[k];
        // Negative entries count back from the last button: -4 with 14 buttons is 10. With three
        // buttons it stays at -1, and the range test below leaves that button unpressed.
        if (src < 0) src += nb;
        buttons[static_cast<size_t>(k)] = src >= 0 && src < 32 && raw[src] != 0;
    }
    return true;
}

bool BBGlfwGame::PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                              Array<bool>& buttons) {
    const bool connected = PollPad(*GlfwJoysticks(), port, joyx, joyy, joyz, buttons);
    for (InputRecorder* r : {recorder_, runRecorder_})
        if (r) r->RecordPad(port, connected, joyx, joyy, joyz, buttons);
    return connected;
}
