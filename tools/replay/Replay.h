// One replay: the real game object on the headless host, driven by an input script at a fixed clock.
#pragma once

#include <set>
#include <string>

#include "host/InputScript.h"

struct ReplayOptions {
    std::string dataDir;     // the game's data directory
    std::string pngPath;     // non-empty: render through OpenGL in a hidden window and write the last frame
    std::string recordPath;  // non-empty: record the replayed input as a script
    bool trace = false;      // one line per update on standard error
    std::string keepRunsDir;  // non-empty: keep the script's games as run files there, as the game does
    std::set<int> checkpoints;  // script steps after which a digest is written too, headed "checkpoint N"
};

// The largest device size the script asks for (at least the 640 x 480 the game starts with).
void ScriptMaxSize(const InputScript& script, int& width, int& height);

// Runs the script in the current directory (where the game keeps its saved state) and writes the digest
// to `digestFd`, after the digests of the checkpoints. The game's own status lines go to standard output.
// Returns the exit code: 0 done, 1 the picture or the recording could not be made. A game that ends the
// program (F4, close request) or stops with a fatal error leaves the process from inside the run with the
// game's exit code.
int RunReplay(const InputScript& script, const ReplayOptions& options, int digestFd);
