// Run files: one game, from the start of a station to the return to the menu, as a header of claims and
// start values followed by the input script that replays it. docs/run-files.md describes the format.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/InputScript.h"

// The format this program writes; it reads every format from 1 up to this one.
constexpr int kRunFormat = 1;
// The rules of play the game follows. A change that makes the same input play differently raises it;
// runs recorded under other rules are refused, since they would not replay to what they claim.
constexpr int kRunRules = 1;
// Bounds on a run file read from outside.
constexpr size_t kRunMaxBytes = 32u << 20;      // the whole file
constexpr size_t kRunMaxHeaderLine = 1u << 20;  // one header line (the saved state is the longest)
constexpr size_t kRunMaxStartValues = 8192;
// Every header these bounds allow fits in this many bytes (up to and with its "script" line): a reader
// of the header alone never needs more of the file.
constexpr size_t kRunMaxHeaderBytes = 2u << 20;
// The work a run may ask of whoever replays it (the game, a verifier): updates, and changes of the window
// size. After each change the game loads its pictures again, one step an update for up to
// kRunReloadUpdates updates, each step tens of times the work of an ordinary update; a change before the
// reload has ended starts it again.
constexpr int kRunMaxUpdates = 432000;  // two hours at 60 updates a second, far beyond a game of one station
constexpr int kRunMaxResizes = 1000;    // a window dragged by its edge for well over ten seconds
constexpr int kRunReloadUpdates = 31;
constexpr int kRunMaxReloadUpdates = 100 * kRunReloadUpdates;  // a hundred whole reloads
// What a game can score: every point comes from a shot, at most two shots leave the gun in one update and
// none scores more than 130; the bound leaves room on top of that.
constexpr int kRunMaxPointsPerUpdate = 1000;

// How a game ended, as the game object's outcome value tells it.
enum class RunEnd { Over, Complete, Quit };
RunEnd RunEndOf(int gameOutcome);
const char* RunEndWord(RunEnd end);

struct RunFile {
    int format = kRunFormat;
    int rules = kRunRules;
    std::string gameVersion;
    int station = 0;  // 1..999
    int score = 0;    // the score the run claims
    RunEnd outcome = RunEnd::Over;
    std::string date;               // when the game ended, UTC, "YYYY-MM-DD HH:MM:SS"
    uint64_t check = 0;             // hash of the play state at the end (see RunPlayCheck)
    int width = 640, height = 480;  // the device size when the run started
    std::string state;              // the saved-state text when the run started
    std::vector<std::pair<std::string, std::string>> start;  // game values when the run started
    InputScript script;                                      // updates numbered from the run's first
    std::string scriptText;
};

// Reads a run file. headerOnly skips the script (for listing). On error returns false with a reason
// that names the line where one applies.
bool ParseRunFile(const std::string& text, RunFile& out, std::string& error, bool headerOnly = false);
// Whether the run's claims fit its own shape, before anything is replayed: a score no game of its length
// can reach is refused (of a run read without its script, the length is taken as the longest a run may
// be). ParseRunFile checks this too; false with the reason.
bool CheckRunShape(const RunFile& run, std::string& why);
// The file's text; the script is written from scriptText.
std::string FormatRunFile(const RunFile& run);
// True when the text starts like a run file (rather than a bare input script).
bool LooksLikeRunFile(const std::string& text);
