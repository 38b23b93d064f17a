// BBWebGame: the page's canvas, clock, storage, keyboard, pointer, touch and game pads for the game.
#include "host/web/BBWebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "audio/openal/gxtkOpenALAudio.h"
#include "host/AudioReaders.h"
#include "host/ImageData.h"
#include "host/InputRecorder.h"
#include "host/KeyCodes.h"
#include "host/web/WebPage.h"

// Runs the game inside a browser page. Event callbacks find the host through the shared _webGame
// pointer, scale positions to canvas pixels and pass input to the event entry points; a touch is
// offered to the on-screen stick first and otherwise gets a finger slot. InstallEventHandlers
// starts the frame loop, and Frame settles page visibility, then steps the game unless the
// graphics context is lost. Pads are polled instead: PollJoystick reads them on request and lays
// the touch stick over pad 0. Pointer scaling and the stick's size depend on what OnCanvasSize
// last stored.
BBWebGame* BBWebGame::_webGame = nullptr;

namespace {

const char* const kCanvas = "#canvas";

// Keys whose browser action (scrolling, focus moves, the back page, search) would get in the way of play.
bool KeepFromBrowser(int key) {
    switch (key) {
        case KEY_BACKSPACE:
        case KEY_TAB:
        case KEY_SPACE:
        case KEY_PAGEUP:
        case KEY_PAGEDOWN:
        case KEY_END:
        case KEY_HOME:
        case KEY_LEFT:
        case KEY_UP:
        case KEY_RIGHT:
        case KEY_DOWN:
        case KEY_ENTER:
        case KEY_ESCAPE:
        case KEY_F1:
        case KEY_F2:
        case KEY_F3:
        case KEY_F4:
            return true;
        default:
            return false;
    }
}

// The first character of a UTF-8 key name when the name is exactly one character, else 0.
int SingleCharacter(const char* s) {
    // The lead byte gives the length and each further byte adds six bits: C3 A9 starts as 3 and
    // ends as 3 * 64 + 41 = 233. A name such as "Enter" has more text after its first character
    // and gives 0.
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    int c = 0, n = 0;
    if (u[0] < 0x80) {
        c = u[0], n = 1;
    } else if ((u[0] & 0xE0) == 0xC0) {
        c = u[0] & 0x1F, n = 2;
    } else if ((u[0] & 0xF0) == 0xE0) {
        c = u[0] & 0x0F, n = 3;
    } else if ((u[0] & 0xF8) == 0xF0) {
        c = u[0] & 0x07, n = 4;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        // A terminating zero fails this test as well, so a cut-off sequence stops here before
        // anything past the end is read.
        if ((u[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (u[i] & 0x3F);
    }
    return u[n] == 0 ? c : 0;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    // The answer tells the browser whether to drop its own action for the key; with no host, keys
    // stay with the browser.
    BBWebGame* host = BBWebGame::_webGame;
    if (!host) return EM_FALSE;
    const int key = BBWebGame::CodeToKey(e->code);
    if (type == EMSCRIPTEN_EVENT_KEYUP) {
        if (key) host->KeyEvent(kEventKeyUp, key);
        return key && KeepFromBrowser(key);
    }
    // F11 is the page's (full screen), with the browser's own gesture.
    if (key == KEY_F11) return EM_FALSE;
    // KeyChar supplies characters for control and navigation keys. Their browser names, such as
    // "Enter", are longer than one character, so the text step below does not send them a second
    // time.
    if (key) {
        host->KeyEvent(kEventKeyDown, key);
        if (int ch = BBWebGame::KeyChar(key)) host->KeyEvent(kEventKeyChar, ch);
    }
    // Text: the key's character unless a command key is held (those are the browser's shortcuts).
    const int ch = SingleCharacter(e->key);
    // The key-down event has already gone out, so the game still sees a letter pressed with Ctrl;
    // what a command key holds back is the text character and the blocking of the browser's
    // shortcut.
    const bool command = e->ctrlKey || e->metaKey || e->altKey;
    if (ch >= 32 && ch != 127 && !command) host->KeyEvent(kEventKeyChar, ch);
    if (command) return EM_FALSE;
    return (key && KeepFromBrowser(key)) || (ch >= 32 && ch != 127) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    BBWebGame* host = BBWebGame::_webGame;
    if (!host) return EM_FALSE;
    // Event positions are in CSS pixels and the game works in canvas pixels: at a ratio of 2, 100
    // becomes 200.
    const float x = static_cast<float>(e->targetX * host->pixelRatioX);
    const float y = static_cast<float>(e->targetY * host->pixelRatioY);
    // The game's buttons are left 0, right 1, middle 2; the browser's left 0, middle 1, right 2.
    static const int kButton[3] = {0, 2, 1};
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
        case EMSCRIPTEN_EVENT_MOUSEUP:
            // Further buttons have no entry in kButton, so they have to be turned away before the
            // table is indexed.
            if (e->button > 2) return EM_FALSE;
            host->MouseEvent(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kEventMouseDown : kEventMouseUp,
                             kButton[e->button], x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            host->MouseEvent(kEventMouseMove, -1, x, y);
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    BBWebGame* host = BBWebGame::_webGame;
    if (!host) return EM_FALSE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers this event is not about; handling them would repeat their
        // down or up.
        if (!t.isChanged) continue;
        const float x = static_cast<float>(t.targetX * host->pixelRatioX);
        const float y = static_cast<float>(t.targetY * host->pixelRatioY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: {
                // A finger the stick takes gets no slot, so its later events do not reach the game
                // as touches.
                if (host->StickDown(t.identifier, x, y)) break;
                // With every slot taken this is -1 and the touch is dropped; its moves and its end
                // then find no slot either.
                const int slot = host->FingerSlot(t.identifier, true);
                if (slot >= 0) host->TouchEvent(kEventTouchDown, slot, x, y);
                break;
            }
            case EMSCRIPTEN_EVENT_TOUCHMOVE: {
                if (host->StickMove(t.identifier, x, y)) break;
                const int slot = host->FingerSlot(t.identifier, false);
                if (slot >= 0) host->TouchEvent(kEventTouchMove, slot, x, y);
                break;
            }
            default: {  // end and cancel
                if (host->StickUp(t.identifier)) break;
                const int slot = host->FingerSlot(t.identifier, false);
                if (slot >= 0) {
                    host->TouchEvent(kEventTouchUp, slot, x, y);
                    host->Lift(slot);
                }
                break;
            }
        }
    }
    // No scrolling, zooming or mouse events made up from the touches.
    return EM_TRUE;
}

EM_BOOL OnContextEvent(int type, const void*, void*) {
    BBWebGame* host = BBWebGame::_webGame;
    if (!host) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) {
        host->OnContextLost();
    } else {
        host->OnContextRestored();
    }
    // Handled: for a lost context this asks the browser to give it back when it can.
    return EM_TRUE;
}

void OnFrame() {
    // The destructor clears the pointer, so a frame that comes after it does nothing.
    if (BBWebGame::_webGame) BBWebGame::_webGame->Frame();
}

}  // namespace

BBWebGame::BBWebGame() {
    _webGame = this;
    start_ = emscripten_get_now();
    // FingerSlot treats a negative entry as free. A slot left at 0 would look like a finger whose
    // identifier is 0.
    for (long& f : fingers_) f = -1;
}

BBWebGame::~BBWebGame() {
    // A later host may have taken over the pointer, and it must not be cleared from under it.
    if (_webGame == this) _webGame = nullptr;
}

double BBWebGame::Now() {
    // Seconds since construction; Millisecs gives the same span in whole milliseconds.
    return (emscripten_get_now() - start_) / 1000.0;
}

int BBWebGame::Millisecs() {
    return static_cast<int>(emscripten_get_now() - start_);
}

void BBWebGame::CurrentContextSize(int* width, int* height) {
    *width = canvasWidth_;
    *height = canvasHeight_;
}

Array<BBDisplayMode> BBWebGame::GetDisplayModes() {
    Array<BBDisplayMode> out;
    // The canvas as it is now is the single mode on offer.
    BBDisplayMode m;
    m.width = canvasWidth_;
    m.height = canvasHeight_;
    out.push_back(m);
    return out;
}

BBDisplayMode* BBWebGame::GetDesktopMode() {
    BBDisplayMode* m = new BBDisplayMode();
    m->width = canvasWidth_;
    m->height = canvasHeight_;
    return m;
}

void BBWebGame::SetWindowInDesktopDepth(int, int, bool fullscreen) {
    // The requested size is ignored; just the full-screen wish reaches the page.
    WebPageSetFullscreen(fullscreen);
}

void BBWebGame::SetDeviceWindow(int, int, int flags) {
    // Bit 0 alone decides: flags of 5 ask for full screen, flags of 4 do not.
    WebPageSetFullscreen((flags & 1) != 0);
}

void BBWebGame::SetMouseVisible(bool visible) {
    WebPageSetCursorVisible(visible);
}

void BBWebGame::OpenUrl(const String& url) {
    WebPageOpenUrl(url.ToUtf8());
}

String BBWebGame::PathToFilePath(const String& path) {
    if (!path.StartsWith("tarvek:")) return path;
    if (path.StartsWith("tarvek://data/")) return String(kDataDir) + "/" + path.Slice(14);
    if (path.StartsWith("tarvek://internal/")) return String(kSaveDir) + "/internal/" + path.Slice(18);
    if (path.StartsWith("tarvek://external/")) return String(kSaveDir) + "/external/" + path.Slice(18);
    return String();
}

unsigned char* BBWebGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
    return gxtkLoadImageFile(*this, path, width, height, depth);
}

unsigned char* BBWebGame::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                        int* hertz) {
    return LoadAudioFile(*this, path, length, channels, format, hertz);
}

