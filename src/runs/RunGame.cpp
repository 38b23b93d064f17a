// The start values of a run, by name, and the play check.
#include "runs/RunGame.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/MyApp.h"
#include "app/App.h"
#include "game/Names.h"
#include "input/InputDevice.h"
#include "replay/Digest.h"

namespace {

constexpr int kMax = 2147483647;
constexpr int kPos = 1000000;        // pointer and slide positions, far beyond any screen
constexpr float kFloatLimit = 1e9f;  // every Float start value: finite and within this, so that the
                                     // game's conversions to Int stay defined

// Each value with the range the game can leave it in; a run claiming anything else is refused.
struct IntField {
    const char* name;
    int c_MyApp::*field;
    int lo, hi;
};
struct FloatField {
    const char* name;
    float c_MyApp::*field;
};

// Fields that outlive a game and are read by the next one before they are set again.
const IntField kInts[] = {
    {"mode", &c_MyApp::mode, kModeLoadGame, kModeLoadGame},
    {"level", &c_MyApp::level, 1, 999},
    {"controlMode", &c_MyApp::controlMode, 0, 2},
    {"fullscreen", &c_MyApp::fullscreen, 0, 1},
    {"menuRow", &c_MyApp::menuRow, 0, 999},
    {"frameCount", &c_MyApp::frameCount, 0, kMax},
    {"hudHidden", &c_MyApp::hudHidden, 0, 1},
    {"musicOn", &c_MyApp::musicOn, 0, 1},
    {"lastChar", &c_MyApp::lastChar, -1, 0x10FFFF},
    {"pointerX", &c_MyApp::pointerX, -kPos, kPos},
    {"pointerY", &c_MyApp::pointerY, -kPos, kPos},
    {"pointerPrevX", &c_MyApp::pointerPrevX, -kPos, kPos},
    {"pointerPrevY", &c_MyApp::pointerPrevY, -kPos, kPos},
    {"pointerWasDown", &c_MyApp::pointerWasDown, 0, 1},
    {"pointerDown", &c_MyApp::pointerDown, 0, 1},
    {"clickLatch", &c_MyApp::clickLatch, 0, 1},
    {"controlLatch", &c_MyApp::controlLatch, 0, 1},
    {"inputDelay", &c_MyApp::inputDelay, 0, 1000},
    {"menuPanelA", &c_MyApp::menuPanelA, 0, 1},
    {"optionsOpen", &c_MyApp::optionsOpen, 0, 1},
    {"menuPanelB", &c_MyApp::menuPanelB, 0, 1},
    {"optionsSlide", &c_MyApp::optionsSlide, 0, 30},
    {"optionsKeyLatch", &c_MyApp::optionsKeyLatch, 0, 1},
    {"optionsPointerLatch", &c_MyApp::optionsPointerLatch, 0, 1},
    {"optionsItem", &c_MyApp::optionsItem, -1, 16},
    {"pauseChoice", &c_MyApp::pauseChoice, -1, 16},
    {"pauseSlide", &c_MyApp::pauseSlide, -kPos, kPos},
    {"pauseItem", &c_MyApp::pauseItem, -1, 16},
    {"shownScore", &c_MyApp::shownScore, 0, kMax},
    {"scoreRank", &c_MyApp::scoreRank, -1, 3},
    {"sfxChannelCursor", &c_MyApp::sfxChannelCursor, 0, 32},
    {"spinnerAngle", &c_MyApp::spinnerAngle, -kMax, kMax},
    {"updateLastMs", &c_MyApp::updateLastMs, -kMax, kMax},
    {"updateFpsNow", &c_MyApp::updateFpsNow, -kMax, kMax},
    {"updateFps", &c_MyApp::updateFps, -kMax, kMax},
    {"menuFocus", &c_MyApp::menuFocus, 0, 2},
};
const FloatField kFloats[] = {
    {"menuScroll", &c_MyApp::menuScroll},
    {"panelSlide", &c_MyApp::panelSlide},
    {"moveX", &c_MyApp::moveX},
    {"moveY", &c_MyApp::moveY},
    {"keyRampX", &c_MyApp::keyRampX},
    {"keyRampY", &c_MyApp::keyRampY},
    {"spiroAngleA", &c_MyApp::spiroAngleA},
    {"spiroAngleB", &c_MyApp::spiroAngleB},
    {"spiroSpeed", &c_MyApp::spiroSpeed},
    {"spiroHue", &c_MyApp::spiroHue},
    {"spiroRadius", &c_MyApp::spiroRadius},
    {"clearRed", &c_MyApp::clearRed},
    {"clearGreen", &c_MyApp::clearGreen},
    {"clearBlue", &c_MyApp::clearBlue},
    {"clearAlpha", &c_MyApp::clearAlpha},
    {"bgTargetRed", &c_MyApp::bgTargetRed},
    {"bgTargetGreen", &c_MyApp::bgTargetGreen},
    {"bgTargetBlue", &c_MyApp::bgTargetBlue},
    {"bgRed", &c_MyApp::bgRed},
    {"bgGreen", &c_MyApp::bgGreen},
    {"bgBlue", &c_MyApp::bgBlue},
};

// Arrays whose elements from `from` on outlive a game; listed by their non-zero elements.
struct IntArray {
    const char* name;
    Array<int> c_MyApp::*field;
    size_t from;  // in the file's numbering
    int lo, hi;
    size_t shift;  // the file's number of element 0
};
struct FloatArray {
    const char* name;
    Array<float> c_MyApp::*field;
    size_t from;
};
const IntArray kIntArrays[] = {
    {"virtualButtons", &c_MyApp::virtualButtons, 0, 0, 2, 0},
    // The light-up counters keep the numbers of the table they once shared with the lit flags: region r's
    // is regionLit.(1000 + r). p_GetLev clears those of regions 0..1000.
    {"regionLit", &c_MyApp::regionLightUp, 2001, -kMax, kMax, 1000},
    {"blockMap", &c_MyApp::blockMap, 65536, -kMax, kMax, 0},  // p_GetLev clears the elements below
};
const FloatArray kFloatArrays[] = {
    {"bloodSplats", &c_MyApp::bloodSplats, 0},
    {"player", &c_MyApp::player, 500},          // p_LoadGame clears the elements before
    {"spiroTrail", &c_MyApp::spiroTrail, 0},
};

// Game-wide values: name, int pointer.
struct Global {
    const char* name;
    int* value;
    int lo, hi;
};
const Global kGlobals[] = {
    {"global.debug", &bb_Orvantide_DebugMode, 0, 1},
    {"global.icade", &bb_Orvantide_iCadeControls, 0, 1},
    {"global.random", &bb_random_Seed, -kMax - 1, kMax},
};

std::string Num(int v) { return std::to_string(v); }
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

bool ToInt(const std::string& s, int lo, int hi, int& v) {
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < lo || n > hi) return false;
    v = static_cast<int>(n);
    return true;
}
bool ToFloat(const std::string& s, float& v) {
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(std::fabs(d) <= kFloatLimit)) return false;
    v = static_cast<float>(d);
    return true;
}

