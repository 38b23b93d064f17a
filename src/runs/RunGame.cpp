// The start values of a run, by name, and the play check.
#include "runs/RunGame.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/App.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "input/InputDevice.h"
#include "runs/Digest.h"

namespace {

// The largest int. Ranges written -kMax to kMax leave out the lowest int, -2147483648;
// global.random spells its lower bound -kMax - 1 to take that one in as well.
constexpr int kMax = 2147483647;
constexpr int kPos = 1000000;        // pointer and slide positions, far beyond any screen
constexpr float kFloatLimit = 1e9f;  // every Float start value: finite and within this, so that the
                                     // game's conversions to Int stay defined

// Each value with the range the game can leave it in; a run claiming anything else is refused.
struct IntField {
    // The name goes into the run file as it stands, and ApplyRunStart refuses names it does not
    // find. Renaming or removing an entry therefore makes it refuse files that hold the old name.
    const char* name;
    // Returns a reference into the game's nested state, so the one table serves both
    // CaptureRunStart, which reads through it, and ApplyRunStart, which writes through it.
    int& (*field)(c_MyApp&);
    // Both ends are included, and equal ends pin the value: "mode" takes nothing but
    // kModeLoadGame. CaptureRunStart writes what it finds without looking at the range, so bounds
    // set too narrow show up only when the recorded run is started again.
    int lo, hi;
};
// No range of its own: ToFloat holds each of these to kFloatLimit.
struct FloatField {
    const char* name;
    float& (*field)(c_MyApp&);
};

// Fields that outlive a game and are read by the next one before they are set again.
const IntField kInts[] = {
    {"mode", MemberOf<&c_MyApp::flow, &c_FlowState::mode>, kModeLoadGame, kModeLoadGame},
    {"level", MemberOf<&c_MyApp::flow, &c_FlowState::level>, 1, 999},
    {"controlMode", MemberOf<&c_MyApp::input, &c_InputState::controlMode>, 0, 2},
    {"fullscreen", MemberOf<&c_MyApp::draw, &c_DrawState::fullscreen>, 0, 1},
    {"menuRow", MemberOf<&c_MyApp::menu, &c_MenuState::menuRow>, 0, 999},
    {"frameCount", MemberOf<&c_MyApp::flow, &c_FlowState::frameCount>, 0, kMax},
    {"hudHidden", MemberOf<&c_MyApp::flow, &c_FlowState::hudHidden>, 0, 1},
    {"musicOn", MemberOf<&c_MyApp::audio, &c_AudioState::musicOn>, 0, 1},
    {"lastChar", MemberOf<&c_MyApp::input, &c_InputState::lastChar>, -1, 0x10FFFF},
    {"pointerX", MemberOf<&c_MyApp::input, &c_InputState::pointerX>, -kPos, kPos},
    {"pointerY", MemberOf<&c_MyApp::input, &c_InputState::pointerY>, -kPos, kPos},
    {"pointerPrevX", MemberOf<&c_MyApp::input, &c_InputState::pointerPrevX>, -kPos, kPos},
    {"pointerPrevY", MemberOf<&c_MyApp::input, &c_InputState::pointerPrevY>, -kPos, kPos},
    {"pointerWasDown", MemberOf<&c_MyApp::input, &c_InputState::pointerWasDown>, 0, 1},
    {"pointerDown", MemberOf<&c_MyApp::input, &c_InputState::pointerDown>, 0, 1},
    {"clickLatch", MemberOf<&c_MyApp::input, &c_InputState::clickLatch>, 0, 1},
    {"controlLatch", MemberOf<&c_MyApp::input, &c_InputState::controlLatch>, 0, 1},
    {"inputDelay", MemberOf<&c_MyApp::input, &c_InputState::inputDelay>, 0, 1000},
    {"menuPanelA", MemberOf<&c_MyApp::menu, &c_MenuState::menuPanelA>, 0, 1},
    {"optionsOpen", MemberOf<&c_MyApp::menu, &c_MenuState::optionsOpen>, 0, 1},
    {"menuPanelB", MemberOf<&c_MyApp::menu, &c_MenuState::menuPanelB>, 0, 1},
    {"optionsSlide", MemberOf<&c_MyApp::menu, &c_MenuState::optionsSlide>, 0, 30},
    {"optionsKeyLatch", MemberOf<&c_MyApp::menu, &c_MenuState::optionsKeyLatch>, 0, 1},
    {"optionsPointerLatch", MemberOf<&c_MyApp::menu, &c_MenuState::optionsPointerLatch>, 0, 1},
    {"optionsItem", MemberOf<&c_MyApp::menu, &c_MenuState::optionsItem>, -1, 16},
    {"pauseChoice", MemberOf<&c_MyApp::pause, &c_PauseState::pauseChoice>, -1, 16},
    {"pauseSlide", MemberOf<&c_MyApp::pause, &c_PauseState::pauseSlide>, -kPos, kPos},
    {"pauseItem", MemberOf<&c_MyApp::pause, &c_PauseState::pauseItem>, -1, 16},
    {"shownScore", MemberOf<&c_MyApp::play, &c_PlayState::shownScore>, 0, kMax},
    {"scoreRank", MemberOf<&c_MyApp::flow, &c_FlowState::scoreRank>, -1, 3},
    {"sfxChannelCursor", MemberOf<&c_MyApp::audio, &c_AudioState::sfxChannelCursor>, 0, 32},
    {"spinnerAngle", MemberOf<&c_MyApp::flow, &c_FlowState::spinnerAngle>, -kMax, kMax},
    {"updateLastMs", MemberOf<&c_MyApp::timing, &c_TimingState::updateLastMs>, -kMax, kMax},
    {"updateFpsNow", MemberOf<&c_MyApp::timing, &c_TimingState::updateFpsNow>, -kMax, kMax},
    {"updateFps", MemberOf<&c_MyApp::timing, &c_TimingState::updateFps>, -kMax, kMax},
    {"menuFocus", MemberOf<&c_MyApp::menu, &c_MenuState::menuFocus>, 0, 2},
};
const FloatField kFloats[] = {
    {"menuScroll", MemberOf<&c_MyApp::menu, &c_MenuState::menuScroll>},
    {"panelSlide", MemberOf<&c_MyApp::menu, &c_MenuState::panelSlide>},
    {"moveX", MemberOf<&c_MyApp::play, &c_PlayState::moveX>},
    {"moveY", MemberOf<&c_MyApp::play, &c_PlayState::moveY>},
    {"keyRampX", MemberOf<&c_MyApp::play, &c_PlayState::keyRampX>},
    {"keyRampY", MemberOf<&c_MyApp::play, &c_PlayState::keyRampY>},
    {"spiroAngleA", MemberOf<&c_MyApp::effects, &c_EffectsState::spiroAngleA>},
    {"spiroAngleB", MemberOf<&c_MyApp::effects, &c_EffectsState::spiroAngleB>},
    {"spiroSpeed", MemberOf<&c_MyApp::effects, &c_EffectsState::spiroSpeed>},
    {"spiroHue", MemberOf<&c_MyApp::effects, &c_EffectsState::spiroHue>},
    {"spiroRadius", MemberOf<&c_MyApp::effects, &c_EffectsState::spiroRadius>},
    {"clearRed", MemberOf<&c_MyApp::draw, &c_DrawState::clearRed>},
    {"clearGreen", MemberOf<&c_MyApp::draw, &c_DrawState::clearGreen>},
    {"clearBlue", MemberOf<&c_MyApp::draw, &c_DrawState::clearBlue>},
    {"clearAlpha", MemberOf<&c_MyApp::draw, &c_DrawState::clearAlpha>},
    {"bgTargetRed", MemberOf<&c_MyApp::draw, &c_DrawState::bgTargetRed>},
    {"bgTargetGreen", MemberOf<&c_MyApp::draw, &c_DrawState::bgTargetGreen>},
    {"bgTargetBlue", MemberOf<&c_MyApp::draw, &c_DrawState::bgTargetBlue>},
    {"bgRed", MemberOf<&c_MyApp::draw, &c_DrawState::bgRed>},
    {"bgGreen", MemberOf<&c_MyApp::draw, &c_DrawState::bgGreen>},
    {"bgBlue", MemberOf<&c_MyApp::draw, &c_DrawState::bgBlue>},
};

// Arrays whose elements from `from` on outlive a game; listed by their non-zero elements.
struct IntArray {
    const char* name;
    Array<int>& (*field)(c_MyApp&);
    // Elements below this are neither captured, cleared nor accepted from a file. It must not be
    // less than shift, since from - shift is taken unsigned.
    size_t from;  // in the file's numbering
    int lo, hi;
    // File number minus shift gives the element. For regionLit, with from 2001 and shift 1000, the
    // first element listed is 1001, under the name regionLit.2001.
    size_t shift;  // the file's number of element 0
};
// As IntArray, but the file's number is the element's own index, and the limit on values is
// ToFloat's.
struct FloatArray {
    const char* name;
    Array<float>& (*field)(c_MyApp&);
    size_t from;
};
const IntArray kIntArrays[] = {
    {"virtualButtons", MemberOf<&c_MyApp::input, &c_InputState::virtualButtons>, 0, 0, 2, 0},
    // The light-up counters keep the numbers of the table they once shared with the lit flags: region r's
    // is regionLit.(1000 + r). p_GetLev clears those of regions 0..1000.
    {"regionLit", MemberOf<&c_MyApp::world, &c_WorldState::regionLightUp>, 2001, -kMax, kMax, 1000},
    {"blockMap", MemberOf<&c_MyApp::world, &c_WorldState::blockMap>, 65536, -kMax, kMax,
     0},  // p_GetLev clears the elements below
};
const FloatArray kFloatArrays[] = {
    {"bloodSplats", MemberOf<&c_MyApp::effects, &c_EffectsState::bloodSplats>, 0},
    {"player", MemberOf<&c_MyApp::play, &c_PlayState::player>, 500},  // p_LoadGame clears the elements before
    {"spiroTrail", MemberOf<&c_MyApp::effects, &c_EffectsState::spiroTrail>, 0},
};

// Game-wide values: name, int pointer.
struct Global {
    const char* name;
    // Points at a variable outside the game object, so capturing or applying a start touches it
    // whichever c_MyApp is passed.
    int* value;
    int lo, hi;
};
const Global kGlobals[] = {
    {"global.debug", &bb_Orvantide_DebugMode, 0, 1},
    {"global.icade", &bb_Orvantide_iCadeControls, 0, 1},
    {"global.random", &bb_random_Seed, -kMax - 1, kMax},
};

std::string Num(int v) {
    return std::to_string(v);
}
// Nine significant digits are enough to bring any finite float back exactly: 0.1f is written as
// 0.100000001 and reads back as the same float. With fewer digits a replay could start from
// slightly different values and drift from the recording.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Reads a decimal number within lo to hi, both included; v changes only on success. Parsing as
// long long lets 3000000000 reach the range test as itself instead of wrapping into an int that
// might pass.
bool ToInt(const std::string& s, int lo, int hi, int& v) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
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
    // The comparison is written negated so that NaN, which strtod accepts as text, is refused too:
    // comparing NaN with anything is false. Infinity fails as beyond the limit.
    if (errno != 0 || *end != '\0' || !(std::fabs(d) <= kFloatLimit)) return false;
    v = static_cast<float>(d);
    return true;
}