gxtkAudio* BBWebGame::CreateAudioDevice() {
    return new gxtkOpenALAudio();
}

int BBWebGame::SaveState(const String& text) {
    const int rc = BBGame::SaveState(text);
    // Runs whatever the save returned, and its own outcome is not part of the result.
    bbWebSyncStorage();
    return rc;
}

void BBWebGame::Quit() {
    // The frame loop is cancelled first so that it asks for no more updates, and storage is synced
    // before the base class finishes the game.
    emscripten_cancel_main_loop();
    bbWebSyncStorage();
    WebPageEnded();
    BBGame::Quit();
}

void BBWebGame::OnCanvasSize(int width, int height) {
    // Sizes below 1 are dropped because StickMove divides by a radius taken from the shorter side.
    if (width < 1 || height < 1) return;
    canvasWidth_ = width;
    canvasHeight_ = height;
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth > 0 && cssHeight > 0) {
        // Canvas pixels per CSS pixel: a canvas 1600 wide shown at 800 gives 2. When the shown
        // size cannot be read, the earlier ratios stay.
        pixelRatioX = width / cssWidth;
        pixelRatioY = height / cssHeight;
    }
    recordAll(InputEvent::Resize, width, static_cast<float>(height));
}

void BBWebGame::OnVisibility(bool visible) {
    // The change is just noted here and Frame acts on it. Hiding and showing again between two
    // frames leaves the flag set with the page visible, and Frame then finds nothing to suspend or
    // resume.
    if (visible != visible_) visibilityChanged_ = true;
    visible_ = visible;
}

