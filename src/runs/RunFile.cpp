// Run files: the header's claims and start values, checked field by field, and the input script after it.
#include "runs/RunFile.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// Turns run file text into a RunFile and back. Parsing goes from cheap to costly: total size, the
// opening words, header lines one by one, required headers, then the input script and limits on
// what it may make the game do. The first problem stops the parse with a message in error.
// CheckRunShape comes last in both the full and the header-only parse, and FormatRunFile writes
// the header layout that the parser reads.
const char kMagic[] = "vexmoor run ";

// The whole text must be consumed, so "12x" is refused, and errno catches values that overflow
// long. On a false return v may already hold the rejected number, so callers use it only after
// true.
bool WholeNumber(const std::string& s, long lo, long hi, long& v) {
    if (s.empty() || s.size() > 12) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && v >= lo && v <= hi;
}

// Checks the value as a float too: "1e39" is finite as a double but becomes infinite as a float,
// so it is refused.
bool FiniteNumber(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(d) && std::isfinite(static_cast<float>(d));
}

bool Printable(const std::string& s) {
    // Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up pass. As signed chars they
    // would be negative and fall below 0x20.
    for (const unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Names hold no space, which lets a "set" line be split at its first gap.
bool StartName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (const char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_'))
            return false;
    return true;
}

// "YYYY-MM-DD HH:MM:SS" with digits where digits belong.
bool DateText(const std::string& s) {
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    if (s.size() != sizeof kShape - 1) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool digit = s[i] >= '0' && s[i] <= '9';
        if (kShape[i] == 'd' ? !digit : s[i] != kShape[i]) return false;
    }
    return true;
}

}  // namespace

RunEnd RunEndOf(int gameOutcome) {
    // 2 is complete and -1 is quit; every other value counts as over.
    return gameOutcome == 2 ? RunEnd::Complete : gameOutcome == -1 ? RunEnd::Quit : RunEnd::Over;
}

// These words must stay the ones ParseRunFile accepts for "outcome", or written files could not be
// read back.
const char* RunEndWord(RunEnd end) {
    switch (end) {
        case RunEnd::Complete:
            return "complete";
        case RunEnd::Quit:
            return "quit";
        case RunEnd::Over:
            break;
    }
    return "over";
}

bool LooksLikeRunFile(const std::string& text) {
    // The sizeof counts the terminating zero, hence the minus one: 12 characters are compared. A
    // shorter text compares unequal.
    return text.compare(0, sizeof kMagic - 1, kMagic) == 0;
}