// "name.index" split; false when the text has no index.
bool Indexed(const std::string& text, std::string& name, size_t& index) {
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 >= text.size() || text.size() - dot > 8) return false;
    for (size_t i = dot + 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    name = text.substr(0, dot);
    index = std::strtoul(text.c_str() + dot + 1, nullptr, 10);
    return true;
}

}  // namespace

RunStartValues CaptureRunStart(const c_MyApp& app) {
    RunStartValues out;
    for (const IntField& f : kInts) out.emplace_back(f.name, Num(app.*f.field));
    for (const FloatField& f : kFloats) out.emplace_back(f.name, Num(app.*f.field));
    for (const Global& g : kGlobals) out.emplace_back(g.name, Num(*g.value));
    for (const IntArray& a : kIntArrays) {
        const Array<int>& values = app.*a.field;
        for (size_t i = a.from - a.shift; i < values.size(); ++i)
            if (values[i] != 0)
                out.emplace_back(std::string(a.name) + "." + std::to_string(i + a.shift), Num(values[i]));
    }
    for (const FloatArray& a : kFloatArrays) {
        const Array<float>& values = app.*a.field;
        for (size_t i = a.from; i < values.size(); ++i)
            if (values[i] != 0) out.emplace_back(std::string(a.name) + "." + std::to_string(i), Num(values[i]));
    }
    // The keys and buttons held and the pointer: play starts with them as they were.
    if (const c_InputDevice* input = bb_input_device) {
        for (size_t k = 0; k < input->keyDown.size(); ++k)
            if (input->keyDown[k]) out.emplace_back("input.key." + std::to_string(k), "1");
        out.emplace_back("input.mouseX", Num(input->mouseX));
        out.emplace_back("input.mouseY", Num(input->mouseY));
    }
    return out;
}

