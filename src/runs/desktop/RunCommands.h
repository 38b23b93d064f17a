// The game's run commands: --runs lists the kept runs, --watch FILE plays one in the game window.
#pragma once

#include <string>

#include "host/CommandLine.h"

// The game's own options, --runs and --watch FILE, for the host's command line.
constexpr int kRunOptionCount = 6;
extern const bbCommandOption kRunOptions[kRunOptionCount];

// Prints the table of the runs kept in `dir` on standard output; 0.
int ListRunsCommand(const std::string& dir);

// Plays the run in the desktop host's window and loop (BBGlfwGame) at its own speed with sound; keys: Space
// or P pause, Right or . one update (paused), 1, 2, 4 the speed, Escape or Q quit. With
// VEXMOOR_WATCH_DIGEST=PATH the game's digest after the run's last update is written to PATH. Ends the
// program with 0 once the run was watched or quit, or 2 when the game cannot play it; returns 1 when there is
// no window, 2 for a file it cannot read.
int WatchRunCommand(const std::string& path);