// "name.index" split; false when the text has no index.
bool Indexed(const std::string& text, std::string& name, size_t& index) {
    // The last dot, since array names may hold dots themselves: "input.key.32" splits into
    // "input.key" and 32.
    const size_t dot = text.rfind('.');
    // The length counted from the dot includes it, so an index has one to seven digits, at most
    // 9999999, and strtoul below cannot overflow.
    if (dot == std::string::npos || dot + 1 >= text.size() || text.size() - dot > 8) return false;
    // Digits only: strtoul would also take a sign or leading spaces, and turn "-1" into a huge
    // index.
    for (size_t i = dot + 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    name = text.substr(0, dot);
    index = std::strtoul(text.c_str() + dot + 1, nullptr, 10);
    return true;
}

}  // namespace

// Lists single values whatever they are, but array elements only when not zero and keys only when
// held. ApplyRunStart relies on this: it clears the arrays and keys first, so whatever is missing
// from the list comes back as zero or released.
RunStartValues CaptureRunStart(const c_MyApp& game) {
    // The tables' accessors serve the setting as well; here they only read.
    c_MyApp& app = const_cast<c_MyApp&>(game);
    RunStartValues out;
    for (const IntField& f : kInts) out.emplace_back(f.name, Num(f.field(app)));
    for (const FloatField& f : kFloats) out.emplace_back(f.name, Num(f.field(app)));
    for (const Global& g : kGlobals) out.emplace_back(g.name, Num(*g.value));
    for (const IntArray& a : kIntArrays) {
        const Array<int>& values = a.field(app);
        // From the file's numbering to the element's: regionLit starts at 2001 - 1000 = 1001. The
        // shift is added again when the name is written.
        for (size_t i = a.from - a.shift; i < values.size(); ++i)
            if (values[i] != 0)
                out.emplace_back(std::string(a.name) + "." + std::to_string(i + a.shift), Num(values[i]));
    }
    for (const FloatArray& a : kFloatArrays) {
        const Array<float>& values = a.field(app);
        for (size_t i = a.from; i < values.size(); ++i)
            if (values[i] != 0)
                out.emplace_back(std::string(a.name) + "." + std::to_string(i), Num(values[i]));
    }
    // The keys and buttons held and the pointer: play starts with them as they were.
    if (const c_InputDevice* input = bb_input_device) {
        for (size_t k = 0; k < input->keyDown.size(); ++k)
            if (input->keyDown[k]) out.emplace_back("input.key." + std::to_string(k), "1");
        // Listed even when zero, since ApplyRunStart does not reset the pointer by itself.
        out.emplace_back("input.mouseX", Num(input->mouseX));
        out.emplace_back("input.mouseY", Num(input->mouseY));
    }
    return out;
}