// Clears out first, so nothing survives from an earlier parse. After a failure out may hold the
// fields read up to that point and must not be used as a run.
bool ParseRunFile(const std::string& text, RunFile& out, std::string& error, bool headerOnly) {
    out = RunFile();
    if (text.size() > kRunMaxBytes) {
        error = "the file is larger than " + std::to_string(kRunMaxBytes >> 20) + " MiB";
        return false;
    }
    if (!LooksLikeRunFile(text)) {
        error = "not a run file (it does not start with \"vexmoor run\")";
        return false;
    }
    size_t pos = 0;
    int lineNo = 0;
    // Captures lineNo by reference, so the message names the line being read. It returns false so
    // that a caller can report and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    std::set<std::string> seen;
    bool inScript = false;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // A last line without a line feed ends at the end of the text; pos then becomes size + 1,
        // which ends the loop.
        if (nl == std::string::npos) nl = text.size();
        ++lineNo;
        if (nl - pos > kRunMaxHeaderLine) return fail("header line longer than 1 MiB");
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Files with CRLF line ends read the same as those with plain line feeds.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t sp = line.find(' ');
        const std::string key = line.substr(0, sp);
        const std::string value = sp == std::string::npos ? "" : line.substr(sp + 1);
        long v = 0;
        if (lineNo == 1) {
            // LooksLikeRunFile has already matched the opening words, so this substr starts inside
            // the line or at its end and cannot throw. "vexmoor run 1" leaves "1".
            if (!WholeNumber(line.substr(sizeof kMagic - 1), 1, 1000000, v)) return fail("bad format number");
            if (v > kRunFormat)
                return fail("run format " + std::to_string(v) + " is newer than this game reads (up to " +
                            std::to_string(kRunFormat) + "); a later release plays it");
            out.format = static_cast<int>(v);
            continue;
        }
        if (line == "script") {
            inScript = true;
            break;
        }
        // Only "set" may repeat. The other keys are remembered here, and the same set later shows
        // which required ones are absent.
        if (key != "set" && !seen.insert(key).second) return fail("\"" + key + "\" given twice");
        if (key == "rules") {
            if (!WholeNumber(value, 1, 1000000, v)) return fail("rules must be a whole number from 1");
            out.rules = static_cast<int>(v);
        } else if (key == "game-version") {
            if (value.size() > 64 || !Printable(value))
                return fail("game-version must be printable, at most 64 characters");
            out.gameVersion = value;
        } else if (key == "station") {
            if (!WholeNumber(value, 1, 999, v)) return fail("station must be a whole number 1..999");
            out.station = static_cast<int>(v);
        } else if (key == "score") {
            if (!WholeNumber(value, 0, 2147483647, v)) return fail("score must be a whole number from 0");
            out.score = static_cast<int>(v);
        } else if (key == "outcome") {
            if (value == "complete")
                out.outcome = RunEnd::Complete;
            else if (value == "over")
                out.outcome = RunEnd::Over;
            else if (value == "quit")
                out.outcome = RunEnd::Quit;
            else
                return fail("outcome must be complete, over or quit");
        } else if (key == "date") {
            if (!DateText(value)) return fail("date must read YYYY-MM-DD HH:MM:SS");
            out.date = value;
        } else if (key == "check") {
            // Exactly 16 hexadecimal digits are 64 bits, so the conversion below cannot overflow.
            if (value.size() != 16 || value.find_first_not_of("0123456789abcdef") != std::string::npos)
                return fail("check must be 16 lower-case hexadecimal digits");
            out.check = std::strtoull(value.c_str(), nullptr, 16);
        } else if (key == "size") {
            // "1280 720" splits at index 4 into width 1280 and height 720. A second space would
            // land in the height and fail the number check.
            const size_t gap = value.find(' ');
            long w = 0, h = 0;
            if (gap == std::string::npos || !WholeNumber(value.substr(0, gap), 1, 16384, w) ||
                !WholeNumber(value.substr(gap + 1), 1, 16384, h))
                return fail("size must be WIDTH HEIGHT, each 1..16384");
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
        } else if (key == "state") {
            // The value is the whole rest of the line, spaces included, and may be empty; the
            // later check for required headers looks at the key alone.
            if (!Printable(value)) return fail("state holds a control character");
            out.state = value;
        } else if (key == "set") {
            const size_t gap = value.find(' ');
            const std::string name = value.substr(0, gap);
            const std::string number = gap == std::string::npos ? "" : value.substr(gap + 1);
            if (!StartName(name) || !FiniteNumber(number)) return fail("expected: set NAME NUMBER");
            if (out.start.size() >= kRunMaxStartValues) return fail("too many start values");
            // The number is kept as text, so FormatRunFile writes it back character for character.
            out.start.emplace_back(name, number);
        } else {
            return fail("unknown header \"" + key + "\"");
        }
    }
    // "game-version" and "set" are not required; without them those fields keep their defaults.
    for (const char* need : {"rules", "station", "score", "outcome", "date", "check", "size", "state"})
        if (!seen.count(need)) {
            error = "the header has no \"" + std::string(need) + "\" line";
            return false;
        }
    if (!inScript) {
        error = "no \"script\" line: the run has no input";
        return false;
    }
    if (headerOnly) return CheckRunShape(out, error);
    // When "script" is the last line and has no line feed, pos is past the end and substr would
    // throw; the clamp gives an empty script instead.
    out.scriptText = text.substr(pos < text.size() ? pos : text.size());
    std::string scriptError;
    if (!ParseInputScript(out.scriptText, out.script, scriptError)) {
        // The script's own line numbers start after the header.
        long scriptLine = 0;
        if (scriptError.rfind("line ", 0) == 0)
            scriptLine = std::strtol(scriptError.c_str() + 5, nullptr, 10);
        const size_t colon = scriptError.find(": ");
        error = "line " + std::to_string(lineNo + scriptLine) + ": " +
                (colon == std::string::npos ? scriptError : scriptError.substr(colon + 2));
        return false;
    }
    if (out.script.events.empty() || out.script.events.back().kind != InputEvent::End) {
        error = "the script has no \"end\" line";
        return false;
    }
    // The game turns pointer positions into whole pixels: they must stay far inside the Int range.
    for (const InputEvent& e : out.script.events) {
        const bool pointer = e.kind == InputEvent::MouseDown || e.kind == InputEvent::MouseUp ||
                             e.kind == InputEvent::MouseMove || e.kind == InputEvent::TouchDown ||
                             e.kind == InputEvent::TouchUp || e.kind == InputEvent::TouchMove;
        const float limit = pointer ? 1e6f : 1e3f;
        // Written as a negated "within the limit" so that NaN, which fails every comparison, is
        // refused as well.
        if ((pointer || e.kind == InputEvent::PadAxis) &&
            !(std::fabs(e.x) <= limit && std::fabs(e.y) <= limit)) {
            error = "update " + std::to_string(e.update) + ": " +
                    (pointer ? "pointer position" : "pad axis value") + " beyond " +
                    (pointer ? "1000000" : "1000");
            return false;
        }
    }
    if (out.script.lastUpdate > kRunMaxUpdates) {
        error = "the script runs " + std::to_string(out.script.lastUpdate) + " updates, more than " +
                std::to_string(kRunMaxUpdates);
        return false;
    }
    int resizes = 0;
    long reloading = 0;  // updates in which the game reloads its pictures after a size change
    const InputEvent* resized = nullptr;
    for (const InputEvent& e : out.script.events) {
        if (e.kind != InputEvent::Resize) continue;
        if (++resizes > kRunMaxResizes) {
            error = "update " + std::to_string(e.update) + ": the script changes the window size more than " +
                    std::to_string(kRunMaxResizes) + " times";
            return false;
        }
        // Each size change counts the updates until the next one, up to kRunReloadUpdates, so
        // overlapping reloads are not counted twice. Changes at updates 10 and 15 add at most 5
        // for the first.
        if (resized) reloading += std::min(e.update - resized->update, kRunReloadUpdates);
        resized = &e;
    }
    // The last change runs to the end of the script, with both ends included: a change at update
    // 90 of 100 covers 11 updates before the cap.
    if (resized) reloading += std::min(out.script.lastUpdate - resized->update + 1, kRunReloadUpdates);
    if (reloading > kRunMaxReloadUpdates) {
        error = "the script's window size changes make the game reload its pictures for more than " +
                std::to_string(kRunMaxReloadUpdates) + " updates";
        return false;
    }
    return CheckRunShape(out, error);
}