void BBWebGame::OnContextLost() {
    contextLost_ = true;
}

void BBWebGame::OnContextRestored() {
    // A restore with no loss before it is ignored, so graphicsSeq rises once for each loss that
    // was made good.
    if (!contextLost_) return;
    contextLost_ = false;
    ++graphicsSeq;
    // No catching up on the updates missed while the context was away.
    schedule_.Restart();
}

void BBWebGame::InstallEventHandlers() {
    // Keys are watched on the window because a canvas gets them only while it has the focus.
    // Pointer and touch handlers sit on the canvas, so their target positions are measured from
    // its corner.
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(window, nullptr, EM_FALSE, OnKey);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, OnContextEvent);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, OnContextEvent);
    // The browser's frames drive the game from now on.
    emscripten_set_main_loop(OnFrame, 0, 0);
}

int BBWebGame::FingerSlot(long identifier, bool take) {
    // Known fingers are looked up before a free slot is taken, so a repeated start for the same
    // finger reuses its slot instead of filling a second one.
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingers_[i] == identifier) return i;
    if (!take) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (fingers_[i] < 0) {
            fingers_[i] = identifier;
            return i;
        }
    }
    return -1;
}

// The stick's radius is an eighth of the canvas's shorter side; it takes fingers on the left 40 % of the
// canvas, below the top fifth (where the pause button sits).
namespace {
constexpr float kStickRadius = 0.125f, kStickWidth = 0.4f, kStickTop = 0.2f;
}

