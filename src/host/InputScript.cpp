// Input scripts: parsing with line-numbered errors, and formatting for the recorder.
#include "host/InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Converts between input script text and InputEvent values, in both directions. ParseInputScript
// goes line by line: it splits a line into words, checks the update number and its order, lets the
// verb choose the event kind, and has the two converters here read numbers whole, so that "12x" is
// refused instead of read as 12. The first bad line stops it with a numbered message.
// FormatInputEvent does the reverse for one event, so a change to the line format has to be made
// in both functions, or recordings can no longer be replayed.
bool toInt(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool toFloat(const std::string& s, float& v) {
    // With nothing to convert, strtod returns 0 and leaves end on the terminator, so an empty
    // string could pass for a zero.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    // errno catches a number too large for a double, such as 1e999; the end check catches trailing
    // text, as in "1.5x"; isfinite catches "inf" and "nan", which strtod accepts.
    if (errno != 0 || *end != '\0' || !std::isfinite(d)) return false;
    // A value beyond the Float range would become infinite, which no script line can hold.
    if (!std::isfinite(static_cast<float>(d))) return false;
    v = static_cast<float>(d);
    return true;
}

}  // namespace

// Clears out first and appends events as lines pass, so after a failure out still holds the events
// before the bad line, with lastUpdate at 0; callers have to go by the return value. On success
// error is left as it was. A text with only blank lines and comments succeeds with no events and
// lastUpdate 0.
bool ParseInputScript(const std::string& text, InputScript& out, std::string& error) {
    out = InputScript();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int lastUpdate = 0;
    bool ended = false;
    // Returns false itself, so a check can report and leave in one statement; lineNo is captured
    // by reference and names the line being read.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        // The words are split at white space and are never empty, so w[0][0] exists. A # counts
        // only at the start of the first word: "5 end # done" is refused for its extra words.
        if (w.empty() || w[0][0] == '#') continue;
        // Comes after the skip above, so blank lines and comments may still follow the end line.
        if (ended) return fail("event after \"end\"");
        long update;
        // The upper bound also keeps the casts to int below within range.
        if (!toInt(w[0], update) || update < 1 || update > 100000000)
            return fail("update number must be a whole number from 1: \"" + w[0] + "\"");
        // Equal numbers are fine: several events may belong to one update, and they keep their
        // file order.
        if (update < lastUpdate) return fail("update numbers must not decrease");
        lastUpdate = static_cast<int>(update);
        if (w.size() < 2) return fail("missing event");
        InputEvent e;
        e.update = static_cast<int>(update);
        const std::string& verb = w[1];
        // Counts all words of the line, update and verb included: "12 key down 65" has four. It
        // has to pass before the argument readers run, since they index w without a check.
        auto need = [&](size_t n) { return w.size() == n; };
        // Reads into a long and checks the range before narrowing, so a huge value is reported and
        // not wrapped. For "12 key down 600" the message ends in "key code 600 is outside 1..511".
        auto intArg = [&](size_t i, long lo, long hi, int& dst, const char* what) {
            long v;
            if (!toInt(w[i], v)) return fail(std::string(what) + " is not a whole number: \"" + w[i] + "\"");
            if (v < lo || v > hi)
                return fail(std::string(what) + " " + w[i] + " is outside " + std::to_string(lo) + ".." +
                            std::to_string(hi));
            dst = static_cast<int>(v);
            return true;
        };
        auto floatArg = [&](size_t i, float& dst, const char* what) {
            if (!toFloat(w[i], dst)) return fail(std::string(what) + " is not a number: \"" + w[i] + "\"");
            return true;
        };
        if (verb == "key") {
            if (!need(4) || (w[2] != "down" && w[2] != "up")) return fail("expected: key down|up CODE");
            e.kind = w[2] == "down" ? InputEvent::KeyDown : InputEvent::KeyUp;
            if (!intArg(3, 1, 511, e.a, "key code")) return false;
        } else if (verb == "char") {
            if (!need(3)) return fail("expected: char CODE");
            e.kind = InputEvent::Char;
            if (!intArg(2, 0, 0x10FFFF, e.a, "character")) return false;
        } else if (verb == "mouse") {
            // A move has no button, so its line is one word shorter than the others and its
            // position starts at word 3 instead of 4.
            if (w.size() >= 3 && w[2] == "move") {
                if (!need(5)) return fail("expected: mouse move X Y");
                e.kind = InputEvent::MouseMove;
                if (!floatArg(3, e.x, "x") || !floatArg(4, e.y, "y")) return false;
            } else {
                if (!need(6) || (w[2] != "down" && w[2] != "up"))
                    return fail("expected: mouse down|up BUTTON X Y");
                e.kind = w[2] == "down" ? InputEvent::MouseDown : InputEvent::MouseUp;
                if (!intArg(3, 0, 2, e.a, "mouse button") || !floatArg(4, e.x, "x") || !floatArg(5, e.y, "y"))
                    return false;
            }
        } else if (verb == "touch") {
            if (!need(6) || (w[2] != "down" && w[2] != "up" && w[2] != "move"))
                return fail("expected: touch down|up|move FINGER X Y");
            e.kind = w[2] == "down" ? InputEvent::TouchDown
                     : w[2] == "up" ? InputEvent::TouchUp
                                    : InputEvent::TouchMove;
            if (!intArg(3, 0, 31, e.a, "finger") || !floatArg(4, e.x, "x") || !floatArg(5, e.y, "y"))
                return false;
        } else if (verb == "pad") {
            // Four words are the shortest pad line, and w[3] is read below. A wrong word count for
            // a known action falls through to the last branch, which gives the message for all pad
            // lines.
            if (w.size() < 4) return fail("expected: pad N connect|disconnect|axis|button ...");
            if (!intArg(2, 0, 3, e.a, "pad")) return false;
            if (w[3] == "connect" && need(4)) {
                e.kind = InputEvent::PadConnect;
            } else if (w[3] == "disconnect" && need(4)) {
                e.kind = InputEvent::PadDisconnect;
            } else if (w[3] == "axis" && need(6)) {
                e.kind = InputEvent::PadAxis;
                if (!intArg(4, 0, 5, e.b, "axis") || !floatArg(5, e.x, "axis value")) return false;
            } else if (w[3] == "button" && need(6) && (w[5] == "down" || w[5] == "up")) {
                e.kind = w[5] == "down" ? InputEvent::PadButtonDown : InputEvent::PadButtonUp;
                if (!intArg(4, 0, 31, e.b, "pad button")) return false;
            } else {
                return fail("expected: pad N connect|disconnect|axis I VALUE|button B down|up");
            }
        } else if (verb == "focus") {
            if (!need(3) || (w[2] != "lost" && w[2] != "gained")) return fail("expected: focus lost|gained");
            e.kind = w[2] == "lost" ? InputEvent::FocusLost : InputEvent::FocusGained;
        } else if (verb == "resize") {
            if (!need(4)) return fail("expected: resize WIDTH HEIGHT");
            e.kind = InputEvent::Resize;
            if (!intArg(2, 1, 16384, e.a, "width") || !intArg(3, 1, 16384, e.b, "height")) return false;
        } else if (verb == "clock") {
            if (!need(3)) return fail("expected: clock MILLISECONDS");
            e.kind = InputEvent::Clock;
            // The upper limit is the largest Int, where ScriptClockAt stops too.
            if (!intArg(2, 0, 2147483647, e.a, "clock")) return false;
        } else if (verb == "end") {
            if (!need(2)) return fail("expected: end");
            e.kind = InputEvent::End;
            // The end event is stored in the list like the others, and its update becomes
            // lastUpdate.
            ended = true;
        } else {
            return fail("unknown event \"" + verb + "\"");
        }
        out.events.push_back(e);
    }
    out.lastUpdate = lastUpdate;
    return true;
}