bool CheckRunShape(const RunFile& run, std::string& why) {
    // A run read whole ends with its "end" line; one read without its script has no events.
    const int updates = run.script.events.empty() ? kRunMaxUpdates : run.script.lastUpdate;
    // Both sides are widened to long long before multiplying, since points per update times
    // updates need not fit in an int. A score equal to the bound passes.
    if (static_cast<long long>(run.score) > static_cast<long long>(kRunMaxPointsPerUpdate) * updates) {
        why = "the score " + std::to_string(run.score) + " is more than a game of " +
              std::to_string(updates) + " updates can reach";
        return false;
    }
    return true;
}

// Values are written unchecked, so the caller supplies ones the parser accepts; a line feed inside
// a value would start a new header line.
std::string FormatRunFile(const RunFile& run) {
    char check[17];
    // Zero padding gives the 16 lower-case digits the parser insists on: 0xabc becomes
    // 0000000000000abc. The 17th byte holds the terminator.
    std::snprintf(check, sizeof check, "%016" PRIx64, run.check);
    std::string text = std::string(kMagic) + std::to_string(run.format) + "\n";
    text += "rules " + std::to_string(run.rules) + "\n";
    text += "game-version " + run.gameVersion + "\n";
    text += "station " + std::to_string(run.station) + "\n";
    text += "score " + std::to_string(run.score) + "\n";
    text += std::string("outcome ") + RunEndWord(run.outcome) + "\n";
    text += "date " + run.date + "\n";
    text += std::string("check ") + check + "\n";
    text += "size " + std::to_string(run.width) + " " + std::to_string(run.height) + "\n";
    text += "state " + run.state + "\n";
    for (const auto& [name, value] : run.start) text += "set " + name + " " + value + "\n";
    text += "script\n";
    // The script goes in verbatim, with nothing added after it, so its "end" line must already be
    // there.
    text += run.scriptText;
    return text;
}