// Values are written straight into the game as they are read, so on failure those before the bad
// one stay set; RunPlayer::StartStep gives up the run then. A single value missing from the list
// keeps what the game holds, and of a name given twice the last one counts.
bool ApplyRunStart(c_MyApp& app, const RunStartValues& values, std::string& error) {
    // Clears the tail of each listed array, named in the values or not, and leaves elements below
    // `from` alone. The arrays must already have their size, at least from - shift elements, or
    // the start of the fill lies past the end.
    for (const IntArray& a : kIntArrays)
        std::fill(a.field(app).begin() + (a.from - a.shift), a.field(app).end(), 0);
    for (const FloatArray& a : kFloatArrays)
        std::fill(a.field(app).begin() + a.from, a.field(app).end(), 0.0f);
    c_InputDevice* input = bb_input_device;
    // Keys held during start-up would otherwise still be down when the run's first update comes.
    if (input) std::fill(input->keyDown.begin(), input->keyDown.end(), false);

    for (const auto& [name, text] : values) {
        // Returns false so that a caller can fill in the error and leave in one statement. Station
        // 1000, for instance, gives "start value level 1000: not a whole number in its range". The
        // names are captured by initialiser because a lambda before C++20 cannot capture
        // structured bindings directly.
        auto bad = [&, &name = name, &text = text](const char* what) {
            error = "start value " + name + " " + text + ": " + what;
            return false;
        };
        bool done = false;
        for (const IntField& f : kInts)
            if (name == f.name) {
                if (!ToInt(text, f.lo, f.hi, f.field(app))) return bad("not a whole number in its range");
                done = true;
            }
        for (const FloatField& f : kFloats)
            if (name == f.name) {
                if (!ToFloat(text, f.field(app))) return bad("not a number within 1e9");
                done = true;
            }
        for (const Global& g : kGlobals)
            if (name == g.name) {
                if (!ToInt(text, g.lo, g.hi, *g.value)) return bad("not a whole number in its range");
                done = true;
            }
        // Whole names are settled before any splitting: "global.debug" has a dot but no number
        // after it, and Indexed would turn it away.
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
            // Only the index matters for a key; being listed means held, and the text beside it is
            // not read.
            if (!input || index >= input->keyDown.size()) return bad("no such key");
            input->keyDown[index] = true;
            continue;
        }
        for (const IntArray& a : kIntArrays)
            if (array == a.name) {
                Array<int>& values = a.field(app);
                // The first test also guards the subtraction: with index at least `from`, and
                // `from` at least the shift, index - a.shift cannot wrap. So regionLit.2000 is
                // refused and regionLit.2001 sets element 1001.
                if (index < a.from || index - a.shift >= values.size()) return bad("index out of range");
                if (!ToInt(text, a.lo, a.hi, values[index - a.shift]))
                    return bad("not a whole number in its range");
                done = true;
            }
        for (const FloatArray& a : kFloatArrays)
            if (array == a.name) {
                Array<float>& values = a.field(app);
                if (index < a.from || index >= values.size()) return bad("index out of range");
                if (!ToFloat(text, values[index])) return bad("not a number within 1e9");
                done = true;
            }
        // Reached by a well-formed name whose array is in neither table, such as "other.3".
        if (!done) return bad("unknown name");
    }
    return true;
}

