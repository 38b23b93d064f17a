// Input scripts: one input event per line, keyed by the update it arrives before; read by the replay
// runner and written by the recorder of a real session.
//
//   <update> key down|up <code 1..511>      <update> char <code>
//   <update> mouse down|up <button 0..2> <x> <y>     <update> mouse move <x> <y>
//   <update> touch down|up|move <finger 0..31> <x> <y>
//   <update> pad <0..3> connect|disconnect           <update> pad <0..3> axis <0..5> <value>
//   <update> pad <0..3> button <0..31> down|up       <update> focus lost|gained
//   <update> resize <width> <height>                 <update> clock <milliseconds>
//   <update> end
// Blank lines and lines starting with # are ignored. Events of update u are delivered after update u - 1
// and before update u; "end" names the last update to run. Pad axes 0..5 are left x, left y, left trigger,
// right x, right y, right trigger as the game reads them.
// The clock reads exactly 1000/60 ms more in each update than in the one before, from 0 before the first;
// a clock line sets what it reads in its update, and the updates after it go on from there. A recording
// has a clock line wherever the real clock was not where that rule puts it.
#pragma once

#include <string>
#include <vector>

struct InputEvent {
    enum Kind {
        KeyDown,
        KeyUp,
        Char,
        MouseDown,
        MouseUp,
        MouseMove,
        TouchDown,
        TouchUp,
        TouchMove,
        PadConnect,
        PadDisconnect,
        PadAxis,
        PadButtonDown,
        PadButtonUp,
        FocusLost,
        FocusGained,
        Resize,
        Clock,
        End
    };
    int update = 0;
    Kind kind = End;
    int a = 0, b = 0;    // code / button / finger / pad / width / milliseconds, axis or button index / height
    float x = 0, y = 0;  // pointer or touch position, or axis value (x)
};

struct InputScript {
    std::vector<InputEvent> events;  // in file order, updates never decreasing
    int lastUpdate = 0;              // the "end" update, or the last event's update
};

// What the clock reads in update `update` (counting updates that ran, from 1) when it read `baseMs` in
// update `baseUpdate` and nothing set it since. The clock is an Int of milliseconds: it stops at the
// largest Int rather than passing it (a clock line may set it as high as that), and it never reads below 0.
inline int ScriptClockAt(int baseMs, int baseUpdate, int update) {
    const double ms = baseMs + (static_cast<double>(update) - baseUpdate) * 1000.0 / 60.0;
    if (!(ms < 2147483647.0)) return 2147483647;
    if (!(ms > 0.0)) return 0;
    return static_cast<int>(ms);
}

// Parses a script; on error returns false with "line N: what is wrong" in error.
bool ParseInputScript(const std::string& text, InputScript& out, std::string& error);
// One event as a script line (without line feed).
std::string FormatInputEvent(const InputEvent& e);