bool ApplyRunStart(c_MyApp& app, const RunStartValues& values, std::string& error) {
    for (const IntArray& a : kIntArrays)
        std::fill((app.*a.field).begin() + (a.from - a.shift), (app.*a.field).end(), 0);
    for (const FloatArray& a : kFloatArrays)
        std::fill((app.*a.field).begin() + a.from, (app.*a.field).end(), 0.0f);
    c_InputDevice* input = bb_input_device;
    if (input) std::fill(input->keyDown.begin(), input->keyDown.end(), false);

    for (const auto& [name, text] : values) {
        auto bad = [&, &name = name, &text = text](const char* what) {
            error = "start value " + name + " " + text + ": " + what;
            return false;
        };
        bool done = false;
        for (const IntField& f : kInts)
            if (name == f.name) {
                if (!ToInt(text, f.lo, f.hi, app.*f.field)) return bad("not a whole number in its range");
                done = true;
            }
        for (const FloatField& f : kFloats)
            if (name == f.name) {
                if (!ToFloat(text, app.*f.field)) return bad("not a number within 1e9");
                done = true;
            }
        for (const Global& g : kGlobals)
            if (name == g.name) {
                if (!ToInt(text, g.lo, g.hi, *g.value)) return bad("not a whole number in its range");
                done = true;
            }
        if (done) continue;
        if (input && (name == "input.mouseX" || name == "input.mouseY")) {
            if (!ToFloat(text, name == "input.mouseX" ? input->mouseX : input->mouseY))
                return bad("not a number within 1e9");
            continue;
        }
        std::string array;
        size_t index = 0;
        if (!Indexed(name, array, index)) return bad("unknown name");
        if (array == "input.key") {
            if (!input || index >= input->keyDown.size()) return bad("no such key");
            input->keyDown[index] = true;
            continue;
        }
        for (const IntArray& a : kIntArrays)
            if (array == a.name) {
                Array<int>& values = app.*a.field;
                if (index < a.from || index - a.shift >= values.size()) return bad("index out of range");
                if (!ToInt(text, a.lo, a.hi, values[index - a.shift]))
                    return bad("not a whole number in its range");
                done = true;
            }
        for (const FloatArray& a : kFloatArrays)
            if (array == a.name) {
                Array<float>& values = app.*a.field;
                if (index < a.from || index >= values.size()) return bad("index out of range");
                if (!ToFloat(text, values[index])) return bad("not a number within 1e9");
                done = true;
            }
        if (!done) return bad("unknown name");
    }
    return true;
}

void RunCheck::Update(const c_MyApp& app) {
    const int head[] = {app.mode, app.level, app.score, app.gameOutcome, app.gameEnded, app.frameCount, bb_random_Seed};
    hash_ = DigestHashInts(head, sizeof head / sizeof head[0], hash_);
    hash_ = DigestHashFloats(app.player.data(), app.player.size(), hash_);
}

uint64_t RunCheck::Final(const c_MyApp& app) const {
    uint64_t h = DigestHashFloats(app.objects.data(), app.objects.size(), hash_);
    h = DigestHashFloats(app.bloodSplats.data(), app.bloodSplats.size(), h);
    // The lit flags, then the light-up counters: one hash as over the single table they once were.
    h = DigestHashInts(app.regionLit.data(), app.regionLit.size(), h);
    h = DigestHashInts(app.regionLightUp.data(), app.regionLightUp.size(), h);
    if (app.level >= 1 && app.level <= kStations) {
        const auto station = StationScores(app.scoreTable, app.level);
        h = DigestHashInts(station.Places(), kPlacesPerStation, h);
        h = DigestHashInts(station.Progress(), 2, h);
    }
    return h;
}