// Each call continues from the hash of the one before, so the check depends on the order and
// number of updates as well as on the values. RunPlayer::Step calls it once after each update.
void RunCheck::Update(const c_MyApp& app) {
    // The order and choice of these values are part of the check: changing them makes recorded
    // runs fail RunPlayer::Verify. The random seed is among them so that one extra or missing draw
    // shows even before it moves anything.
    const int head[] = {app.flow.mode,      app.flow.level,      app.play.score, app.flow.gameOutcome,
                        app.flow.gameEnded, app.flow.frameCount, bb_random_Seed};
    hash_ = DigestHashInts(head, sizeof head / sizeof head[0], hash_);
    hash_ = DigestHashFloats(app.play.player.data(), app.play.player.size(), hash_);
}

// Works on a copy of the running hash and leaves hash_ as it was, so asking twice gives the same
// answer.
uint64_t RunCheck::Final(const c_MyApp& app) const {
    uint64_t h = DigestHashFloats(app.world.objects.data(), app.world.objects.size(), hash_);
    h = DigestHashFloats(app.effects.bloodSplats.data(), app.effects.bloodSplats.size(), h);
    // The lit flags, then the light-up counters: one hash as over the single table they once were.
    h = DigestHashInts(app.world.regionLit.data(), app.world.regionLit.size(), h);
    h = DigestHashInts(app.world.regionLightUp.data(), app.world.regionLightUp.size(), h);
    // A run may name a level up to 999, but records exist only for 1 to kStations; for a level
    // outside that, the hash simply ends with the regions instead of reading past the table.
    if (app.flow.level >= 1 && app.flow.level <= kStations) {
        const auto station = StationScores(app.saved.scoreTable, app.flow.level);
        h = DigestHashInts(station.Places(), kPlacesPerStation, h);
        h = DigestHashInts(station.Progress(), 2, h);
    }
    return h;
}