// Prints only the fields that belong to the event's kind, so values left in the others by a caller
// that reuses one event, as RecordPad does, never reach the script. Each kind needs a case here,
// because buf is filled nowhere else.
std::string FormatInputEvent(const InputEvent& e) {
    char buf[160];
    const int u = e.update;
    switch (e.kind) {
        case InputEvent::KeyDown:
            std::snprintf(buf, sizeof buf, "%d key down %d", u, e.a);
            break;
        case InputEvent::KeyUp:
            std::snprintf(buf, sizeof buf, "%d key up %d", u, e.a);
            break;
        case InputEvent::Char:
            std::snprintf(buf, sizeof buf, "%d char %d", u, e.a);
            break;
        case InputEvent::MouseDown:
            // Nine significant digits are enough to tell any two floats apart, so a position comes
            // back from the parser as the same value: 0.1f is written as 0.100000001. Fewer digits
            // could make a replay differ from its session.
            std::snprintf(buf, sizeof buf, "%d mouse down %d %.9g %.9g", u, e.a, e.x, e.y);
            break;
        case InputEvent::MouseUp:
            std::snprintf(buf, sizeof buf, "%d mouse up %d %.9g %.9g", u, e.a, e.x, e.y);
            break;
        case InputEvent::MouseMove:
            std::snprintf(buf, sizeof buf, "%d mouse move %.9g %.9g", u, e.x, e.y);
            break;
        case InputEvent::TouchDown:
        case InputEvent::TouchUp:
        case InputEvent::TouchMove:
            std::snprintf(buf, sizeof buf, "%d touch %s %d %.9g %.9g", u,
                          e.kind == InputEvent::TouchDown ? "down"
                          : e.kind == InputEvent::TouchUp ? "up"
                                                          : "move",
                          e.a, e.x, e.y);
            break;
        case InputEvent::PadConnect:
            std::snprintf(buf, sizeof buf, "%d pad %d connect", u, e.a);
            break;
        case InputEvent::PadDisconnect:
            std::snprintf(buf, sizeof buf, "%d pad %d disconnect", u, e.a);
            break;
        case InputEvent::PadAxis:
            // The pad number comes first and the axis index second, matching a and b as the parser
            // fills them.
            std::snprintf(buf, sizeof buf, "%d pad %d axis %d %.9g", u, e.a, e.b, e.x);
            break;
        case InputEvent::PadButtonDown:
            std::snprintf(buf, sizeof buf, "%d pad %d button %d down", u, e.a, e.b);
            break;
        case InputEvent::PadButtonUp:
            std::snprintf(buf, sizeof buf, "%d pad %d button %d up", u, e.a, e.b);
            break;
        case InputEvent::FocusLost:
            std::snprintf(buf, sizeof buf, "%d focus lost", u);
            break;
        case InputEvent::FocusGained:
            std::snprintf(buf, sizeof buf, "%d focus gained", u);
            break;
        case InputEvent::Resize:
            std::snprintf(buf, sizeof buf, "%d resize %d %d", u, e.a, e.b);
            break;
        case InputEvent::Clock:
            std::snprintf(buf, sizeof buf, "%d clock %d", u, e.a);
            break;
        case InputEvent::End:
            std::snprintf(buf, sizeof buf, "%d end", u);
            break;
    }
    return buf;
}