void BBWebGame::SetTouchStickEnabled(bool enabled) {
    if (enabled == stickEnabled_) return;
    stickEnabled_ = enabled;
    if (!enabled && stickFinger_ >= 0) {
        // The finger stays taken (its later events go nowhere) but steers no more.
        stickX_ = stickY_ = 0;
        WebPageShowStick(false, 0, 0, 0, 0, 0);
    }
}

bool BBWebGame::StickDown(long identifier, float x, float y) {
    if (!stickEnabled_ || stickFinger_ >= 0) return false;
    // On a canvas of 1000 by 500 this accepts x below about 400 and y from about 100 downward.
    if (x >= kStickWidth * static_cast<float>(canvasWidth_) ||
        y < kStickTop * static_cast<float>(canvasHeight_))
        return false;
    stickFinger_ = identifier;
    // The centre is wherever the finger lands, so the stick starts at rest; StickMove then draws
    // it.
    stickCentreX_ = x;
    stickCentreY_ = y;
    stickX_ = stickY_ = 0;
    return StickMove(identifier, x, y);
}

bool BBWebGame::StickMove(long identifier, float x, float y) {
    if (identifier != stickFinger_) return false;
    if (!stickEnabled_) return true;
    const float radius =
        kStickRadius * static_cast<float>(canvasWidth_ < canvasHeight_ ? canvasWidth_ : canvasHeight_);
    // Measured in radii, so 1 is the rim. With a shorter side of 800 the radius is 100: a finger
    // 150 to the right of the centre gives 1.5, the centre moves 50 to the right and stickX_ ends
    // at 1. A finger exactly on the centre has length 0 and skips the divisions by length.
    float dx = (x - stickCentreX_) / radius, dy = (y - stickCentreY_) / radius;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 1) {
        // A thumb pushed past the rim drags the centre along behind it.
        stickCentreX_ = x - dx / length * radius;
        stickCentreY_ = y - dy / length * radius;
        dx /= length;
        dy /= length;
    }
    stickX_ = dx;
    stickY_ = dy;
    // The page is given CSS pixels, so the canvas values are divided by the ratios again.
    WebPageShowStick(true, stickCentreX_ / pixelRatioX, stickCentreY_ / pixelRatioY, x / pixelRatioX,
                     y / pixelRatioY, radius / pixelRatioX);
    return true;
}

bool BBWebGame::StickUp(long identifier) {
    if (identifier != stickFinger_) return false;
    // This happens even when the stick was switched off while held; otherwise StickDown would
    // refuse every later finger.
    stickFinger_ = -1;
    stickX_ = stickY_ = 0;
    WebPageShowStick(false, 0, 0, 0, 0, 0);
    return true;
}

