// InputRecorder: input events and pad changes of a real session, as script lines.
#include "host/InputRecorder.h"

#include <algorithm>

#include "host/Files.h"

// Turns live input into script lines: each recording method fills an InputEvent, Record stamps it
// with the current update, and put appends the line to the file or the string. Pads, device size
// and clock are compared with the state last seen, so unchanged state adds no lines. SetUpdate has
// to run before the events of its update are recorded. Finish writes the closing line, after which
// Ok() is false and further events are dropped.
InputRecorder::InputRecorder(const std::string& path) {
    // Never waits: a named pipe or a device given as the script is refused like a path that cannot be made.
    file_ = OpenRegularFile(path, "w");
    if (file_) std::fputs("# input recorded from a session; replay with vexmoor-replay\n", file_);
}

InputRecorder::InputRecorder(InMemory from)
    : inMemory_(true), base_(from.firstUpdate - 1), clockSeen_(false) {}

InputRecorder::~InputRecorder() {
    Finish();
}

void InputRecorder::put(const std::string& line) {
    if (file_) std::fputs(line.c_str(), file_);
    if (inMemory_) text_ += line;
}

void InputRecorder::Finish() {
    if (!Ok()) return;
    InputEvent e;
    e.kind = InputEvent::End;
    const int current = update_;
    // With update_ at 10 and the last event in 7, the end is 9; with an event already in 10, it is
    // 10. Record stamps from update_, so the field is changed for that one call.
    update_ = std::max(std::max(update_ - 1, lastRecorded_), 1);
    Record(e);
    update_ = current;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    inMemory_ = false;
}

void InputRecorder::Record(InputEvent e) {
    if (!Ok()) return;
    e.update = update_;
    lastRecorded_ = update_;
    std::string line = FormatInputEvent(e);
    line.push_back('\n');
    put(line);
}

void InputRecorder::RecordPad(int pad, bool connected, const Array<float>& joyx, const Array<float>& joyy,
                              const Array<float>& joyz, const Array<bool>& buttons) {
    if (pad < 0 || pad > 3) return;
    PadSeen& seen = pads_[pad];
    InputEvent e;
    e.a = pad;
    if (connected != seen.connected) {
        e.kind = connected ? InputEvent::PadConnect : InputEvent::PadDisconnect;
        Record(e);
        // Starts again from centred axes and released buttons, so whatever is held on connecting
        // is written below as changes.
        seen = PadSeen();
        seen.connected = connected;
    }
    if (!connected) return;
    const float axes[6] = {joyx[0], joyy[0], joyz[0], joyx[1], joyy[1], joyz[1]};
    for (int i = 0; i < 6; ++i) {
        if (axes[i] == seen.axes[i]) continue;
        e.kind = InputEvent::PadAxis;
        e.b = i;
        e.x = axes[i];
        Record(e);
        seen.axes[i] = axes[i];
    }
    for (int b = 0; b < 32; ++b) {
        const bool down = buttons[static_cast<size_t>(b)];
        if (down == seen.buttons[b]) continue;
        e.kind = down ? InputEvent::PadButtonDown : InputEvent::PadButtonUp;
        e.b = b;
        Record(e);
        seen.buttons[b] = down;
    }
}

void InputRecorder::RecordDeviceSize(int width, int height) {
    if (width == width_ && height == height_) return;
    // The first size is only remembered. Zero sizes get no line, because the parser accepts sizes
    // from 1.
    if (width_ >= 0 && width > 0 && height > 0) {
        InputEvent e;
        e.kind = InputEvent::Resize;
        e.a = width;
        e.b = height;
        Record(e);
    }
    width_ = width;
    height_ = height;
}

void InputRecorder::RecordClock(int ms) {
    // Before any clock line, a file recording expects 16 in update 1 and 50 in update 3.
    if (clockSeen_ && ms == ScriptClockAt(clockMs_, clockUpdate_, update_)) return;
    clockSeen_ = true;
    InputEvent e;
    e.kind = InputEvent::Clock;
    e.a = ms;
    Record(e);
    clockMs_ = ms;
    clockUpdate_ = update_;
}

void InputRecorder::Flush() {
    if (file_) std::fflush(file_);
}
