// Fuzz target: input scripts as the replay runner reads them. Any text is either refused with a
// "line N: ..." error naming one of its lines, or accepted with every field in its range, and the accepted
// events written out again read back to the same events.
#include <cstdint>
#include <string>

#include "host/InputScript.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!ParseInputScript(text, script, error)) {
        Check(error.rfind("line ", 0) == 0);
        const long line = std::stol(error.substr(5));
        long lines = 1;
        for (const char c : text) lines += c == '\n';
        Check(line >= 1 && line <= lines);
        return 0;
    }
    int last = 1;
    std::string again;
    for (const InputEvent& e : script.events) {
        Check(e.update >= last && e.update <= 100000000);
        last = e.update;
        switch (e.kind) {
            case InputEvent::KeyDown:
            case InputEvent::KeyUp:
                Check(e.a >= 1 && e.a <= 511);
                break;
            case InputEvent::MouseDown:
            case InputEvent::MouseUp:
                Check(e.a >= 0 && e.a <= 2);
                break;
            case InputEvent::PadConnect:
            case InputEvent::PadDisconnect:
            case InputEvent::PadAxis:
            case InputEvent::PadButtonDown:
            case InputEvent::PadButtonUp:
                Check(e.a >= 0 && e.a <= 3);
                Check(e.b >= 0 && e.b <= (e.kind == InputEvent::PadAxis ? 5 : 31));
                break;
            case InputEvent::Resize:
                Check(e.a >= 1 && e.b >= 1);
                break;
            default:
                break;
        }
        again += FormatInputEvent(e) + "\n";
    }
    Check(script.events.empty() || script.lastUpdate == script.events.back().update);
    InputScript reread;
    Check(ParseInputScript(again, reread, error));
    Check(reread.events.size() == script.events.size() && reread.lastUpdate == script.lastUpdate);
    for (size_t i = 0; i < script.events.size(); ++i)
        Check(FormatInputEvent(reread.events[i]) == FormatInputEvent(script.events[i]));
    return 0;
}