void BBWebGame::Frame() {
    // A hidden page gets no frames in most browsers, and a few slow ones: the game pauses as on the
    // desktop when its window loses the focus, and the schedule starts again when it is shown.
    if (visibilityChanged_) {
        visibilityChanged_ = false;
        // Checking suspended_ too keeps the game from being suspended or resumed twice.
        if (!visible_ && !suspended_) {
            SuspendGame();
            schedule_.Restart();
        } else if (visible_ && suspended_) {
            ResumeGame();
            schedule_.Restart();
        }
    }
    // Comes after the visibility step, so a page hidden while its context is lost still pauses the
    // game.
    if (contextLost_) return;
    StepFrame(*this);
    if (afterFrame) afterFrame();
}

bool BBWebGame::PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                             Array<bool>& buttons) {
    // The browser's pads, in the order it numbers them, read by the browser's standard mapping (which it
    // gives the common pads) as the desktop reads its recognised gamepads.
    bool connected = false;
    // Buttons are cleared even when the port has no pad, while the axes then keep the caller's
    // values unless the touch stick fills them.
    for (size_t b = 0; b < buttons.size(); ++b) buttons[b] = false;
    // One sample serves all ports, so port 0 has to be polled first for the others to read fresh
    // state.
    if (port == 0) emscripten_sample_gamepad_data();
    const int count = emscripten_get_num_gamepads();
    int seen = 0;
    EmscriptenGamepadEvent pad;
    for (int i = 0; i < count && i < 16 && !connected; ++i) {
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        // Counts connected pads alone, so ports are packed: with browser pads 0 and 2 connected,
        // port 1 reads pad 2.
        if (seen++ != port) continue;
        connected = true;
        // A pad with fewer axes or buttons than the standard mapping reads as 0 or unpressed
        // there.
        auto axis = [&](int n) { return n < pad.numAxes ? static_cast<float>(pad.axis[n]) : 0.0f; };
        auto analog = [&](int n) {
            return n < pad.numButtons ? static_cast<float>(pad.analogButton[n]) : 0.0f;
        };
        auto digital = [&](int n) { return n >= 0 && n < pad.numButtons && pad.digitalButton[n] != 0; };
        joyx[0] = axis(0);
        // The browser counts down as positive and the record counts up, so a stick pushed fully
        // up, -1, becomes 1.
        joyy[0] = -axis(1);
        joyx[1] = axis(2);
        joyy[1] = -axis(3);
        // The standard mapping: A B X Y, bumpers, triggers 6 and 7, back 8, start 9, thumbs 10 and 11,
        // pad up 12, down 13, left 14, right 15. The game's order: A B X Y LB RB back start left up right
        // down, left thumb, right thumb.
        static const int kStandard[14] = {0, 1, 2, 3, 4, 5, 8, 9, 14, 12, 15, 13, 10, 11};
        // Triggers are analog buttons here and already run from 0 to 1, so they need no rescaling
        // as GLFW's do.
        joyz[0] = analog(6);
        joyz[1] = analog(7);
        for (size_t k = 0; k < 14 && k < buttons.size(); ++k) buttons[k] = digital(kStandard[k]);
    }
    // The touch stick is pad 0's left stick (a pad's own stick counts when the finger is off it).
    if (port == 0 && stickEnabled_ && stickFinger_ >= 0) {
        if (!connected) {
            // No pad has filled the record, so stale axes are cleared before the stick is put in.
            // joyx sets the length for all three arrays, so the other two must be at least as
            // long.
            for (size_t a = 0; a < joyx.size(); ++a) joyx[a] = joyy[a] = joyz[a] = 0;
            connected = true;
        }
        // Replaces the left stick alone; a connected pad's right stick, triggers and buttons stay
        // in force.
        joyx[0] = stickX_;
        joyy[0] = -stickY_;
    }
    // Recording comes after the touch stick is mixed in, so it holds exactly what the game is
    // given.
    for (InputRecorder* r : {recorder_, runRecorder_})
        if (r) r->RecordPad(port, connected, joyx, joyy, joyz, buttons);
    return connected;
}

int BBWebGame::CodeToKey(const char* code) {
    if (!code || !code[0]) return 0;
    // Length and prefix are matched before the last character is used. "KeyA" gives 65 and
    // "Digit7" gives 55, the characters' own codes.
    const size_t n = std::strlen(code);
    // KeyA..KeyZ, Digit0..Digit9, Numpad0..Numpad9, F1..F12.
    if (n == 4 && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z') return code[3];
    if (n == 6 && std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9') return code[5];
    if (n == 7 && std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9')
        return KEY_NUM0 + (code[6] - '0');
    // "F12" gives KEY_F1 + 11, while "F13" gives 0. Returning 0 at once is fine because no name in
    // the table below starts with F.
    if (code[0] == 'F' && (n == 2 || n == 3)) {
        int f = 0;
        for (size_t i = 1; i < n; ++i) {
            if (code[i] < '0' || code[i] > '9') return 0;
            f = f * 10 + (code[i] - '0');
        }
        return f >= 1 && f <= 12 ? KEY_F1 + f - 1 : 0;
    }
    // Left and right Shift share one key, as do the Controls and the two Enters. The game cannot
    // tell them apart, and letting go of one reports the key as up even while its twin is held.
    static const struct {
        const char* code;
        int key;
    } kNamed[] = {
        {"Space", KEY_SPACE},
        {"Quote", 222},
        {"Comma", 188},
        {"Minus", 189},
        {"Period", 190},
        {"Slash", 191},
        {"Semicolon", KEY_SEMICOLON},
        {"Equal", KEY_EQUALS},
        {"BracketLeft", 219},
        {"Backslash", 220},
        {"BracketRight", 221},
        {"Backquote", 192},
        {"Escape", KEY_ESCAPE},
        {"Enter", KEY_ENTER},
        {"NumpadEnter", KEY_ENTER},
        {"Tab", KEY_TAB},
        {"Backspace", KEY_BACKSPACE},
        {"Insert", KEY_INSERT},
        {"Delete", KEY_DELETE},
        {"ArrowRight", KEY_RIGHT},
        {"ArrowLeft", KEY_LEFT},
        {"ArrowDown", KEY_DOWN},
        {"ArrowUp", KEY_UP},
        {"PageUp", KEY_PAGEUP},
        {"PageDown", KEY_PAGEDOWN},
        {"Home", KEY_HOME},
        {"End", KEY_END},
        {"NumpadDecimal", KEY_NUMDECIMAL},
        {"NumpadDivide", KEY_NUMDIVIDE},
        {"NumpadMultiply", KEY_NUMMULTIPLY},
        {"NumpadSubtract", KEY_NUMSUBTRACT},
        {"NumpadAdd", KEY_NUMADD},
        {"ShiftLeft", KEY_SHIFT},
        {"ShiftRight", KEY_SHIFT},
        {"ControlLeft", KEY_CONTROL},
        {"ControlRight", KEY_CONTROL},
    };
    // Names have to match exactly. An unknown one gives 0, which OnKey takes as no key, so its
    // text character can still get through.
    for (const auto& k : kNamed)
        if (std::strcmp(code, k.code) == 0) return k.key;
    return 0;
}

int BBWebGame::KeyChar(int key) {
    // Control keys answer their own code. Navigation keys get bit 0x10000 added, which sets them
    // apart from ASCII text: a key code of 0x21 would come out as 0x10021 and not as "!". For 0,
    // OnKey sends no extra character.
    switch (key) {
        case KEY_BACKSPACE:
        case KEY_TAB:
        case KEY_ENTER:
        case KEY_ESCAPE:
            return key;
        case KEY_PAGEUP:
        case KEY_PAGEDOWN:
        case KEY_END:
        case KEY_HOME:
        case KEY_LEFT:
        case KEY_UP:
        case KEY_RIGHT:
        case KEY_DOWN:
        case KEY_INSERT:
            return key | 0x10000;
        case KEY_DELETE:
            return 127;
        default:
            return 0;
    }
}
